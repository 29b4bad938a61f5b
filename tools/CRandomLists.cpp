/*
 * Runs the lists tool: one tab per list in a swiped strip, a box of rows with the selected list's
 * entries, and a random pick from that list. The selection is a list id in m_CurrentListData plus
 * a row, m_SelectedId, and the first shown entry, m_ItemOffset; the sum of the last two is the
 * entry's index. Edits go to CRandomListStore first and the screen follows its answer. A change in
 * the store can move or drop lists, so operations keep the id and look the list up again
 * afterwards. Questions and typing hold the controls back until they end.
 */
#include "tools/CRandomLists.h"

#include <algorithm>
#include <cmath>

#include "core/CPoolManager.h"
#include "core/Util.h"
#include "data/CLocalization.h"
#include "host/files.h"
#include "host/input.h"
#include "host/keyboard.h"
#include "host/log.h"
#include "host/paths.h"
#include "host/resources.h"
#include "host/text.h"
#include "tools/NumberTool.h"
#include "widgets/WidgetSupport.h"

void CRandomLists::describe(host::TypeBuilder<CRandomLists>& t) {
  using L = CRandomLists;
  // m_State, FadeAppOff and CheckAndSaveSavedSettings come from CBaseApp.
  t.field("m_InternalListDataFile", &L::m_InternalListDataFile)
      .field("m_FadeComp", &L::m_FadeComp)
      .field("m_LargeTextLabel", &L::m_LargeTextLabel)
      .field("m_LongTextLabel", &L::m_LongTextLabel)
      .field("m_RenderArea", &L::m_RenderArea)
      .field("m_RandomListSwiperPrefab", &L::m_RandomListSwiperPrefab)
      .field("m_Swiper", &L::m_Swiper)
      .field("m_SwiperObjectParent", &L::m_SwiperObjectParent)
      .field("m_SwiperClickList", &L::m_SwiperClickList)
      .field("m_LockedClickList", &L::m_LockedClickList)
      .field("m_LockedOverlayObject", &L::m_LockedOverlayObject)
      .field("m_UnlockedOnlyObject", &L::m_UnlockedOnlyObject)
      .field("m_EditEditBox", &L::m_EditEditBox)
      .field("m_NewListEditBox", &L::m_NewListEditBox)
      .field("m_RenameEditBox", &L::m_RenameEditBox)
      .field("m_AddItemEditBox", &L::m_AddItemEditBox)
      .field("m_ListBoxTitle", &L::m_ListBoxTitle)
      .field("m_ItemCountLabel", &L::m_ItemCountLabel)
      .field("m_HistoryLabel", &L::m_HistoryLabel)
      .field("m_NoticeLabel", &L::m_NoticeLabel)
      .field("m_NoRepeatsCheckBox", &L::m_NoRepeatsCheckBox)
      .field("m_RowParent", &L::m_RowParent)
      .field("m_RowClickList", &L::m_RowClickList)
      .field("m_ControlsClickList", &L::m_ControlsClickList)
      .field("m_ConfirmPanel", &L::m_ConfirmPanel)
      .field("m_ConfirmLabel", &L::m_ConfirmLabel)
      .field("m_TypingPanel", &L::m_TypingPanel)
      .field("m_TypingPrompt", &L::m_TypingPrompt)
      .field("m_TypingText", &L::m_TypingText)
      .field("m_OnChooseMessages", &L::m_OnChooseMessages)
      .field("m_TitleWidth", &L::m_TitleWidth)
      .field("m_LineWidth", &L::m_LineWidth)
      .field("m_TypingWidth", &L::m_TypingWidth)
      .field("m_MaxListItems", &L::m_MaxListItems)
      .field("m_ListItems", &L::m_ListItems)
      .field("m_CurrentListData", &L::m_CurrentListData)
      .field("m_PrefabOffset", &L::m_PrefabOffset)
      .field("m_SelectedId", &L::m_SelectedId)
      .field("m_ItemOffset", &L::m_ItemOffset)
      .op("ClickedList", &L::ClickedList)
      .op("CreateNewList", &L::CreateNewList)
      .op("ChangeListTitle", &L::ChangeListTitle)
      .op("DeleteSelectedList", &L::DeleteSelectedList)
      .op("AddItem", &L::AddItem)
      .op("EditListItemText", &L::EditListItemText)
      .op("EditItem", &L::EditItem)
      .op("DeleteItem", &L::DeleteItem)
      .op("Next", &L::Next)
      .op("Previous", &L::Previous)
      .op("ChooseItem", &L::ChooseItem)
      .op("StartNewList", &L::StartNewList)
      .op("StartRename", &L::StartRename)
      .op("StartAddItem", &L::StartAddItem)
      .op("AskDeleteList", &L::AskDeleteList)
      .op("AskDeleteItem", &L::AskDeleteItem)
      .op("AskRename", &L::AskRename)
      .op("ConfirmYes", &L::ConfirmYes)
      .op("ConfirmNo", &L::ConfirmNo)
      .op("TypingDone", &L::TypingDone)
      .op("TypingCancel", &L::TypingCancel);
}

namespace {

// A reference that is none is skipped, so a scene may leave out any panel or overlay handled here.
void Activate(const host::ObjectRef& _object, bool _active) {
  if (host::SceneObject* o = _object.get()) o->setActive(_active);
}

void EnableList(const host::Ref<CGenericClickList>& _list, bool _enable) {
  if (CGenericClickList* list = _list.get()) list->Enable(_enable ? "1" : "0");
}

}  // namespace

// ---- small helpers ----------------------------------------------------------

void CRandomLists::SetLabel(const host::Ref<CBaseBitmapFont>& _label, const std::string& _text, bool _untranslated) {
  CBaseBitmapFont* label = _label.get();
  if (!label) return;
  // For text that must not be looked up as a localisation key, such as a list name. The typing
  // prompts are keys and pass false.
  if (_untranslated) label->ShowUntranslated(_text);
  else label->SetText(_text);
}

// Looks the list up by id at each call, so a list that is gone gives null instead of a stale
// pointer. The store's ids start at 1, which leaves 0 free to mean no selection.
const CListData* CRandomLists::CurrentList() const {
  return m_Store.p && m_CurrentListData != 0 ? m_Store.p->find(m_CurrentListData) : nullptr;
}

// A missing check box means that repeats are allowed.
bool CRandomLists::NoRepeats() const {
  const CCheckBox* box = m_NoRepeatsCheckBox.get();
  return box && box->Checked();
}

// Takes a key or finished text. A new notice replaces the one on show and gets the full time
// again; OnAppFixedStep hides it when the time is up.
void CRandomLists::Notice(const std::string& _keyOrText) {
  CBaseBitmapFont* label = m_NoticeLabel.get();
  if (!label) return;
  label->object().setActive(true);
  label->ShowUntranslated(CBaseBitmapFont::Localise(_keyOrText));
  m_NoticeTimer = kNoticeSeconds;
}

// Turns a store answer other than success into what the user sees. Callers return straight after
// it, so their own screen update happens only for Done.
void CRandomLists::ReportResult(CRandomListStore::Result _result) {
  using R = CRandomListStore::Result;
  switch (_result) {
    case R::Done:
    case R::NoList:
    case R::Locked: return;  // nothing to tell: locked and missing lists are ignored quietly
    case R::NameInUse: Notice("@lists_name_in_use"); return;
    case R::EmptyText: Notice("@lists_empty_text"); return;
    case R::Full: Notice("@lists_full"); return;
    case R::NoEntry:
      widgets::LogProblem(
          *this, "[ No Entry ] the selected entry has no element of its own in the lists file; nothing changed");
      return;
    case R::WriteFailed: {
      Notice("@lists_write_failed");
      // Memory was read back from the file: the strip and the box follow it.
      const int32_t current = m_CurrentListData;
      BuildStrip();
      // User lists read back after a failed write have new ids, so a selected built-in list is
      // found again here, while for a user list the box is emptied.
      const CListData* list = m_Store.p->find(current);
      if (list) SelectList(list, false);
      else ShowNoList();
      return;
    }
  }
}

// ---- loading ------------------------------------------------------------------

void CRandomLists::OnAppShown() {
  // Puts the screen into the state of no selected list: blank title, count 0, editing locked, no
  // panel open.
  m_CurrentListData = 0;
  m_SelectedId = 0;
  m_ItemOffset = 0;
  SetLabel(m_ListBoxTitle, " ");
  SetLabel(m_ItemCountLabel, "0");
  Activate(m_LockedOverlayObject, true);
  Activate(m_UnlockedOnlyObject, false);
  EnableList(m_LockedClickList, false);
  Activate(m_ConfirmPanel, false);
  Activate(m_TypingPanel, false);
  // A question or a typing panel may have switched the controls off before, so they are switched
  // on again here.
  EnableList(m_ControlsClickList, true);
  if (CBaseBitmapFont* notice = m_NoticeLabel.get()) notice->object().setActive(false);
  m_Pending = _Pending::None;
  m_TypingBox = nullptr;
}

// Starts with no picks and no history. The rows are fetched but stay hidden until a list is
// selected.
void CRandomLists::OnSettingsLoaded() {
  m_History.clear();
  m_LastPick.clear();
  SetLabel(m_HistoryLabel, " ");
  ShowPick(" ");
  LoadLists();
  BuildRows();
}

// Makes a new store each time, so the lists shown are those on disk now. Trouble with the built-in
// lists does not keep the user's lists from loading.
void CRandomLists::LoadLists() {
  const std::filesystem::path file = host::dataDir() / CRandomListStore::kFileName;
  // What a write cut short by the end of an earlier run left beside the file.
  host::removeStaleTemporaries(file);
  m_Store.p = std::make_unique<CRandomListStore>(file);
  // The built-in lists of the current language, English when it has none;
  // an empty m_InternalListDataFile offers no built-in lists.
  std::optional<std::string> text = std::string("<lists/>");
  std::string path = m_InternalListDataFile;
  if (!path.empty()) {
    std::string language;
    if (const CLocalization* localization = CLocalization::Instance()) language = localization->GetCurrentLanguage();
    // The language's own resource is used only when it exists; otherwise the path stays
    // m_InternalListDataFile.
    if (const std::string own = CRandomListStore::BuiltInListsPath(language); host::resolveResource(own)) path = own;
    std::string error;
    text = host::readResourceText(path, &error);
    if (!text) {
      widgets::LogProblem(*this, "[ Missing Built-in Lists ] " + error);
      // An empty container stands in for the unreadable text, so Load still has something to parse
      // and goes on to the user file.
      text = std::string("<lists/>");
    }
  }
  m_Store.p->Load(*text, path.empty() ? std::string_view("no built-in lists") : std::string_view(path));
  // The new store numbers its lists from 1 again, so an old id and count could now fit another
  // list. Without the reset, a round without repeats could carry on over the wrong list.
  m_Picker.Reset();
  BuildStrip();
  // Only the file name is shown, not the whole path.
  if (!m_Store.p->movedAside().empty())
    Notice(CBaseBitmapFont::Localise("@lists_damaged") + "\n" + m_Store.p->movedAside().filename().string());
}

// Fetches the pool's row objects by index and puts them under m_RowParent, each kRowSpacing below
// the one before. The old rows are hidden first, because rows no longer fetched would otherwise
// stay visible.
void CRandomLists::BuildRows() {
  for (const host::Ref<CListItemPrefab>& ref : m_ListItems)
    if (CListItemPrefab* row = ref.get()) row->Hide();
  m_ListItems.clear();
  CPoolManager* pool = CPoolManager::Instance();
  if (!pool) {
    widgets::LogProblem(*this, "[ Missing Pool ] no CPoolManager; the list box has no rows");
  }
  for (int32_t i = 0; pool && i < kRowCount; ++i) {
    CPoolItem* item = pool->GetAvailableItemUsingArrayId("listItem", i);
    host::SceneObject* object = item ? item->m_Object.get() : nullptr;
    CListItemPrefab* row = object ? object->getComponent<CListItemPrefab>() : nullptr;
    if (!row) {
      widgets::LogProblem(*this, "[ Missing Row ] pool group \"listItem\" has no row " + std::to_string(i) +
                                     " carrying a CListItemPrefab");
      // Stopping at the first missing row leaves no gap in m_ListItems, so a row's index there
      // equals its m_Row.
      break;
    }
    if (host::SceneObject* parent = m_RowParent.get()) object->setParent(parent, false);
    object->setLocalPosition({30.0f, -kRowSpacing * static_cast<float>(i), -10.0f});
    row->m_Owner = this;
    row->m_Row = i;
    row->Selected(false);
    row->AddToFadeComp(m_FadeComp.get());
    row->Hide();
    if (CGenericClickList* clicks = m_RowClickList.get()) clicks->Add(object);
    m_ListItems.emplace_back(row);
  }
  // Comes after the loop, since the result is limited by the number of rows in m_ListItems.
  CalculateMaxListItems();
}

// Counts the whole rows that fit the render area: a height of kRowPadding plus 4.7 row spacings
// gives 4. A height below the padding gives a negative number, which the clamp turns into 0.
void CRandomLists::CalculateMaxListItems() {
  host::Vec3 min{0.0f}, max{0.0f};
  const CSprite* area = m_RenderArea.get();
  if (!area || !area->GetWorldBounds(min, max)) {
    // With 0, RefreshRows hides all rows and Next, Previous and SelectRow do nothing.
    m_MaxListItems = 0;
    return;
  }
  const float height = max.y - min.y;
  const auto fit = static_cast<int32_t>(std::floor((height - kRowPadding) / kRowSpacing));
  // Never more rows than there are.
  m_MaxListItems = std::clamp(fit, 0, std::min<int32_t>(kRowCount, static_cast<int32_t>(m_ListItems.size())));
}

// ---- the strip ----------------------------------------------------------------

void CRandomLists::DestroyStrip() {
  // The click list lets go of the tabs before they are destroyed.
  if (CGenericClickList* clicks = m_SwiperClickList.get()) clicks->Clear();
  // Runs from the last child to the first, because taking a child out of its parent shifts the
  // indices of those after it.
  if (host::SceneObject* parent = m_SwiperObjectParent.get())
    for (size_t i = parent->childCount(); i > 0; --i)
      if (host::SceneObject* child = parent->child(i - 1)) {
        // Out of the strip at once: the destruction itself waits for the end of the step.
        child->setActive(false);
        child->setParent(nullptr, false);
        world().destroy(*child);
      }
  m_PrefabOffset = 0.0f;
  m_StripBuilt = false;
}

// Tabs follow the store's order, built-in lists first. The highlight comes last, when all the new
// tabs exist.
void CRandomLists::BuildStrip() {
  DestroyStrip();
  if (m_Store.p)
    for (const CListData& list : m_Store.p->lists()) AddListToStrip(list);
  m_StripBuilt = true;
  HighlightTab();
}

// Adds one tab at the right end, at m_PrefabOffset, and widens the swiper's range to match.
// BuildStrip calls it for each list, CreateNewList only for the new one.
void CRandomLists::AddListToStrip(const CListData& _list) {
  host::SceneObject* templ = m_RandomListSwiperPrefab.get();
  host::SceneObject* parent = m_SwiperObjectParent.get();
  if (!templ || !parent) {
    widgets::LogProblem(*this, "[ Missing Strip Reference ] m_RandomListSwiperPrefab or m_SwiperObjectParent is none");
    return;
  }
  host::SceneObject& copy = world().instantiate(*templ, parent);
  CRandomListPrefab* entry = copy.getComponent<CRandomListPrefab>();
  if (!entry) {
    widgets::LogProblem(*this, "[ Missing Entry Component ] " + templ->path() + " has no CRandomListPrefab");
    // A copy without the entry component could not report a tap, so it is thrown away before
    // m_PrefabOffset moves and leaves no gap.
    world().destroy(copy);
    return;
  }
  entry->m_RandomListComp = this;
  entry->m_ListId = _list.m_Id;
  if (CGenericClickList* clicks = m_SwiperClickList.get()) clicks->Add(&copy);
  copy.setParent(parent, false);
  copy.setLocalPosition({m_PrefabOffset, 0.0f, -5.0f});
  copy.setActive(true);
  // Once active, so the name is laid out with its font and can be measured.
  entry->SetData(_list.m_Name, _list.m_Locked);
  m_PrefabOffset += CRandomListPrefab::kWidth;
  if (CSwiper* swiper = m_Swiper.get()) {
    // Two tabs fit the view; with fewer lists than that the strip cannot move.
    swiper->m_MinPosition = {std::min(0.0f, kStripView - m_PrefabOffset), 0.0f, 0.0f};
    // A strip that became shorter could otherwise stay scrolled past its end. During a rebuild the
    // limit starts again from the first tab, so a scrolled strip is pulled back.
    if (swiper->m_CurrentPosition.x < swiper->m_MinPosition.x) swiper->SetOffsetPosition(swiper->m_MinPosition);
  }
}

// Sets the colour of each tab, which also clears the old highlight. Tabs are matched by id, so of
// two lists with the same name only the selected one stands out.
void CRandomLists::HighlightTab() {
  host::SceneObject* parent = m_SwiperObjectParent.get();
  if (!parent) return;
  for (size_t i = 0; i < parent->childCount(); ++i)
    if (host::SceneObject* child = parent->child(i))
      if (CRandomListPrefab* entry = child->getComponent<CRandomListPrefab>())
        entry->SetSelected(m_CurrentListData != 0 && entry->m_ListId == m_CurrentListData);
}

// ---- selecting ----------------------------------------------------------------

void CRandomLists::ClickedList(std::string _name) {
  CalculateMaxListItems();
  // A touch that moved at least kSwipeDistance sideways was scrolling the strip, in either
  // direction, and selects nothing.
  if (const CSwiper* swiper = m_Swiper.get(); swiper && std::fabs(swiper->m_DragInfo.m_Distance.x) >= kSwipeDistance)
    return;
  // Of several lists with this name the first is taken; ClickedListId can reach the others.
  SelectList(m_Store.p ? m_Store.p->findByName(_name) : nullptr, false);
}

// The way in for the tabs: the id tells lists of the same name apart.
void CRandomLists::ClickedListId(int32_t _id) {
  CalculateMaxListItems();
  if (const CSwiper* swiper = m_Swiper.get(); swiper && std::fabs(swiper->m_DragInfo.m_Distance.x) >= kSwipeDistance)
    return;
  SelectList(m_Store.p ? m_Store.p->find(_id) : nullptr, false);
}

// Shows a list from its first entry with that entry selected. It also serves as the refresh after
// an entry is added or deleted, which is why those operations return to the top.
void CRandomLists::SelectList(const CListData* _list, bool _guardSwipe) {
  (void)_guardSwipe;
  CalculateMaxListItems();
  // Without a list only the selection and the highlight go; title, rows and pick stay as they are.
  // ShowNoList is what empties the box.
  if (!_list) {
    m_CurrentListData = 0;
    HighlightTab();
    return;
  }
  // Selecting the same list again, as after adding an entry, keeps the history of picks.
  if (_list->m_Id != m_CurrentListData) {
    m_History.clear();
    SetLabel(m_HistoryLabel, " ");
  }
  // Set before the calls below, because RefreshRows, ShowCount and HighlightTab read the selection
  // from this field.
  m_CurrentListData = _list->m_Id;
  m_SelectedId = 0;
  m_ItemOffset = 0;
  CListItemPrefab::ShowOnOneLine(m_ListBoxTitle.get(), CListItemPrefab::ShownText(_list->m_Name, kTitleCharacters),
                                 m_TitleWidth);
  RefreshRows();
  ShowPick(" ");
  m_LastPick.clear();
  ShowCount();
  // Marked only after RefreshRows, which takes the mark off all rows. An empty list has no row to
  // mark.
  if (!m_ListItems.empty() && !_list->m_ListItems.empty())
    if (CListItemPrefab* row = m_ListItems[0].get()) row->Selected(true);
  ShowLockState(_list->m_Locked);
  HighlightTab();
}

void CRandomLists::ShowNoList() {
  m_CurrentListData = 0;
  m_SelectedId = 0;
  m_ItemOffset = 0;
  SetLabel(m_ListBoxTitle, " ");
  // No list counts as locked, so the controls that change entries are off.
  ShowLockState(true);
  for (const host::Ref<CListItemPrefab>& ref : m_ListItems)
    if (CListItemPrefab* row = ref.get()) {
      row->Selected(false);
      row->Hide();
    }
  SetLabel(m_ItemCountLabel, "0");
  ShowPick(" ");
  m_LastPick.clear();
  m_History.clear();
  SetLabel(m_HistoryLabel, " ");
  HighlightTab();
}

void CRandomLists::ShowLockState(bool _locked) {
  Activate(m_LockedOverlayObject, _locked);
  Activate(m_UnlockedOnlyObject, !_locked);
  EnableList(m_LockedClickList, !_locked);
}

void CRandomLists::ShowCount() {
  const CListData* list = CurrentList();
  SetLabel(m_ItemCountLabel, std::to_string(list ? list->m_ListItems.size() : 0));
}

// Row i shows entry m_ItemOffset + i: with an offset of 3, row 2 shows entry 5. Rows past the last
// entry or past m_MaxListItems are hidden. No row is marked afterwards; the caller does that.
void CRandomLists::RefreshRows() {
  const CListData* list = CurrentList();
  const size_t count = list ? list->m_ListItems.size() : 0;
  for (size_t i = 0; i < m_ListItems.size(); ++i) {
    CListItemPrefab* row = m_ListItems[i].get();
    if (!row) continue;
    row->Selected(false);
    const size_t entry = static_cast<size_t>(m_ItemOffset) + i;
    if (static_cast<int32_t>(i) < m_MaxListItems && entry < count) {
      row->SetText(list->m_ListItems[entry]);
      row->Show();
    } else {
      row->Hide();
    }
  }
}

// Changes texts only and hides nothing. That is enough for Next and Previous, which scroll by one
// entry and never past the end, so the same rows stay filled.
void CRandomLists::RefreshRowTexts() {
  const CListData* list = CurrentList();
  if (!list) return;
  for (int32_t i = 0; i < m_MaxListItems && i < static_cast<int32_t>(m_ListItems.size()); ++i) {
    const auto entry = static_cast<size_t>(m_ItemOffset + i);
    if (entry < list->m_ListItems.size())
      if (CListItemPrefab* row = m_ListItems[static_cast<size_t>(i)].get()) row->SetText(list->m_ListItems[entry]);
  }
}

void CRandomLists::DeselectAllRows() {
  for (const host::Ref<CListItemPrefab>& ref : m_ListItems)
    if (CListItemPrefab* row = ref.get()) row->Selected(false);
}

// Moves the mark down, and scrolls once it is on the last row. With 5 rows and 8 entries, row 4 at
// offset 0 stays row 4 but the offset becomes 1, selecting entry 5; at offset 3 entry 7 is the
// last and nothing moves.
void CRandomLists::Next() {
  const CListData* list = CurrentList();
  if (!list || m_MaxListItems <= 0) return;
  const auto count = static_cast<int32_t>(list->m_ListItems.size());
  DeselectAllRows();
  m_SelectedId += 1;
  if (m_SelectedId >= m_MaxListItems) {
    m_SelectedId = m_MaxListItems - 1;
    if (m_ItemOffset + m_MaxListItems - 1 < count - 1) m_ItemOffset += 1;
  }
  // With fewer entries than rows the mark stops at the last entry: with 3 entries, row 2 stays row
  // 2. For an empty list the result is 0.
  m_SelectedId = std::max(0, std::min(m_SelectedId, count - 1));
  RefreshRowTexts();
  if (count > 0)
    if (CListItemPrefab* row = m_ListItems[static_cast<size_t>(m_SelectedId)].get()) row->Selected(true);
}

// The mirror of Next: at row 0 the offset goes down by one until it is 0, and then the selection
// stays on entry 0.
void CRandomLists::Previous() {
  const CListData* list = CurrentList();
  if (!list || m_MaxListItems <= 0) return;
  DeselectAllRows();
  m_SelectedId -= 1;
  if (m_SelectedId < 0) {
    m_SelectedId = 0;
    if (m_ItemOffset > 0) m_ItemOffset -= 1;
  }
  RefreshRowTexts();
  if (!list->m_ListItems.empty())
    if (CListItemPrefab* row = m_ListItems[static_cast<size_t>(m_SelectedId)].get()) row->Selected(true);
}

// All tests come before the old mark is taken off, so a row that is out of range or has no entry
// leaves the selection alone.
void CRandomLists::SelectRow(int32_t _row) {
  const CListData* list = CurrentList();
  if (!list || _row < 0 || _row >= m_MaxListItems) return;
  if (static_cast<size_t>(m_ItemOffset + _row) >= list->m_ListItems.size()) return;
  DeselectAllRows();
  m_SelectedId = _row;
  if (CListItemPrefab* row = m_ListItems[static_cast<size_t>(_row)].get()) row->Selected(true);
}

// ---- picking ----------------------------------------------------------------

void CRandomLists::ShowPick(const std::string& _text) {
  size_t chars = 0;
  // Counts characters, not bytes, by leaving out UTF-8 continuation bytes: "é" has two bytes and
  // counts once.
  for (char c : _text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // Without a long-text label every pick goes to the large one, so a long entry is still shown.
  const bool large = chars <= kLargeTextCharacters || !m_LongTextLabel;
  if (CBaseBitmapFont* label = m_LargeTextLabel.get()) {
    label->object().setActive(large);
    if (large) CListItemPrefab::ShowOnOneLine(label, _text, m_LineWidth);
  }
  if (CBaseBitmapFont* label = m_LongTextLabel.get()) {
    label->object().setActive(!large);
    if (!large) label->ShowUntranslated(_text);
  }
}

// Picks from the selected list, shows the pick and the earlier ones, speaks it if it is a number,
// then sends the messages. Nothing happens without a list or with an empty one.
void CRandomLists::ChooseItem() {
  const CListData* list = CurrentList();
  if (!list || list->m_ListItems.empty()) return;
  // SetNoRepeats starts a new round, so it is called only when the switch has changed. Calling it
  // at each pick would empty the round every time, and entries would repeat.
  if (m_Picker.noRepeats() != NoRepeats()) m_Picker.SetNoRepeats(NoRepeats());
  // The round belongs to this id and this number of entries: adding or deleting an entry starts a
  // new one, while editing a text does not.
  const std::optional<int32_t> index = m_Picker.Pick(list->m_Id, list->m_ListItems.size());
  if (!index) return;
  m_LastPick = list->m_ListItems[static_cast<size_t>(*index)];
  ShowPick(m_LastPick);
  m_History.push_front(m_LastPick);
  while (m_History.size() > kHistoryLength) m_History.pop_back();
  std::string history;
  // Starts at 1 because the newest pick, at the front, is already shown on its own. After the
  // picks A, B, C the line reads B, then A.
  for (size_t i = 1; i < m_History.size(); ++i) {
    if (i > 1) history += "  ·  ";
    history += CListItemPrefab::ShownText(m_History[i], 16);
  }
  CListItemPrefab::ShowOnOneLine(m_HistoryLabel.get(), history.empty() ? std::string(" ") : history, m_LineWidth);
  if (std::optional<int32_t> number = host::parseInt32(m_LastPick)) tools::SpeakNumber(*number);
  // Sent last, when m_LastPick, the labels and the history already hold the new pick.
  Util::ProcessMessages(m_OnChooseMessages, this);
}

// ---- lists ----------------------------------------------------------------

CListData* CRandomLists::MutableCurrent() { return const_cast<CListData*>(CurrentList()); }

void CRandomLists::CreateNewList(std::string _listName) {
  if (!m_Store.p) return;
  int32_t id = 0;
  // On NameInUse the id is that of the list holding the name, so one variable serves both
  // outcomes.
  const CRandomListStore::Result result = m_Store.p->CreateList(_listName, &id);
  if (result == CRandomListStore::Result::NameInUse) {
    // The name is taken: the list that has it is shown, and the user told.
    Notice("@lists_name_in_use");
    CalculateMaxListItems();
    SelectList(m_Store.p->find(id), false);
    return;
  }
  if (result != CRandomListStore::Result::Done) {
    ReportResult(result);
    return;
  }
  const CListData* list = m_Store.p->find(id);
  if (!list) return;
  AddListToStrip(*list);
  // The new tab comes into view.
  if (CSwiper* swiper = m_Swiper.get()) swiper->SetOffsetPosition(swiper->m_MinPosition);
  // Selected after its tab exists, so the highlight reaches the new tab.
  SelectList(list, false);
}

// Renames at once, without asking; AskRename is the way with a question.
void CRandomLists::ChangeListTitle(std::string _text) {
  const CListData* list = CurrentList();
  if (!list || list->m_Locked) return;
  const int32_t id = list->m_Id;
  const CRandomListStore::Result result = m_Store.p->RenameList(id, _text);
  if (result != CRandomListStore::Result::Done) {
    ReportResult(result);
    return;
  }
  // Looked up again by id, because the store has been changed since the pointer was taken.
  list = m_Store.p->find(id);
  CListItemPrefab::ShowOnOneLine(m_ListBoxTitle.get(), CListItemPrefab::ShownText(list->m_Name, kTitleCharacters),
                                 m_TitleWidth);
  // Only the tab with this id gets the new name, so the strip is not rebuilt and keeps its scroll
  // position.
  if (host::SceneObject* parent = m_SwiperObjectParent.get())
    for (size_t i = 0; i < parent->childCount(); ++i)
      if (host::SceneObject* child = parent->child(i))
        if (CRandomListPrefab* entry = child->getComponent<CRandomListPrefab>(); entry && entry->m_ListId == id)
          entry->SetData(list->m_Name, false);
}

void CRandomLists::DeleteSelectedList() {
  const CListData* list = CurrentList();
  if (!list || list->m_Locked) return;
  const CRandomListStore::Result result = m_Store.p->DeleteList(list->m_Id);
  if (result != CRandomListStore::Result::Done) {
    ReportResult(result);
    return;
  }
  // The selection is dropped before the rebuild, so no tab is highlighted. The whole strip is
  // built again because the tabs after the deleted one have to move up.
  ShowNoList();
  BuildStrip();
}

// ---- entries ----------------------------------------------------------------

void CRandomLists::AddItem(std::string _text) {
  const CListData* list = CurrentList();
  if (!list || list->m_Locked) return;
  const int32_t id = list->m_Id;
  const CRandomListStore::Result result = m_Store.p->AddItem(id, _text);
  if (result != CRandomListStore::Result::Done) {
    ReportResult(result);
    return;
  }
  // Fills the rows and the count again and goes back to the first entry.
  SelectList(m_Store.p->find(id), false);
}

void CRandomLists::EditListItemText() {
  const CListData* list = CurrentList();
  CEditBox* box = m_EditEditBox.get();
  if (!list || list->m_Locked || !box) return;
  // An empty list still has row 0 and offset 0, so this index can lie past the end; the next test
  // catches that.
  const auto k = static_cast<size_t>(m_SelectedId + m_ItemOffset);
  if (k >= list->m_ListItems.size()) return;
  StartEdit(box, list->m_ListItems[k]);
}

void CRandomLists::EditItem(std::string _text) {
  const CListData* list = CurrentList();
  if (!list || list->m_Locked) return;
  const int32_t id = list->m_Id;
  // Worked out when the text arrives, from the selection at that moment, not from the one at the
  // time the box was opened.
  const int32_t k = m_SelectedId + m_ItemOffset;
  const CRandomListStore::Result result = m_Store.p->EditItem(id, k, _text);
  if (result != CRandomListStore::Result::Done) {
    ReportResult(result);
    return;
  }
  list = m_Store.p->find(id);
  // Only the text of one entry has changed, so one row is written and the selection, the scrolling
  // and the count stay.
  if (m_SelectedId >= 0 && static_cast<size_t>(m_SelectedId) < m_ListItems.size())
    if (CListItemPrefab* row = m_ListItems[static_cast<size_t>(m_SelectedId)].get())
      row->SetText(list->m_ListItems[static_cast<size_t>(k)]);
}

void CRandomLists::DeleteItem() {
  const CListData* list = CurrentList();
  if (!list || list->m_Locked || list->m_ListItems.empty()) return;
  const int32_t id = list->m_Id;
  // The index is not tested here: the store answers NoEntry for one outside the list.
  const CRandomListStore::Result result = m_Store.p->DeleteItem(id, m_SelectedId + m_ItemOffset);
  if (result != CRandomListStore::Result::Done) {
    ReportResult(result);
    return;
  }
  SelectList(m_Store.p->find(id), false);
}

// ---- keyboard, confirmation -------------------------------------------------------

void CRandomLists::StartEdit(CEditBox* _box, const std::string& _text) {
  if (!_box) return;
  // Without a label the box opens its keyboard on its own text.
  _box->m_TextSettings.m_Text = _text;
  _box->Edit();
}

// The empty text clears whatever the box held from its last use.
void CRandomLists::StartNewList() { StartEdit(m_NewListEditBox.get(), ""); }

void CRandomLists::StartRename() {
  const CListData* list = CurrentList();
  if (!list || list->m_Locked) return;
  // The box gets the whole name, while the title may show it shortened; otherwise an edit would
  // save the short form.
  StartEdit(m_RenameEditBox.get(), list->m_Name);
}

void CRandomLists::StartAddItem() {
  const CListData* list = CurrentList();
  if (!list || list->m_Locked) return;
  StartEdit(m_AddItemEditBox.get(), "");
}

// Keeps one action waiting and switches the controls off until HideConfirm, so the selection the
// question is about is not changed through them.
void CRandomLists::ShowConfirm(_Pending _action, const std::string& _question) {
  m_Pending = _action;
  SetLabel(m_ConfirmLabel, _question);
  Activate(m_ConfirmPanel, true);
  EnableList(m_ControlsClickList, false);
}

void CRandomLists::HideConfirm() {
  m_Pending = _Pending::None;
  m_PendingText.clear();
  Activate(m_ConfirmPanel, false);
  EnableList(m_ControlsClickList, true);
}

void CRandomLists::AskDeleteList() {
  const CListData* list = CurrentList();
  if (!list || list->m_Locked) return;
  ShowConfirm(_Pending::DeleteList, CBaseBitmapFont::Localise("@lists_confirm_delete_list") + "\n" +
                                        CListItemPrefab::ShownText(list->m_Name));
}

// Names the selected entry in the question. The action itself works out the index again when
// ConfirmYes runs it.
void CRandomLists::AskDeleteItem() {
  const CListData* list = CurrentList();
  if (!list || list->m_Locked) return;
  const auto k = static_cast<size_t>(m_SelectedId + m_ItemOffset);
  if (k >= list->m_ListItems.size()) return;
  ShowConfirm(_Pending::DeleteItem, CBaseBitmapFont::Localise("@lists_confirm_delete_item") + "\n" +
                                        CListItemPrefab::ShownText(list->m_ListItems[k]));
}

void CRandomLists::AskRename(std::string _text) {
  const CListData* list = CurrentList();
  if (!list || list->m_Locked) return;
  // Cleaned as the store will clean it, so the tests below and the question use the name that
  // would really be stored.
  const std::string name = CRandomListStore::CleanText(_text, CRandomListStore::kMaxNameLength);
  // Nothing would change, so no question is asked and no notice is shown.
  if (name.empty() || name == list->m_Name) return;
  // Tested here so that the user is not asked about a rename the store would refuse; RenameList
  // tests it again.
  if (m_Store.p->findByName(name)) {
    Notice("@lists_name_in_use");
    return;
  }
  ShowConfirm(_Pending::Rename,
              CBaseBitmapFont::Localise("@lists_confirm_rename") + "\n" + CListItemPrefab::ShownText(name));
  m_PendingText = name;
}

void CRandomLists::ConfirmYes() {
  // Action and text are copied first, because HideConfirm clears both.
  const _Pending action = m_Pending;
  const std::string text = m_PendingText;
  HideConfirm();
  switch (action) {
    case _Pending::None: return;
    case _Pending::Rename: ChangeListTitle(text); return;
    case _Pending::DeleteList: DeleteSelectedList(); return;
    case _Pending::DeleteItem: DeleteItem(); return;
  }
}

void CRandomLists::ConfirmNo() { HideConfirm(); }

// Shared by the typing operations and the panel; null means that none of this tool's four boxes
// has the focus.
CEditBox* CRandomLists::FocusedEditBox() const {
  for (const host::Ref<CEditBox>* ref : {&m_NewListEditBox, &m_RenameEditBox, &m_AddItemEditBox, &m_EditEditBox})
    if (CEditBox* box = ref->get(); box && box->m_IsFocus) return box;
  return nullptr;
}

void CRandomLists::TypingDone() {
  // The keyboard is shared by the whole program, so it is told to submit only while one of this
  // tool's boxes is using it.
  if (FocusedEditBox()) host::Keyboard::shared().submit();
}

void CRandomLists::TypingCancel() {
  if (FocusedEditBox()) host::Keyboard::shared().cancel();
}

// Follows the focus and the typed text at each update. The panel and the controls are touched only
// when the focused box changes, the text only when it differs from what is shown.
void CRandomLists::UpdateTypingPanel() {
  const CEditBox* box = FocusedEditBox();
  if (box != m_TypingBox) {
    m_TypingBox = box;
    Activate(m_TypingPanel, box != nullptr);
    // Typing may have ended in a question, as AskRename does, and then the controls have to stay
    // off.
    EnableList(m_ControlsClickList, box == nullptr && m_Pending == _Pending::None);
    if (box) {
      const char* prompt = box == m_NewListEditBox.get()   ? "@lists_prompt_new"
                           : box == m_RenameEditBox.get()  ? "@lists_prompt_rename"
                           : box == m_AddItemEditBox.get() ? "@lists_prompt_add"
                                                           : "@lists_prompt_edit";
      SetLabel(m_TypingPrompt, prompt, false);
      m_TypingShown = "\x01";  // never a typed text: the first look always draws
    }
  }
  if (!box) return;
  const std::shared_ptr<host::KeyboardSession>& session = host::Keyboard::shared().current();
  // Without a session the shown text is compared with itself, so nothing is drawn again.
  const std::string& typed = session ? session->text() : m_TypingShown;
  if (typed == m_TypingShown) return;
  m_TypingShown = typed;
  // The end of the text, where the typing goes on.
  size_t start = 0, chars = 0;
  // Walks back from the end, counting only bytes that begin a character, so the cut never splits
  // one. A text 5 characters over kMaxShownCharacters loses its first 5 and gets the dots in
  // front; one of exactly that length is shown whole.
  for (size_t i = typed.size(); i > 0; --i)
    if ((static_cast<unsigned char>(typed[i - 1]) & 0xC0) != 0x80 && ++chars == CListItemPrefab::kMaxShownCharacters) {
      start = i - 1;
      break;
    }
  CListItemPrefab::ShowOnOneLine(m_TypingText.get(), (start > 0 ? "…" : "") + typed.substr(start) + "_", m_TypingWidth);
}

void CRandomLists::onUpdate() {
  if (!IsLoaded()) return;
  // Read before UpdateTypingPanel changes m_TypingBox. The Return key that ends typing would
  // otherwise also pick an entry in the same update.
  const bool typing = m_TypingBox != nullptr || host::Keyboard::shared().visible();
  UpdateTypingPanel();
  if (typing || m_TypingBox || m_Pending != _Pending::None) return;
  // The desktop keys: up and down move the selection, return picks.
  const host::Input& input = world().input();
  if (input.keyDown(host::Key::Down)) Next();
  if (input.keyDown(host::Key::Up)) Previous();
  if (input.keyDown(host::Key::Return)) ChooseItem();
}

void CRandomLists::OnAppFixedStep() {
  // At 0 or below no notice is running; the label is hidden once, in the step where the timer runs
  // out.
  if (m_NoticeTimer > 0.0f) {
    m_NoticeTimer -= world().time().fixedStep;
    if (m_NoticeTimer <= 0.0f)
      if (CBaseBitmapFont* notice = m_NoticeLabel.get()) notice->object().setActive(false);
  }
}

// ---- hiding, settings ---------------------------------------------------------

void CRandomLists::FadeAppOff() {
  // Ends typing that belongs to this tool before its selection is dropped.
  if (FocusedEditBox()) host::Keyboard::shared().cancel();
  HideConfirm();
  m_CurrentListData = 0;
  m_SelectedId = 0;
  CBaseApp::FadeAppOff();
  // The tabs are not kept while the tool is away; LoadLists builds them again from a new store.
  DestroyStrip();
}

void CRandomLists::OnAppHidden() {
  // The rows come from the pool, so they are hidden here and not destroyed like the tabs.
  for (const host::Ref<CListItemPrefab>& ref : m_ListItems)
    if (CListItemPrefab* row = ref.get()) row->Hide();
}

// The no-repeats switch is all that is stored; the selected list is not remembered.
std::string CRandomLists::BuildSettingsText() const { return NoRepeats() ? "1" : "0"; }

void CRandomLists::ApplySettingsText(const std::string& _settings) {
  // Only the first field counts. "1" turns the switch on, and so does any other number but 0.
  const std::vector<std::string> fields = host::split(_settings, ',');
  const std::string_view first = fields.empty() ? std::string_view() : host::trim(fields[0]);
  // The empty text is what a store from before the switch holds: off.
  const bool on = !first.empty() && host::toInt32(first) != 0;
  // Picker and check box are set to the same value, so the next ChooseItem sees no change between
  // them.
  m_Picker.SetNoRepeats(on);
  if (CCheckBox* box = m_NoRepeatsCheckBox.get()) box->SetToggle(on ? "1" : "0");
}
