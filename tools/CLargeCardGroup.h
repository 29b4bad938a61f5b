#pragma once
// One arrangement of large cards on screen. The cards tool holds one group
// per possible number of cards and deals a draw onto the group for that
// number (UpdateUI), which takes the cards from the front of the deck and
// shows the group.
//
// The deal is animated: the cards slide in from the deck object (m_Deck,
// where the deck lies on screen), one after another, m_DealInterval seconds
// apart, each taking m_DealSeconds to travel, growing from m_DealFromScale to
// their own size on the way; a card not yet dealt is not seen. Without a deck
// object the cards show at their places at once. The places are the cards'
// authored local positions, taken at the first deal.

#include <cstdint>
#include <vector>

#include "core/ComponentMessenger.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CLargeCardPrefab.h"
#include "tools/CardDeck.h"

class CLargeCardGroup : public host::Component {
  HOST_COMPONENT(CLargeCardGroup, host::Component)

 public:
  static void describe(host::TypeBuilder<CLargeCardGroup>& t);

  // ---- settings (run-time state marked) ----
  std::vector<host::Ref<CLargeCardPrefab>> m_Cards;  // in display order
  int32_t m_TotalValue = 0;                          // run-time: the values of the latest draw added up
  host::ObjectRef m_Deck;                            // where the cards slide in from; none: no slide
  float m_DealSeconds = 0.3f;
  float m_DealInterval = 0.12f;
  float m_DealFromScale = 0.4f;
  MessageList m_OnEnableMessages;  // sent after each deal (its sound)
  float m_DealTime = -1.0f;        // run-time: seconds into the deal; below 0 when none runs

  // ---- operations ----
  // Deals _cardsNeeded cards from the front of _cards onto the group's
  // cards (removing them from _cards), adds up their values, and shows the
  // group. Fewer cards in _cards than needed deal what there is; a group
  // with fewer cards than needed deals onto the cards it has.
  void UpdateUI(int32_t _cardsNeeded, std::vector<cards::CardData>& _cards);

  bool IsDealing() const { return m_DealTime >= 0.0f; }
  // Every card at its place and size at once.
  void FinishDeal();

  // ---- lifecycle ----
  void onUpdate() override;
  // A deal cut short (the group hidden) leaves every card at its place.
  void onDisable() override;

 private:
  void TakeHomes();
  // Places every card for the deal time t.
  void PlaceCards(float _t);

  std::vector<host::Vec3> m_Homes;  // the cards' authored local positions
  std::vector<host::Vec3> m_HomeScales;
  std::vector<host::Vec3> m_HomesWorld;  // taken when a deal starts
};
