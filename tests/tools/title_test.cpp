// The title: tap against swipe, the stored tool and its marker, the back
// key, and choosing a tool (title off, frame and tool on, id stored).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "animation/CLegacyArrayFade.h"
#include "host/input.h"
#include "tools/CTitle.h"
#include "tools_fixture.h"
#include "widgets/CBackKeyMessages.h"

namespace tools_test {
namespace {

class TitleTest : public ToolsTest {
 protected:
  // A title over two tools, each with its marker, and a common frame; all
  // built inactive, as a scene would hold them.
  CTitle& makeTitle() {
    host::SceneObject& root = world.createObject("Title");
    root.setActive(false);
    title = &root.addComponent<CTitle>();
    title->m_SavedSettingsVar = "title_last_tool";
    swiper = &world.createObject("Swiper").addComponent<CSwiper>();
    title->m_SwiperComp = swiper;
    common = &world.createObject("CommonUI");
    common->setActive(false);
    title->m_CommonUI = common;
    for (int i = 0; i < 2; ++i) {
      tools[i] = &makeTool(("Tool" + std::to_string(i)).c_str(), ("tool" + std::to_string(i)).c_str());
      title->m_GamesObjects.push_back(&tools[i]->object());
      host::SceneObject& marker = world.createObject("Marker" + std::to_string(i));
      marker.setParent(&root, false);
      title->m_GreenDots.push_back(&marker);
    }
    return *title;
  }

  bool markerShown(int _i) const { return title->m_GreenDots[static_cast<size_t>(_i)]->activeSelf(); }

  CTitle* title = nullptr;
  CSwiper* swiper = nullptr;
  host::SceneObject* common = nullptr;
  CountTool* tools[2] = {nullptr, nullptr};
};

TEST_F(TitleTest, FirstStartStoresToolZeroAndShowsItsMarker) {
  CTitle& t = makeTitle();
  t.object().setActive(true);
  EXPECT_EQ(prefs().getString("title_last_tool"), "0");
  EXPECT_EQ(t.m_SelectedAppId, 0);
  EXPECT_TRUE(markerShown(0));
  EXPECT_FALSE(markerShown(1));
}

TEST_F(TitleTest, AStoredIdThatIsNoToolIsReplacedByZero) {
  for (const char* stored : {"1", "7", "-1", "x1", ""}) {
    SCOPED_TRACE(stored);
    prefs().setString("title_last_tool", stored);
    CTitle& t = makeTitle();
    t.object().setActive(true);
    const bool valid = std::string(stored) == "1";
    EXPECT_EQ(t.m_SelectedAppId, valid ? 1 : 0);
    EXPECT_EQ(prefs().getString("title_last_tool"), valid ? "1" : "0");
    EXPECT_EQ(markerShown(1), valid);
    world.destroy(t.object());
    frame(0.0f);
  }
}

TEST_F(TitleTest, ASwipeOfTenUnitsOrMoreIsNoTap) {
  CTitle& t = makeTitle();
  t.object().setActive(true);
  for (float distance : {12.0f, -10.0f}) {
    swiper->m_DragInfo.m_Distance.x = distance;
    t.Clicked("1");
    EXPECT_FALSE(tools[1]->object().activeSelf()) << distance;
  }
  swiper->m_DragInfo.m_Distance.x = 9.5f;
  t.Clicked("1");
  EXPECT_TRUE(tools[1]->object().activeSelf());
  EXPECT_TRUE(common->activeSelf());
  EXPECT_EQ(t.m_SelectedAppId, 1);
  EXPECT_EQ(prefs().getString("title_last_tool"), "1");
  EXPECT_EQ(tools[1]->m_State, CBaseApp::_State::Load);
}

TEST_F(TitleTest, OneChoiceAtATime) {
  CTitle& t = makeTitle();
  t.object().setActive(true);
  t.Clicked("0");
  t.Clicked("1");  // a second tap while the title fades off
  EXPECT_TRUE(tools[0]->object().activeSelf());
  EXPECT_FALSE(tools[1]->object().activeSelf());
  EXPECT_EQ(prefs().getString("title_last_tool"), "0");

  // Back on the title (shown again by the scene), a tool still fading off
  // from the last visit shows afresh.
  t.object().setActive(false);
  t.object().setActive(true);
  frame(0.02f);
  ASSERT_EQ(tools[0]->m_State, CBaseApp::_State::Loaded);
  t.Clicked("0");
  EXPECT_EQ(tools[0]->m_State, CBaseApp::_State::Load);
  EXPECT_EQ(tools[0]->events.back(), "Shown");
}

TEST_F(TitleTest, LeavingAToolAtOnceBringsTheTitleBackInsteadOfLosingIt) {
  CTitle& t = makeTitle();
  CLegacyArrayFade& fade = t.object().addComponent<CLegacyArrayFade>();
  fade.m_FadeTypeOnEnable = CLegacyArrayFade::_FadeTypeOnEnable::None;
  fade.m_FadeOffAnim = host::Curve({{0.0f, 1.0f}, {0.25f, 0.0f}});
  fade.m_FadeOnAnim = host::Curve({{0.0f, 0.0f}, {0.25f, 1.0f}});
  t.m_TitleFadeComp = &fade;
  t.object().setActive(true);
  t.Clicked("0");
  ASSERT_EQ(fade.m_State, CLegacyArrayFade::_State::FadeOff);
  // The tool is left before the title's fade has ended: the scene enables
  // the (still active) title and calls Show.
  t.Show();
  EXPECT_EQ(fade.m_State, CLegacyArrayFade::_State::FadeOn);
  t.Clicked("1");  // and it takes a choice again
  EXPECT_TRUE(tools[1]->object().activeSelf());
  // Shown when it was not choosing (enabled just now): the fade is left alone.
  t.object().setActive(false);
  t.object().setActive(true);
  fade.Fade("on");
  frame(0.1f);
  const float timer = fade.m_TimerThroughAnim;
  t.Show();
  EXPECT_EQ(fade.m_TimerThroughAnim, timer);
}

TEST_F(TitleTest, AnIconNamingNoToolChangesNothing) {
  CTitle& t = makeTitle();
  t.object().setActive(true);
  t.Clicked("5");
  EXPECT_FALSE(common->activeSelf());
  EXPECT_EQ(prefs().getString("title_last_tool"), "0");
  t.Clicked("0");  // the title still takes a good choice
  EXPECT_TRUE(tools[0]->object().activeSelf());
}

TEST_F(TitleTest, TheBackKeyQuitsFromTheTitleOnly) {
  // A tool's back key, earlier in the frame's updates than the title's.
  CBackKeyMessages& toolBack = world.createObject("ToolBack").addComponent<CBackKeyMessages>();
  CTitle& t = makeTitle();
  t.object().setActive(true);  // the title was shown and left before
  frame(0.0f);
  t.object().setActive(false);
  host::SceneObject& settings = world.createObject("Settings");
  settings.setActive(false);
  t.m_BackKeyBlockers.push_back(&settings);
  auto keys = std::make_shared<host::ScriptedInput>();
  world.addInputSource(keys);
  auto pressBack = [&] {
    keys->keyDown(host::Key::Back);
    frame(0.0f);
    keys->keyUp(host::Key::Back);
    frame(0.0f);
  };
  // The tool's back key shows the title again: that press does not quit too.
  MessageData showTitle;
  showTitle.m_Script = &t;
  showTitle.m_Type = _ObjectFunction::Enable;
  toolBack.m_OnBackMessages.push_back(showTitle);
  frame(0.0f);
  pressBack();
  ASSERT_TRUE(t.object().activeSelf());
  EXPECT_FALSE(world.quitRequested());
  toolBack.object().setActive(false);
  // While the settings page is open, the key is the page's.
  settings.setActive(true);
  pressBack();
  EXPECT_FALSE(world.quitRequested());
  settings.setActive(false);
  pressBack();
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace tools_test
