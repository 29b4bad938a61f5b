/*
 * Builds sprite and quad meshes from one-image atlas texts and checks the vertices, UVs, indices
 * and colours that come out. The usual path is makeAtlas, makeSprite, settings on the sprite, then
 * one frame that builds the mesh, which the test reads back from the sprite's MeshHolder. Later
 * changes go through RebuildMesh on the sprite's m_InternalQuadData, and the mesh's version number
 * tells whether it was written again. The atlas must exist and modifiers must be attached before
 * that first frame, as the build draws on both.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "graphics/CQuadModifiers.h"
#include "graphics/UIQuadObject.h"
#include "graphics_fixture.h"
#include "host/log.h"

using host::Vec2;
using host::Vec3;

namespace {

// Compares x and y only; z is not looked at. Positions run to tens of units here, hence a wider
// tolerance than for UVs.
void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// UVs lie between 0 and 1, so the tolerance is ten times tighter than for positions.
void ExpectNear(const Vec2& actual, const Vec2& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// Call it once a frame has built the sprite, because the holder is dereferenced right after the
// check.
const host::Mesh& MeshOf(const CSprite& sprite) {
  const host::MeshHolder* holder = sprite.object().getComponent<host::MeshHolder>();
  EXPECT_NE(holder, nullptr);
  return *holder->mesh;
}

// A quad object of its own with one quad over the whole of an atlas image.
struct LooseQuad {
  UIQuadObject quad;
  std::shared_ptr<CImageData> image = std::make_shared<CImageData>();
  // Works without a world, atlas manager or sprite: the image gets its sheet, material, full-sheet
  // UVs and a 100 x 50 size by hand, so a test can rebuild the quad and read m_UV directly.
  // AddQuadData leaves exactly one quad in the list.
  LooseQuad() {
    image->m_SheetData = std::make_shared<CAtlasSheetData>();
    image->m_SheetData->m_Material = std::make_shared<host::Material>();
    image->m_MetaData.m_UV = {0.0f, 0.0f, 1.0f, 1.0f};
    image->m_MetaData.m_TrimSize = {100.0f, 50.0f};
    quad.m_AtlasData = image;
    quad.m_RenderedSize = {100.0f, 50.0f};
    quad.AddQuadData();
  }
};

}  // namespace

class QuadTest : public GraphicsTest {};

TEST_F(QuadTest, OriginsPutTheNamedPointOfAPlainImageAtTheObjectInSlotOrder) {
  // The atlas text counts V down from the sheet's top while the mesh counts it up, so a height of
  // 0.25 ends at V 1 - 0.25 = 0.75.
  makeAtlas(OneImageAtlas("ui/panel.png", 100, 50, "0,0,0.5,0.25"));
  struct Case {
    _ORIGIN origin;
    std::array<Vec3, 4> slots;  // top-left, top-right, bottom-right, bottom-left
  };
  // The object sits at 0,0 and the image is 100 x 50. With TopLeft the image therefore runs right
  // to 100 and down to -50. Up expects the same corners as Center.
  const Case cases[] = {
      {_ORIGIN::Center, {{{-50, 25, 0}, {50, 25, 0}, {50, -25, 0}, {-50, -25, 0}}}},
      {_ORIGIN::TopLeft, {{{0, 0, 0}, {100, 0, 0}, {100, -50, 0}, {0, -50, 0}}}},
      {_ORIGIN::TopRight, {{{-100, 0, 0}, {0, 0, 0}, {0, -50, 0}, {-100, -50, 0}}}},
      {_ORIGIN::BottomLeft, {{{0, 50, 0}, {100, 50, 0}, {100, 0, 0}, {0, 0, 0}}}},
      {_ORIGIN::BottomRight, {{{-100, 50, 0}, {0, 50, 0}, {0, 0, 0}, {-100, 0, 0}}}},
      {_ORIGIN::BottomCenter, {{{-50, 50, 0}, {50, 50, 0}, {50, 0, 0}, {-50, 0, 0}}}},
      {_ORIGIN::TopCenter, {{{-50, 0, 0}, {50, 0, 0}, {50, -50, 0}, {-50, -50, 0}}}},
      {_ORIGIN::RightCenter, {{{-100, 25, 0}, {0, 25, 0}, {0, -25, 0}, {-100, -25, 0}}}},
      {_ORIGIN::LeftCenter, {{{0, 25, 0}, {100, 25, 0}, {100, -25, 0}, {0, -25, 0}}}},
      {_ORIGIN::Up, {{{-50, 25, 0}, {50, 25, 0}, {50, -25, 0}, {-50, -25, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(host::enumName(c.origin)));
    CSprite& sprite = makeSprite("Panel", "ui/panel.png");
    sprite.m_Origin = c.origin;
    frames(1);
    const host::Mesh& mesh = MeshOf(sprite);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    for (size_t k = 0; k < 4; ++k) ExpectNear(mesh.vertices[k], c.slots[k], "slot");
    // Two triangles share the diagonal from top-right (1) to bottom-left (3), and both run
    // clockwise.
    EXPECT_EQ(mesh.indices, (std::vector<int32_t>{0, 1, 3, 1, 2, 3}));
    // The image sits at the sheet's top-left: V from 0.75 (bottom) to 1 (top).
    ExpectNear(mesh.uv[0], {0.0f, 1.0f}, "uv 0");
    ExpectNear(mesh.uv[1], {0.5f, 1.0f}, "uv 1");
    ExpectNear(mesh.uv[2], {0.5f, 0.75f}, "uv 2");
    ExpectNear(mesh.uv[3], {0.0f, 0.75f}, "uv 3");
    // The atlas serves the whole loop, but each case gets a new sprite so that its origin is in
    // place before the first build.
    world.destroy(sprite.object());
  }
}

TEST_F(QuadTest, PositiveRotationTurnsClockwise) {
  makeAtlas(OneImageAtlas("ui/panel.png", 100, 50));
  CSprite& sprite = makeSprite("Panel", "ui/panel.png");
  sprite.m_Rotation = 90.0f;
  frames(1);
  const host::Mesh& mesh = MeshOf(sprite);
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // A clockwise quarter turn takes (x, y) to (y, -x): the corner (50, 25) lands on (25, -50).
  // Slots keep their numbers when turned, so slot 0 is no longer the top-left one on screen.
  ExpectNear(mesh.vertices[1], {25, -50, 0}, "top-right corner turned to the bottom right");
  ExpectNear(mesh.vertices[0], {25, 50, 0}, "top-left corner turned to the top right");
}

TEST_F(QuadTest, NineSliceKeepsTheOuterEdgesAndCutsUVsByTheCornerSize) {
  makeAtlas(OneImageAtlas("ui/frame.png", 100, 60));
  CSprite& sprite = makeSprite("Frame", "ui/frame.png");
  sprite.m_Misc.m_SliceCornerSize = 10.0f;
  frames(1);
  const host::Mesh& mesh = MeshOf(sprite);
  // Nine sections of four vertices and six indices each: 36 and 54. Sections share no vertices.
  ASSERT_EQ(mesh.vertices.size(), 36u);
  ASSERT_EQ(mesh.indices.size(), 54u);
  ExpectNear(mesh.localBounds().min, {-50, -30, 0}, "outer bottom-left");
  ExpectNear(mesh.localBounds().max, {50, 30, 0}, "outer top-right");

  // Section 0, the top-left corner: slots run top-right, top-left, bottom-left, bottom-right.
  ExpectNear(mesh.vertices[0], {-40, 30, 0}, "corner slot 0");
  ExpectNear(mesh.vertices[1], {-50, 30, 0}, "corner slot 1");
  ExpectNear(mesh.vertices[2], {-50, 20, 0}, "corner slot 2");
  ExpectNear(mesh.vertices[3], {-40, 20, 0}, "corner slot 3");
  ExpectNear(mesh.uv[0], {0.1f, 1.0f}, "corner uv 0");
  ExpectNear(mesh.uv[1], {0.0f, 1.0f}, "corner uv 1");
  // The corner is 10 pixels in both directions, but the UV cut is relative to the image: 10 / 100
  // = 0.1 across and 10 / 60 = 1/6 down.
  ExpectNear(mesh.uv[2], {0.0f, 1.0f - 1.0f / 6.0f}, "corner uv 2");
  ExpectNear(mesh.uv[3], {0.1f, 1.0f - 1.0f / 6.0f}, "corner uv 3");

  // Section 8, the centre: 80 x 40.
  host::Bounds centre;
  // Section 8 starts at vertex 8 * 4 = 32. Its size is the image less a corner on both sides: 100
  // - 20 by 60 - 20.
  for (size_t v = 32; v < 36; ++v) centre.add(mesh.vertices[v]);
  EXPECT_NEAR(centre.size().x, 80.0f, 1e-3f);
  EXPECT_NEAR(centre.size().y, 40.0f, 1e-3f);
}

TEST_F(QuadTest, UVPaddingPullsInOneEdgeEachAndIsNotAddedTwice) {
  struct Case {
    host::Vec4 padding;
    std::array<Vec2, 4> uvs;
  };
  const Case cases[] = {
      {{0.1f, 0, 0, 0}, {{{0.1f, 1}, {1, 1}, {1, 0}, {0.1f, 0}}}},  // left
      {{0, 0.1f, 0, 0}, {{{0, 1}, {1, 1}, {1, 0.1f}, {0, 0.1f}}}},  // bottom
      {{0, 0, 0.1f, 0}, {{{0, 1}, {0.9f, 1}, {0.9f, 0}, {0, 0}}}},  // right
      {{0, 0, 0, 0.1f}, {{{0, 0.9f}, {1, 0.9f}, {1, 0}, {0, 0}}}},  // top
  };
  for (const Case& c : cases) {
    // A new quad for each case, so no UVs carry over from the padding before.
    LooseQuad loose;
    loose.quad.m_UVPadding = c.padding;
    // The first flag asks for new UVs, the starting point for the two rebuilds below that keep
    // them.
    loose.quad.RebuildMesh(true, true);
    // Rebuilding with the UVs kept must not pull the edge in once more.
    loose.quad.RebuildMesh(false, true);
    // If each rebuild padded its own result, the left edge of the first case would by now be at
    // 0.3 instead of 0.1.
    loose.quad.RebuildMesh(false, true);
    ASSERT_EQ(loose.quad.m_UV.size(), 4u);
    for (size_t k = 0; k < 4; ++k) ExpectNear(loose.quad.m_UV[k], c.uvs[k], "padded uv");
  }
}

TEST_F(QuadTest, QuadListsKeepWhatAlreadyHasTheAskedCount) {
  UIQuadObject quad;
  quad.AddQuads(3);
  quad.SetUV(1, 0.2f, 0.3f, 0.4f, 0.5f);
  // Asking for the count the list already has must not reset it, or the UVs just set on quad 1
  // would be lost.
  quad.AddQuads(3);
  ASSERT_EQ(quad.QuadCount(), 3u);
  // Slot 0 is the top-left corner: it takes U from SetUV's first argument and V from its fourth.
  EXPECT_EQ(quad.m_Quads[1].m_SingleUVs[0], Vec2(0.2f, 0.5f));
  // A different count makes the list anew, even when it shrinks: quad 1 still exists but its UVs
  // are back at zero.
  quad.AddQuads(2);
  EXPECT_EQ(quad.m_Quads[1].m_SingleUVs[0], Vec2(0.0f, 0.0f));
  quad.AddQuadData();
  EXPECT_EQ(quad.QuadCount(), 1u);
  quad.SetUV(5, 0, 0, 1, 1);  // out of range: ignored
  // A negative index is ignored as well.
  quad.SetQuadPosition(-1, {1, 1, 1});
  EXPECT_EQ(quad.QuadCount(), 1u);
}

TEST_F(QuadTest, DisabledQuadsTakeNoSpaceAndAllDisabledLeavesTheMeshAlone) {
  makeAtlas(OneImageAtlas("ui/frame.png", 100, 60));
  CSprite& sprite = makeSprite("Frame", "ui/frame.png");
  sprite.m_Misc.m_SliceCornerSize = 10.0f;
  frames(1);
  UIQuadObject& quad = sprite.m_InternalQuadData;
  quad.m_Quads[8].m_Enabled = false;  // an empty frame
  quad.RebuildMesh(true, true);
  // Eight of nine sections remain, 8 * 4 = 32 vertices; the disabled one leaves no gap in the
  // arrays.
  EXPECT_EQ(MeshOf(sprite).vertices.size(), 32u);

  const uint64_t version = MeshOf(sprite).version();
  for (CSingleQuadData& q : quad.m_Quads) q.m_Enabled = false;
  // The quad's own arrays are emptied, but the mesh is not written, so it still holds the 32
  // vertices of the last build. Disabling all quads does not blank the sprite.
  quad.RebuildMesh(true, true);
  EXPECT_TRUE(quad.m_Vertices.empty());
  EXPECT_TRUE(quad.m_Indices.empty());
  EXPECT_EQ(MeshOf(sprite).version(), version);
  EXPECT_EQ(MeshOf(sprite).vertices.size(), 32u);
}

TEST_F(QuadTest, AnIdleSpriteRebuildsNothingAndARebuildReusesTheArrays) {
  makeAtlas(OneImageAtlas("ui/panel.png", 100, 50));
  CSprite& sprite = makeSprite("Panel", "ui/panel.png");
  frames(1);
  const uint64_t version = MeshOf(sprite).version();
  frames(10);
  EXPECT_EQ(MeshOf(sprite).version(), version);

  UIQuadObject& quad = sprite.m_InternalQuadData;
  // Addresses are kept to show that a rebuild of the same size writes into the same storage.
  const Vec3* vertices = quad.m_Vertices.data();
  const Vec3* meshVertices = MeshOf(sprite).vertices.data();
  quad.RebuildMesh(true, true);
  EXPECT_EQ(quad.m_Vertices.data(), vertices);
  EXPECT_EQ(MeshOf(sprite).vertices.data(), meshVertices);
  // The higher version proves that the rebuild did write, so the equal addresses above mean reuse
  // and not a skipped call.
  EXPECT_GT(MeshOf(sprite).version(), version);
}

TEST_F(QuadTest, CircleCopiesRunClockwiseFromTheTopWithOrWithoutTurning) {
  makeAtlas(OneImageAtlas("balls/dot.png", 10, 10));
  struct Case {
    bool lastIsStart;
    bool rotate;
    std::vector<Vec2> centres;
  };
  // Copies sit at 100 * (sin a, cos a). The step is 360 / 4 = 90, or 360 / (4 - 1) = 120 when the
  // last copy must land on the end angle; at 120 degrees that gives (86.6025, -50).
  const Case cases[] = {
      {false, false, {{0, 100}, {100, 0}, {0, -100}, {-100, 0}}},
      {false, true, {{0, 100}, {100, 0}, {0, -100}, {-100, 0}}},
      // Step 120: the fourth copy lands on 360, the top again.
      {true, false, {{0, 100}, {86.6025f, -50}, {-86.6025f, -50}, {0, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lastIsStart) + std::to_string(c.rotate));
    CSprite& sprite = makeSprite("Ring", "balls/dot.png");
    CCircleArray& circle = sprite.object().addComponent<CCircleArray>();
    circle.m_StartAngle = 0;
    circle.m_EndAngle = 360;
    circle.m_Amount = 4;
    circle.m_RotateQuads = c.rotate;
    circle.m_LastQuadIsStartAngle = c.lastIsStart;
    sprite.m_Modifiers.push_back(&circle);
    frames(1);
    const host::Mesh& mesh = MeshOf(sprite);
    ASSERT_EQ(mesh.vertices.size(), 16u);
    for (size_t q = 0; q < 4; ++q) {
      // Turning a copy moves its slots to other corners, so its bounds are compared instead of its
      // vertices. An unwanted turn by 120 degrees would widen them from 10 to about 13.66.
      host::Bounds b;
      for (size_t k = 0; k < 4; ++k) b.add(mesh.vertices[4 * q + k]);
      EXPECT_NEAR(b.center().x, c.centres[q].x, 1e-2f) << "copy " << q;
      EXPECT_NEAR(b.center().y, c.centres[q].y, 1e-2f) << "copy " << q;
      EXPECT_NEAR(b.size().x, 10.0f, 1e-2f) << "copy " << q;  // turned by whole quarter turns
    }
    world.destroy(sprite.object());
  }
}

TEST_F(QuadTest, ACircleOfOneCopyThatEndsOnItsStartSitsAtTheStart) {
  makeAtlas(OneImageAtlas("balls/dot.png", 10, 10));
  CSprite& sprite = makeSprite("One", "balls/dot.png");
  CCircleArray& circle = sprite.object().addComponent<CCircleArray>();
  circle.m_StartAngle = 90;
  circle.m_EndAngle = 360;
  circle.m_Amount = 1;
  // With one copy there is no gap to share the sweep over, as the amount less one is 0. The copy
  // must still get a finite place: the start angle 90, which is (100, 0).
  circle.m_LastQuadIsStartAngle = true;
  sprite.m_Modifiers.push_back(&circle);
  frames(1);
  ASSERT_EQ(circle.m_QuadData.size(), 1u);
  EXPECT_NEAR(circle.m_QuadData[0].m_Position.x, 100.0f, 1e-3f);
  EXPECT_NEAR(circle.m_QuadData[0].m_Position.y, 0.0f, 1e-3f);
  EXPECT_EQ(MeshOf(sprite).vertices.size(), 4u);
}

TEST_F(QuadTest, GridRowsGrowUpwardsFromATopEdgeAtZero) {
  makeAtlas(OneImageAtlas("ui/cell.png", 20, 10));
  CSprite& sprite = makeSprite("Grid", "ui/cell.png");
  CGridModifier& grid = sprite.object().addComponent<CGridModifier>();
  grid.m_GridSize = {3, 2};
  // Padding counts in cells and shifts the whole grid: 0.5 * 20 = 10 puts the left edge at 10 and
  // the first centre at 20. Columns still step by 20, so it adds no gaps.
  grid.m_Padding = {0.5f, 0};
  sprite.m_Modifiers.push_back(&grid);
  frames(1);
  ASSERT_EQ(grid.m_QuadData.size(), 6u);
  // Rows outer, columns inner.
  EXPECT_EQ(grid.m_QuadData[0].m_Position, Vec3(20, -5, 0));
  EXPECT_EQ(grid.m_QuadData[2].m_Position, Vec3(60, -5, 0));
  // Entry 3 opens the second row, one cell height above the first: centre 5 instead of -5.
  EXPECT_EQ(grid.m_QuadData[3].m_Position, Vec3(20, 5, 0));
  EXPECT_EQ(MeshOf(sprite).vertices.size(), 24u);
  ExpectNear(MeshOf(sprite).localBounds().min, {10, -10, 0}, "grid min");
  ExpectNear(MeshOf(sprite).localBounds().max, {70, 10, 0}, "grid max");
}

TEST_F(QuadTest, ShortModifierAndColourListsAreReportedAndLeaveTheMeshAsItWas) {
  makeAtlas(OneImageAtlas("ui/cell.png", 20, 10));
  CSprite& sprite = makeSprite("Grid", "ui/cell.png");
  CGridModifier& grid = sprite.object().addComponent<CGridModifier>();
  grid.m_GridSize = {2, 1};
  sprite.m_Modifiers.push_back(&grid);
  frames(1);
  UIQuadObject& quad = sprite.m_InternalQuadData;
  const uint64_t version = MeshOf(sprite).version();

  host::ScopedLogCapture log;
  // The rebuild below does not refill the modifier's list, so the missing entry is still missing
  // when the quads are placed.
  grid.m_QuadData.pop_back();  // fewer entries than quads
  quad.RebuildMesh(false, true);
  EXPECT_TRUE(log.contains("fewer entries than quads"));
  EXPECT_EQ(MeshOf(sprite).version(), version);

  // Process fills the list again to two entries, so the next failure can only come from the
  // colours.
  grid.Process(&sprite);
  quad.EnableColourOverride(true, 1);  // one colour for two quads
  quad.UpdateQuadColour(5, {1, 0, 0, 1});
  EXPECT_TRUE(log.contains("Colour override index out of range"));
  quad.RebuildMesh(false, true);
  EXPECT_TRUE(log.contains("fewer colours than quads"));
  EXPECT_EQ(MeshOf(sprite).version(), version);

  quad.EnableColourOverride(true, 2);
  quad.UpdateQuadColour(1, {1, 0, 0, 0.2f});
  sprite.m_ColourAndMaterial.m_Colour.a = 0.5f;
  quad.RebuildMesh(false, true);
  ASSERT_EQ(MeshOf(sprite).colors.size(), 8u);
  // Vertex 4 is the first of quad 1. The override supplies red, but its alpha of 0.2 gives way to
  // the sprite's 0.5.
  EXPECT_EQ(MeshOf(sprite).colors[4], (host::Color{1, 0, 0, 0.5f}));  // the graphic's alpha
}

TEST_F(QuadTest, ColourChangesReachTheMeshOnlyOnceItIsBuilt) {
  CSprite& sprite = makeSprite("Unbuilt");
  sprite.m_InternalQuadData.SetColour({1, 0, 0, 1});
  // This sprite has no mesh yet, so the colour set on its quad data does not reach the sprite's
  // own colour, which stays white.
  EXPECT_EQ(sprite.m_ColourAndMaterial.m_Colour, (host::Color{1, 1, 1, 1}));

  makeAtlas(OneImageAtlas("ui/panel.png", 100, 50));
  CSprite& built = makeSprite("Built", "ui/panel.png");
  frames(1);
  built.m_ColourAndMaterial.m_MaxAlpha = 0.6f;
  // Both arguments exceed the maximum alpha of 0.6, so the result is capped there. No frame runs
  // before the checks: the call itself writes the colour into the built mesh.
  built.ModifyColourAndAlpha(0.9f, 1.0f);
  EXPECT_FLOAT_EQ(built.m_ColourAndMaterial.m_Colour.a, 0.6f);
  EXPECT_FLOAT_EQ(MeshOf(built).colors[3].a, 0.6f);
}
