// Fades and animators as scenes author them: fields set by name from a
// scene file, wired to each other by message lists.

#include <gtest/gtest.h>

#include "animation/CLegacyArrayFade.h"
#include "animation/CTransformAnimate.h"
#include "animation_fixture.h"
#include "host/scene_file.h"

namespace {

// A panel that fades its label off when it is enabled; the end of the fade
// slides a banner out, and the banner's finish reports to the recorder.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Panel", "components": [
      { "type": "CLegacyArrayFade", "fields": {
          "m_FadeTypeOnEnable": "FadeOff",
          "m_FadeOffAnim": [[0, 1], [0.11, 0]],
          "m_GraphicObjects": ["Panel/Label#CSprite"],
          "m_OnFadeOut": [ { "m_Script": "Banner#CTransformAnimate", "m_Method": "Play", "m_Arguments": "back" } ] } } ],
    "children": [ { "name": "Label", "components": [ { "type": "CSprite" } ] } ] },
  { "name": "Banner", "position": [0, 500, 0], "components": [
      { "type": "CTransformAnimate", "fields": {
          "m_VerticalAnimate": [[0, 0], [0.11, 100]],
          "m_OnFinishedAnim": [ { "m_Script": "Recorder#Recorder", "m_Method": "Hit", "m_Arguments": "out" } ] } } ] } ] })";

}  // namespace

TEST_F(AnimationTest, AScenesFadeChainsIntoABannerThroughItsLists) {
  const host::LoadedScene scene = host::loadSceneText(world, kScene, "fade_chain.json");
  ASSERT_TRUE(scene.ok()) << scene.errors.front().text();
  std::vector<host::SceneObject*> roots;
  for (const host::ObjectRef& r : scene.roots) roots.push_back(r.get());
  EXPECT_TRUE(host::checkWiring(roots).empty());

  host::SceneObject* panel = world.find("Panel");
  host::SceneObject* banner = world.find("Banner");
  ASSERT_TRUE(panel && banner);
  const CSprite* label = world.find("Panel/Label")->getComponent<CSprite>();
  const CTransformAnimate* slide = banner->getComponent<CTransformAnimate>();
  steps(6);  // the fade-off completes and plays the banner back, which starts in the same step
  EXPECT_FLOAT_EQ(label->m_ColourAndMaterial.m_Colour.a, 0.0f);
  EXPECT_EQ(panel->getComponent<CLegacyArrayFade>()->m_State, CLegacyArrayFade::_State::StaticOff);
  EXPECT_NEAR(banner->localPosition().y, 500.0f + slide->m_VerticalAnimate.evaluate(0.09f), 1e-3f)
      << "running from the curve's end";
  steps(5);
  EXPECT_NEAR(banner->localPosition().y, 500.0f, 1e-3f);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"out"});
}
