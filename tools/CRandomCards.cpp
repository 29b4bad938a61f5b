/*
 * Deals cards from a shuffled deck onto the card group that fits the count, and keeps earlier
 * draws in a history strip. m_CardData holds the cards not yet dealt; it shrinks with each draw
 * and is rebuilt from the suit switches when it runs out. m_PreviousDrawnCardPrefab links one draw
 * to the next: DrawCards first copies that group into the strip, then reuses the groups for the
 * new cards. The slider and the switches are stored as one line of text, which BuildSettingsText
 * writes and ApplySettingsText reads.
 */
#include "tools/CRandomCards.h"

#include <optional>

#include "core/Util.h"
#include "host/text.h"
#include "tools/CDrawnCardsPrefab.h"
#include "tools/GroupCount.h"
#include "widgets/WidgetSupport.h"

void CRandomCards::describe(host::TypeBuilder<CRandomCards>& t) {
  using C = CRandomCards;
  // m_State, FadeAppOff and CheckAndSaveSavedSettings come from CBaseApp.
  t.field("m_DrawnCardsPrefab", &C::m_DrawnCardsPrefab)
      .field("m_SwipeObjectParent", &C::m_SwipeObjectParent)
      .field("m_Slider", &C::m_Slider)
      .field("m_ClubsCheckBox", &C::m_ClubsCheckBox)
      .field("m_SpadesCheckBox", &C::m_SpadesCheckBox)
      .field("m_HeartsCheckBox", &C::m_HeartsCheckBox)
      .field("m_DiamondsCheckBox", &C::m_DiamondsCheckBox)
      .field("m_CardTotalValueLabel", &C::m_CardTotalValueLabel)
      .field("m_Swiper", &C::m_Swiper)
      .field("m_CardGroups", &C::m_CardGroups)
      .field("m_CardData", &C::m_CardData)
      .field("m_PreviousDrawnCardPrefab", &C::m_PreviousDrawnCardPrefab)
      .field("m_PrefabOffset", &C::m_PrefabOffset)
      .field("m_CardsLeftLabel", &C::m_CardsLeftLabel)
      .field("m_DealHint", &C::m_DealHint)
      .field("m_NoSuitsHint", &C::m_NoSuitsHint)
      .op("DrawCards", &C::DrawCards)
      .op("BuildCardDeckAndClear", &C::BuildCardDeckAndClear)
      .op("ClearUICardObjects", &C::ClearUICardObjects);
}

// ---- the switches and the slider ----------------------------------------------

std::array<CCheckBox*, cards::kSuits> CRandomCards::CheckBoxes() const {
  // This order is also that of the stored switches and of kNames in ApplySettingsText. Changing it
  // in one place would give saved settings to the wrong suits.
  return {m_ClubsCheckBox.get(), m_SpadesCheckBox.get(), m_HeartsCheckBox.get(), m_DiamondsCheckBox.get()};
}

std::array<bool, cards::kSuits> CRandomCards::SuitsOn() const {
  std::array<bool, cards::kSuits> on{};
  const auto boxes = CheckBoxes();
  // A missing check box counts as a suit that is off.
  for (size_t s = 0; s < boxes.size(); ++s) on[s] = boxes[s] && boxes[s]->Checked();
  return on;
}

bool CRandomCards::AnySuitOn() const {
  for (bool on : SuitsOn())
    if (on) return true;
  return false;
}

int32_t CRandomCards::CardCount() const {
  // DrawCards uses this number less one as an index into m_CardGroups, so it has to lie between 1
  // and the number of groups.
  return tools::GroupCountFromSlider(m_Slider.get(), static_cast<int32_t>(m_CardGroups.size()));
}

// ---- the deck and the draw ----------------------------------------------------

void CRandomCards::BuildCardDeckAndClear() {
  // The previous draw is hidden but not forgotten: m_PreviousDrawnCardPrefab stays set, so the
  // next draw still moves it to the strip.
  m_CardData.clear();
  DisableAllGroups();
  m_CardData = cards::BuildDeck(SuitsOn());
  cards::Shuffle(m_CardData);
  ShowTotal(0);
  UpdateStatus();
}

void CRandomCards::DrawCards() {
  if (!AnySuitOn()) {
    // Ignored: nothing changes but the hint saying why.
    UpdateStatus();
    return;
  }
  // Everything a draw needs is checked before anything changes, so a broken
  // reference leaves the screen, the strip and the deck as they were.
  if (m_CardGroups.empty()) {
    widgets::LogProblem(*this, "[ No Card Groups ] m_CardGroups is empty; nothing to deal");
    return;
  }
  if (!m_Slider) {
    widgets::LogProblem(*this, "[ Missing Slider ] m_Slider is none; nothing to deal");
    return;
  }
  int32_t count = CardCount();
  // An empty deck is built before the deal, from the suits on now.
  size_t left = m_CardData.size();
  if (left == 0) {
    // Only counts what BuildDeck is expected to supply; the deck itself is built further down,
    // after the last check. A deck that still has cards is used as it is, whatever the switches
    // say now.
    for (bool on : SuitsOn()) left += on ? static_cast<size_t>(cards::kRanks) : 0;
  }
  // With 5 cards asked for and 3 left, count becomes 3 and the group at index 2 is used. At least
  // one suit is on here, so left is not 0.
  if (static_cast<size_t>(count) >= left) count = static_cast<int32_t>(left);
  CLargeCardGroup* group = m_CardGroups[static_cast<size_t>(count - 1)].get();
  if (!group) {
    widgets::LogProblem(
        *this, "[ Missing Card Group ] m_CardGroups[" + std::to_string(count - 1) + "] is none; nothing to deal");
    return;
  }

  // Has to come before UpdateUI: the new draw may use the same group, and its cards would then be
  // overwritten before the strip has copied them.
  BuildCardsUIBeforeNextDraw();
  // Hiding a group also ends a deal still running on it; UpdateUI shows the chosen group again.
  DisableAllGroups();
  if (m_CardData.empty()) {
    m_CardData = cards::BuildDeck(SuitsOn());
    cards::Shuffle(m_CardData);
  }
  // Runs for every draw, so the cards left over from earlier draws are mixed again too.
  cards::Shuffle(m_CardData);
  // Removes the dealt cards from m_CardData and sets m_TotalValue, so the total and the count of
  // cards left are shown only after it.
  group->UpdateUI(count, m_CardData);
  m_PreviousDrawnCardPrefab = group;
  ShowTotal(group->m_TotalValue);
  UpdateStatus();
}

void CRandomCards::DisableAllGroups() {
  for (const host::Ref<CLargeCardGroup>& ref : m_CardGroups)
    if (CLargeCardGroup* group = ref.get()) group->object().setActive(false);
}

void CRandomCards::ShowTotal(int32_t _total) {
  if (CBaseBitmapFont* label = m_CardTotalValueLabel.get()) label->SetText(std::to_string(_total));
  else widgets::LogProblem(*this, "[ Missing Label ] m_CardTotalValueLabel is none");
}

void CRandomCards::UpdateStatus() {
  if (CBaseBitmapFont* label = m_CardsLeftLabel.get()) {
    const std::string left = std::to_string(m_CardData.size());
    // An unchanged count is not written again.
    if (label->m_Settings.m_UnmodifiedText != left) label->SetText(left);
  }
  const bool anyOn = AnySuitOn();
  if (host::SceneObject* hint = m_NoSuitsHint.get()) hint->setActive(!anyOn);
  if (host::SceneObject* hint = m_DealHint.get()) {
    bool shown = false;
    for (const host::Ref<CLargeCardGroup>& ref : m_CardGroups)
      if (const CLargeCardGroup* group = ref.get(); group && group->object().activeSelf()) shown = true;
    // The hint to deal needs a suit that is on and no group on screen; with every suit off, the
    // other hint takes its place.
    hint->setActive(anyOn && !shown);
  }
}

// ---- the history strip --------------------------------------------------------

void CRandomCards::BuildCardsUIBeforeNextDraw() {
  // None before the first draw and after the strip is cleared, so there is nothing to move.
  const CLargeCardGroup* previous = m_PreviousDrawnCardPrefab.get();
  if (!previous) return;
  CDrawnCardsPrefab* entry = history_strip::CopyEntry<CDrawnCardsPrefab>(*this, m_DrawnCardsPrefab, m_SwipeObjectParent,
                                                                         CDrawnCardsPrefab::kWords);
  if (!entry) return;
  // m_PrefabOffset is the running position in the strip: each entry is placed with it and returns
  // the value for the next one.
  m_PrefabOffset = entry->AddToUI(*previous, m_PrefabOffset, m_SwipeObjectParent.get());
  history_strip::ScrollToEntry(*this, entry->object(), entry->m_Size, m_Swiper.get());
}

void CRandomCards::ClearUICardObjects() {
  history_strip::Clear(*this, m_SwipeObjectParent.get(), m_Swiper.get());
  // Forgotten along with the strip; otherwise the next draw would bring a draw from before the
  // clearing back as its first entry.
  m_PreviousDrawnCardPrefab = host::Ref<CLargeCardGroup>();
  m_PrefabOffset = 0.0f;
}

// ---- showing and hiding -------------------------------------------------------

void CRandomCards::OnAppShown() {
  // The deck is left as it is: cards dealt before the tool was hidden stay dealt.
  m_PreviousDrawnCardPrefab = host::Ref<CLargeCardGroup>();
  m_PrefabOffset = 0.0f;
  ClearUICardObjects();
  ShowTotal(0);
  UpdateStatus();
}

void CRandomCards::OnSettingsLoaded() {
  // As in the dice tool: a swiper that starts with the tool zeroes the
  // offset the clearing set, so the empty strip is placed again here.
  if (m_PrefabOffset == 0.0f) history_strip::PlaceAtStart(*this, m_SwipeObjectParent.get(), m_Swiper.get(), false);
  // The first showing has no deck yet: build it now, so the count of cards
  // left reads as a full deck before the first draw.
  if (m_CardData.empty()) {
    // Done here and not in OnAppShown, so that the switches have their stored values when the deck
    // is built from them.
    m_CardData = cards::BuildDeck(SuitsOn());
    cards::Shuffle(m_CardData);
  }
  UpdateStatus();
}

void CRandomCards::FadeAppOff() {
  CBaseApp::FadeAppOff();
  Util::ProcessMessages(m_OnHideMessages, static_cast<host::Component*>(nullptr));
  // Only the groups and the strip are cleared. m_CardData is left alone, so the next showing goes
  // on with the cards that remain.
  DisableAllGroups();
  ClearUICardObjects();
}

// ---- the stored settings ------------------------------------------------------

std::string CRandomCards::BuildSettingsText() const {
  const CSlider* slider = m_Slider.get();
  // A slider at 3 with all suits but spades on gives "3,1,0,1,1". Without a slider the count is
  // written as 1.
  std::string text = slider ? host::formatShortest(slider->Value()) : std::string("1");
  for (bool on : SuitsOn()) text += on ? ",1" : ",0";
  return text;
}

void CRandomCards::ApplySettingsText(const std::string& _settings) {
  static constexpr std::array<const char*, cards::kSuits> kNames{"clubs", "spades", "hearts", "diamonds"};
  const std::vector<std::string> fields = host::split(_settings, ',');
  const auto field = [&](size_t _i) -> std::optional<std::string> {
    // A text with too few fields yields nothing for the missing ones, and each is then handled
    // like an unreadable field.
    if (_i >= fields.size()) return std::nullopt;
    return std::string(host::trim(fields[_i]));
  };
  bool rewrite = false;
  const auto fallBack = [&](const std::string& _what) {
    widgets::LogProblem(*this, "[ Bad Stored Settings ] key \"" + m_SavedSettingVar + "\" holds \"" + _settings +
                                   "\": " + _what + "; keeping the control's value");
    rewrite = true;
  };

  // Every field is read before any control is set.
  std::optional<float> count;
  if (const std::optional<std::string> text = field(0)) {
    try {
      // A failed conversion leaves count empty, which is reported below just like a missing field.
      count = host::toFloat(*text);
    } catch (const std::exception&) {
    }
  }
  if (!count) fallBack("the card count is no number");
  std::array<std::optional<bool>, cards::kSuits> suits{};
  for (size_t s = 0; s < suits.size(); ++s) {
    const std::optional<std::string> text = field(s + 1);
    // Only an exact 1 or 0 is accepted. For "3,1,x,1" the count, clubs and hearts are taken, while
    // spades and diamonds are each logged and keep what their check boxes show.
    if (text && (*text == "1" || *text == "0")) suits[s] = *text == "1";
    else fallBack(std::string("the ") + kNames[s] + " switch is neither 1 nor 0");
  }

  if (CSlider* slider = m_Slider.get(); slider && count) {
    tools::SetStoredGroupCount(*this, *slider, *count, m_CardGroups.size(), "Card", _settings, m_SavedSettingVar);
  } else if (!slider) {
    widgets::LogProblem(*this, "[ Missing Slider ] m_Slider is none; the stored card count is not shown");
  }
  const auto boxes = CheckBoxes();
  for (size_t s = 0; s < boxes.size(); ++s) {
    // No value was read for this suit, so its switch stays as it is.
    if (!suits[s]) continue;
    if (boxes[s]) boxes[s]->SetToggle(*suits[s] ? "1" : "0");
    else widgets::LogProblem(*this, std::string("[ Missing Switch ] the ") + kNames[s] + " check box is none");
  }
  // Comes last because BuildSettingsText reads the controls: the stored text then holds the good
  // fields as applied and the controls' own values in place of the bad ones.
  if (rewrite) widgets::StoreText(m_SavedSettingVar, BuildSettingsText());
}
