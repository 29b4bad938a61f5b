// Layout on screens of every shape: edge anchors, the fit of the design
// screen, random scatter without overlap, and the small layout utilities.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animation/CAnchorPosition.h"
#include "animation/LayoutModifiers.h"
#include "animation/SceneUtilities.h"
#include "animation_fixture.h"
#include "core/CScreenFit.h"
#include "host/random.h"
#include "host/scene_file.h"

using host::Vec3;

namespace {

void ExpectNear(const Vec3& _actual, const Vec3& _expected, float _tolerance = 1e-3f) {
  EXPECT_NEAR(_actual.x, _expected.x, _tolerance);
  EXPECT_NEAR(_actual.y, _expected.y, _tolerance);
  EXPECT_NEAR(_actual.z, _expected.z, _tolerance);
}

}  // namespace

// The whole anchor table, on a 640 x 960 screen (W 640, O 480) and on a tall
// phone's 1080 x 2340 (W 1080, O 1170), with the offset (20, 30, 5), the
// previous placement (1, 2, 3) and the object at (100, 200, 300).
TEST(AnchorPosition, TheAnchorTableAtTwoScreenShapes) {
  const Vec3 t{20.0f, 30.0f, 5.0f}, previous{1.0f, 2.0f, 3.0f}, own{100.0f, 200.0f, 300.0f};
  struct Case {
    _ORIGIN anchor;
    Vec3 small, tall;
  };
  const std::vector<Case> cases{
      {_ORIGIN::TopLeft, {-300, 450, 3}, {-520, 1140, 3}},
      {_ORIGIN::TopRight, {300, 450, 3}, {520, 1140, 3}},
      {_ORIGIN::BottomLeft, {-300, -510, 3}, {-520, -1200, 3}},
      // The bottom anchors carry the offset with the signs of their formulas.
      {_ORIGIN::BottomRight, {340, -510, 3}, {560, -1200, 3}},
      {_ORIGIN::BottomCenter, {40, -450, 8}, {40, -1140, 8}},
      {_ORIGIN::TopCenter, {-20, 450, 3}, {-20, 1140, 3}},
      {_ORIGIN::RightCenter, {300, -30, 3}, {520, -30, 3}},
      {_ORIGIN::LeftCenter, {-300, -30, 3}, {-520, -30, 3}},
      {_ORIGIN::ScreenPosition, {120, 230, 305}, {120, 230, 305}},
      {_ORIGIN::WorldSpace, {100, 200, 300}, {100, 200, 300}},
      {_ORIGIN::Center, {1, 2, 3}, {1, 2, 3}},  // not in the table: the previous placement stays
      {_ORIGIN::Parent, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(host::enumInfo<_ORIGIN>().nameOf(static_cast<int32_t>(c.anchor))));
    ExpectNear(CAnchorPosition::Compute(c.anchor, t, 640.0f, 480.0f, previous, own), c.small);
    ExpectNear(CAnchorPosition::Compute(c.anchor, t, 1080.0f, 1170.0f, previous, own), c.tall);
  }
}

class LayoutTest : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    fit = &world.createObject("Fit").addComponent<CScreenFit>();
  }

  CAnchorPosition& anchor(const std::string& _name, _ORIGIN _anchor, Vec3 _offset) {
    CAnchorPosition& a = make<CAnchorPosition>(_name);
    a.m_Anchor = _anchor;
    a.m_OffsetPosition = _offset;
    activate(a);
    return a;
  }

  CScreenFit* fit = nullptr;
};

// The design screen stays whole: a tall phone gets room above and below, a
// tablet and a landscape window room at the sides; anchored objects follow
// each change of size, and a screen of no pixels keeps the last layout.
TEST_F(LayoutTest, AnchorsFollowTheFittedScreenThroughResizes) {
  world.screen() = {1080, 2340};  // 9 : 19.5
  CAnchorPosition& header = anchor("Header", _ORIGIN::TopCenter, {0, 110, 0});
  CAnchorPosition& button = anchor("Button", _ORIGIN::BottomCenter, {0, 140, 0});
  CAnchorPosition& corner = anchor("Corner", _ORIGIN::TopRight, {60, 60, 0});
  steps(2);
  EXPECT_EQ(game->m_UIData.m_ScaleType, CUIData::_ScaleType::ScaleToFitWidth);
  EXPECT_FLOAT_EQ(game->m_UIData.m_CalcPixelWidth, 1080.0f);
  EXPECT_FLOAT_EQ(game->m_UIData.m_OrthographicSize, 1170.0f);
  ExpectNear(header.object().position(), {0, 1060, 0});
  ExpectNear(button.object().position(), {0, -1030, 0});
  ExpectNear(corner.object().position(), {480, 1110, 0});

  struct Shape {
    int w, h;
    CUIData::_ScaleType type;
    float width, ortho;
  };
  const std::vector<Shape> shapes{
      {1080, 1920, CUIData::_ScaleType::ScaleToFitWidth, 1080.0f, 960.0f},                       // 9 : 16, the design
      {1536, 2048, CUIData::_ScaleType::ScaleToFitHeight, 1440.0f, 960.0f},                      // 3 : 4
      {1920, 1080, CUIData::_ScaleType::ScaleToFitHeight, 1920.0f * 1920.0f / 1080.0f, 960.0f},  // 16 : 9
      {360, 780, CUIData::_ScaleType::ScaleToFitWidth, 1080.0f, 1170.0f},                        // 9 : 19.5, few pixels
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    world.screen() = {s.w, s.h};
    steps(2);
    EXPECT_EQ(game->m_UIData.m_ScaleType, s.type);
    EXPECT_NEAR(game->m_UIData.m_CalcPixelWidth, s.width, 0.05f);
    EXPECT_NEAR(game->m_UIData.m_OrthographicSize, s.ortho, 0.05f);
    EXPECT_NEAR(camera->orthographicSize, s.ortho, 0.05f);
    ExpectNear(header.object().position(), {0, s.ortho - 110, 0}, 0.05f);
    ExpectNear(button.object().position(), {0, -s.ortho + 140, 0}, 0.05f);
    ExpectNear(corner.object().position(), {s.width / 2 - 60, s.ortho - 60, 0}, 0.05f);
    EXPECT_TRUE(header.m_Updated) << "a single update stops once placed";
  }

  world.screen() = {0, 0};
  steps(2);
  EXPECT_NEAR(game->m_UIData.m_OrthographicSize, 1170.0f, 0.05f);
  ExpectNear(button.object().position(), {0, -1030, 0}, 0.05f);
  world.screen() = {-5, 900};
  steps(2);
  ExpectNear(corner.object().position(), {480, 1110, 0}, 0.05f);
}

// Without the single update it places itself at every fixed step, and the
// bottom-centre anchor adds its z offset to the z of the placement before.
TEST_F(LayoutTest, ARepeatingBottomCentreAnchorGrowsItsDepthEachStep) {
  CAnchorPosition& a = make<CAnchorPosition>("Climber");
  a.m_SingleUpdate = false;
  a.m_Anchor = _ORIGIN::BottomCenter;
  a.m_OffsetPosition = {10, 40, 2};
  activate(a);
  steps(1);
  const float z = a.object().position().z;
  EXPECT_FLOAT_EQ(a.object().position().x, 20.0f);
  steps(3);
  EXPECT_FLOAT_EQ(a.object().position().z, z + 6.0f);
  EXPECT_FALSE(a.m_Updated);

  // UpdatePosition runs the placement at once; enabling counts the phone offsets.
  a.m_PhoneTypeOffsets.resize(3);
  a.object().setActive(false);
  a.object().setActive(true);
  EXPECT_EQ(a.m_PhoneTypeCount, 3);
  a.m_OffsetPosition = {0, 0, 0};
  a.m_Anchor = _ORIGIN::TopLeft;
  a.object().sendMessage("UpdatePosition");
  EXPECT_FLOAT_EQ(a.object().position().x, -540.0f);
}

// Seeded runs: copies never come closer than the radius times the scale of
// the copy placed before; a crowded area holds fewer than asked; overlap
// allowed, exactly as many as asked.
TEST_F(LayoutTest, ScatterPlacesCopiesWithoutOverlap) {
  CScatter& scatter = make<CScatter>("Stars");
  for (uint64_t seed : {1u, 7u, 42u, 99u}) {
    SCOPED_TRACE(seed);
    host::Random::seed(seed);
    scatter.m_Amount = 10;
    scatter.m_Radius = 100.0f;
    scatter.m_SizeOfArea = {150.0f, 150.0f};
    scatter.m_AllowOverlap = false;
    scatter.Scatter();
    EXPECT_LT(scatter.m_QuadData.size(), 10u);
    EXPECT_GE(scatter.m_QuadData.size(), 1u);
    EXPECT_FLOAT_EQ(scatter.m_DefaultMaxRadius, 100.0f);

    scatter.m_Amount = 40;
    scatter.m_SizeOfArea = {2000.0f, 2000.0f};
    scatter.m_MinMaxScale = {0.5f, 1.5f};
    scatter.Scatter();
    const auto& copies = scatter.m_QuadData;
    EXPECT_EQ(copies.size(), 40u);
    for (size_t j = 0; j < copies.size(); ++j) {
      EXPECT_GE(copies[j].m_Scale, 0.5f);
      EXPECT_LE(copies[j].m_Scale, 1.5f);
      EXPECT_GE(copies[j].m_Rotation, 0.0f);
      EXPECT_LE(copies[j].m_Rotation, 360.0f);
      EXPECT_GE(copies[j].m_Position.x, 0.0f);
      EXPECT_LE(copies[j].m_Position.x, 2000.0f);
      for (size_t i = 0; i < j; ++i)
        EXPECT_GE(glm::distance(copies[i].m_Position, copies[j].m_Position), 100.0f * copies[i].m_Scale)
            << "copies " << i << " and " << j;
    }

    scatter.m_Amount = 10;
    scatter.m_SizeOfArea = {150.0f, 150.0f};
    scatter.m_MinMaxScale = {1.0f, 1.0f};
    scatter.m_AllowOverlap = true;
    scatter.m_RandomRotation = false;
    scatter.Scatter();
    EXPECT_EQ(scatter.m_QuadData.size(), 10u);
    for (const auto& copy : scatter.m_QuadData) EXPECT_EQ(copy.m_Rotation, 0.0f);
  }
  // Without a refresh at run the saved layout stays.
  scatter.m_RefreshOnRun = false;
  const size_t before = scatter.m_QuadData.size();
  scatter.m_Amount = 3;
  scatter.Process(nullptr);
  EXPECT_EQ(scatter.m_QuadData.size(), before);
}

// A view counter of three: three shows allowed (stored 2, 1, 0), the fourth
// refused; a reset allows three again. Unlimited with a maximum of 0.
TEST_F(LayoutTest, TheViewCounterAllowsItsMaximumThenRefuses) {
  CObjectEnableCounter& counter = make<CObjectEnableCounter>("Tip");
  counter.m_MaxViewsAllowed = 3;
  counter.m_SavedSettingsRef = "tip_views";
  counter.m_OnEnableAllowedMessages.push_back(Call(*recorder, "Hit", "allowed"));
  counter.m_OnEnableDisallowedMessages.push_back(Call(*recorder, "Hit", "refused"));
  counter.m_OnDisableMessages.push_back(Call(*recorder, "Hit", "hidden"));
  std::vector<int32_t> stored;
  for (int i = 0; i < 4; ++i) {
    counter.object().setActive(true);
    stored.push_back(host::Preferences::shared().getInt("tip_views", -9));
    counter.object().setActive(false);
  }
  EXPECT_EQ(stored, (std::vector<int32_t>{2, 1, 0, 0}));
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"allowed", "hidden", "allowed", "hidden", "allowed", "hidden",
                                                       "refused", "hidden"}));
  counter.ResetSavedSettings();
  EXPECT_EQ(host::Preferences::shared().getInt("tip_views", -9), 3);

  recorder->calls.clear();
  counter.m_MaxViewsAllowed = 0;
  counter.object().setActive(true);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"allowed"}));
}

// The random value source sends its value through its list at its first
// step and then every interval; device lists act on the Android entries.
TEST_F(LayoutTest, TheRandomValueSourceAndTheDeviceSwitches) {
  CRandomizer& random = make<CRandomizer>("Random");
  random.m_MinMaxValues_INTERNAL = {2.0f, 3.0f};
  random.m_TimeBetweenValues_INTERNAL = 0.1f;
  random.m_OnValueMessages_INTERNAL.push_back(Call(*recorder, "Hit", "value"));
  activate(random);
  steps(1);
  EXPECT_EQ(recorder->count(), 1u);
  EXPECT_GE(random.m_RandomValue, 2.0f);
  EXPECT_LE(random.m_RandomValue, 3.0f);
  steps(10);  // 0.2 s: two more values
  EXPECT_EQ(recorder->count(), 3u);

  host::SceneObject& android = world.createObject("AndroidOnly");
  host::SceneObject& ios = world.createObject("IosOnly");
  android.setActive(false);
  ios.setActive(false);
  CEnableOnDevice& device = make<CEnableOnDevice>("Devices");
  device.m_EnableOnDevice.push_back({enums::_DeviceType::Android, {&android}});
  device.m_EnableOnDevice.push_back({enums::_DeviceType::iOS, {&ios}});
  activate(device);
  EXPECT_TRUE(android.activeSelf());
  EXPECT_FALSE(ios.activeSelf());

  CEnableDisableViaAppStore& store = make<CEnableDisableViaAppStore>("Store");
  store.m_EnableDisableViaAppStore.push_back({false, enums::_DeviceType::Android, {&android}});
  store.m_EnableDisableViaAppStore.push_back({true, enums::_DeviceType::Amazon, {&ios}});
  activate(store);
  EXPECT_FALSE(android.activeSelf());
  EXPECT_FALSE(ios.activeSelf()) << "entries of other stores are ignored";
}

// A radius offset puts its sprite on the circle; the scale-to-fit sprite is
// 706 wide and as high as its points are apart plus 10.
TEST_F(LayoutTest, RadiusOffsetAndScaleToFitPlaceAndSizeTheirSprite) {
  CSprite& dot = makeSprite("Dot");
  CRadiusOffset& radius = make<CRadiusOffset>("Orbit");
  radius.m_Quad = &dot;
  radius.m_Radius = {0.0f, 100.0f};
  radius.m_RadiusCenter = {10.0f, 0.0f, 0.0f};
  radius.m_MinMaxSize = {2.0f, 2.0f};
  activate(radius);
  steps(1);
  EXPECT_FLOAT_EQ(dot.m_Scale, 2.0f);
  radius.UpdateAngle(90.0f);  // (0, 100) a quarter turn anticlockwise
  ExpectNear(dot.m_Offset, {-90.0f, 0.0f, 0.0f});

  CSprite& panel = makeSprite("Panel");
  host::SceneObject& top = world.createObject("Top");
  host::SceneObject& bottom = world.createObject("Bottom");
  top.setPosition({0, 250, 0});
  bottom.setPosition({0, -150, 0});
  CScaleToFit& fitter = make<CScaleToFit>("Fitter");
  fitter.m_QuadToScale = &panel;
  fitter.m_Point1 = &top;
  fitter.m_Point2 = &bottom;
  activate(fitter);
  steps(6);
  EXPECT_EQ(panel.m_Misc.m_AddToSize, host::Vec2(706.0f, 410.0f));
  EXPECT_TRUE(fitter.m_Initialised);
  EXPECT_EQ(fitter.counter, 5);
}
