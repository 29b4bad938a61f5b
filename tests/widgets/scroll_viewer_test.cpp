// The scroll viewer through real touches: the scripted input feeds the touch
// controller, Game sends "ProcessGenericClicks" to the viewer's swiper, and
// the viewer lays its rows out, sets the swiper's limits and hides the rows
// that have left its display area.

#include "widgets/CScrollViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/message_fixture.h"

namespace {

using message_test::MessageTest;
using message_test::To;

constexpr float kRow = 40.0f;

class ScrollViewerTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    makeAtlas(message_test::OneImageAtlas("row.png", 400, 40));
    // The display area: 400 x 200 about the origin, so y from -100 to 100.
    area = &world.createObject("Area").addComponent<CSprite>();
    area->m_Misc.m_Filename = "row.png";
    area->m_Misc.m_SetAsActualSize = true;
    area->m_Misc.m_AddToSize = {400.0f, 200.0f};
    // Rows hang from the viewer, whose first row's middle is half a row below the area's top.
    host::SceneObject& viewerObject = world.createObject("Viewer");
    viewerObject.setPosition({0.0f, 100.0f - kRow / 2.0f, 0.0f});
    rows = &world.createObject("Rows", &viewerObject);
    host::SceneObject& row = world.createObject("RowTemplate");
    row.setActive(false);
    CSprite& rowSprite = row.addComponent<CSprite>();
    rowSprite.m_Misc.m_Filename = "row.png";
    row.addComponent<UI::CScrollViewItem>();

    swiper = &viewerObject.addComponent<CSwiper>();
    swiper->m_ObjectToUpdate = rows;
    swiper->m_SwipeArea = area;
    swiper->m_LockX = true;
    viewer = &viewerObject.addComponent<UI::CScrollViewer>();
    viewer->m_AnchorToTop = false;
    viewer->m_ParentItem = rows;
    viewer->m_DisplayArea = area;
    viewer->m_Swiper = swiper;
    viewer->m_ContentTypes.push_back({0, &row, {0.0f, kRow, 0.0f}});
    viewer->m_Messages.m_OnItemClicked = To(*recorder, "Text");
    game->m_ProcessGenericClicks.push_back(&viewerObject);
    frames(5);
  }

  void fill(int _count) {
    viewer->ClearAssetObjects();
    viewer->StartToAddContent();
    for (int i = 0; i < _count; ++i) ASSERT_NE(viewer->AddContentItem(0), nullptr);
    viewer->UpdateScrollViewItems();
    frames(1);
  }

  // Finger 0 down at world y _from, up by _step each frame for _frames frames, then lifted.
  void drag(float _from, float _step, int _frames) {
    input->press(0, screenAt(0.0f, _from));
    frames(1);
    for (int i = 1; i <= _frames; ++i) {
      input->move(0, screenAt(0.0f, _from + _step * static_cast<float>(i)));
      frames(1);
    }
    input->release(0);
    frames(1);
  }

  float scrolled() const { return rows->localPosition().y; }
  host::SceneObject& item(size_t _i) { return viewer->m_Items[_i]->object(); }

  CSprite* area = nullptr;
  host::SceneObject* rows = nullptr;
  CSwiper* swiper = nullptr;
  UI::CScrollViewer* viewer = nullptr;
};

TEST_F(ScrollViewerTest, TheSwiperMayScrollExactlyAsFarAsTheContentReachesBeyondTheArea) {
  struct Case {
    int rows;
    float maxY;
  };
  // 12 rows of 40: 480 - 200 + 20; 4 rows (160) fit: no scrolling at all.
  for (const Case& c : {Case{12, 300.0f}, Case{4, 0.0f}}) {
    fill(c.rows);
    EXPECT_FLOAT_EQ(viewer->m_MaxScrollViewArea.y, kRow * static_cast<float>(c.rows)) << c.rows;
    EXPECT_FLOAT_EQ(swiper->m_MaxPosition.y, c.maxY) << c.rows;
    EXPECT_FLOAT_EQ(swiper->m_MinPosition.y, 0.0f) << c.rows;
  }
  EXPECT_EQ(viewer->AddContentItem(7), nullptr);
  EXPECT_EQ(viewer->ItemCount(), 4u);
}

TEST_F(ScrollViewerTest, ADragPastTheEndSpringsBackAndRowsOutsideTheAreaHide) {
  fill(12);
  EXPECT_TRUE(item(0).activeSelf());
  EXPECT_FALSE(item(11).activeSelf());  // its middle lies 440 below the first, outside the area

  drag(-60.0f, 40.0f, 15);  // 600 up, far past the 300 the list can go
  frames(200);
  EXPECT_NEAR(scrolled(), 300.0f, 1.0f);
  EXPECT_FALSE(item(0).activeSelf());
  EXPECT_TRUE(item(11).activeSelf());

  drag(60.0f, -50.0f, 12);  // down past the start
  frames(200);
  EXPECT_NEAR(scrolled(), 0.0f, 1.0f);
  EXPECT_TRUE(item(0).activeSelf());
}

TEST_F(ScrollViewerTest, AFlickKeepsTheListMovingAfterTheFingerLifts) {
  fill(12);
  drag(-60.0f, 15.0f, 4);
  const float atRelease = scrolled();
  frames(100);
  EXPECT_GT(scrolled(), atRelease + 5.0f);
  EXPECT_LE(scrolled(), 300.0f + 1.0f);
}

TEST_F(ScrollViewerTest, ACollapsedItemHidesEveryItemAfterIt) {
  fill(5);
  const float third = item(2).localPosition().y;
  viewer->m_Items[2]->Clicked("");
  EXPECT_TRUE(item(1).activeSelf());
  EXPECT_TRUE(item(2).activeSelf());
  EXPECT_FLOAT_EQ(item(2).localPosition().y, third);
  EXPECT_FALSE(item(3).activeSelf());
  EXPECT_FALSE(item(4).activeSelf());
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"Text:2,-1"});
}

}  // namespace
