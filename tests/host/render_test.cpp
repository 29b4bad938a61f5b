#include "host/frame_loop.h"
#include "host/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/camera.h"
#include "host/log.h"
#include "host/mesh.h"
#include "host/scene.h"
#include "host/texture.h"

using namespace host;

namespace {

// ---- golden images -----------------------------------------------------------

std::filesystem::path goldenDir() { return std::filesystem::path(RANDOMISER_TESTS_DIR) / "host" / "golden"; }

// Failed comparisons leave the picture drawn beside the test binary.
std::filesystem::path actualDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::current_path() : exe.parent_path()) / "golden-actual";
}

int channelDifference(const Rgba8& a, const Rgba8& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// Compares with tests/host/golden/<name>.png, each channel within tolerance.
// RANDOMISER_UPDATE_GOLDEN=1 writes the reference instead (look at it before
// keeping it).
::testing::AssertionResult matchesGolden(const Texture& actual, const std::string& name, int tolerance) {
  const auto reference = goldenDir() / (name + ".png");
  std::string error;
  if (std::getenv("RANDOMISER_UPDATE_GOLDEN") != nullptr) {
    if (!savePng(actual, reference, &error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess() << "wrote " << reference;
  }
  auto keepActual = [&]() {
    std::filesystem::create_directories(actualDir());
    const auto file = actualDir() / (name + ".actual.png");
    savePng(actual, file, nullptr);
    return file.string();
  };
  const auto expected = loadImageFile(reference, &error);
  if (!expected) return ::testing::AssertionFailure() << error << "; the picture drawn is " << keepActual();
  if (expected->width() != actual.width() || expected->height() != actual.height())
    return ::testing::AssertionFailure() << name << " is " << expected->width() << " x " << expected->height()
                                         << ", the picture drawn " << actual.width() << " x " << actual.height()
                                         << "; it is " << keepActual();
  int worst = 0, wrong = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const int d = channelDifference(actual.pixel(x, y), expected->pixel(x, y));
      worst = std::max(worst, d);
      if (d > tolerance && wrong++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels of " << name << " differ by more than " << tolerance
                                       << " (worst " << worst << ", first at " << firstX << ", " << firstY
                                       << " from the bottom-left); the picture drawn is " << keepActual();
}

// ---- scene helpers ---------------------------------------------------------------

std::shared_ptr<Texture> solid(int w, int h, Rgba8 c) {
  auto t = Texture::create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->setPixel(x, y, c);
  return t;
}

std::shared_ptr<Material> textured(std::shared_ptr<Texture> texture, const char* shader = "Unlit/Transparent Colored") {
  auto m = Material::create(shader);
  m->mainTexture = std::move(texture);
  return m;
}

constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { makeTarget(64, 64); }

  void makeTarget(int w, int h, int designW = 0, int designH = 0) {
    world.screen() = {designW ? designW : w, designH ? designH : h};
    std::string error;
    target = HeadlessTarget::create(w, h, "software", &error);
    ASSERT_TRUE(target) << error;
    renderer = std::make_unique<Renderer>(*target);
    if (!cameraObject) {
      cameraObject = &world.createObject("Camera");
      camera = &cameraObject->addComponent<Camera>();
      camera->background = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    // One world unit is one design pixel, the world origin the bottom-left corner.
    camera->orthographicSize = static_cast<float>(world.screen().height) * 0.5f;
    cameraObject->setPosition({world.screen().width * 0.5f, world.screen().height * 0.5f, -10.0f});
  }

  // A w x h rectangle whose bottom-left corner is at (x, y), depth z.
  SceneObject& quad(const std::string& name, Vec3 at, Vec2 size, Color color = {},
                    std::shared_ptr<Material> material = nullptr) {
    SceneObject& o = world.createObject(name);
    o.setPosition(at);
    auto& mesh = *o.addComponent<MeshHolder>().mesh;
    mesh.vertices = {{0, 0, 0}, {size.x, 0, 0}, {size.x, size.y, 0}, {0, size.y, 0}};
    mesh.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.colors.assign(4, color);
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.markChanged();
    o.addComponent<MeshDrawer>().material = std::move(material);
    return o;
  }

  std::shared_ptr<Texture> frame() {
    renderer->render(world);
    std::string error;
    auto picture = target->readPixels(&error);
    EXPECT_TRUE(picture) << error;
    return picture ? picture : Texture::create(1, 1);
  }

  World world;
  std::unique_ptr<HeadlessTarget> target;
  std::unique_ptr<Renderer> renderer;
  SceneObject* cameraObject = nullptr;
  Camera* camera = nullptr;
};

// ---- golden images -------------------------------------------------------------------

// Per channel: the software rasteriser is exact, but leave room for a
// rounding change in another SDL release.
constexpr int kTolerance = 3;

std::shared_ptr<Texture> checker(int n, Rgba8 a, Rgba8 b, Rgba8 bottomRow) {
  auto t = Texture::create(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) t->setPixel(x, y, y == 0 ? bottomRow : ((x + y) % 2 ? a : b));
  return t;
}

TEST_F(RenderTest, GoldenSceneOfBlendsTexturesAndVertexColours) {
  camera->background = {0.1f, 0.1f, 0.25f, 1.0f};
  quad("opaque red", {4, 4, 3}, {28, 28}, {1, 0, 0, 1}, Material::create("Unlit/Opaque Colored"));
  quad("half green", {16, 16, 2}, {28, 28}, {0, 1, 0, 0.5f});
  // A checker whose bottom row is yellow: the picture shows which way up textures go.
  quad("checker", {36, 4, 1}, {24, 24}, {}, textured(checker(4, {255, 255, 255, 255}, kBlack, {255, 220, 0, 255})));
  quad("additive blue", {40, 36, 0}, {20, 20}, {0, 0, 1, 1}, Material::create("Unlit/Additive Colored"));
  SceneObject& tri = world.createObject("gradient");
  auto& mesh = *tri.addComponent<MeshHolder>().mesh;
  mesh.vertices = {{6, 38, 0}, {32, 38, 0}, {19, 60, 0}};
  mesh.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  mesh.indices = {0, 1, 2};
  mesh.markChanged();
  tri.addComponent<MeshDrawer>();

  EXPECT_TRUE(matchesGolden(*frame(), "scene_64x64", kTolerance));
  EXPECT_EQ(renderer->stats().meshesDrawn, 5);
}

TEST_F(RenderTest, GoldenLetterboxKeepsTheDesignAspect) {
  // A portrait design screen of 32 x 64 in a landscape output: bars left and right.
  makeTarget(64, 48, 32, 64);
  camera->background = {0.2f, 0.3f, 0.8f, 1.0f};
  quad("full checker", {0, 0, 1}, {32, 64}, {}, textured(checker(2, {255, 255, 255, 255}, {255, 128, 0, 255}, kRed)));
  quad("corner", {0, 56, 0}, {8, 8}, {0, 1, 0, 1});
  EXPECT_TRUE(matchesGolden(*frame(), "letterbox_64x48", kTolerance));
}

// ---- the mapping ---------------------------------------------------------------------

TEST(Letterbox, FitsScalesCentresAndConvertsBothWays) {
  const auto box = Letterbox::fit(1080, 1920, 540, 1200);  // output taller than the design: bars top and bottom
  EXPECT_FLOAT_EQ(box.scale, 0.5f);
  EXPECT_FLOAT_EQ(box.offsetX, 0.0f);
  EXPECT_FLOAT_EQ(box.offsetY, 120.0f);
  EXPECT_EQ(box.toDesign({0, 120}), Vec2(0, 1920)) << "the design screen's top-left corner";
  EXPECT_EQ(box.toDesign({540, 1080}), Vec2(1080, 0)) << "its bottom-right corner";
  EXPECT_EQ(box.toOutput({540, 960}), Vec2(270, 600));
  EXPECT_LT(box.toDesign({10, 10}).y, 1920.0f + 300.0f);
  EXPECT_GT(box.toDesign({10, 10}).y, 1920.0f) << "a point on the top bar lies above the design screen";

  const auto wide = Letterbox::fit(100, 200, 300, 200);
  EXPECT_FLOAT_EQ(wide.scale, 1.0f);
  EXPECT_FLOAT_EQ(wide.offsetX, 100.0f);
  // The largest screen of the design's shape in an output: whole pixels, rounded down.
  struct Shape {
    int ow, oh, w, h;
  };
  for (const Shape& c : {Shape{360, 640, 360, 640}, Shape{720, 1280, 720, 1280}, Shape{800, 600, 337, 600},
                         Shape{1080, 1000, 562, 1000}, Shape{500, 2000, 500, 888}, Shape{0, 0, 1, 1}}) {
    const Screen s = Letterbox::fitShape(1080, 1920, c.ow, c.oh);
    EXPECT_EQ(s.width, c.w) << c.ow << " x " << c.oh;
    EXPECT_EQ(s.height, c.h) << c.ow << " x " << c.oh;
  }

  const auto degenerate = Letterbox::fit(0, -5, 0, 0);
  EXPECT_EQ(degenerate.designWidth, 1);
  EXPECT_TRUE(std::isfinite(degenerate.toDesign({3, 3}).x));
}

TEST_F(RenderTest, BarsStayBlackAndTheBackgroundFillsTheDesignScreen) {
  makeTarget(64, 64, 32, 64);
  camera->background = {0, 0, 1, 1};
  const auto picture = frame();
  EXPECT_EQ(picture->pixel(8, 32), kBlack);
  EXPECT_EQ(picture->pixel(56, 32), kBlack);
  EXPECT_EQ(picture->pixel(32, 32), kBlue);
  EXPECT_EQ(picture->pixel(16, 0), kBlue);
  EXPECT_EQ(picture->pixel(15, 0), kBlack);
}

// ---- order ---------------------------------------------------------------------------

TEST_F(RenderTest, FartherIsDrawnFirstWhateverTheSceneOrder) {
  quad("near blue", {10, 10, 1}, {20, 20}, {0, 0, 1, 1});
  SceneObject& far = quad("far red", {10, 10, 5}, {20, 20}, {1, 0, 0, 1});
  EXPECT_EQ(frame()->pixel(20, 20), kBlue);
  far.setPosition({10, 10, -5});  // now nearer than the blue one
  EXPECT_EQ(frame()->pixel(20, 20), kRed);
}

TEST_F(RenderTest, EqualDepthsKeepSceneOrderFrameAfterFrame) {
  SceneObject& first = quad("first", {10, 10, 0}, {20, 20}, {1, 0, 0, 1});
  quad("second", {10, 10, 0}, {20, 20}, {0, 1, 0, 1});
  SceneObject& mover = quad("mover", {40, 40, 0}, {4, 4}, {0, 0, 1, 1});
  for (int i = 0; i < 5; ++i) {
    mover.setPosition({40.0f + static_cast<float>(i), 40, 0});  // rebuilds and re-sorts every frame
    EXPECT_EQ(frame()->pixel(20, 20), kGreen) << "frame " << i;
  }
  // Disabling and enabling again does not move a drawer in the scene order.
  first.setActive(false);
  EXPECT_EQ(frame()->pixel(20, 20), kGreen);
  first.setActive(true);
  EXPECT_EQ(frame()->pixel(20, 20), kGreen);
  // A copy is a new drawer, drawn after everything made before it.
  world.instantiate(first);
  EXPECT_EQ(frame()->pixel(20, 20), kRed);
}

// ---- batching ------------------------------------------------------------------------

TEST_F(RenderTest, SameTextureAndBlendMergeIntoOneDrawCall) {
  auto sheet = textured(solid(2, 2, {255, 255, 255, 255}));
  for (int i = 0; i < 10; ++i) {
    std::shared_ptr<Material> m = sheet;
    if (i == 3) {
      // A drawer with a material of its own on the same sheet still merges.
      m = sheet->clone();
      m->color = {1, 0, 0, 1};
    }
    quad("sprite " + std::to_string(i), {static_cast<float>(i * 6), 0, static_cast<float>(i % 3)}, {5, 5}, {}, m);
  }
  frame();
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  EXPECT_EQ(renderer->stats().triangles, 20);
  EXPECT_EQ(renderer->stats().meshesDrawn, 10);
}

TEST_F(RenderTest, AlternatingTexturesOrBlendsBreakTheBatch) {
  auto a = textured(solid(1, 1, kRed)), b = textured(solid(1, 1, kBlue));
  for (int i = 0; i < 6; ++i)
    quad("alternating " + std::to_string(i), {static_cast<float>(i * 8), 0, static_cast<float>(10 - i)}, {6, 6}, {},
         i % 2 ? a : b);
  frame();
  EXPECT_EQ(renderer->stats().drawCalls, 6);

  // The same texture under another blend is another call; untextured meshes batch among themselves.
  auto additive = textured(a->mainTexture, "Unlit/Additive Colored");
  quad("additive", {0, 20, -1}, {6, 6}, {}, additive);
  quad("plain 1", {10, 20, -2}, {6, 6});
  quad("plain 2", {20, 20, -2}, {6, 6});
  frame();
  EXPECT_EQ(renderer->stats().drawCalls, 8);
}

// ---- textures ------------------------------------------------------------------------

TEST_F(RenderTest, TexturesGoUpBottomRowFirstAndAreUploadedAgainWhenChanged) {
  auto texture = Texture::create(1, 2);
  texture->setPixel(0, 0, kRed);   // bottom row
  texture->setPixel(0, 1, kBlue);  // top row
  quad("textured", {0, 0, 0}, {32, 32}, {}, textured(texture));
  auto picture = frame();
  EXPECT_EQ(picture->pixel(16, 4), kRed) << "V = 0 is the bottom of the image";
  EXPECT_EQ(picture->pixel(16, 28), kBlue);
  EXPECT_EQ(renderer->stats().textureUploads, 1);
  EXPECT_EQ(renderer->cachedTextureCount(), 1u);

  frame();
  EXPECT_EQ(renderer->stats().textureUploads, 0) << "unchanged: no upload";
  EXPECT_EQ(renderer->stats().meshesRebuilt, 0) << "unchanged: the cached vertices stand";

  texture->setPixel(0, 0, kGreen);
  picture = frame();
  EXPECT_EQ(renderer->stats().textureUploads, 1);
  EXPECT_EQ(picture->pixel(16, 4), kGreen);

  texture->setPixels(std::vector<Rgba8>(2, kBlue));  // same size, new pixels
  EXPECT_EQ(frame()->pixel(16, 4), kBlue);
}

TEST_F(RenderTest, TexturesAreReleasedWhenGoneAndUnusableOnesSkipTheMesh) {
  SceneObject& o = quad("textured", {0, 0, 0}, {8, 8}, {}, textured(solid(2, 2, kRed)));
  frame();
  EXPECT_EQ(renderer->cachedTextureCount(), 1u);
  o.getComponent<MeshDrawer>()->material = nullptr;  // the only owner of the texture lets go
  frame();
  EXPECT_EQ(renderer->cachedTextureCount(), 0u);

  ScopedLogCapture capture;
  quad("empty texture", {20, 20, 0}, {8, 8}, {}, textured(Texture::create(0, 0)));
  frame();
  EXPECT_EQ(renderer->stats().meshesSkipped, 1);
  EXPECT_TRUE(capture.contains("no pixels"));
  capture.clear();
  frame();
  EXPECT_FALSE(capture.contains("no pixels")) << "reported once";
}

TEST_F(RenderTest, ASheetThatOnlyTheRendererReadsGivesItsPixelsUpOnceUploaded) {
  auto sheet = solid(2, 2, kRed);
  sheet->setKeepPixels(false);
  quad("sheet", {0, 0, 0}, {8, 8}, {}, textured(sheet));
  EXPECT_EQ(frame()->pixel(4, 4), kRed);
  EXPECT_TRUE(sheet->released());
  EXPECT_TRUE(sheet->pixels().empty());
  EXPECT_THROW((void)sheet->pixel(0, 0), std::logic_error);
  EXPECT_EQ(frame()->pixel(4, 4), kRed) << "drawn from the uploaded copy";
  EXPECT_EQ(renderer->stats().textureUploads, 0);

  // Another renderer has nothing to upload: skipped and said, never drawn from nothing.
  std::string error;
  auto other = HeadlessTarget::create(64, 64, "software", &error);
  ASSERT_TRUE(other) << error;
  Renderer second(*other);
  ScopedLogCapture capture;
  second.render(world);
  EXPECT_EQ(second.stats().meshesSkipped, 1);
  EXPECT_TRUE(capture.contains("went to another renderer"));

  // New pixels make it whole again, and they are uploaded.
  sheet->setPixels(std::vector<Rgba8>(4, kBlue));
  EXPECT_EQ(frame()->pixel(4, 4), kBlue);
}

TEST_F(RenderTest, AClearMeshCostsNoDrawUnlessItIsOpaque) {
  quad("seen", {0, 0, 0}, {8, 8}, {1.0f, 0.0f, 0.0f, 1.0f});
  SceneObject& clear = quad("touch area", {20, 20, 0}, {8, 8}, {1.0f, 1.0f, 1.0f, 0.0f});
  frame();
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  EXPECT_EQ(renderer->stats().triangles, 2);
  // Opaque drawing ignores alpha, so a clear opaque mesh still paints.
  clear.getComponent<MeshDrawer>()->material = Material::create("Unlit/Opaque Colored");
  auto picture = frame();
  EXPECT_EQ(renderer->stats().triangles, 4);
  EXPECT_NE(picture->pixel(24, 24), kBlack);
}

// A mesh of solid art drawn in solid colours skips the blend: the same
// pixels, in a batch of its own. Anything that can let the background show
// (a vertex below alpha 255, a faded material, a UV offset off the art, a
// mesh not marked solid) is blended as before.
TEST_F(RenderTest, SolidArtInSolidColoursIsDrawnUnblendedAndLooksTheSame) {
  // Three solid green texels, then a clear one: the art is the left half,
  // and its linear samples reach only green.
  auto sheetTexture = Texture::create(4, 1);
  for (int x = 0; x < 3; ++x) sheetTexture->setPixel(x, 0, kGreen);
  auto sheet = textured(sheetTexture);
  quad("red ground", {0, 0, 5}, {64, 64}, {1.0f, 0.0f, 0.0f, 1.0f});
  SceneObject& art = quad("art", {8, 8, 0}, {16, 16}, {}, sheet);
  SceneObject& other = quad("blended neighbour", {40, 8, 0}, {16, 16}, {}, sheet);
  for (SceneObject* o : {&art, &other}) {
    Mesh& mesh = *o->getComponent<MeshHolder>()->mesh;
    mesh.uv = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}};
    mesh.markChanged();
  }
  Mesh& mesh = *art.getComponent<MeshHolder>()->mesh;
  // SDL's software renderer keeps blending solid art (its unblended path is
  // slower); the rule itself is checked here on the software target.
  mesh.opaque = true;
  mesh.markChanged();
  frame();
  EXPECT_EQ(renderer->stats().drawCalls, 2) << "the software renderer blends by default";
  renderer->setUnblendSolidArt(true);
  mesh.opaque = false;
  mesh.markChanged();
  auto blended = frame();
  EXPECT_EQ(renderer->stats().drawCalls, 2);  // the ground, then both quads of the sheet
  EXPECT_EQ(blended->pixel(16, 16), kGreen);

  mesh.opaque = true;
  mesh.markChanged();
  auto solidPicture = frame();
  EXPECT_EQ(renderer->stats().drawCalls, 3);  // the solid quad is a batch of its own
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(solidPicture->pixel(x, y), blended->pixel(x, y)) << "at " << x << ", " << y;

  struct Case {
    const char* what;
    std::function<void()> apply, undo;
  };
  const Case cases[] = {
      {"a vertex at alpha 0.5",
       [&] {
         mesh.colors[2].a = 0.5f;
         mesh.markChanged();
       },
       [&] {
         mesh.colors[2].a = 1.0f;
         mesh.markChanged();
       }},
      {"a material faded to 0.5",
       [&] {
         auto faded = sheet->clone();
         faded->color.a = 0.5f;
         art.getComponent<MeshDrawer>()->material = faded;
       },
       [&] { art.getComponent<MeshDrawer>()->material = sheet; }},
      {"a UV offset onto the clear texel",
       [&] {
         auto moved = sheet->clone();
         moved->textureOffset = {0.5f, 0.0f};
         art.getComponent<MeshDrawer>()->material = moved;
       },
       [&] { art.getComponent<MeshDrawer>()->material = sheet; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply();
    auto picture = frame();
    EXPECT_EQ(renderer->stats().drawCalls, 2);  // blended again, merged with its neighbour
    // Drawn unblended, the half-clear pixels would replace the red ground.
    EXPECT_GT(picture->pixel(16, 16).r, 60);
    c.undo();
  }
}

TEST_F(RenderTest, TheSoftwareRendererDrawsALargeRectangleAsAGridThatLooksTheSame) {
  makeTarget(1200, 600);
  // Quarters of 3 x 2 texels, so 3 x 2 tiles start on whole texels.
  auto texture = Texture::create(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      texture->setPixel(x, y, x < 3 ? (y < 2 ? kRed : kBlue) : (y < 2 ? kGreen : Rgba8{255, 255, 255, 255}));
  quad("large", {0, 0, 0}, {1200, 600}, {}, textured(texture));
  auto picture = frame();
  // 1200 x 600 in tiles of at most 512: 3 x 2 rectangles of two triangles.
  EXPECT_EQ(renderer->stats().triangles, 12);
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  // Each texel shows at the middle of its quarter, as one rectangle would show it.
  EXPECT_EQ(picture->pixel(300, 150), kRed);
  EXPECT_EQ(picture->pixel(900, 150), kGreen);
  EXPECT_EQ(picture->pixel(300, 450), kBlue);
  EXPECT_EQ(picture->pixel(900, 450), (Rgba8{255, 255, 255, 255}));
  // Across a tile edge (x = 400) the picture runs on without a seam: no
  // column left out, no jump beyond the filtering's own steps.
  for (int y : {100, 500})
    for (int x = 397; x < 403; ++x) {
      const Rgba8 a = picture->pixel(x, y), b = picture->pixel(x + 1, y);
      EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 12) << x << "," << y;
      EXPECT_EQ(b.a, 255);
    }

  quad("small", {0, 0, -1}, {100, 100}, {}, textured(texture));
  frame();
  EXPECT_EQ(renderer->stats().triangles, 14) << "a small rectangle stays two triangles";
  // A span of 67 texels cannot be cut in 3 to 64 tiles of whole texels: drawn whole.
  quad("uneven", {0, 0, -2}, {1200, 100}, {}, textured(Texture::create(67, 1)));
  frame();
  EXPECT_EQ(renderer->stats().triangles, 16);
}

// The 1080 x 1920 design screen at sizes whose scale is not a whole number:
// rectangle edges fall between pixels. A full-screen grey sheet (drawn in
// tiles) and rows and columns of abutting white rectangles of every
// fractional width must cover their area with no pixel of the black
// background showing between them.
TEST_F(RenderTest, RectanglesThatMeetBetweenPixelsLeaveNoSeam) {
  constexpr Rgba8 kGrey{128, 128, 128, 255}, kWhite{255, 255, 255, 255};
  makeTarget(1080, 1920);
  quad("sheet", {0, 0, 5}, {1080, 1920}, {}, textured(solid(270, 480, kGrey)));
  // 33 pieces of 31.37 design pixels from x = 1.13 (and the same upwards).
  // (Edges that land within a rounding error of half a pixel are left out:
  // there two separately placed rectangles may miss a pixel on a GPU too.)
  for (int k = 0; k < 33; ++k) {
    const float at = 1.13f + 31.37f * static_cast<float>(k);
    quad("row " + std::to_string(k), {at, 700.5f, 1}, {31.37f, 40.7f}, {}, textured(solid(4, 4, kWhite)));
    quad("column " + std::to_string(k), {500.5f, at + 200.0f, 1}, {40.7f, 31.37f}, {}, textured(solid(4, 4, kWhite)));
  }
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{720, 1280}, {360, 640}, {800, 600}, {1440, 2560}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    makeTarget(w, h, 1080, 1920);
    const auto picture = frame();
    const Letterbox box = Letterbox::fit(1080, 1920, w, h);
    // Output rows run down, picture rows up: a design point's pixel in the picture.
    const auto at = [&](float dx, float dy) {
      const Vec2 o = box.toOutput({dx, dy});
      return picture->pixel(static_cast<int>(o.x), h - 1 - static_cast<int>(o.y));
    };
    int black = 0, grey = 0;
    for (float dy = 4.0f; dy < 1916.0f; dy += 1.0f / box.scale)
      for (float dx = 4.0f; dx < 1076.0f; dx += 1.0f / box.scale) black += at(dx, dy) == kBlack;
    // Inside the row and the column (their outer edges left aside).
    for (float d = 4.0f; d < 1030.0f; d += 0.5f / box.scale) {
      grey += at(d, 720.0f) != kWhite;
      grey += at(520.0f, d + 200.0f) != kWhite;
    }
    EXPECT_EQ(black, 0) << "pixels of the background between tiles of the sheet";
    EXPECT_EQ(grey, 0) << "pixels between abutting rectangles";
  }
}

TEST_F(RenderTest, MaterialColourTimesVertexColour) {
  quad("tinted", {0, 0, 0}, {16, 16}, {1.0f, 0.5f, 1.0f, 1.0f}, [] {
    auto m = Material::create("Unlit/Transparent Colored");
    m->color = {0.5f, 1.0f, 1.0f, 1.0f};
    return m;
  }());
  const Rgba8 p = frame()->pixel(8, 8);
  EXPECT_NEAR(p.r, 128, 1);
  EXPECT_NEAR(p.g, 128, 1);
  EXPECT_EQ(p.b, 255);

  // Alpha blends over what is behind, with the material's alpha too.
  auto half = Material::create("Unlit/Transparent Colored");
  half->color = {1, 1, 1, 0.5f};
  quad("red behind", {20, 0, 1}, {16, 16}, {1, 0, 0, 1});
  quad("blue half in front", {20, 0, 0}, {16, 16}, {0, 0, 1, 1}, half);
  const Rgba8 q = frame()->pixel(28, 8);
  EXPECT_NEAR(q.r, 128, 2);
  EXPECT_NEAR(q.b, 128, 2);
}

TEST_F(RenderTest, TextureOffsetAndScaleMoveAndRepeatTheImage) {
  // Eight texels wide: the software rasteriser samples a cut triangle only
  // to within a texel, so the halves must be several texels each.
  auto stripes = Texture::create(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) stripes->setPixel(x, y, x < 4 ? kRed : kBlue);
  auto material = textured(stripes);
  quad("strip", {0, 0, 0}, {64, 8}, {}, material);
  // Samples at the centre of each quarter of the strip.
  auto quarters = [&] {
    const auto p = frame();
    return std::vector<Rgba8>{p->pixel(8, 4), p->pixel(24, 4), p->pixel(40, 4), p->pixel(56, 4)};
  };
  EXPECT_EQ(quarters(), (std::vector<Rgba8>{kRed, kRed, kBlue, kBlue}));
  material->textureOffset = {0.5f, 0.0f};
  EXPECT_EQ(quarters(), (std::vector<Rgba8>{kBlue, kBlue, kRed, kRed})) << "shifted by half, wrapping round";
  material->textureOffset = {0.0f, 0.0f};
  material->textureScale = {2.0f, 1.0f};
  EXPECT_EQ(quarters(), (std::vector<Rgba8>{kRed, kBlue, kRed, kBlue})) << "repeated twice";
  EXPECT_EQ(renderer->stats().drawCalls, 1) << "the pieces of a repeated texture still make one call";
}

// A quad laid out as the graphics lay out theirs: slots top-left, top-right,
// bottom-right, bottom-left around the object, triangles (0, 1, 3), (1, 2, 3).
SceneObject& sprite(World& world, Vec3 centre, Vec2 half, std::array<Vec2, 4> uv, std::shared_ptr<Material> m,
                    std::vector<int32_t> indices = {0, 1, 3, 1, 2, 3}) {
  SceneObject& o = world.createObject("sprite");
  o.setPosition(centre);
  auto& mesh = *o.addComponent<MeshHolder>().mesh;
  mesh.vertices = {{-half.x, half.y, 0}, {half.x, half.y, 0}, {half.x, -half.y, 0}, {-half.x, -half.y, 0}};
  mesh.uv.assign(uv.begin(), uv.end());
  mesh.colors.assign(4, Color{});
  mesh.indices = std::move(indices);
  mesh.markChanged();
  o.addComponent<MeshDrawer>().material = std::move(m);
  return o;
}

TEST_F(RenderTest, SpriteQuadsShowEveryTexelOfTheirImage) {
  // Columns alternate black and white; the last one is white.
  auto columns = Texture::create(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) columns->setPixel(x, y, x % 2 ? Rgba8{255, 255, 255, 255} : kBlack);
  sprite(world, {16, 8, 0}, {16, 4}, {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)}, textured(columns));
  const auto p = frame();
  EXPECT_LT(p->pixel(1, 4).r, 60) << "first column";
  EXPECT_GT(p->pixel(30, 4).r, 200) << "the last column is drawn in full, not dropped";
  EXPECT_GT(p->pixel(6, 4).r, 200);
  EXPECT_LT(p->pixel(9, 4).r, 60);
}

TEST_F(RenderTest, AnImageStoredTurnedIsDrawnTurned) {
  auto halves = Texture::create(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) halves->setPixel(x, y, x < 4 ? kRed : kBlue);
  // U runs down the screen, V across: the image's left half (red) lands on
  // top. Split along this diagonal, SDL's software renderer would take the
  // quad for a plain rectangle copy and draw the image unturned.
  sprite(world, {32, 32, 0}, {16, 16}, {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}, textured(halves),
         {0, 1, 2, 0, 2, 3});
  const auto p = frame();
  EXPECT_EQ(p->pixel(20, 44), kRed);
  EXPECT_EQ(p->pixel(44, 44), kRed);
  EXPECT_EQ(p->pixel(20, 20), kBlue);
  EXPECT_EQ(p->pixel(44, 20), kBlue);
}

// ---- camera --------------------------------------------------------------------------

TEST_F(RenderTest, TheCameraPlacesAndScalesThePicture) {
  quad("square", {4, 4, 0}, {10, 10}, {1, 0, 0, 1});
  auto p = frame();
  EXPECT_EQ(p->pixel(6, 6), kRed);
  EXPECT_EQ(p->pixel(16, 6), kBlack);

  cameraObject->setPosition(cameraObject->position() + Vec3(-10, 2, 0));  // the camera moves left and up
  p = frame();
  EXPECT_EQ(p->pixel(16, 4), kRed) << "so the picture moves right and down";
  EXPECT_EQ(p->pixel(6, 6), kBlack);

  cameraObject->setPosition({0, 0, -10});  // world origin at the centre
  camera->orthographicSize = 16;           // half as much world: everything twice as large
  p = frame();
  EXPECT_EQ(p->pixel(32 + 9, 32 + 9), kRed);
  EXPECT_EQ(p->pixel(32 + 7, 32 + 7), kBlack);
  EXPECT_EQ(p->pixel(32 + 27, 32 + 27), kRed);
  EXPECT_EQ(p->pixel(32 + 29, 32 + 29), kBlack);
}

TEST_F(RenderTest, CullingMaskAndActiveFlagsDecideWhatIsDrawn) {
  SceneObject& hidden = quad("layer 5", {0, 0, 0}, {8, 8}, {1, 0, 0, 1});
  hidden.setLayer(5);
  SceneObject& off = quad("inactive", {20, 0, 0}, {8, 8}, {0, 1, 0, 1});
  off.setActive(false);
  SceneObject& disabled = quad("disabled drawer", {40, 0, 0}, {8, 8}, {0, 0, 1, 1});
  disabled.getComponent<MeshDrawer>()->setEnabled(false);
  camera->cullingMask = ~(1u << 5);

  auto p = frame();
  EXPECT_EQ(p->pixel(4, 4), kBlack);
  EXPECT_EQ(p->pixel(24, 4), kBlack);
  EXPECT_EQ(p->pixel(44, 4), kBlack);
  EXPECT_EQ(renderer->stats().meshesCulled, 1);
  EXPECT_EQ(renderer->stats().meshesDrawn, 0);

  camera->cullingMask = ~0u;
  off.setActive(true);
  disabled.getComponent<MeshDrawer>()->setEnabled(true);
  p = frame();
  EXPECT_EQ(p->pixel(4, 4), kRed);
  EXPECT_EQ(p->pixel(24, 4), kGreen);
  EXPECT_EQ(p->pixel(44, 4), kBlue);
}

TEST_F(RenderTest, WithoutAUsableCameraNothingIsDrawn) {
  quad("square", {0, 0, 0}, {64, 64}, {1, 0, 0, 1});
  camera->orthographic = false;  // perspective cameras are for picking
  auto p = frame();
  EXPECT_FALSE(renderer->stats().cameraFound);
  EXPECT_EQ(p->pixel(32, 32), kBlack);

  // A second camera is found once the chosen one is unusable.
  SceneObject& other = world.createObject("Other camera");
  other.setPosition({32, 32, -10});
  other.addComponent<Camera>().orthographicSize = 32;
  EXPECT_EQ(frame()->pixel(32, 32), kRed);

  // An explicit camera wins, and when it goes, nothing is drawn through another.
  camera->orthographic = true;
  renderer->setCamera(camera);
  EXPECT_EQ(frame()->pixel(32, 32), kRed);
  cameraObject->setActive(false);
  EXPECT_EQ(frame()->pixel(32, 32), kBlack);
}

// ---- bad meshes ----------------------------------------------------------------------

TEST_F(RenderTest, AnInvalidMeshIsSkippedWithOneLogLinePerVersion) {
  ScopedLogCapture capture;
  SceneObject& bad = quad("bad", {0, 0, 0}, {8, 8}, {1, 0, 0, 1});
  quad("good", {20, 0, 0}, {8, 8}, {0, 1, 0, 1});
  auto& mesh = *bad.getComponent<MeshHolder>()->mesh;
  mesh.indices.push_back(7);
  mesh.indices.push_back(0);
  mesh.indices.push_back(1);
  mesh.markChanged();

  auto p = frame();
  EXPECT_EQ(p->pixel(4, 4), kBlack);
  EXPECT_EQ(p->pixel(24, 4), kGreen) << "the rest still draws";
  EXPECT_EQ(renderer->stats().meshesSkipped, 1);
  EXPECT_TRUE(capture.contains(LogLevel::Warning, "bad"));
  EXPECT_TRUE(capture.contains("outside 4 vertices"));
  const size_t lines = capture.lines().size();
  frame();
  frame();
  EXPECT_EQ(capture.lines().size(), lines) << "no flood while the mesh stays as it is";

  mesh.colors.pop_back();  // still wrong, a new version
  mesh.markChanged();
  frame();
  EXPECT_EQ(capture.lines().size(), lines + 1);

  mesh.colors.push_back({1, 0, 0, 1});
  mesh.indices.resize(6);
  mesh.markChanged();
  EXPECT_EQ(frame()->pixel(4, 4), kRed) << "drawn again once mended";
}

TEST_F(RenderTest, NonFiniteTransformsAreSkippedNotDrawn) {
  ScopedLogCapture capture;
  SceneObject& o = quad("lost", {0, 0, 0}, {8, 8}, {1, 0, 0, 1});
  o.setLocalScale({std::numeric_limits<float>::quiet_NaN(), 1, 1});
  frame();
  EXPECT_EQ(renderer->stats().meshesSkipped, 1);
  EXPECT_TRUE(capture.contains("no finite point"));
}

TEST_F(RenderTest, AReplacedMeshIsNeverMistakenForTheOldOne) {
  SceneObject& o = quad("sprite", {0, 0, 0}, {8, 8}, {1, 0, 0, 1});
  EXPECT_EQ(frame()->pixel(4, 4), kRed);
  // The graphics give a holder a fresh mesh; it may land where the old one was, at the same version.
  auto& holder = *o.getComponent<MeshHolder>();
  const uint64_t oldVersion = holder.mesh->version();
  holder.mesh = std::make_shared<Mesh>();
  holder.mesh->vertices = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}};
  holder.mesh->colors.assign(4, {0, 1, 0, 1});
  holder.mesh->indices = {0, 1, 2, 0, 2, 3};
  holder.mesh->markChanged();
  ASSERT_EQ(holder.mesh->version(), oldVersion);
  EXPECT_EQ(frame()->pixel(4, 4), kGreen);
}

// ---- overlay -------------------------------------------------------------------------

TEST_F(RenderTest, TheOverlayPainterDrawsOnTopInOverlayPixels) {
  quad("scene", {0, 0, 0}, {64, 64}, {1, 0, 0, 1});
  world.overlay().label({4, 4, 10, 6}, "60 fps", {});
  std::vector<std::string> seen;
  renderer->setOverlayPainter([&](const Overlay& overlay, OverlayCanvas& canvas) {
    for (const OverlayLabel& label : overlay.labels()) {
      seen.push_back(label.text);
      const Rect& r = label.rect;
      const OverlayVertex v[4] = {{{r.x, r.y}, {}, {0, 0, 1, 1}},
                                  {{r.x + r.width, r.y}, {}, {0, 0, 1, 1}},
                                  {{r.x + r.width, r.y + r.height}, {}, {0, 0, 1, 1}},
                                  {{r.x, r.y + r.height}, {}, {0, 0, 1, 1}}};
      const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
      canvas.drawTriangles(nullptr, BlendMode::Alpha, v, indices);
      canvas.drawTriangles(nullptr, BlendMode::Alpha, v, indices);  // merged with the first
      const int32_t bad[3] = {0, 1, 9};
      canvas.drawTriangles(nullptr, BlendMode::Alpha, v, bad);
    }
  });
  ScopedLogCapture capture;
  const auto p = frame();
  EXPECT_EQ(seen, std::vector<std::string>{"60 fps"});
  EXPECT_EQ(p->pixel(8, 64 - 6), kBlue) << "overlay y runs down from the top";
  EXPECT_EQ(p->pixel(8, 32), kRed);
  EXPECT_EQ(renderer->stats().overlayDrawCalls, 1);
  EXPECT_EQ(renderer->stats().drawCalls, 2);
  EXPECT_TRUE(capture.contains("outside 4 vertices"));
}

// ---- drivers and the loop --------------------------------------------------------------

TEST_F(RenderTest, UnknownDriversAndSizesAreRefusedWithAReason) {
  std::string error;
  EXPECT_EQ(HeadlessTarget::create(0, 10, "software", &error), nullptr);
  EXPECT_NE(error.find("0 x 10"), std::string::npos) << error;
  EXPECT_EQ(HeadlessTarget::create(8, 8, "no-such-driver", &error), nullptr);
  EXPECT_NE(error.find("no-such-driver"), std::string::npos) << error;
  EXPECT_NE(error.find("software"), std::string::npos) << "names the drivers there are: " << error;
}

TEST_F(RenderTest, OpenGlDrawsWhatSoftwareDraws) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "Mesa's OpenGL driver leaks what it holds when SDL unloads it";
#endif
  std::string error;
  auto gl = HeadlessTarget::create(64, 64, "opengl", &error);
  if (!gl) GTEST_SKIP() << "no OpenGL here: " << error;
  camera->background = {0.1f, 0.1f, 0.25f, 1.0f};
  auto texture = Texture::create(1, 2);
  texture->setPixel(0, 0, kRed);
  texture->setPixel(0, 1, kBlue);
  quad("textured", {8, 8, 1}, {24, 24}, {}, textured(texture));
  quad("half green", {20, 20, 0}, {24, 24}, {0, 1, 0, 0.5f});
  const auto reference = frame();
  Renderer glRenderer(*gl);
  glRenderer.render(world);
  gl->present();  // a headless picture stays readable after present
  const auto picture = gl->readPixels(&error);
  ASSERT_TRUE(picture) << error;
  // Edges may differ by a pixel between rasterisers; the insides must agree.
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{10, 10}, {10, 30}, {30, 30}, {40, 40}, {60, 60}, {12, 29}})
    EXPECT_LE(channelDifference(picture->pixel(x, y), reference->pixel(x, y)), 3) << x << ", " << y;
  EXPECT_EQ(glRenderer.stats().drawCalls, 2);
}

struct QuitAtFrame : Component {
  HOST_COMPONENT(QuitAtFrame, Component)

 public:
  static void describe(TypeBuilder<QuitAtFrame>&) {}
  uint64_t frame = 0;
  void onUpdate() override {
    if (world().time().frameCount >= frame) world().requestQuit();
  }
};

TEST_F(RenderTest, TheFrameLoopRunsCountedFramesOrUntilQuit) {
  quad("square", {0, 0, 0}, {8, 8}, {1, 0, 0, 1});
  FrameLoopOptions options;
  options.frames = 3;
  options.frameSeconds = 0.05f;
  EXPECT_EQ(runFrames(world, renderer.get(), options), 3);
  EXPECT_EQ(world.time().frameCount, 3u);
  EXPECT_NEAR(world.time().time, 0.15, 1e-6);
  EXPECT_EQ(renderer->stats().meshesDrawn, 1) << "each frame is rendered";

  world.setFocus(false);
  world.time().runInBackground = false;
  options.frames = 2;
  EXPECT_EQ(runFrames(world, nullptr, options), 2) << "a flat-out run never waits for focus";

  world.createObject("quitter").addComponent<QuitAtFrame>().frame = world.time().frameCount + 2;
  options.frames = -1;
  EXPECT_EQ(runFrames(world, renderer.get(), options), 2);
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
