// The title built from the tools that are loaded: ids in title order, pages
// of six (a page of one shows its tool large), markers, page dots, and the
// click lists the icons and the tools' own lists join.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "tools/CPageScroller.h"
#include "tools/CTitle.h"
#include "tools/CToolEntry.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

// Builds the smallest title that BuildToolPages can fill: one page, one dot, a large and a small
// template, and the manager's two click lists. Tests call addTool to collect entries, hand them to
// BuildToolPages together with the manager, and then look at the pages, dots and copies it made.
// The world and the manager come from ToolsTest. The title stays inactive while it is being wired,
// and a test that needs it running turns it on after the pages are built.
class TitlePagesTest : public ToolsTest {
 protected:
  // The order matters: the base SetUp comes first because world and manager are used here, and
  // title must exist before makeTemplate, which stores it as the target of the icon's click. The
  // heights 30 and -720 are unusual on purpose of comparison: added pages and dots have to take
  // them over from the authored ones.
  void SetUp() override {
    ToolsTest::SetUp();
    host::SceneObject& root = world.createObject("Title");
    root.setActive(false);
    title = &root.addComponent<CTitle>();
    scroller = &world.createObject("Scroller", &root).addComponent<CPageScroller>();
    host::SceneObject& strip = world.createObject("Strip", &root);
    host::SceneObject& page0 = world.createObject("Page0", &strip);
    page0.setLocalPosition({0.0f, 30.0f, 0.0f});
    host::SceneObject& dots = world.createObject("Dots", &root);
    host::SceneObject& dot0 = world.createObject("Dot0", &dots);
    dot0.setLocalPosition({0.0f, -720.0f, 0.0f});
    scroller->m_PageParent = &strip;
    scroller->m_Pages = {&page0};
    scroller->m_Dots = {&dot0};
    scroller->m_ToolsPerPage = 6;
    title->m_PageScroller = scroller;
    title->m_OneToolTemplate = &makeTemplate("Large", true);
    title->m_ToolTemplate = &makeTemplate("Cell", false);
    manager->m_TitleClickList = &world.createObject("TitleClicks").addComponent<CGenericClickList>();
    manager->m_MainClickList = &world.createObject("MainClicks").addComponent<CGenericClickList>();
  }

  // Tile (an icon button that names tool 0, with its Marker), Name and, for
  // the large one, Description.
  host::SceneObject& makeTemplate(const std::string& _name, bool _description) {
    // The template itself is inactive. Its click argument "0" is a starting value that each copy
    // must replace with its own tool id, which iconArgument reads back.
    host::SceneObject& t = world.createObject(_name);
    t.setActive(false);
    host::SceneObject& tile = world.createObject("Tile", &t);
    CSprite& icon = tile.addComponent<CSprite>();
    MessageData clicked;
    clicked.m_Script = title;
    clicked.m_Method = "Clicked";
    clicked.m_Arguments = "0";
    icon.m_ButtonData.m_OnRelease.push_back(clicked);
    world.createObject("Marker", &tile);
    world.createObject("Name", &t).addComponent<CBaseBitmapFont>();
    if (_description) world.createObject("Description", &t).addComponent<CBaseBitmapFont>();
    return t;
  }

  // Puts the entry on the tool's own object and remembers it in call order, which decides between
  // tools with equal m_Order. Without _clickList the entry's m_ClickList is left unset.
  CToolEntry& addTool(const std::string& _name, int32_t _order, bool _clickList = true) {
    CountTool& tool = makeTool(_name.c_str(), _name.c_str());
    CToolEntry& entry = tool.object().addComponent<CToolEntry>();
    entry.m_Order = _order;
    entry.m_Icon = "icons/" + _name + ".png";
    entry.m_TitleName = "@title_" + _name;
    entry.m_TitleDescription = "@desc_" + _name;
    if (_clickList) entry.m_ClickList = &tool.object().addComponent<CGenericClickList>();
    entries.push_back(&entry);
    return entry;
  }

  static std::string iconArgument(const host::SceneObject& _copy) {
    const CSprite* icon = _copy.findChild("Tile")->getComponent<CSprite>();
    return icon->m_ButtonData.m_OnRelease.at(0).m_Arguments;
  }
  // A missing child gives "(none)", so a test can check that a small copy has no Description
  // without dereferencing null.
  static std::string text(const host::SceneObject& _copy, const char* _child) {
    const host::SceneObject* o = _copy.findChild(_child);
    return o ? o->getComponent<CBaseBitmapFont>()->m_Settings.m_UnmodifiedText : "(none)";
  }

  CTitle* title = nullptr;
  CPageScroller* scroller = nullptr;
  std::vector<CToolEntry*> entries;
};

TEST_F(TitlePagesTest, SevenToolsMakeAFullPageAndAPageOfOneInTitleOrder) {
  // Given out of order; "Tie" and "Dice" share a key and keep the order given.
  const char* names[] = {"Wheel", "Lottery", "Dice", "Tie", "Cards", "Single", "Lists"};
  const int32_t orders[] = {80, 10, 50, 50, 60, 20, 70};
  for (int i = 0; i < 7; ++i) addTool(names[i], orders[i]);
  const std::vector<std::string> problems = title->BuildToolPages(entries, manager);
  // An empty result means the pages were built. front() is evaluated only when the assertion
  // fails, so it is not called on an empty vector.
  ASSERT_TRUE(problems.empty()) << problems.front();

  // The expected ids are the positions in this row: Lottery with key 10 becomes 0, Dice and Tie
  // with key 50 become 2 and 3, and Wheel with key 80 becomes 6.
  const std::vector<std::string> order = {"Lottery", "Single", "Dice", "Tie", "Cards", "Lists", "Wheel"};
  ASSERT_EQ(title->m_GamesObjects.size(), 7u);
  ASSERT_EQ(title->m_GreenDots.size(), 7u);
  ASSERT_EQ(scroller->m_Pages.size(), 2u);
  host::SceneObject* page1 = scroller->m_Pages[1].get();
  EXPECT_EQ(page1->parent(), scroller->m_PageParent.get());
  EXPECT_EQ(page1->localPosition().y, 30.0f);  // beside the first
  for (size_t id = 0; id < order.size(); ++id) {
    SCOPED_TRACE(order[id]);
    const host::SceneObject* tool = title->m_GamesObjects[id].get();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->name(), order[id]);
    EXPECT_EQ(tool->getComponent<CToolEntry>()->m_ToolId, static_cast<int32_t>(id));
    // With six tools a page, ids 0 to 5 give page 0 and id 6 gives page 1. The copy carries the
    // tool's name, but it is a separate object from the tool in m_GamesObjects.
    host::SceneObject* copy = scroller->m_Pages[id / 6]->findChild(order[id]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(title->m_GreenDots[id].get(), copy->findChild("Tile/Marker"));
    EXPECT_EQ(copy->findChild("Tile")->getComponent<CSprite>()->m_Misc.m_Filename,
              tool->getComponent<CToolEntry>()->m_Icon);
    EXPECT_EQ(iconArgument(*copy), std::to_string(id));
    EXPECT_EQ(text(*copy, "Name"), "@title_" + order[id]);
    // Each icon is a title control, each tool's own list a part of the main list.
    const auto& titleList = manager->m_TitleClickList->m_ProcessGenericClicks;
    EXPECT_NE(std::find(titleList.begin(), titleList.end(), host::ObjectRef(copy->findChild("Tile"))), titleList.end());
    const auto& mainList = manager->m_MainClickList->m_ProcessGenericClicks;
    EXPECT_NE(std::find(mainList.begin(), mainList.end(), host::ObjectRef(title->m_GamesObjects[id])), mainList.end());
  }
  // The full page is a grid of two columns from the first place; the page of
  // one shows its tool large, with its description, at the page's middle.
  const host::SceneObject* first = scroller->m_Pages[0]->findChild("Lottery");
  // Tie has id 3: 3 % 2 = 1 and 3 / 2 = 1, so it stands one column across and one row on from the
  // first place.
  const host::SceneObject* fourth = scroller->m_Pages[0]->findChild("Tie");
  EXPECT_EQ(first->localPosition(), title->m_FirstToolPosition);
  EXPECT_EQ(fourth->localPosition(),
            title->m_FirstToolPosition + host::Vec3(title->m_ToolSpacing.x, title->m_ToolSpacing.y, 0.0f));
  EXPECT_EQ(text(*first, "Description"), "(none)");
  const host::SceneObject* alone = page1->findChild("Wheel");
  EXPECT_EQ(alone->localPosition(), host::Vec3(0.0f));
  EXPECT_EQ(text(*alone, "Description"), "@desc_Wheel");
  // One dot a page, centred as a row.
  ASSERT_EQ(scroller->m_Dots.size(), 2u);
  // The dots are 48 apart and centred on the authored x of 0, so two of them stand at -24 and 24.
  EXPECT_EQ(scroller->m_Dots[0]->localPosition(), host::Vec3(-24.0f, -720.0f, 0.0f));
  EXPECT_EQ(scroller->m_Dots[1]->localPosition(), host::Vec3(24.0f, -720.0f, 0.0f));
  EXPECT_EQ(scroller->m_Dots[1]->parent(), scroller->m_Dots[0]->parent());

  // The title then opens the last tool by its id and shows its marker.
  title->m_SavedSettingsVar = "title_last_tool";
  title->object().setActive(true);
  title->Clicked("6");
  EXPECT_TRUE(title->m_GamesObjects[6]->activeSelf());
  // The id is stored by hand and the title is hidden and shown again, because the marker is
  // expected to follow the stored value when the title comes up.
  prefs().setString("title_last_tool", "6");
  title->object().setActive(false);
  title->object().setActive(true);
  EXPECT_TRUE(title->m_GreenDots[6]->activeSelf());
  EXPECT_FALSE(title->m_GreenDots[0]->activeSelf());
}

TEST_F(TitlePagesTest, OneToolShowsLargeOnTheAuthoredPageAndDot) {
  addTool("Dice", 50);
  ASSERT_TRUE(title->BuildToolPages(entries, manager).empty());
  ASSERT_EQ(scroller->m_Pages.size(), 1u);
  ASSERT_EQ(scroller->m_Dots.size(), 1u);
  // A row of one is centred on its single dot, so the authored dot does not move.
  EXPECT_EQ(scroller->m_Dots[0]->localPosition(), host::Vec3(0.0f, -720.0f, 0.0f));
  const host::SceneObject* copy = scroller->m_Pages[0]->findChild("Dice");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(text(*copy, "Description"), "@desc_Dice");
  EXPECT_EQ(iconArgument(*copy), "0");
}

// Two references are cleared at once to see that both are reported, in a fixed order, instead of
// stopping at the first. An empty tool list needs neither of them.
TEST_F(TitlePagesTest, WithoutTheTemplatesToolsCannotBePlacedAndWithoutToolsNothingIsNeeded) {
  title->m_ToolTemplate = host::ObjectRef();
  title->m_PageScroller = host::Ref<CPageScroller>();
  EXPECT_TRUE(title->BuildToolPages({}, manager).empty());
  // This tool has no click list, and that is not counted as a problem. A lone tool would be shown
  // with the large template, yet the missing small one is still reported.
  addTool("Dice", 50, false);
  const std::vector<std::string> problems = title->BuildToolPages(entries, manager);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("m_PageScroller"), std::string::npos);
  EXPECT_NE(problems[1].find("m_ToolTemplate"), std::string::npos);
  // The references are checked before any tool is placed, so a refused build leaves no tools
  // registered.
  EXPECT_TRUE(title->m_GamesObjects.empty());
}

}  // namespace
}  // namespace tools_test
