// The frame benchmark against SDL's own sprite test: 300 sprites of 64 x 64
// from one sheet, alpha-blended, each moved every frame, on a 1080 x 1920
// headless OpenGL target (SDL's offscreen video driver). Ours is the whole
// frame the app runs: World::runFrame (a small mover component on each of
// 300 CSprite objects, Game, the controller, the sprites' fixed steps), then
// Renderer::render (300 rebuilt drawers, the sort, the batch, the draw) and
// the target's present. Theirs is testsprite2 from Debian's libsdl2-tests,
// run as a child process on the same renderer with the same sprite count,
// size, blend and movement (one pixel a frame on each axis, bouncing at the
// edges), loading a BMP of the same picture.
//
// testsprite2 has no frame count that ends it (its --iterations only stops
// the movement for visual tests): it prints its frame rate every five
// seconds until it is told to quit. So it runs until it has printed one
// report more than we measure; the first report (start-up and warm-up) is
// dropped, the rest give its frames and time, and we then run exactly as
// many frames after a warm-up of our own. Neither side waits for the
// rasteriser to finish a frame: both hand the frame to the driver and go on,
// as an app does; at the end of our run we read the picture back, which
// waits for every frame to be drawn and counts that wait as ours.
//
// Prints ours, theirs, the ratio (target at most 1.1), and draw calls per
// frame. Exit status: 0 target met, 1 missed (or our frame took more than
// the one draw call 300 sprites of one sheet need), 2 could not measure.
//
// With --lottery ours is instead the app's lottery frame: the start and main
// scenes with the lottery tool, opened, its machine filled and the range
// 0-99, so all 100 balls tumble in the globe (each ball three quads of the
// balls sheet: 300 quads, testsprite2's count), with everything else the
// lottery screen draws. That screen covers about 4.5 million pixels a frame
// (the background alone is the whole screen) where 300 sprites of 64 x 64
// cover 1.2 million, and on a software rasteriser filling pixels is most of
// a frame; so testsprite2's 300 sprites are then made as large as covers the
// same area (about 122 x 122), and both sides fill the same pixels.
//
// Both sides sample their textures linearly (testsprite2 is given SDL's
// scale-quality hint; its default, the nearest texel, reads a quarter as
// much). Every frame of ours is drawn in full: our headless present flushes
// OpenGL as a window's swap does. (Unflushed, Mesa's rasteriser keeps the
// frames queued, and our frame's first draw, the opaque background over the
// whole screen, let it drop every queued frame unrasterised: our figure
// then looked several times better than it was. Theirs draws only blended
// sprites, so nothing of theirs can be dropped.)
//
// Options: --no-target (the ratio is printed, not judged: for short runs on
// busy machines; the draw calls are still checked),
// --reports N (five-second reports measured per round, default 2),
// --rounds N (default 1; the median is reported), --warmup N (our warm-up
// frames, default 120), --renderer NAME (default opengl), --testsprite PATH,
// --screenshot FILE (our last frame as a PNG, to look at).

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/start_scene.h"
#include "core/CGame_Controller.h"
#include "core/Game.h"
#include "graphics/CAtlasManager.h"
#include "graphics/CSprite.h"
#include "host/camera.h"
#include "host/log.h"
#include "host/mesh.h"
#include "host/paths.h"
#include "host/prefs.h"
#include "host/random.h"
#include "host/renderer.h"
#include "host/resources.h"
#include "host/scene.h"
#include "host/text.h"
#include "host/texture.h"
#include "tools/CBallManager.h"
#include "tools/CGlobalStyleLottery.h"
#include "tools/CTitle.h"

extern char** environ;

namespace {

constexpr int kSprites = 300;
constexpr int kSpriteSize = 64;
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr double kTarget = 1.1;
constexpr double kReportSeconds = 5.0;  // testsprite2's reporting period
// What testsprite2 draws each frame besides its sprites (by its source): a
// clear, 4 points, 6 lines, 4 filled rectangles and 4 more copies.
constexpr int kTheirOtherCalls = 19;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "bench_vs_testsprite: %s\n", message.c_str());
  std::exit(2);
}

// ---- the picture --------------------------------------------------------------

// A shaded ball on a clear ground: the same pixels go into our sheet (PNG,
// alpha) and their BMP (opaque, with the corner colour as testsprite2's
// colour key, which it takes from the top-left pixel).
constexpr host::Rgba8 kKey{255, 0, 255, 255};

// The picture is drawn for 64 x 64 and scaled to `size`.
host::Rgba8 ballPixel(int x, int yFromTop, int size = kSpriteSize) {
  const float k = static_cast<float>(kSpriteSize) / static_cast<float>(size);
  const float cx = (static_cast<float>(x) + 0.5f) * k - 32.0f, cy = (static_cast<float>(yFromTop) + 0.5f) * k - 32.0f;
  const float r = std::sqrt(cx * cx + cy * cy);
  if (r > 30.0f) return {0, 0, 0, 0};
  const float light = std::clamp(1.0f - std::hypot(cx + 10.0f, cy + 10.0f) / 48.0f, 0.2f, 1.0f);
  return {static_cast<uint8_t>(30.0f + 120.0f * light), static_cast<uint8_t>(70.0f + 150.0f * light),
          static_cast<uint8_t>(140.0f + 115.0f * light), 255};
}

std::shared_ptr<host::Texture> ballTexture() {
  auto t = host::Texture::create(kSpriteSize, kSpriteSize);
  for (int y = 0; y < kSpriteSize; ++y)
    for (int x = 0; x < kSpriteSize; ++x) t->setPixel(x, kSpriteSize - 1 - y, ballPixel(x, y));
  return t;
}

void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A plain 32-bit BMP (BITMAPINFOHEADER, BI_RGB, rows bottom-up, BGRA), what
// SDL_LoadBMP reads, `size` pixels on a side.
void writeBmp(const std::filesystem::path& file, int size = kSpriteSize) {
  const auto side = static_cast<uint32_t>(size);
  const uint32_t pixelBytes = side * side * 4;
  std::string b = "BM";
  put32(b, 14 + 40 + pixelBytes);
  put32(b, 0);
  put32(b, 14 + 40);
  put32(b, 40);
  put32(b, side);
  put32(b, side);  // positive: bottom-up
  put16(b, 1);
  put16(b, 32);
  put32(b, 0);  // BI_RGB
  put32(b, pixelBytes);
  put32(b, 2835);
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  for (int row = size - 1; row >= 0; --row) {
    for (int x = 0; x < size; ++x) {
      host::Rgba8 p = ballPixel(x, row, size);
      if (p.a == 0) p = kKey;
      b += static_cast<char>(p.b);
      b += static_cast<char>(p.g);
      b += static_cast<char>(p.r);
      b += static_cast<char>(p.a);
    }
  }
  std::ofstream out(file, std::ios::binary);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
  if (!out) fail("cannot write " + file.string());
}

// Our content: one sheet of one 64 x 64 image, in the atlas format the app
// ships.
void writeContent(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "atlases");
  std::filesystem::create_directories(root / "textures");
  std::string error;
  if (!host::savePng(*ballTexture(), root / "textures" / "bench_sheet.png", &error)) fail(error);
  std::ofstream xml(root / "atlases" / "bench.xml");
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Settings>\n  <Sheets count=\"1\">\n"
         "    <Sheet index=\"0\" texture=\"textures/bench_sheet.png\" size=\"64,64\">\n"
         "      <Image id=\"0\" size=\"64,64\" trimSize=\"64,64\" trim=\"0,0,0,0\" rotation=\"0\" position=\"0,0\" "
         "file=\"bench/ball.png\" sheet=\"0\" scale=\"1\" uv=\"0,0,1,1\" />\n"
         "    </Sheet>\n  </Sheets>\n</Settings>\n";
  if (!xml) fail("cannot write the atlas description in " + root.string());
}

// ---- our side -------------------------------------------------------------------

// Moves its object one pixel a frame on each axis it was given, bouncing at
// the screen's edges, as testsprite2 moves its sprites.
class BenchMover : public host::Component {
  HOST_COMPONENT(BenchMover, host::Component)

 public:
  host::Vec2 m_Velocity{1.0f, 1.0f};

  void onUpdate() override {
    constexpr float kHalfW = kWidth / 2.0f - kSpriteSize / 2.0f, kHalfH = kHeight / 2.0f - kSpriteSize / 2.0f;
    host::Vec3 p = object().localPosition();
    p.x += m_Velocity.x;
    if (p.x < -kHalfW || p.x > kHalfW) {
      m_Velocity.x = -m_Velocity.x;
      p.x += m_Velocity.x;
    }
    p.y += m_Velocity.y;
    if (p.y < -kHalfH || p.y > kHalfH) {
      m_Velocity.y = -m_Velocity.y;
      p.y += m_Velocity.y;
    }
    object().setLocalPosition(p);
  }
};

// The scene the app's start scene would give these sprites: the interface
// camera, the touch controller and Game on the 1080 x 1920 design screen,
// the atlas manager, and the 300 sprites with their movers.
void buildScene(host::World& world) {
  world.screen() = {kWidth, kHeight};
  host::SceneObject& cameraObject = world.createObject("UICamera");
  cameraObject.setLocalPosition({0.0f, 0.0f, -100.0f});
  host::Camera& camera = cameraObject.addComponent<host::Camera>();
  camera.background = {0.63f, 0.63f, 0.63f, 1.0f};  // testsprite2's grey

  CGame_Controller& controller = world.createObject("Controller").addComponent<CGame_Controller>();
  Game& game = world.createObject("Game").addComponent<Game>();
  game.m_2DCameraArray.push_back(&camera);
  game.m_Controller = &controller;
  game.m_UIData.m_ScaleType = CUIData::_ScaleType::ScaleToFitWidth;
  game.m_UIData.m_DesignedScreenWidth = kWidth;
  game.m_UIData.m_DesignedScreenHeight = kHeight;
  game.m_UIData.m_AspectModifier = host::Curve::constant(1.0f);
  game.m_UIData.m_ShowFPS = false;
  game.m_LogSettings.m_OnScreen = false;

  CAtlasManager& atlas = world.createObject("AtlasManager").addComponent<CAtlasManager>();
  CAtlasManager::AtlasData data;
  data.m_Name = "bench";
  data.m_AtlasData = "atlases/bench.xml";
  atlas.m_AtlasData.push_back(data);

  // Random places and one of the eight directions, as testsprite2 picks them.
  host::Rng rng(7);
  constexpr int kHalfW = kWidth / 2 - kSpriteSize / 2, kHalfH = kHeight / 2 - kSpriteSize / 2;
  host::SceneObject& sprites = world.createObject("Sprites");
  for (int i = 0; i < kSprites; ++i) {
    host::SceneObject& o = world.createObject("Sprite" + std::to_string(i));
    o.setParent(&sprites, false);
    o.setLocalPosition(
        {static_cast<float>(rng.range(-kHalfW, kHalfW)), static_cast<float>(rng.range(-kHalfH, kHalfH)), 0.0f});
    CSprite& s = o.addComponent<CSprite>();
    s.m_Misc.m_Filename = "bench/ball.png";
    BenchMover& mover = o.addComponent<BenchMover>();
    do {
      mover.m_Velocity = {static_cast<float>(rng.range(-1, 2)), static_cast<float>(rng.range(-1, 2))};
    } while (mover.m_Velocity == host::Vec2(0.0f));
  }
}

// The app's lottery as the run command shows it: opened from the title,
// the machine filled, range 0-99. Runs frames through _frame until then.
template <class Frame>
void buildLottery(host::World& world, Frame&& _frame) {
  world.screen() = {kWidth, kHeight};
  app::buildStartScene(world);
  app::loadScreenScene(world, "main", {"lottery"});
  for (int i = 0; i < 120; ++i) _frame();
  CTitle* title = CTitle::Instance();
  if (!title) fail("the title did not start");
  title->Clicked("0");
  CBallManager* machine = nullptr;
  for (int i = 0; i < 600 && !(machine && machine->m_State == CBallManager::_State::Playing); ++i) {
    _frame();
    machine = CBallManager::Instance();
  }
  CGlobalStyleLottery* lottery = world.findFirst<CGlobalStyleLottery>();
  if (!machine || machine->m_State != CBallManager::_State::Playing || !lottery || !lottery->m_MinimumEditBox ||
      !lottery->m_MaximumEditBox)
    fail("the lottery did not fill its machine");
  lottery->m_MinimumEditBox->SetText("0");
  lottery->m_MaximumEditBox->SetText("99");
  machine->ResetBallsAfterMinMaxUpdate();
  if (machine->VisibleBalls() != 100)
    fail("the lottery moves " + std::to_string(machine->VisibleBalls()) + " balls, not 100");
}

// The output pixels a frame of the world covers: the screen area of every
// drawer the renderer draws (a mesh with a visible vertex, in a visible
// material), each clipped to the screen. Text counts its whole line, so the
// figure is slightly high.
double coveredPixels(const host::World& world) {
  double area = 0.0;
  for (const host::MeshDrawer* drawer : host::activeDrawers(world)) {
    const host::Mesh* mesh = drawer->mesh();
    if (!mesh || mesh->vertices.empty()) continue;
    if (drawer->material && drawer->material->color.a <= 0.0f) continue;
    bool visible = mesh->colors.empty();
    for (const host::Color& c : mesh->colors) visible = visible || c.a > 0.0f;
    if (!visible) continue;
    const host::Bounds b = drawer->worldBounds();
    if (b.empty) continue;
    // World units are design pixels, the origin at the screen's centre.
    const double x0 = std::max<double>(b.min.x, -kWidth / 2.0), x1 = std::min<double>(b.max.x, kWidth / 2.0);
    const double y0 = std::max<double>(b.min.y, -kHeight / 2.0), y1 = std::min<double>(b.max.y, kHeight / 2.0);
    if (x1 > x0 && y1 > y0) area += (x1 - x0) * (y1 - y0);
  }
  return area;
}

struct Ours {
  double msPerFrame = 0.0;
  double updateMs = 0.0, renderMs = 0.0, presentMs = 0.0;  // per frame, the final wait in present
  double rebuiltPerFrame = 0.0;                            // drawers rebuilt a frame: 300 while every ball moves
  int64_t frames = 0;
  host::RenderStats stats;
};

struct OurRun {
  std::unique_ptr<host::HeadlessTarget> target;
  std::unique_ptr<host::Renderer> renderer;
  host::World world;
  bool warm = false;

  using Clock = std::chrono::steady_clock;
  Clock::duration update{}, render{}, present{};
  int64_t rebuilt = 0;  // drawers rebuilt, summed over the measured frames

  void frame() {
    const auto t0 = Clock::now();
    world.runFrame(1.0f / 60.0f);
    const auto t1 = Clock::now();
    renderer->render(world);
    const auto t2 = Clock::now();
    target->present();
    const auto t3 = Clock::now();
    rebuilt += renderer->stats().meshesRebuilt;
    update += t1 - t0;
    render += t2 - t1;
    present += t3 - t2;
  }

  Ours measure(int64_t frames, int warmup) {
    for (int i = 0; i < (warm ? 10 : warmup); ++i) frame();
    warm = true;
    update = render = present = {};
    rebuilt = 0;
    const auto start = Clock::now();
    for (int64_t i = 0; i < frames; ++i) frame();
    // The driver may still be drawing the last frames handed to it; reading
    // the picture back waits for them, so they count (a few milliseconds
    // once, against us).
    const auto finish = Clock::now();
    if (!target->readPixels()) fail("cannot read our picture back");
    present += Clock::now() - finish;
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    const auto ms = [n](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / n; };
    Ours o;
    o.msPerFrame = ms(Clock::now() - start);
    o.updateMs = ms(update);
    o.renderMs = ms(render);
    o.presentMs = ms(present);
    o.frames = frames;
    o.stats = renderer->stats();
    o.rebuiltPerFrame = static_cast<double>(rebuilt) / n;
    return o;
  }
};

// ---- their side -------------------------------------------------------------------

struct Theirs {
  double msPerFrame = 0.0;
  int64_t frames = 0;
  int reports = 0;
  std::string output;
};

// The N of every "N frames per second" in its output.
std::vector<double> frameRates(const std::string& text) {
  static constexpr std::string_view kSuffix = " frames per second";
  std::vector<double> rates;
  for (size_t at = text.find(kSuffix); at != std::string::npos; at = text.find(kSuffix, at + 1)) {
    size_t begin = at;
    while (begin > 0 && (std::isdigit(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '.')) --begin;
    if (auto v = host::parseDouble(std::string_view(text).substr(begin, at - begin))) rates.push_back(*v);
  }
  return rates;
}

// Runs testsprite2 until it has printed reports + 1 frame rates (the first
// is its warm-up), then asks it to quit as a user would (SDL turns SIGTERM
// into a quit event).
Theirs runTestsprite(const std::string& program, const std::string& renderer, const std::filesystem::path& bmp,
                     int reports) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) fail(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_RENDER_SCALE_QUALITY=", 25) != 0)
      env.emplace_back(*e);
  env.emplace_back("SDL_VIDEODRIVER=offscreen");
  // Our textures are sampled linearly; SDL's default for theirs is the
  // nearest texel, which costs a rasteriser a quarter of the reads.
  env.emplace_back("SDL_RENDER_SCALE_QUALITY=linear");
  const std::string geometry = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  std::vector<std::string> args = {program,     "--renderer", renderer, "--geometry",
                                   geometry,    "--blend",    "blend",  std::to_string(kSprites),
                                   bmp.string()};
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    fail("cannot run " + program + ": " + std::strerror(rc));
  }

  Theirs t;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(kReportSeconds * (reports + 1) + 30.0);
  bool asked = false, open = true;
  auto askedAt = Clock::now();
  while (open) {
    const auto now = Clock::now();
    if (!asked && (static_cast<int>(frameRates(t.output).size()) > reports || now > deadline)) {
      kill(pid, SIGTERM);
      asked = true;
      askedAt = now;
    }
    if (asked && now - askedAt > std::chrono::seconds(10)) kill(pid, SIGKILL);
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, 200) > 0) {
      char buffer[4096];
      const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
      if (n > 0) t.output.append(buffer, static_cast<size_t>(n));
      else if (n == 0 || errno != EINTR) open = false;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  const std::vector<double> rates = frameRates(t.output);
  if (static_cast<int>(rates.size()) <= reports)
    fail(program + " printed " + std::to_string(rates.size()) + " frame rates, not the " + std::to_string(reports + 1) +
         " wanted; it said:\n" + t.output);
  double frames = 0.0;
  for (int i = 1; i <= reports; ++i) frames += rates[static_cast<size_t>(i)] * kReportSeconds;
  t.reports = reports;
  t.frames = std::llround(frames);
  t.msPerFrame = 1000.0 * kReportSeconds * reports / frames;
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

struct Options {
  int reports = 2;
  int rounds = 1;
  int warmup = 120;
  std::string renderer = "opengl";
  std::string testsprite = "/usr/libexec/installed-tests/SDL2/testsprite2";
  std::optional<std::string> screenshot;
  bool judge = true;
  bool lottery = false;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(a + " needs a value");
      return argv[++i];
    };
    auto count = [&](int min) {
      const std::string v = value();
      const auto n = host::parseInt32(v);
      if (!n || *n < min) fail(a + " wants a whole number of at least " + std::to_string(min) + ", got " + v);
      return *n;
    };
    if (a == "--reports") o.reports = count(1);
    else if (a == "--rounds") o.rounds = count(1);
    else if (a == "--warmup") o.warmup = count(0);
    else if (a == "--renderer") o.renderer = value();
    else if (a == "--testsprite") o.testsprite = value();
    else if (a == "--screenshot") o.screenshot = value();
    else if (a == "--no-target") o.judge = false;
    else if (a == "--lottery") o.lottery = true;
    else fail("unknown option " + a + " (see the top of bench/bench_vs_testsprite.cpp)");
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  if (access(options.testsprite.c_str(), X_OK) != 0)
    fail(options.testsprite + " is not there (Debian's libsdl2-tests; scripts/setup.sh installs it)");

  // Private content and data folders, removed at the end.
  char folderTemplate[] = "/tmp/randomiser-testsprite-XXXXXX";
  if (!mkdtemp(folderTemplate)) fail(std::string("cannot make a temporary folder: ") + std::strerror(errno));
  const std::filesystem::path work = folderTemplate;
  // Static, so that a failure's std::exit removes the folder too.
  static const struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{work};
  writeBmp(work / "ball.bmp");
  std::filesystem::create_directories(work / "data");
  // The lottery reads the app's own content; the sprites a sheet of their own.
  if (!options.lottery) {
    writeContent(work / "content");
    host::setContentRoot(work / "content");
  }
  host::setDataDirOverride(work / "data");
  host::Preferences::resetShared();
  host::setStderrLogging(false);

  OurRun ours;
  std::string error;
  ours.target = host::HeadlessTarget::create(kWidth, kHeight, options.renderer, &error);
  if (!ours.target) {
    std::printf("no %s renderer here (%s); both sides use SDL's default driver instead\n", options.renderer.c_str(),
                error.c_str());
    ours.target = host::HeadlessTarget::create(kWidth, kHeight, "", &error);
    if (!ours.target) fail("no headless target at all: " + error);
  }
  const std::string driver = ours.target->driver();
  ours.renderer = std::make_unique<host::Renderer>(*ours.target);
  if (options.lottery) {
    buildLottery(ours.world, [&] { ours.frame(); });
    // The lottery screen covers several times the pixels of 300 sprites of
    // 64 x 64 (the background alone is the whole screen), and filling them
    // is most of a frame on a software rasteriser. So that both sides draw
    // the same pixels, testsprite2's 300 sprites are made as large as
    // covers the area our frame covers.
    const double area = coveredPixels(ours.world);
    const int side = std::clamp(static_cast<int>(std::lround(std::sqrt(area / kSprites))), kSpriteSize,
                                std::min(kWidth, kHeight) / 2);
    writeBmp(work / "ball.bmp", side);
    std::printf(
        "frame benchmark: the lottery with 100 balls (300 quads) tumbling in the globe, against testsprite2's %d "
        "sprites of %d x %d (our frame covers %.2f million pixels, theirs the same), on a %d x %d headless %s "
        "target\n",
        kSprites, side, side, area / 1e6, kWidth, kHeight, driver.c_str());
  } else {
    buildScene(ours.world);
    std::printf(
        "frame benchmark: %d sprites of %d x %d from one sheet, alpha-blended, all moving, on a %d x %d headless "
        "%s target\n",
        kSprites, kSpriteSize, kSpriteSize, kWidth, kHeight, driver.c_str());
  }
  std::fflush(stdout);

  std::vector<double> ourMs, theirMs, ratios;
  Ours last;
  for (int round = 1; round <= options.rounds; ++round) {
    const Theirs theirs = runTestsprite(options.testsprite, driver, work / "ball.bmp", options.reports);
    last = ours.measure(theirs.frames, options.warmup);
    ourMs.push_back(last.msPerFrame);
    theirMs.push_back(theirs.msPerFrame);
    ratios.push_back(last.msPerFrame / theirs.msPerFrame);
    std::printf(
        "round %d: ours %.3f ms/frame, testsprite2 %.3f ms/frame (%lld frames each), ratio %.2f; %.1f of our drawers "
        "rebuilt a frame\n",
        round, last.msPerFrame, theirs.msPerFrame, static_cast<long long>(theirs.frames), ratios.back(),
        last.rebuiltPerFrame);
    std::fflush(stdout);
  }
  if (!options.lottery && last.stats.meshesDrawn != kSprites) {
    std::printf("our frame drew %d sprites, not %d: the scene is wrong, no comparison\n", last.stats.meshesDrawn,
                kSprites);
    return 2;
  }
  if (options.screenshot && !ours.target->savePng(*options.screenshot, &error))
    std::printf("cannot save the screenshot: %s\n", error.c_str());

  const double ratio = median(ratios);
  const bool met = ratio <= kTarget;
  const char* of = options.rounds > 1 ? " (median of the rounds)" : "";
  std::printf("ours:        %.3f ms/frame%s; draw calls per frame: %d (%d triangles, %d drawers rebuilt)\n",
              median(ourMs), of, last.stats.drawCalls, last.stats.triangles, last.stats.meshesRebuilt);
  std::printf("             last round: update %.3f, render %.3f, present %.3f ms/frame\n", last.updateMs,
              last.renderMs, last.presentMs);
  std::printf("testsprite2: %.3f ms/frame%s; SDL render calls per frame: %d (%d copies for the sprites, %d others)\n",
              median(theirMs), of, kSprites + kTheirOtherCalls, kSprites, kTheirOtherCalls);
  if (!options.lottery && last.stats.drawCalls != 1) {
    std::printf("our frame took %d draw calls; 300 sprites of one sheet take one\n", last.stats.drawCalls);
    return 1;
  }
  if (!options.judge) {
    std::printf("ratio ours/theirs: %.2f (target at most %.1f; not judged in this run)\n", ratio, kTarget);
    return 0;
  }
  std::printf("ratio ours/theirs: %.2f (target at most %.1f): %s\n", ratio, kTarget, met ? "met" : "MISSED");
  return met ? 0 : 1;
}
