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
