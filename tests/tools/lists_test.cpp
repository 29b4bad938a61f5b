// The lists tool: the strip of lists and its swipe guard, the rows and their
// scrolling, picks (uniform, no repeats, history), creating, renaming and
// deleting lists and entries with their confirmation, the typing panel, the
// stored switch, and user files that are damaged or hold duplicate names.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CPoolManager.h"
#include "graphics/CAtlasManager.h"
#include "graphics/CBaseBitmapFont.h"
#include "host/files.h"
#include "host/keyboard.h"
#include "host/log.h"
#include "host/random.h"
#include "host/scene_file.h"
#include "host/xml.h"
#include "support/fixed_seed.h"
#include "tools/CListItemPrefab.h"
#include "tools/CRandomListPrefab.h"
#include "tools/CRandomLists.h"
#include "tools_fixture.h"
#include "widgets/CCheckBox.h"
#include "widgets/CEditBox.h"
#include "widgets/CGenericClickList.h"
#include "widgets/CSwiper.h"

namespace tools_test {
namespace {

using host::test::FixedSeed;

// The list box picture is 1000 x 1310: floor((1310 - 350) / 190) = 5 rows.
std::string ListsAtlas() {
  // The sheet is written as text so the test needs no picture files. Just the sizes matter: the
  // tool takes the number of rows from the box, and the tabs stand 550 apart with a picture 500
  // wide.
  std::string images;
  // Adds one picture that is neither trimmed nor rotated, so its full size and its trimmed size
  // are the same text.
  const auto image = [&](int id, const std::string& file, int w, int h) {
    const std::string size = std::to_string(w) + "," + std::to_string(h);
    images += "<Image id=\"" + std::to_string(id) + "\" size=\"" + size + "\" trim=\"" + size +
              "\" trimAmounts=\"0,0,0,0\" rotated=\"0\" position=\"0,0\" file=\"" + file +
              "\" pivot=\"0.5,0.5\" border=\"0\" uv=\"0,0,1,1\"/>";
  };
  image(0, "box.png", 1000, 1310);
  image(1, "tab.png", 500, 120);
  image(2, "row.png", 900, 160);
  return "<Settings><Sheets count=\"1\"><Sheet index=\"0\" texture=\"\">" + images + "</Sheet></Sheets></Settings>";
}

// One child object as JSON, without a comma after it. ListsScene puts the commas in when it joins
// the pieces.
std::string Label(const char* _name) {
  return std::string(R"({ "name": ")") + _name + R"(", "components": [ { "type": "CBaseBitmapFont" } ] })";
}
// The second argument is the CRandomLists method that gets the text when typing ends. The tool and
// its boxes are tied together by this name alone, so renaming a method means changing the scene
// text too.
std::string Box(const char* _name, const char* _finish) {
  return std::string(R"({ "name": ")") + _name + R"(", "components": [ { "type": "CEditBox", "fields": {
      "m_ClearEdit": false, "m_AllowSeparators": true,
      "m_OnFinishMessages": [ { "m_Script": "Tool#CRandomLists", "m_Method": ")" +
         _finish + R"(" } ] } } ] })";
}
std::string Clicks(const char* _name) {
  return std::string(R"({ "name": ")") + _name + R"(", "components": [ { "type": "CGenericClickList" } ] })";
}

// The pool makes 20 rows under Tool/Rows, the same number as the tool's kRowCount. The rename box
// ends in AskRename and not in ChangeListTitle, so typing a new name leads to the question first.
std::string ListsScene() {
  return std::string(R"({ "objects": [
    { "name": "Tool", "active": false, "components": [
        { "type": "CRandomLists", "fields": {
          "m_SavedSettingVar": "lists",
          "m_LargeTextLabel": "Tool/Pick#CBaseBitmapFont", "m_LongTextLabel": "Tool/PickLong#CBaseBitmapFont",
          "m_RenderArea": "Tool/Box#CSprite", "m_RandomListSwiperPrefab": "Tab",
          "m_Swiper": "Tool/Strip#CSwiper", "m_SwiperObjectParent": "Tool/Strip/Tabs",
          "m_SwiperClickList": "Tool/TabClicks#CGenericClickList", "m_LockedClickList": "Tool/LockedClicks#CGenericClickList",
          "m_RowClickList": "Tool/RowClicks#CGenericClickList", "m_ControlsClickList": "Tool/Controls#CGenericClickList",
          "m_LockedOverlayObject": "Tool/Overlay", "m_UnlockedOnlyObject": "Tool/ListEdit",
          "m_EditEditBox": "Tool/Edit#CEditBox", "m_NewListEditBox": "Tool/NewList#CEditBox",
          "m_RenameEditBox": "Tool/Rename#CEditBox", "m_AddItemEditBox": "Tool/Add#CEditBox",
          "m_ListBoxTitle": "Tool/Title#CBaseBitmapFont", "m_ItemCountLabel": "Tool/Count#CBaseBitmapFont",
          "m_HistoryLabel": "Tool/History#CBaseBitmapFont", "m_NoticeLabel": "Tool/Notice#CBaseBitmapFont",
          "m_NoRepeatsCheckBox": "Tool/NoRepeats#CCheckBox", "m_RowParent": "Tool/Rows",
          "m_ConfirmPanel": "Tool/Confirm", "m_ConfirmLabel": "Tool/Confirm/Question#CBaseBitmapFont",
          "m_TypingPanel": "Tool/Typing", "m_TypingPrompt": "Tool/Typing/Prompt#CBaseBitmapFont",
          "m_TypingText": "Tool/Typing/Text#CBaseBitmapFont" } },
        { "type": "CPoolPrefabList", "fields": { "m_Prefabs": [
            { "m_Name": "listItem", "m_Amount": 20, "m_Object": "Row", "m_Parent": "Tool/Rows" } ] } } ],
      "children": [
        { "name": "Box", "components": [ { "type": "CSprite", "fields": { "m_Misc": { "m_Filename": "box.png" } } } ] },
        { "name": "Rows" }, { "name": "Overlay" }, { "name": "ListEdit" },
        { "name": "Strip", "components": [ { "type": "CSwiper", "fields": { "m_ObjectToUpdate": "Tool/Strip/Tabs" } } ],
          "children": [ { "name": "Tabs" } ] },
        )") +
         Clicks("TabClicks") + "," + Clicks("LockedClicks") + "," + Clicks("RowClicks") + "," + Clicks("Controls") +
         "," + Label("Pick") + "," + Label("PickLong") + "," + Label("Title") + "," + Label("Count") + "," +
         Label("History") + "," + Label("Notice") + "," + Box("NewList", "CreateNewList") + "," +
         Box("Rename", "AskRename") + "," + Box("Add", "AddItem") + "," + Box("Edit", "EditItem") + R"(,
        { "name": "NoRepeats", "components": [ { "type": "CCheckBox", "fields": { "m_Tick": "Tool/NoRepeats/Tick" } } ],
          "children": [ { "name": "Tick" } ] },
        { "name": "Confirm", "active": false, "children": [ )" +
         Label("Question") + R"( ] },
        { "name": "Typing", "active": false, "children": [ )" +
         Label("Prompt") + "," + Label("Text") + R"( ] } ] },
    { "name": "Tab", "template": true, "components": [
        { "type": "CRandomListPrefab", "fields": { "m_Background": "Tab#CSprite", "m_NameLabel": "Tab/Name#CBaseBitmapFont",
                                                  "m_PadLock": "Tab/PadLock" } },
        { "type": "CSprite", "fields": { "m_Misc": { "m_Filename": "tab.png" } } } ],
      "children": [ )" +
         Label("Name") + R"(, { "name": "PadLock" } ] },
    { "name": "Row", "template": true, "components": [
        { "type": "CListItemPrefab", "fields": { "m_Text": "Row/Text#CBaseBitmapFont", "m_SelectedOutline": "Row/Outline" } },
        { "type": "CSprite", "fields": { "m_Misc": { "m_Filename": "row.png" } } } ],
      "children": [ )" +
         Label("Text") + R"(, { "name": "Outline" } ] } ] })";
}

class ListsTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    game->m_LogSettings.m_LogTypes = 0;  // the labels have no fonts here
    CAtlasManager& atlas = world.createObject("Atlas").addComponent<CAtlasManager>();
    CAtlasManager::AtlasData data;
    data.m_Name = data.m_AtlasData = "lists_atlas.xml";
    // The sheet's text is handed over directly, so the name above does not have to exist as a
    // file.
    data.m_AtlasText = ListsAtlas();
    atlas.m_AtlasData.push_back(data);
    world.createObject("Pool").addComponent<CPoolManager>();
    // The keyboard is shared by the whole process. It is reset before and after each test, so that
    // text or focus left by one cannot reach the next.
    host::Keyboard::shared().reset();
    frame(0.0f);
  }
  void TearDown() override { host::Keyboard::shared().reset(); }

  std::filesystem::path File() const { return dataDir.path() / CRandomListStore::kFileName; }
  // Gives a marker text when there is no file, so a search in it finds nothing and a failed
  // comparison shows the reason.
  std::string FileText() const { return host::readFileText(File()).value_or("<missing>"); }
  // The tool reads the file when it is shown, so call this before Show or Reopen. A failed write
  // is reported, but the assertion leaves just this helper, not the test.
  void PutFile(std::string_view _text) const { ASSERT_TRUE(host::writeFileAtomically(File(), _text)); }

  // Loads the scene on the first call and activates the same tool again on later ones, so the
  // objects are not made twice. A scene error is thrown because a GoogleTest assertion that
  // returns needs a void function.
  CRandomLists& Show() {
    if (!tool) {
      const host::LoadedScene loaded = host::loadSceneText(world, ListsScene(), "lists.json");
      if (!loaded.ok()) throw std::runtime_error(loaded.errors.front().text());
      toolObject = world.findIncludingInactive("Tool");
      tool = toolObject->getComponent<CRandomLists>();
    }
    toolObject->setActive(true);
    frame(0.02f);
    EXPECT_TRUE(tool->IsLoaded());
    return *tool;
  }
  // Hidden and shown again: the lists are read again from both sources.
  void Reopen() {
    // The tool is faded off first and then switched off, and a frame passes before it is shown
    // again. Tabs and list ids should be looked up anew afterwards, as the lists have been read
    // again.
    tool->FadeAppOff();
    toolObject->setActive(false);
    frame(0.02f);
    Show();
  }
  template <class T>
  T& Part(const char* _path) {
    // The path starts below the tool object. Neither the object nor the component is checked, so a
    // wrong path or type crashes instead of failing an expectation.
    return *toolObject->findChild(_path)->getComponent<T>();
  }
  // Reads the text as it was set on the label. That works without fonts, which these tests do not
  // load.
  std::string Shown(const char* _label) { return Part<CBaseBitmapFont>(_label).m_Settings.m_UnmodifiedText; }
  // Looks at the object's own switch and ignores its parents, so a child of a closed panel can
  // still count as active.
  bool Active(const char* _path) { return toolObject->findChild(_path)->activeSelf(); }

  // Collects the tabs in strip order, which is the order of the lists: built-in ones first, then
  // the user's.
  std::vector<CRandomListPrefab*> Tabs() {
    std::vector<CRandomListPrefab*> out;
    const host::SceneObject* strip = toolObject->findChild("Strip/Tabs");
    for (size_t i = 0; i < strip->childCount(); ++i)
      if (CRandomListPrefab* tab = strip->child(i)->getComponent<CRandomListPrefab>()) out.push_back(tab);
    return out;
  }
  // Finds the first tab of that name, or null. Two lists can share a name in a damaged file, and
  // then Tabs has to be searched instead.
  CRandomListPrefab* Tab(const std::string& _name) {
    for (CRandomListPrefab* tab : Tabs())
      if (tab->Name() == _name) return tab;
    return nullptr;
  }
  // The rows shown, top first; "*" marks the selected one.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    // The tool holds more row objects than it shows, so the inactive ones are left out. The mark
    // comes from the row's own selected state, not from the tool's index, so the two are checked
    // against each other.
    for (const host::Ref<CListItemPrefab>& ref : tool->m_ListItems) {
      const CListItemPrefab* row = ref.get();
      if (!row || !row->object().activeSelf()) continue;
      out.push_back(row->m_Text->m_Settings.m_UnmodifiedText + (row->m_isSelected ? "*" : ""));
    }
    return out;
  }
  // A user list of these entries, made through the tool and selected.
  void MakeList(const std::string& _name, int _entries) {
    tool->CreateNewList(_name);
    for (int i = 0; i < _entries; ++i) tool->AddItem("e" + std::to_string(i));
    ASSERT_EQ(tool->CurrentList()->m_ListItems.size(), static_cast<size_t>(_entries));
  }
  // Reads the file itself, not the tool's memory, so it proves what was saved. Just the "list"
  // elements directly under the root are counted.
  int32_t UserListsInFile() {
    const host::XmlDocument doc = host::XmlDocument::parse(FileText());
    int32_t n = 0;
    for (const host::XmlNode& l : doc.select("lists").children()) n += l.name() == "list";
    return n;
  }

  host::SceneObject* toolObject = nullptr;
  CRandomLists* tool = nullptr;
};

TEST_F(ListsTest, ShowsTheBuiltInListsLockedAndNoFileUntilAListIsMade) {
  Show();
  const std::vector<CRandomListPrefab*> tabs = Tabs();
  ASSERT_GE(tabs.size(), 8u);
  EXPECT_EQ(tabs[0]->Name(), "Yes or no");
  for (const CRandomListPrefab* tab : tabs) {
    EXPECT_TRUE(tab->m_Locked);
    EXPECT_TRUE(tab->m_PadLock->activeSelf());
  }
  EXPECT_EQ(tabs[1]->object().localPosition().x, 550.0f);
  EXPECT_TRUE(Active("Overlay")) << "no list selected";
  // With no list selected the controls that need an unlocked list are off, the same as for a
  // locked one.
  EXPECT_FALSE(Part<CGenericClickList>("LockedClicks").m_Enable);
  EXPECT_FALSE(std::filesystem::exists(File()));

  tool->ClickedListId(tabs[0]->m_ListId);
  // The box gives (1310 - 350) / 190 = 5.05, rounded down to five rows.
  EXPECT_EQ(tool->m_MaxListItems, 5);
  EXPECT_EQ(Shown("Title"), "Yes or no");
  EXPECT_EQ(Shown("Count"), "2");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Yes*", "No"}));
  EXPECT_TRUE(Active("Overlay"));
  EXPECT_FALSE(Active("ListEdit"));
  // All four ways of changing a list are called directly on a locked one. The overlay is just what
  // the user sees; the methods have to refuse by themselves.
  tool->AddItem("Maybe");
  tool->DeleteItem();
  tool->ChangeListTitle("Mine");
  tool->DeleteSelectedList();
  EXPECT_EQ(tool->CurrentList()->m_ListItems.size(), 2u) << "built-in lists never change";
  EXPECT_EQ(tool->CurrentList()->m_Name, "Yes or no");
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(ListsTest, NextAndPreviousScrollTheRows) {
  struct Case {
    int entries;
    int nexts;
    std::vector<std::string> rows;
    int offset;
  };
  // With eight entries and five rows the furthest offset is 8 - 5 = 3. Seven steps reach "e7"
  // there, and the eighth must move neither the selection nor the offset. Lists shorter than the
  // box keep an offset of 0.
  const std::vector<Case> cases = {
      {8, 7, {"e3", "e4", "e5", "e6", "e7*"}, 3},
      {8, 8, {"e3", "e4", "e5", "e6", "e7*"}, 3},  // one more changes nothing
      {3, 5, {"e0", "e1", "e2*"}, 0},              // stops on the third row
      {1, 2, {"e0*"}, 0},
  };
  Show();
  for (size_t c = 0; c < cases.size(); ++c) {
    // A new name for each case, because a repeated one would be refused.
    MakeList("L" + std::to_string(c), cases[c].entries);
    for (int i = 0; i < cases[c].nexts; ++i) tool->Next();
    EXPECT_EQ(Rows(), cases[c].rows) << "case " << c;
    EXPECT_EQ(tool->m_ItemOffset, cases[c].offset) << "case " << c;
  }
  // Back up from the bottom of the eight: the rows scroll once the top row is reached.
  MakeList("Up", 8);
  for (int i = 0; i < 7; ++i) tool->Next();
  // From "e7" at offset 3, four steps climb to "e3" in the top row without scrolling. The fifth
  // selects "e2" and moves the offset to 2. Of the next five, two reach "e0" and the rest change
  // nothing.
  for (int i = 0; i < 5; ++i) tool->Previous();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"e2*", "e3", "e4", "e5", "e6"}));
  for (int i = 0; i < 5; ++i) tool->Previous();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"e0*", "e1", "e2", "e3", "e4"}));

  // An empty list, or no list at all: nothing moves below zero.
  MakeList("Empty", 0);
  tool->Next();
  tool->Previous();
  // The index rests at 0 even when there is no entry to select, so code that uses it must check
  // the size of the list first.
  EXPECT_EQ(tool->m_SelectedId, 0);
  EXPECT_TRUE(Rows().empty());
  tool->EditListItemText();
  EXPECT_FALSE(Part<CEditBox>("Edit").m_IsFocus);
  tool->DeleteItem();
  EXPECT_EQ(tool->m_SelectedId, 0);
}

TEST_F(ListsTest, ATapRightAfterASwipeOfThirtyUnitsSelectsNothing) {
  Show();
  CSwiper& swiper = Part<CSwiper>("Strip");
  const std::vector<CRandomListPrefab*> tabs = Tabs();
  // The limit is a distance of 30 in either direction: 30 and -45 count as a swipe, 29 is still a
  // tap.
  for (const auto& [drag, selects] :
       std::vector<std::pair<float, bool>>{{30.0f, false}, {-45.0f, false}, {29.0f, true}}) {
    // Goes back to the first tab each time, so a refused tap shows as that name and not as one
    // left by the round before.
    tool->ClickedListId(tabs[0]->m_ListId);
    swiper.m_DragInfo.m_Distance = {drag, 0.0f};
    // Goes through the tab's own click, the way a real tap does, so the guard lies on the tested
    // path.
    tabs[2]->Clicked();
    EXPECT_EQ(tool->CurrentList()->m_Name, selects ? tabs[2]->Name() : tabs[0]->Name()) << "drag " << drag;
    swiper.m_DragInfo.m_Distance = {0.0f, 0.0f};
  }
}

TEST_F(ListsTest, TheStripsLimitFollowsTheNumberOfLists) {
  // Two user lists beside the built-in ones, then files of four, two and one
  // lists with no built-in ones.
  Show();
  const size_t builtIn = Tabs().size();
  MakeList("A", 0);
  MakeList("B", 0);
  // The limit is 1100 less 550 for each tab, because two tabs fit in view. The last tab starts at
  // 550 times one less than their number.
  EXPECT_EQ(Part<CSwiper>("Strip").m_MinPosition.x, 1100.0f - 550.0f * static_cast<float>(builtIn + 2));
  EXPECT_EQ(Tabs().back()->object().localPosition().x, 550.0f * static_cast<float>(builtIn + 1));

  // With no built-in lists, only the user's: two tabs fit, so fewer lists never move.
  tool->m_InternalListDataFile.clear();
  for (const auto& [lists, minimum] : std::vector<std::pair<int, float>>{{4, -1100.0f}, {2, 0.0f}, {1, 0.0f}}) {
    std::string file = "<lists>";
    for (int i = 0; i < lists; ++i) file += "<list name=\"L" + std::to_string(i) + "\"/>";
    PutFile(file + "</lists>");
    Reopen();
    ASSERT_EQ(Tabs().size(), static_cast<size_t>(lists));
    EXPECT_EQ(Part<CSwiper>("Strip").m_MinPosition.x, minimum) << lists;
  }
}

TEST_F(ListsTest, ANameInUseIsRefusedAndItsListShown) {
  Show();
  // "Months" is a built-in list. Asking for it again selects that list, locked as it is, and shows
  // the notice, so the user sees what holds the name.
  tool->CreateNewList("Months");
  EXPECT_EQ(tool->CurrentList()->m_Name, "Months");
  EXPECT_TRUE(tool->CurrentList()->m_Locked);
  EXPECT_TRUE(Active("Overlay"));
  EXPECT_EQ(Shown("Count"), "12");
  EXPECT_TRUE(Active("Notice"));
  EXPECT_EQ(Shown("Notice"), "@lists_name_in_use") << "the key, as no table is loaded here";
  EXPECT_FALSE(std::filesystem::exists(File())) << "nothing is written";

  MakeList("Mine", 1);
  tool->AskRename("Months");
  EXPECT_EQ(tool->PendingAction(), CRandomLists::_Pending::None) << "no question for a name in use";
  // Called directly, past the question, the rename refuses the name too. The check does not depend
  // on the way in.
  tool->ChangeListTitle("Months");
  EXPECT_EQ(tool->CurrentList()->m_Name, "Mine");
  EXPECT_EQ(UserListsInFile(), 1);
}

TEST_F(ListsTest, EditingAUserListAsksBeforeARenameOrADeleteAndKeepsTheFile) {
  Show();
  MakeList("Lunch", 0);
  EXPECT_FALSE(Active("Overlay"));
  EXPECT_TRUE(Active("ListEdit"));
  EXPECT_TRUE(Part<CGenericClickList>("LockedClicks").m_Enable);
  for (const char* entry : {"Soup", "Pasta", "Salad"}) tool->AddItem(entry);
  // Adding entries leaves the selection on the first one, so the steps below can count from there.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Soup*", "Pasta", "Salad"}));
  EXPECT_EQ(Shown("Count"), "3");

  // Edit the second entry through the edit box: it opens on the entry's text.
  tool->Next();
  tool->EditListItemText();
  ASSERT_TRUE(host::Keyboard::shared().visible());
  EXPECT_EQ(host::Keyboard::shared().current()->text(), "Pasta");
  // Takes the last letter off "Pasta" and types another, which gives "Pasto". The row changes
  // after a frame, once the edit box has passed the finished text on.
  host::Keyboard::shared().backspace();
  host::Keyboard::shared().type("o");
  host::Keyboard::shared().submit();
  frame(0.02f);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Soup", "Pasto*", "Salad"}));

  // Delete it: No keeps it, Yes takes it away.
  tool->AskDeleteItem();
  EXPECT_TRUE(Active("Confirm"));
  EXPECT_FALSE(Part<CGenericClickList>("Controls").m_Enable) << "the rest waits for the answer";
  tool->ConfirmNo();
  EXPECT_FALSE(Active("Confirm"));
  EXPECT_TRUE(Part<CGenericClickList>("Controls").m_Enable);
  EXPECT_EQ(tool->CurrentList()->m_ListItems.size(), 3u);
  // Asked again because No has dropped the first question. The entry goes when Yes is given, and
  // asking alone changes nothing.
  tool->AskDeleteItem();
  tool->ConfirmYes();
  EXPECT_EQ(tool->CurrentList()->m_ListItems, (std::vector<std::string>{"Soup", "Salad"}));

  // Rename after the question.
  tool->AskRename("Dinner");
  // The new name waits with the pending action, and the title and the tab change at Yes.
  EXPECT_EQ(tool->PendingAction(), CRandomLists::_Pending::Rename);
  tool->ConfirmYes();
  EXPECT_EQ(Shown("Title"), "Dinner");
  EXPECT_NE(Tab("Dinner"), nullptr);
  EXPECT_EQ(Tab("Lunch"), nullptr);

  // Everything is in the file: shown again, the list is read back.
  Reopen();
  ASSERT_NE(Tab("Dinner"), nullptr);
  EXPECT_FALSE(Tab("Dinner")->m_Locked);
  // The id is taken from the tab found after reopening, not kept from before.
  tool->ClickedListId(Tab("Dinner")->m_ListId);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Soup*", "Salad"}));

  const size_t tabs = Tabs().size();
  tool->AskDeleteList();
  tool->ConfirmYes();
  // Deleting the selected list leaves none selected. The tool does not move on to a neighbour, so
  // CurrentList is null and the overlay covers the box again.
  EXPECT_EQ(tool->CurrentList(), nullptr);
  EXPECT_EQ(Tabs().size(), tabs - 1);
  EXPECT_EQ(Tab("Dinner"), nullptr);
  EXPECT_TRUE(Active("Overlay"));
  EXPECT_EQ(Shown("Count"), "0");
  EXPECT_EQ(UserListsInFile(), 0);
}

TEST_F(ListsTest, ANewListIsTypedOnTheKeyboardWhileThePanelShowsTheText) {
  Show();
  tool->StartNewList();
  frame(0.02f);
  EXPECT_TRUE(Active("Typing"));
  EXPECT_EQ(Shown("Typing/Prompt"), "@lists_prompt_new");
  EXPECT_FALSE(Part<CGenericClickList>("Controls").m_Enable);
  // The text holds a control character. The space after it also ends the escape in the source: an
  // "A" straight after the digits would be read as part of the number.
  host::Keyboard::shared().type("Team\x07 A");
  frame(0.02f);
  // The panel shows the raw text with "_" as the cursor. The control character is still in it
  // here, as names are cleaned when the list is made and not while typing.
  EXPECT_EQ(Shown("Typing/Text"), "Team\x07 A_");
  tool->TypingDone();
  // Two frames are given for the finished text to reach the tool and for the panel to close.
  frame(0.02f);
  frame(0.02f);
  EXPECT_FALSE(Active("Typing"));
  EXPECT_TRUE(Part<CGenericClickList>("Controls").m_Enable);
  ASSERT_NE(tool->CurrentList(), nullptr);
  EXPECT_EQ(tool->CurrentList()->m_Name, "Team A") << "control characters are dropped";
  EXPECT_NE(FileText().find("name=\"Team A\" description=\"description\""), std::string::npos);

  // A cancelled keyboard makes nothing.
  tool->StartAddItem();
  host::Keyboard::shared().type("never");
  // Cancelling takes the same two frames, but the typed word must not arrive as an entry.
  tool->TypingCancel();
  frame(0.02f);
  frame(0.02f);
  EXPECT_FALSE(Active("Typing"));
  EXPECT_TRUE(tool->CurrentList()->m_ListItems.empty());
}

TEST_F(ListsTest, PicksAreUniformOrEachOncePerRoundAndTheLastOnesAreKept) {
  // Seeded, so the counts below are the same on each run.
  FixedSeed seed(14);
  Show();
  MakeList("Four", 4);
  std::map<std::string, int> counts;
  for (int i = 0; i < 4000; ++i) {
    tool->ChooseItem();
    ++counts[tool->LastPick()];
  }
  ASSERT_EQ(counts.size(), 4u);
  // Each of the four entries is expected 4000 / 4 = 1000 times with a standard deviation of about
  // 27, so 120 allows for more than four deviations and still catches a pick that favours one
  // entry.
  for (const auto& [entry, n] : counts) EXPECT_NEAR(n, 1000, 120) << entry;
  EXPECT_EQ(Shown("Pick"), tool->LastPick());
  // The history runs from the newest to the oldest and stops growing at its fixed length, even
  // after 4000 picks.
  ASSERT_EQ(tool->History().size(), CRandomLists::kHistoryLength);
  EXPECT_EQ(tool->History().front(), tool->LastPick());
  // The history label shows the picks before the one shown large.
  EXPECT_EQ(Shown("History").find(tool->History()[1]), 0u);

  Part<CCheckBox>("NoRepeats").SetToggle("1");
  // Four picks must give four different entries in each round. The first round already does, so
  // picks made before the switch was turned on do not count as used.
  for (int round = 0; round < 10; ++round) {
    std::set<std::string> seen;
    for (int i = 0; i < 4; ++i) {
      tool->ChooseItem();
      seen.insert(tool->LastPick());
    }
    EXPECT_EQ(seen.size(), 4u) << "round " << round;
  }

  // An empty list picks nothing and leaves the label as it was.
  MakeList("None", 0);
  // A known text, so that any write to the label by a pick from an empty list would show.
  Part<CBaseBitmapFont>("Pick").ShowUntranslated("before");
  tool->ChooseItem();
  EXPECT_EQ(Shown("Pick"), "before");
}

TEST_F(ListsTest, LongEntriesAreCutInRowsAndPickedInTheWrappingLabel) {
  Show();
  MakeList("Long", 0);
  const std::string longText(150, 'x');
  // The last character takes two bytes, which makes 152 in all. It stays whole because the entry
  // is within the limit, while the 300 bytes of the next one are cut to kMaxEntryLength.
  tool->AddItem(longText + "\xC3\xA9");
  tool->AddItem(std::string(300, 'y'));
  ASSERT_EQ(tool->CurrentList()->m_ListItems[1].size(), CRandomListStore::kMaxEntryLength);
  const std::vector<std::string> rows = Rows();
  // The row shows a shortened text with an ellipsis, and the star is the mark that Rows adds for
  // the selected entry. The shortening belongs to the row, so it must not reach the stored text.
  EXPECT_EQ(rows[0], std::string(CListItemPrefab::kMaxShownCharacters, 'x') + "…*");
  EXPECT_EQ(tool->CurrentList()->m_ListItems[0], longText + "\xC3\xA9") << "the entry itself is whole";
  // Both entries are long, so whichever is picked has to use the wrapping label. The short list
  // below then checks that the labels change places again.
  tool->ChooseItem();
  EXPECT_TRUE(Active("PickLong"));
  EXPECT_FALSE(Active("Pick"));
  EXPECT_EQ(Shown("PickLong"), tool->LastPick());
  MakeList("Short", 1);
  tool->ChooseItem();
  EXPECT_TRUE(Active("Pick"));
  EXPECT_FALSE(Active("PickLong"));
}

TEST_F(ListsTest, TheNoRepeatsSwitchIsTheStoredSetting) {
  Show();
  Part<CCheckBox>("NoRepeats").SetToggle("1");
  tool->CheckAndSaveSavedSettings();
  EXPECT_EQ(prefs().getString("lists"), "1");
  // Turned off but not saved, so that the switch being on after reopening can come from nowhere
  // but the store.
  Part<CCheckBox>("NoRepeats").SetToggle("0");
  Reopen();
  EXPECT_TRUE(tool->NoRepeats());
  // An empty stored text (a store from before the switch) reads as off, and stays.
  prefs().setString("lists", "");
  Reopen();
  EXPECT_FALSE(tool->NoRepeats());
  // Reading an empty text must not write a default over it.
  EXPECT_EQ(prefs().getString("lists"), "");
}

TEST_F(ListsTest, DuplicateNamesInTheFileEachKeepTheirOwnTab) {
  // Besides the two lists of one name, the file holds a comment, an element the tool does not know
  // and a list without a name. Saving a change has to keep the comment and the unknown element.
  PutFile(
      "<lists><!-- mine --><list name=\"Twin\"><item data=\"a\"/></list>"
      "<list name=\"Twin\"><item data=\"b\"/><note/></list><list><item data=\"nameless\"/></list></lists>");
  Show();
  std::vector<CRandomListPrefab*> twins;
  // Gathers both by hand, since Tab would return the first twice. From here on they are told apart
  // by their ids.
  for (CRandomListPrefab* tab : Tabs())
    if (tab->Name() == "Twin") twins.push_back(tab);
  ASSERT_EQ(twins.size(), 2u);
  tool->ClickedListId(twins[1]->m_ListId);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b*"}));
  tool->AddItem("c");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b*", "c"}));
  // The first list must not have gained the "c" that went into the second, which it would if the
  // tool looked lists up by name.
  tool->ClickedListId(twins[0]->m_ListId);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a*"}));
  const std::string text = FileText();
  EXPECT_NE(text.find("<!-- mine -->"), std::string::npos);
  // The new entry follows the second list's own elements, the foreign one kept.
  const size_t b = text.find("data=\"b\""), note = text.find("<note"), c = text.find("data=\"c\"");
  ASSERT_NE(c, std::string::npos) << text;
  // The inner search starts at the first list's entry, so it looks for the second "Twin" and
  // passes over the first.
  EXPECT_LT(text.find("data=\"a\""), text.find("name=\"Twin\"", text.find("data=\"a\""))) << text;
  EXPECT_LT(b, note) << text;
  EXPECT_LT(note, c) << text;
}

TEST_F(ListsTest, ADamagedFileIsMovedAsideAndTheUserIsToldOnce) {
  // The text ends inside an attribute, so it cannot be parsed at all.
  PutFile("<lists><list name=\"Half");
  // Set up before Show, because the file is read and moved while the tool loads.
  host::ScopedLogCapture log;
  Show();
  EXPECT_TRUE(log.contains(host::LogLevel::Error, "moved aside as"));
  EXPECT_TRUE(Active("Notice"));
  EXPECT_NE(Shown("Notice").find("randomListsExternal.xml.corrupt-"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(Tabs()[0]->Name(), "Yes or no");
  // 250 frames of 0.02 make five seconds, by which time the notice must be gone.
  for (int i = 0; i < 250; ++i) frame(0.02f);
  EXPECT_FALSE(Active("Notice")) << "the notice goes after a while";
  Reopen();
  EXPECT_FALSE(Active("Notice")) << "told once";
  // After the move the user can make lists again, and they go into a new file under the usual
  // name.
  MakeList("Fresh", 1);
  EXPECT_EQ(UserListsInFile(), 1);
  // One file set aside in all: neither reopening the tool nor saving the new list made another.
  size_t asides = 0;
  for (const auto& e : std::filesystem::directory_iterator(dataDir.path()))
    asides += e.path().filename().string().starts_with("randomListsExternal.xml.corrupt-");
  EXPECT_EQ(asides, 1u);
}

TEST_F(ListsTest, RowsAreClampedToTheTwentyThereAre) {
  Show();
  // Ten times the height would give (13100 - 350) / 190, which is 67 rows, far more than the 20 in
  // the pool. The frame after it lets the new size take effect before the list is made.
  Part<CSprite>("Box").object().setLocalScale({1.0f, 10.0f, 1.0f});
  frame(0.02f);
  MakeList("Tall", 25);
  EXPECT_EQ(tool->m_MaxListItems, CRandomLists::kRowCount);
  EXPECT_EQ(Rows().size(), 20u);
  // More steps than there are entries: the selection stops at the last, "e24", with an offset of
  // 25 - 20 = 5.
  for (int i = 0; i < 30; ++i) tool->Next();
  EXPECT_EQ(Rows().back(), "e24*");
  // A row number counts from the top of the box, so row 3 at offset 5 is entry 8.
  tool->SelectRow(3);
  EXPECT_EQ(Rows()[3], "e8*");
  tool->SelectRow(25);
  EXPECT_EQ(Rows()[3], "e8*") << "a row past the box selects nothing";
}

}  // namespace
}  // namespace tools_test
