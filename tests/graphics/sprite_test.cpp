/*
 * Checks how a sprite turns its settings into a placed mesh, a material and button clicks, and how
 * one sprite can follow another. The tests set fields straight after makeSprite and then step the
 * world, because the settings take effect when a frame runs. Clicks leave a button as named
 * messages and end up in a counter component that lives in the test world. Time is counted in
 * frames of 0.02 s, so a wait is written as the number of frames that outlasts a delay.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/CSnapTo.h"
#include "graphics/CSprite.h"
#include "graphics_fixture.h"
#include "host/log.h"

using host::Vec2;
using host::Vec3;
using ButtonType = CQuadButton::_ButtonType;

namespace {

// Target for button messages: a click names its method as text, so the target has to be a
// component with a registered operation.
struct ClickCounter : host::Component {
  HOST_COMPONENT(ClickCounter, host::Component)

 public:
  // The text here must equal the one CountOn stores in m_Method, or a click would find nothing to
  // run.
  static void describe(host::TypeBuilder<ClickCounter>& t) { t.op("Count", &ClickCounter::Count); }
  int count = 0;
  void Count() { ++count; }
};

// The message points at the counter, so the counter has to outlive the button that carries the
// message.
MessageData CountOn(ClickCounter& counter) {
  MessageData m;
  m.m_Script = &counter;
  m.m_Method = "Count";
  return m;
}

// Dereferences the holder and its mesh unchecked, so the sprite must have been built by a frame
// first. The tests call it afresh after each change instead of keeping the reference.
const host::Mesh& MeshOf(const CSprite& sprite) { return *sprite.object().getComponent<host::MeshHolder>()->mesh; }

// The tolerance absorbs float rounding from turns and sums. A failure is reported at these lines
// and not at the caller, which is why the anchor loop adds a trace naming its case.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

}  // namespace

class SpriteTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // One image of 100 x 50 whose UV rectangle covers the left half and the top quarter of the
    // sheet; the sizes and UVs expected below derive from these numbers.
    makeAtlas(OneImageAtlas("ui/panel.png", 100, 50, "0,0,0.5,0.25"));
    counter = &world.createObject("Counter").addComponent<ClickCounter>();
  }

  // A 100 x 50 button at the world origin, registered for clicks, built and
  // past its quarter second of deafness.
  CSprite& makeButton(ButtonType type, const std::string& name = "Button") {
    CSprite& sprite = makeSprite(name, "ui/panel.png");
    sprite.m_ButtonData.m_ButtonType = type;
    sprite.m_ButtonData.m_OnClick.push_back(CountOn(*counter));
    // Clicks are handed out from this list, so a button that is not on it would not be asked about
    // touches.
    game->m_ProcessGenericClicks.push_back(&sprite.object());
    // 15 frames are 0.3 s, just over the 0.25 s during which a newly shown button refuses touches.
    frames(15);
    return sprite;
  }

  // Holds the press for one frame so that a frame sees it, then gives the release two frames. A
  // whole tap therefore takes 0.06 s of game time, which counts towards the delays being tested.
  void tap(Vec2 screen) {
    input->press(0, screen);
    frames(1);
    input->release(0);
    frames(2);
  }

  ClickCounter* counter = nullptr;
};

TEST_F(SpriteTest, AShownButtonIgnoresTouchesForAQuarterSecond) {
  CSprite& button = makeButton(ButtonType::Single);
  // makeButton has already waited out the first delay, so hiding and showing the button is what
  // starts a new one. The tap then falls between 0.1 s and 0.16 s, inside the 0.25 s.
  button.object().setActive(false);
  frames(1);
  button.object().setActive(true);
  frames(5);  // 0.1 s
  tap(screenAt(10, 5));
  EXPECT_EQ(counter->count, 0);
  // The refused press's release still counts as a release (and arms the
  // 0.25 s debounce): wait that out too.
  frames(13);
  tap(screenAt(10, 5));
  EXPECT_EQ(counter->count, 1);
  // The button reaches 50 units to either side of the origin, so x = 200 misses it.
  tap(screenAt(200, 5));  // outside
  EXPECT_EQ(counter->count, 1);
}

// Both points lie within the button's half size of 50 x 25, so each finger alone would be enough
// for a click. The count rises by one per frame and not by one per finger: 1 after the first
// frame, 2 after the second.
TEST_F(SpriteTest, TwoTouchesOnASwipeButtonInOneFrameClickOnce) {
  makeButton(ButtonType::Swipe);
  input->press(0, screenAt(10, 5));
  input->press(1, screenAt(-20, -5));
  frames(1);
  EXPECT_EQ(counter->count, 1);
  frames(1);  // still held: a swipe button clicks every frame
  EXPECT_EQ(counter->count, 2);
}

// Two things hold back a repeated click: the m_Clicked latch, and the debounce time kept in the
// button data. The test clears both before it expects the count to reach 2.
TEST_F(SpriteTest, ARemoteClickOnlyButtonClicksWhileInactiveButOnceUntilReset) {
  CSprite& button = makeButton(ButtonType::RemoteClickOnly);
  button.object().setActive(false);
  // This finger is never released, so it is still down for each of the direct calls that follow.
  input->press(0, screenAt(10, 5));
  frames(1);
  // The host delivers no named message to an inactive object, so the call is direct.
  button.ProcessGenericClicks(false);
  button.ProcessGenericClicks(false);
  EXPECT_EQ(counter->count, 1);
  EXPECT_TRUE(button.m_Clicked);
  button.ResetClick("");
  button.m_ButtonData.InternalClickTime(0.0f);  // its debounce spent
  button.ProcessGenericClicks(false);
  EXPECT_EQ(counter->count, 2);
}

TEST_F(SpriteTest, ABlockerOnTopShieldsASingleButtonBelow) {
  makeButton(ButtonType::Single);
  CSprite& blocker = makeSprite("Blocker", "ui/panel.png");
  blocker.m_ButtonData.m_ButtonType = ButtonType::UIBlocker;
  // The blocker works through this list; it carries no click message of its own. It has the same
  // image and place as the button, so the tap lands on both.
  game->m_UIData.m_UIBlockers.push_back(&blocker);
  frames(15);
  tap(screenAt(10, 5));
  EXPECT_EQ(counter->count, 0);
  // The blocker stays in the list while hidden, which shows that an inactive entry no longer
  // shields what lies below. The frames after it also outlast a debounce that the shielded tap may
  // have armed.
  blocker.object().setActive(false);
  frames(15);
  tap(screenAt(10, 5));
  EXPECT_EQ(counter->count, 1);
}

// The margin holds left, top, right and bottom. A stretched axis measures the screen less its two
// margins, and the centre moves by half their difference: left 10 and right 30 give 1080 - 40 =
// 1040 wide and x = (10 - 30) / 2 = -10. With top 100 and bottom 20, y = (20 - 100) / 2 = -40. An
// axis whose margins are both 0 keeps the image's own size.
TEST_F(SpriteTest, MarginsStretchAcrossTheCalculatedScreen) {
  struct Case {
    host::Vec4 margin;
    Vec2 size;
    Vec2 local;
  };
  const Case cases[] = {
      {{10, 0, 30, 0}, {1040, 50}, {-10, 0}},
      {{0, 0, 0, 20}, {100, 1900}, {0, 10}},
      {{40, 100, 40, 20}, {1000, 1800}, {0, -40}},
  };
  for (const Case& c : cases) {
    CSprite& sprite = makeSprite("Bar", "ui/panel.png");
    sprite.m_Misc.m_Margin = c.margin;
    frames(1);
    EXPECT_TRUE(sprite.UsesMargin());
    EXPECT_EQ(sprite.m_InternalQuadData.m_RenderedSize, c.size);
    EXPECT_NEAR(sprite.object().localPosition().x, c.local.x, 1e-3f);
    EXPECT_NEAR(sprite.object().localPosition().y, c.local.y, 1e-3f);
    // The stretched size has to reach the vertices too, not just the recorded size.
    EXPECT_NEAR(MeshOf(sprite).localBounds().size().x, c.size.x, 1e-3f);
    world.destroy(sprite.object());
  }
}

TEST_F(SpriteTest, FlipsMirrorTheLocalScale) {
  struct Case {
    _Flip flip;
    Vec3 scale;
  };
  const Case cases[] = {
      {_Flip::None, {1, 1, 1}}, {_Flip::X, {-1, 1, 1}}, {_Flip::Y, {1, -1, 1}}, {_Flip::XY, {-1, -1, 1}}};
  for (const Case& c : cases) {
    CSprite& sprite = makeSprite("Mirror", "ui/panel.png");
    sprite.m_Flip = c.flip;
    frames(1);
    EXPECT_EQ(sprite.object().localScale(), c.scale);
    // A second update must set the sign of the scale and not multiply by it, or X would go from -1
    // back to 1.
    sprite.UpdateObjectFromInspector(false);  // the mirror is not applied twice
    EXPECT_EQ(sprite.object().localScale(), c.scale);
    world.destroy(sprite.object());
  }
}

// The screen's half size is 540 x 960, and the direction in which the offset counts depends on the
// anchor. TopLeft moves outwards, to -540 - 10 and 960 + 20, while BottomRight moves inwards, to
// 540 - 10 and -960 + 20. Center and Top ignore the offset, and WorldSpace keeps the object's own
// x and y.
TEST_F(SpriteTest, AnchorsPlaceTheSpriteOnTheScreenByItsOffset) {
  struct Case {
    _ORIGIN anchor;
    Vec3 world;
  };
  // Offset (10, 20), depth 3, on a 1080 x 1920 calculated screen.
  const Case cases[] = {
      {_ORIGIN::Center, {0, 0, 3}},           {_ORIGIN::Top, {0, 0, 3}},
      {_ORIGIN::TopLeft, {-550, 980, 3}},     {_ORIGIN::TopRight, {550, 980, 3}},
      {_ORIGIN::BottomLeft, {-550, -940, 3}}, {_ORIGIN::BottomRight, {530, -940, 3}},
      {_ORIGIN::BottomCenter, {10, -980, 3}}, {_ORIGIN::TopCenter, {10, 980, 3}},
      {_ORIGIN::RightCenter, {530, -20, 3}},  {_ORIGIN::LeftCenter, {-530, -20, 3}},
      {_ORIGIN::ScreenPosition, {10, 20, 3}}, {_ORIGIN::Inherited, {10, 20, 3}},
      {_ORIGIN::WorldSpace, {7, 8, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(host::enumName(c.anchor)));
    CSprite& sprite = makeSprite("Anchored", "ui/panel.png");
    // A start away from the origin tells an anchor that places the sprite from one that leaves it.
    // The depth 9 is replaced by the z order 3 in each case, WorldSpace included.
    sprite.object().setPosition({7, 8, 9});
    sprite.m_Anchor = c.anchor;
    sprite.m_Offset = {10, 20, 0};
    sprite.m_ZOrder = 3;
    frames(1);
    ExpectNear(sprite.object().position(), c.world);
    world.destroy(sprite.object());
  }
}

TEST_F(SpriteTest, AMeshIsBuiltTurnedByItsObjectsWorldAngleAndTurnsWithTheObjectAfterwards) {
  // A 100 x 50 image under a parent turned 30 degrees, itself turned 15: the
  // build turns the mesh by the world angle (45, anticlockwise), and the
  // object's own turn comes on top, so the image is drawn at 90 degrees.
  host::SceneObject& parent = world.createObject("Parent");
  parent.setLocalEulerAngles(Vec3(0.0f, 0.0f, 30.0f));
  host::SceneObject& child = world.createObject("Child", &parent);
  child.setLocalEulerAngles(Vec3(0.0f, 0.0f, 15.0f));
  CSprite& sprite = child.addComponent<CSprite>();
  sprite.m_Misc.m_Filename = "ui/panel.png";
  frames(1);
  // A reference, so the check after the parent turns reads the vertices as they are then. Corner 1
  // starts at (50, 25), and a quarter turn anticlockwise takes it to (-25, 50).
  const std::vector<Vec3>& v = sprite.m_InternalQuadData.m_Vertices;
  ASSERT_EQ(v.size(), 4u);
  ExpectNear(child.transformPoint(v[1]), {-25.0f, 50.0f, 0.0f});  // the top-right corner
  ExpectNear(child.transformPoint(v[3]), {25.0f, -50.0f, 0.0f});
  // Turning the parent later moves the drawn quad with it and rebuilds nothing.
  parent.setLocalEulerAngles(Vec3(0.0f, 0.0f, 60.0f));
  frames(1);
  // The constant is 30 degrees in radians. The mesh keeps its built-in 45 degrees and the object
  // now stands at 75, so the quad is drawn at 120, which is 30 past the first check. A rebuild at
  // the new angle would have given 150.
  const float c30 = std::cos(0.5235988f), s30 = std::sin(0.5235988f);
  ExpectNear(child.transformPoint(v[1]), {-25.0f * c30 - 50.0f * s30, -25.0f * s30 + 50.0f * c30, 0.0f});
}

TEST_F(SpriteTest, ShowTakesOnlyTheLowerCaseWords) {
  CSprite& sprite = makeSprite("Shown", "ui/panel.png");
  frames(1);
  sprite.object().sendMessage("Show", std::string("Show"));
  EXPECT_TRUE(sprite.object().activeSelf());
  sprite.object().sendMessage("Show", std::string("hide"));
  EXPECT_FALSE(sprite.object().activeSelf());
  // The object is hidden by now and would get no named message, so showing it again takes a direct
  // call.
  sprite.Show("show");
  EXPECT_TRUE(sprite.object().activeSelf());
}

TEST_F(SpriteTest, ColourAlphaAndResetReachTheMesh) {
  CSprite& sprite = makeSprite("Tinted", "ui/panel.png");
  frames(1);
  // The second argument replaces the colour's alpha unless it is negative: 0.4 stays 0.4 here, and
  // becomes 0.7 in the next call.
  sprite.SetColour({1, 0, 0, 0.4f}, -1.0f);  // -1 keeps the colour's own alpha
  EXPECT_EQ(MeshOf(sprite).colors[0], (host::Color{1, 0, 0, 0.4f}));
  sprite.SetColour({0, 1, 0, 0.4f}, 0.7f);
  EXPECT_EQ(MeshOf(sprite).colors[2], (host::Color{0, 1, 0, 0.7f}));

  sprite.object().sendMessage("Reset", std::string("alphaoff"));
  EXPECT_FLOAT_EQ(MeshOf(sprite).colors[1].a, 0.0f);
  sprite.object().sendMessage("SetAlpha", std::string("0.25"));
  EXPECT_FLOAT_EQ(sprite.m_ColourAndMaterial.m_Colour.a, 0.25f);
  // A word other than alphaoff brings the alpha back to 1, whatever SetAlpha left behind.
  sprite.Reset("anything");
  EXPECT_FLOAT_EQ(MeshOf(sprite).colors[1].a, 1.0f);

  host::ScopedLogCapture log;
  // Text that is not a number is logged under the operation's name and leaves the alpha at the 1
  // set by Reset.
  sprite.object().sendMessage("SetAlpha", std::string("half"));
  EXPECT_TRUE(log.contains("SetAlpha"));
  EXPECT_FLOAT_EQ(sprite.m_ColourAndMaterial.m_Colour.a, 1.0f);
}

TEST_F(SpriteTest, SetUVChangesOneSpriteNeverTheSharedImage) {
  CSprite& a = makeSprite("A", "ui/panel.png");
  CSprite& b = makeSprite("B", "ui/panel.png");
  frames(1);
  const std::shared_ptr<CImageData> image = CAtlasManager::Instance()->Get("ui/panel.png");
  ASSERT_EQ(a.m_InternalQuadData.m_AtlasData, image);
  // A copy, so that a write through the shared image would show up in the comparison.
  const host::Vec4 before = image->m_MetaData.m_UV;

  a.m_InternalQuadData.SetUV(0, 0.1f, 0.2f, 0.3f, 0.4f);
  // With the first flag false the rebuild keeps the UVs set by hand; with true it takes them from
  // the atlas image again.
  a.m_InternalQuadData.RebuildMesh(false, true);
  EXPECT_EQ(MeshOf(a).uv[0], Vec2(0.1f, 0.4f));
  EXPECT_EQ(image->m_MetaData.m_UV, before);

  b.m_InternalQuadData.RebuildMesh(true, true);
  // The atlas text measures v from the top and the mesh from the bottom, so v 0 becomes 1 and 0.25
  // becomes 0.75. Corner 0 is the top left and corner 2 the bottom right.
  EXPECT_EQ(MeshOf(b).uv[0], Vec2(0.0f, 1.0f));
  EXPECT_EQ(MeshOf(b).uv[2], Vec2(0.5f, 0.75f));
}

// The atlas description marks fully opaque images; a sprite's mesh is solid
// while all its UVs stay on such an image, so the renderer may skip the blend.
using SolidArtTest = GraphicsTest;

TEST_F(SolidArtTest, AMeshIsSolidOnlyWhileItShowsAnOpaqueImage) {
  makeAtlas(
      "<Settings><Sheets count=\"1\"><Sheet index=\"0\" texture=\"\">"
      "<Image id=\"0\" size=\"10,10\" trim=\"10,10\" trimAmounts=\"0,0,0,0\" rotated=\"0\" position=\"0,0\" "
      "file=\"bg/solid.png\" pivot=\"0.5,0.5\" border=\"0\" uv=\"0,0,0.5,0.5\" opaque=\"1\"/>"
      "<Image id=\"1\" size=\"10,10\" trim=\"10,10\" trimAmounts=\"0,0,0,0\" rotated=\"0\" position=\"0,0\" "
      "file=\"bg/soft.png\" pivot=\"0.5,0.5\" border=\"0\" uv=\"0.5,0,1,0.5\" opaque=\"yes\"/>"
      "</Sheet></Sheets></Settings>",
      "opaque_atlas.xml");
  CSprite& solid = makeSprite("Solid", "bg/solid.png");
  CSprite& soft = makeSprite("Soft", "bg/soft.png");
  frames(1);
  ASSERT_EQ(MeshOf(solid).vertices.size(), 4u);
  EXPECT_TRUE(MeshOf(solid).opaque);
  EXPECT_FALSE(MeshOf(soft).opaque);  // only "1" marks an image opaque

  // UVs moved off the image (a frame of a flip-book, an override) may reach clear texels.
  solid.m_InternalQuadData.SetUV(0, 0.4f, 0.0f, 0.6f, 0.5f);
  // The UVs now run from 0.4 to 0.6 across while the image ends at 0.5, so the mesh loses its
  // solid mark. Rebuilding from the image below brings the mark back.
  solid.m_InternalQuadData.RebuildMesh(false, true);
  EXPECT_FALSE(MeshOf(solid).opaque);
  solid.m_InternalQuadData.RebuildMesh(true, true);
  EXPECT_TRUE(MeshOf(solid).opaque);
}

TEST_F(SpriteTest, SpritesOfASheetShareItsMaterialAndSetMaterialTakesACopy) {
  CSprite& a = makeSprite("A", "ui/panel.png");
  CSprite& b = makeSprite("B", "ui/panel.png");
  frames(1);
  const std::shared_ptr<host::Material> sheet = CAtlasManager::Instance()->m_MaterialData[0]->m_Material;
  EXPECT_EQ(a.m_Components.m_Renderer->material, sheet);
  EXPECT_EQ(b.m_Components.m_Renderer->material, sheet);

  // Even the sheet's own material is copied here, so the offset moved on the next line reaches
  // this sprite and leaves the shared material at zero.
  a.SetMaterial(sheet);
  a.m_Components.m_Renderer->material->textureOffset = {0.5f, 0.0f};
  EXPECT_NE(a.m_Components.m_Renderer->material, sheet);
  EXPECT_EQ(sheet->textureOffset, Vec2(0.0f, 0.0f));
}

TEST_F(SpriteTest, AMissingImageKeepsThePreviousSizeHoweverOftenItIsRegenerated) {
  CSprite& sprite = makeSprite("Changing", "ui/panel.png");
  sprite.m_Misc.m_AddToSize = {4, 4};
  frames(1);
  EXPECT_EQ(sprite.m_InternalQuadData.m_RenderedSize, Vec2(104, 54));
  const std::shared_ptr<host::Material> material = sprite.m_Components.m_Renderer->material;
  // Repeated on purpose: if the 4 units were added to the previous result, 104 would grow to 108,
  // 112 and 116.
  for (int i = 0; i < 3; ++i) sprite.object().sendMessage("UpdateResource", std::string("ui/none.png"));
  EXPECT_EQ(sprite.m_InternalQuadData.m_RenderedSize, Vec2(104, 54));
  EXPECT_EQ(sprite.m_InternalQuadData.m_AtlasData, nullptr);
  EXPECT_EQ(sprite.m_Components.m_Renderer->material, material);

  sprite.UpdateResource("ui/none.png", true);
  EXPECT_EQ(sprite.m_Misc.m_SelectedTextureIndex, -1);
  // The size must again be 100 + 4 by 50 + 4, computed from the image found and not from the size
  // kept while it was missing.
  sprite.UpdateResource("UI/Panel.png", true);  // found ignoring case
  EXPECT_EQ(sprite.m_Misc.m_SelectedTextureIndex, 0);
  EXPECT_EQ(sprite.m_InternalQuadData.m_RenderedSize, Vec2(104, 54));
}

TEST_F(SpriteTest, TheCurrentLanguagePicksTheImage) {
  // The hook is static, so it answers for all sprites, and it has to be in place before the frame
  // that picks the image.
  CSprite::s_CurrentLanguage = [] { return std::string("German"); };
  CSprite& sprite = makeSprite("Flag", "ui/panel.png");
  sprite.m_LocalizeSpriteData = {{true, "English", "flags/en.png"}, {true, "German", "flags/de.png"}};
  frames(1);
  EXPECT_EQ(sprite.m_Misc.m_Filename, "flags/de.png");
}

TEST_F(SpriteTest, ABillboardWithoutA3DCameraIsReportedAndLeftAsItIs) {
  host::ScopedLogCapture log;
  CSprite& sprite = makeSprite("Board", "ui/panel.png");
  // A world-space origin is what makes this sprite a billboard. The log capture is already open,
  // since the report comes during the next frame.
  sprite.m_Origin = _ORIGIN::WorldSpace;
  frames(1);
  EXPECT_TRUE(log.contains("Billboard without a 3D camera"));
  EXPECT_EQ(sprite.object().localEulerAngles(), Vec3(0, 0, 0));
}

TEST_F(SpriteTest, SnapToFollowsTheLeadersDrawnCentre) {
  CSprite& leader = makeSprite("Leader", "ui/panel.png");
  leader.m_Origin = _ORIGIN::BottomLeft;  // drawn from (200, 100) to (300, 150)
  leader.object().setPosition({200, 100, 5});
  CSprite& follower = makeSprite("Follower", "ui/panel.png");
  follower.m_ZOrder = 2;
  // Set up while inactive, as a scene sets fields before enabling.
  host::SceneObject& snapObject = world.createObject("Snap");
  snapObject.setActive(false);
  CSnapTo& snap = snapObject.addComponent<CSnapTo>();
  snap.m_Sprite = &leader;
  snap.m_SpriteToUpdate = &follower;
  snap.m_Offset = {1, 1, 0};
  snap.m_SnapTo = _ORIGIN::TopCenter;
  snapObject.setActive(true);
  frames(2);
  // The leader's top centre is (250, 150); the offset of 1 makes it (251, 151), and the depth is
  // the follower's z order. With None the follower goes to the centre (250, 125) plus the offset.
  ExpectNear(follower.object().position(), {251, 151, 2});
  snap.m_SnapTo = _ORIGIN::None;
  frames(1);
  ExpectNear(follower.object().position(), {251, 126, 0});  // the leader was placed at its own depth, 0
}

TEST_F(SpriteTest, SettingsAndOperationsAreRegisteredByName) {
  CSprite& sprite = makeSprite("Named");
  const host::TypeInfo& type = sprite.type();
  const char* fields[] = {"m_Anchor",
                          "m_Origin",
                          "m_Flip",
                          "m_Offset",
                          "m_ZOrder",
                          "m_ColourAndMaterial.m_Colour",
                          "m_Misc.m_Filename",
                          "m_Misc.m_Margin",
                          "m_UVSettings.m_Padding",
                          "m_ButtonData.m_ButtonType"};
  // Settings inside a nested struct are found by their dotted path, so renaming a member or its
  // struct breaks lookups by text.
  for (const char* f : fields) EXPECT_NE(type.findField(f), nullptr) << f;
  type.findField("m_Misc.m_Filename")->set(sprite, std::string("ui/panel.png"));
  type.findField("m_Anchor")->set(sprite, int32_t{5});
  type.findField("m_ButtonData.m_ButtonType")->set(sprite, int32_t{3});
  EXPECT_EQ(sprite.m_Misc.m_Filename, "ui/panel.png");
  EXPECT_EQ(sprite.m_Anchor, _ORIGIN::TopLeft);
  EXPECT_EQ(sprite.m_ButtonData.m_ButtonType, ButtonType::UIBlocker);
  // Enums are set by number and checked: 5 and 3 name values, while 50 names none and throws
  // instead of being stored.
  EXPECT_THROW(type.findField("m_Anchor")->set(sprite, int32_t{50}), std::invalid_argument);
  for (const char* op : {"UpdateResource", "SetAlpha", "Show", "Reset", "DisableClick", "ResetClick", "ForceClick",
                         "ForceClickMessages", "ProcessGenericClicks", "RegenerateAll", "PreRun"})
    EXPECT_NE(type.findOperation(op), nullptr) << op;
}
