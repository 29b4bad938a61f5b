#pragma once
// The lists tool: picks a random entry from a list of texts. Built-in lists
// (read-only, a padlock on their tab) come from the resource of the current
// language; the user's own lists live in "randomListsExternal.xml" in the
// data folder, kept by CRandomListStore (tools/CRandomListStore.h: whole,
// atomic writes; a damaged file is moved aside, never deleted).
//
// Screen: a strip of list tabs (CRandomListPrefab, copies of a template,
// 550 apart, scrolled by a swiper); the list box of up to twenty rows
// (CListItemPrefab, pool group "listItem"), of which m_MaxListItems fit in
// m_RenderArea: floor((height - 350) / 190), never more than twenty; the
// picked entry in a large label; a short history of the last picks.
//
// Selection. m_CurrentListData is the selected list's id (0: none); the
// selected entry is entry m_SelectedId + m_ItemOffset. Next and Previous move
// the selection, scrolling the rows when it reaches the bottom or top row.
// A tap on a tab after a horizontal drag of 30 units or more is a swipe of
// the strip and selects nothing. Tabs and lists are bound by id, so lists
// that share a name each act on their own.
//
// Editing (user lists only; the editing controls are in m_LockedClickList,
// disabled while no list or a built-in list is selected): new list, rename,
// delete list, add, edit and delete entry. Texts come from the on-screen
// keyboard through the tool's edit boxes; while one is open the typing panel
// shows what is being typed. A rename or a delete first asks on a small
// yes/no panel. Names already in use (built-in or user) are refused with a
// message, and so are a full list and an empty text; typed texts lose their
// control characters and are cut to 60 (names) or 200 (entries) characters.
//
// Picking: uniform over the entries, or with "no repeats" every entry once
// per round before any comes again. The pick shows in the large label (a
// long one in a smaller, wrapping label) and, when it is a whole number, is
// spoken. The stored setting is the no-repeats switch, "1" or "0" (an empty
// stored text reads as "0").

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "animation/CLegacyArrayFade.h"
#include "core/ComponentMessenger.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBaseApp.h"
#include "tools/CListItemPrefab.h"
#include "tools/CRandomListPrefab.h"
#include "tools/CRandomListStore.h"
#include "widgets/CCheckBox.h"
#include "widgets/CEditBox.h"
#include "widgets/CGenericClickList.h"
#include "widgets/CSwiper.h"

class CRandomLists : public CBaseApp {
  HOST_COMPONENT(CRandomLists, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CRandomLists>& t);

  using CListData = ::CListData;
  enum class _Pending : int32_t { None = 0, Rename = 1, DeleteList = 2, DeleteItem = 3 };

  static constexpr int32_t kRowCount = 20;
  static constexpr float kRowSpacing = 190.0f;
  static constexpr float kRowPadding = 350.0f;  // of the list box's height, not for rows
  static constexpr float kSwipeDistance = 30.0f;
  static constexpr float kStripView = 1100.0f;  // two tabs
  static constexpr size_t kHistoryLength = 5;
  static constexpr size_t kLargeTextCharacters = 18;  // longer picks use the wrapping label
  static constexpr float kNoticeSeconds = 4.0f;
  static constexpr size_t kTitleCharacters = 24;  // of a list's name above the box; tabs show 20

  // ---- settings (run-time state marked); m_State is CBaseApp's ----
  std::string m_InternalListDataFile = "data/lists/English.xml";  // the built-in lists when the language has none
  host::Ref<CLegacyArrayFade> m_FadeComp;
  host::Ref<CBaseBitmapFont> m_LargeTextLabel;
  host::Ref<CBaseBitmapFont> m_LongTextLabel;  // picks longer than kLargeTextCharacters
  host::Ref<CSprite> m_RenderArea;
  host::ObjectRef m_RandomListSwiperPrefab;
  host::Ref<CSwiper> m_Swiper;
  host::ObjectRef m_SwiperObjectParent;
  host::Ref<CGenericClickList> m_SwiperClickList;
  host::Ref<CGenericClickList> m_LockedClickList;
  host::ObjectRef m_LockedOverlayObject;
  host::ObjectRef m_UnlockedOnlyObject;  // rename and delete of the list: shown only for a user list
  host::Ref<CEditBox> m_EditEditBox;
  host::Ref<CEditBox> m_NewListEditBox;
  host::Ref<CEditBox> m_RenameEditBox;
  host::Ref<CEditBox> m_AddItemEditBox;
  host::Ref<CBaseBitmapFont> m_ListBoxTitle;
  host::Ref<CBaseBitmapFont> m_ItemCountLabel;
  host::Ref<CBaseBitmapFont> m_HistoryLabel;
  host::Ref<CBaseBitmapFont> m_NoticeLabel;
  host::Ref<CCheckBox> m_NoRepeatsCheckBox;
  host::ObjectRef m_RowParent;                       // the rows' parent
  host::Ref<CGenericClickList> m_RowClickList;       // the rows' taps
  host::Ref<CGenericClickList> m_ControlsClickList;  // every control but the confirmation panel's
  host::ObjectRef m_ConfirmPanel;
  host::Ref<CBaseBitmapFont> m_ConfirmLabel;
  host::ObjectRef m_TypingPanel;
  host::Ref<CBaseBitmapFont> m_TypingPrompt;
  host::Ref<CBaseBitmapFont> m_TypingText;
  MessageList m_OnChooseMessages;                       // after a pick is shown
  float m_TitleWidth = 460.0f;                          // widths one-line labels are shrunk to: the list's name,
  float m_LineWidth = 1000.0f;                          // the pick and the history line,
  float m_TypingWidth = 780.0f;                         // the typed text
  int32_t m_MaxListItems = 0;                           // run-time
  std::vector<host::Ref<CListItemPrefab>> m_ListItems;  // run-time: the twenty rows
  int32_t m_CurrentListData = 0;                        // run-time: the selected list's id; 0 none
  float m_PrefabOffset = 0.0f;                          // run-time
  int32_t m_SelectedId = 0;                             // run-time
  int32_t m_ItemOffset = 0;                             // run-time

  // ---- operations ----
  // The first list of that name.
  void ClickedList(std::string _name);
  // A tab's tap: that very list, unless the strip was swiped.
  void ClickedListId(int32_t _id);
  void CreateNewList(std::string _listName);
  void ChangeListTitle(std::string _text);
  void DeleteSelectedList();
  void AddItem(std::string _text);
  void EditListItemText();
  void EditItem(std::string _text);
  void DeleteItem();
  void Next();
  void Previous();
  void ChooseItem();
  // A tap on row _row: that row's entry becomes the selected one.
  void SelectRow(int32_t _row);
  void FadeAppOff() override;

  // The keyboard for a new list's name, a new name of the selected list, or
  // a new entry (empty, or the current name for a rename).
  void StartNewList();
  void StartRename();
  void StartAddItem();
  // The confirmation panel: a delete or rename waits for Yes.
  void AskDeleteList();
  void AskDeleteItem();
  void AskRename(std::string _text);
  void ConfirmYes();
  void ConfirmNo();
  // The typing panel's buttons: the keyboard is done, or backed out of.
  void TypingDone();
  void TypingCancel();

  // ---- what tests and the scene dump read ----
  // Null before the tool first loads.
  const CRandomListStore* Store() const { return m_Store.p.get(); }
  const CListData* CurrentList() const;
  const std::deque<std::string>& History() const { return m_History; }
  const std::string& LastPick() const { return m_LastPick; }
  _Pending PendingAction() const { return m_Pending; }
  bool NoRepeats() const;
  // Recomputes m_MaxListItems from m_RenderArea.
  void CalculateMaxListItems();

  void onUpdate() override;

 protected:
  std::string BuildSettingsText() const override;
  void ApplySettingsText(const std::string& _settings) override;
  void OnAppShown() override;
  void OnSettingsLoaded() override;
  void OnAppFixedStep() override;
  void OnAppHidden() override;

 private:
  CListData* MutableCurrent();
  void LoadLists();
  void BuildRows();
  void BuildStrip();
  void AddListToStrip(const CListData& _list);
  void DestroyStrip();
  void SelectList(const CListData* _list, bool _guardSwipe);
  void ShowNoList();
  void ShowLockState(bool _locked);
  void RefreshRowTexts();
  void RefreshRows();
  void DeselectAllRows();
  void HighlightTab();
  void ShowCount();
  void ShowPick(const std::string& _text);
  void Notice(const std::string& _keyOrText);
  void ReportResult(CRandomListStore::Result _result);
  void ShowConfirm(_Pending _action, const std::string& _question);
  void HideConfirm();
  void UpdateTypingPanel();
  CEditBox* FocusedEditBox() const;
  void StartEdit(CEditBox* _box, const std::string& _text);
  void SetLabel(const host::Ref<CBaseBitmapFont>& _label, const std::string& _text, bool _untranslated = true);

  // The store is the tool's own: a copy of the component starts without one.
  struct StoreBox {
    std::unique_ptr<CRandomListStore> p;
    StoreBox() = default;
    StoreBox(const StoreBox&) {}
    StoreBox& operator=(const StoreBox&) {
      p.reset();
      return *this;
    }
  };
  StoreBox m_Store;
  CListPicker m_Picker;
  std::deque<std::string> m_History;
  std::string m_LastPick;
  _Pending m_Pending = _Pending::None;
  std::string m_PendingText;
  float m_NoticeTimer = 0.0f;
  bool m_StripBuilt = false;
  const CEditBox* m_TypingBox = nullptr;
  std::string m_TypingShown;
};
