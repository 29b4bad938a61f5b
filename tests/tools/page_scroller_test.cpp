// The title's page strip: layout once the screen is known, the page dot, the
// one jump to the start page.

#include <gtest/gtest.h>

#include <vector>

#include "tools/CPageScroller.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

class PageScrollerTest : public ToolsTest {
 protected:
  // A strip of _pages pages and _dots dots under an inactive scroller object.
  CPageScroller& makeStrip(int _pages, int _dots) {
    host::SceneObject& root = world.createObject("Title");
    root.setActive(false);
    host::SceneObject& parent = world.createObject("Pages");
    parent.setParent(&root, false);
    scroller = &root.addComponent<CPageScroller>();
    swiper = &world.createObject("Swiper").addComponent<CSwiper>();
    swiper->m_ObjectToUpdate = &parent;
    scroller->m_Swiper = swiper;
    scroller->m_PageParent = &parent;
    for (int i = 0; i < _pages; ++i) {
      host::SceneObject& page = world.createObject("Page" + std::to_string(i));
      page.setParent(&parent, false);
      page.setLocalPosition({0.0f, 40.0f, 3.0f});
      scroller->m_Pages.push_back(&page);
    }
    for (int i = 0; i < _dots; ++i) {
      host::SceneObject& dot = world.createObject("Dot" + std::to_string(i));
      dot.setPosition({100.0f * static_cast<float>(i), -800.0f, 0.0f});
      scroller->m_Dots.push_back(&dot);
    }
    host::SceneObject& marker = world.createObject("Marker");
    marker.setPosition({-50.0f, -790.0f, -1.0f});
    scroller->m_Dot = &marker;
    return *scroller;
  }

  CPageScroller* scroller = nullptr;
  CSwiper* swiper = nullptr;
};

TEST_F(PageScrollerTest, LaysThePagesOutOnceTheScreenIsKnown) {
  CPageScroller& s = makeStrip(3, 3);
  world.destroy(game->object());
  frame(0.0f);
  s.object().setActive(true);
  frame(0.02f);
  EXPECT_FALSE(s.Initialised());  // waits for Game

  game = &world.createObject("Game2").addComponent<Game>();
  game->m_UIData.m_DesignedScreenWidth = 1080;
  frame(0.0f);
  frame(0.0f);
  ASSERT_TRUE(s.Initialised());
  EXPECT_TRUE(s.CanWeSetOffset());
  EXPECT_FLOAT_EQ(s.m_PageOffset.x, 1320.0f);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.m_Pages[static_cast<size_t>(i)]->localPosition(),
              host::Vec3(1320.0f * static_cast<float>(i), 40.0f, 3.0f));
  }
  EXPECT_EQ(swiper->m_MinPosition, host::Vec3(-2640.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(swiper->m_Snap.m_Value, -1320.0f);

  // Showing the title again lays nothing out a second time.
  s.object().setActive(false);
  s.object().setActive(true);
  frame(0.0f);
  EXPECT_FLOAT_EQ(s.m_PageOffset.x, 1320.0f);
}

TEST_F(PageScrollerTest, TheDotFollowsTheNearestPage) {
  CPageScroller& s = makeStrip(3, 2);
  s.object().setActive(true);
  frame(0.0f);
  ASSERT_TRUE(s.Initialised());
  struct Case {
    float parentX;
    float dotX;  // world x of the dot the marker goes to
  };
  // Pages every 1320: -700 is nearer page 1; -660 ties and keeps page 0;
  // page 2 has no dot of its own; a strip 9999 or more away leaves page 0.
  const std::vector<Case> cases = {
      {0.0f, 0.0f}, {-700.0f, 100.0f}, {-660.0f, 0.0f}, {-2640.0f, 100.0f}, {20000.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parentX);
    s.m_PageParent->setPosition({c.parentX, 0.0f, 0.0f});
    s.ModifyPageDot();
    EXPECT_EQ(s.m_Dot->position(), host::Vec3(c.dotX, -790.0f, -1.0f));
  }
}

TEST_F(PageScrollerTest, OpensOnThePageOfTheLastToolOnce) {
  // Pages of 1080 (540 authored plus half the designed width), two tools a page.
  CPageScroller& s = makeStrip(3, 3);
  s.m_PageOffset.x = 540.0f;
  s.m_ToolsPerPage = 2;
  EXPECT_EQ(s.PageOfTool(0), 0);
  EXPECT_EQ(s.PageOfTool(3), 1);
  EXPECT_EQ(s.PageOfTool(5), 2);
  EXPECT_EQ(s.PageOfTool(40), 2);  // past the last page: the last page
  EXPECT_EQ(s.PageOfTool(-3), 0);

  s.ApplyStartPage(3);  // before the layout: nothing
  EXPECT_EQ(swiper->OffsetPosition(), host::Vec3(0.0f));
  s.object().setActive(true);
  frame(0.0f);
  s.ApplyStartPage(3);
  EXPECT_EQ(swiper->OffsetPosition(), host::Vec3(-1080.0f, 0.0f, 0.0f));
  EXPECT_FALSE(s.CanWeSetOffset());
  s.ApplyStartPage(5);
  EXPECT_EQ(swiper->OffsetPosition(), host::Vec3(-1080.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace tools_test
