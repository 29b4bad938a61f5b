#pragma once
// The cards tool: deals one or more playing cards at a time from a shuffled
// deck of the suits switched on, shows the latest draw as large cards with
// their total, and lays every earlier draw out left to right in a history
// strip that a swiper scrolls (the dice tool's strip, tools/HistoryStrip.h).
//
// Cards are dealt without replacement: the deck (m_CardData, front first)
// is used up over successive draws and built again, from the suits on at
// that moment, when a draw finds it empty, when a suit switch changes, or
// from the shuffle control (BuildCardDeckAndClear). Switching a suit does
// nothing to the deck by itself. Every build and every draw shuffles with a
// uniform Fisher-Yates shuffle from the one process generator, so every
// order of the deck can come up and a seeded run deals the same cards.
//
// m_CardGroups[i] is the group with i + 1 large cards. A draw first moves
// the previous draw into the strip (the new draw may reuse that group and
// overwrite its cards), hides every group, and deals the slider's number of
// cards, or what is left of the deck when fewer are left. The slider's
// value is limited to 1 .. the number of groups first.
//
// The stored setting is "count,clubs,spades,hearts,diamonds" ("3,1,0,0,1":
// three cards, clubs and diamonds). A field that does not read (a count that
// is no number, a switch that is neither "1" nor "0", a field missing) keeps
// its control's value, with a log line, and the store is rewritten; a count
// outside the groups is limited to them, with a log line.
//
// Beyond the draw, the tool shows how many cards are left in the deck, a
// hint to deal while no cards are shown, and, while every suit is off (when
// a draw does nothing), a hint saying so instead.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/CBaseBitmapFont.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBaseApp.h"
#include "tools/CLargeCardGroup.h"
#include "tools/CardDeck.h"
#include "widgets/CCheckBox.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

class CRandomCards : public CBaseApp {
  HOST_COMPONENT(CRandomCards, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CRandomCards>& t);

  using _Suit = cards::Suit;
  using CCardData = cards::CardData;

  // ---- settings (run-time state marked); m_State is CBaseApp's ----
  host::ObjectRef m_DrawnCardsPrefab;   // template of one history entry; carries a CDrawnCardsPrefab
  host::ObjectRef m_SwipeObjectParent;  // parent of the history entries; the swiper moves it
  host::Ref<CSlider> m_Slider;
  host::Ref<CCheckBox> m_ClubsCheckBox;
  host::Ref<CCheckBox> m_SpadesCheckBox;
  host::Ref<CCheckBox> m_HeartsCheckBox;
  host::Ref<CCheckBox> m_DiamondsCheckBox;
  host::Ref<CBaseBitmapFont> m_CardTotalValueLabel;
  host::Ref<CSwiper> m_Swiper;
  std::vector<host::Ref<CLargeCardGroup>> m_CardGroups;  // entry i has i + 1 cards
  std::vector<CCardData> m_CardData;                     // run-time: the deck, front first
  host::Ref<CLargeCardGroup> m_PreviousDrawnCardPrefab;  // run-time: the latest draw's group; none before the first
  float m_PrefabOffset = 0.0f;                           // run-time: local x of the next history entry
  host::Ref<CBaseBitmapFont> m_CardsLeftLabel;           // the number of cards left in the deck
  host::ObjectRef m_DealHint;                            // shown while no cards are (and a suit is on)
  host::ObjectRef m_NoSuitsHint;                         // shown while every suit is off

  // ---- operations ----
  // Moves the previous draw into the strip, then deals the next draw.
  void DrawCards();
  // Gathers every card back: the deck is built again from the suits on and
  // shuffled, and no large cards are shown.
  void BuildCardDeckAndClear();
  void ClearUICardObjects();
  void FadeAppOff() override;
  // Adds the previous draw to the strip and scrolls to it when it ends past view.
  void BuildCardsUIBeforeNextDraw();

  // The switches' states, club, spade, heart, diamond; a missing switch is off.
  std::array<bool, cards::kSuits> SuitsOn() const;
  bool AnySuitOn() const;
  // The number of cards a draw asks for now: the slider's whole value,
  // limited to 1 .. the number of groups; 0 without groups or a slider.
  int32_t CardCount() const;

 protected:
  std::string BuildSettingsText() const override;
  void ApplySettingsText(const std::string& _settings) override;
  void OnAppShown() override;
  void OnSettingsLoaded() override;

 private:
  std::array<CCheckBox*, cards::kSuits> CheckBoxes() const;
  void DisableAllGroups();
  void ShowTotal(int32_t _total);
  // The cards-left count and the two hints, as the deck and switches are now.
  void UpdateStatus();
};
