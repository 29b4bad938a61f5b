// Colour cycling and the orbiting camera against the test clock.

#include <gtest/gtest.h>

#include <cmath>

#include "animation/CLookAndCamera.h"
#include "animation/animation_fixture.h"
#include "graphics/CSprite.h"

namespace {

using LookTest = AnimationTest;

TEST_F(LookTest, ColourNodesBlendInTurnWithFullAlphaAndACycleRestarts) {
  CSprite& sprite = world.createObject("Tinted").addComponent<CSprite>();
  CColourLerp& lerp = make<CColourLerp>("Lerp");
  lerp.m_ColourNodes = {{0.0f, {1, 0, 0, 0.2f}}, {1.0f, {0, 0, 1, 0.2f}}, {2.0f, {1, 0, 0, 0.2f}}};
  lerp.m_GraphicObjects.push_back(&sprite);
  activate(lerp);
  steps(25);  // 0.5 s
  const host::Color half = sprite.m_ColourAndMaterial.m_Colour;
  EXPECT_NEAR(half.r, 0.5f, 1e-3f);
  EXPECT_NEAR(half.b, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(half.a, 1.0f);
  steps(75);  // 2 s: back at the first node
  EXPECT_NEAR(sprite.m_ColourAndMaterial.m_Colour.r, 1.0f, 0.03f);
  EXPECT_NEAR(sprite.m_ColourAndMaterial.m_Colour.b, 0.0f, 0.03f);

  CSprite& other = world.createObject("Single").addComponent<CSprite>();
  other.m_ColourAndMaterial.m_Colour = {0.1f, 0.2f, 0.3f, 1.0f};
  CColourLerp& single = make<CColourLerp>("Single");
  single.m_ColourNodes = {{1.0f, {0, 1, 0, 1}}};
  single.m_GraphicObjects.push_back(&other);
  activate(single);
  steps(10);
  EXPECT_FLOAT_EQ(single.m_MaxTime, 1.0f);
  EXPECT_EQ(other.m_ColourAndMaterial.m_Colour, (host::Color{1, 1, 1, 1}));
}

TEST_F(LookTest, TheCameraOrbitsItsPivotAndLooksAtIt) {
  host::SceneObject& cameraObject = world.createObject("Orbit");
  host::Camera& orbit = cameraObject.addComponent<host::Camera>();
  CCameraLookAt& look = make<CCameraLookAt>("Look");
  look.m_Camera = &orbit;
  look.m_PositionOffset = {10.0f, 0.0f, -5.0f};
  activate(look);
  steps(1);
  const host::Vec3 p = cameraObject.position();
  const float leg = 100.0f * std::sqrt(0.5f);
  EXPECT_NEAR(p.x, 10.0f, 1e-3f);
  EXPECT_NEAR(p.y, leg, 1e-3f);
  EXPECT_NEAR(p.z, -5.0f + leg, 1e-3f);
  const host::Vec3 towards = glm::normalize(look.m_PositionOffset - p);
  EXPECT_NEAR(glm::dot(cameraObject.forward(), towards), 1.0f, 1e-4f);

  // Turned by its curve: a quarter turn puts it beside the pivot on x.
  look.m_Anim.m_UseAnim = true;
  look.m_Anim.m_Anim = host::Curve::constant(90.0f);
  look.m_Anim.m_MaxTime = 10.0f;
  steps(1);
  EXPECT_NEAR(cameraObject.position().x, 10.0f + leg, 1e-3f);
  EXPECT_NEAR(cameraObject.position().z, -5.0f, 1e-3f);
}

}  // namespace

namespace {

// The pointer over a 100 x 100 sprite at the origin: the mouse as it moves,
// and a finger in touch-only mode, where lifting it inside counts as leaving.
class HoverTest : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    makeAtlas(OneImageAtlas("pad.png", 100, 100));
    pad = &makeSprite("Pad", "pad.png");
    hover = &make<COnHover>("Hover");
    hover->m_Sprite = pad;
    hover->m_OnEnteredAreaMessages.push_back(Call(*recorder, "Hit", "in"));
    hover->m_OnHoverMessages.push_back(Call(*recorder, "Hit", "over"));
    hover->m_OnExistedAreaMessages.push_back(Call(*recorder, "Hit", "out"));
    activate(*hover);
    steps(2);
  }
  // The distinct calls in order, repeats of one call folded.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const std::string& c : recorder->calls)
      if (out.empty() || out.back() != c) out.push_back(c);
    return out;
  }
  CSprite* pad = nullptr;
  COnHover* hover = nullptr;
};

TEST_F(HoverTest, TheMouseEntersHoversAndLeaves) {
  input->mouseMove(screenAt(300.0f, 0.0f));
  steps(2);
  input->mouseMove(screenAt(10.0f, -20.0f));
  steps(3);
  EXPECT_EQ(hover->m_State, COnHover::_State::Inside);
  input->mouseMove(screenAt(0.0f, 300.0f));
  steps(2);
  EXPECT_EQ(calls(), (std::vector<std::string>{"in", "over", "out"}));
}

TEST_F(HoverTest, InTouchOnlyModeLiftingTheFingerInsideLeaves) {
  hover->m_TouchOnly = true;
  input->mouseMove(screenAt(0.0f, 0.0f));  // the mouse alone counts for nothing
  steps(2);
  EXPECT_TRUE(recorder->calls.empty());
  input->press(0, screenAt(20.0f, 20.0f));
  steps(3);
  input->release(0);
  steps(3);
  EXPECT_EQ(calls(), (std::vector<std::string>{"in", "over", "out"}));
  EXPECT_EQ(hover->CurrentTouch(), -1);
}

}  // namespace
