/*
 * Puts a draw on a set of cards and runs its slide-in. UpdateUI fills the cards, removes what it
 * dealt from the caller's deck, then starts the animation or places the cards at once. While
 * m_DealTime is 0 or more, onUpdate advances it and PlaceCards works out each card's position and
 * scale from that time. FinishDeal ends the run, whether the time is up, the group is hidden or
 * the deck object is gone.
 */
#include "tools/CLargeCardGroup.h"

#include <algorithm>

#include "core/Util.h"
#include "widgets/WidgetSupport.h"

void CLargeCardGroup::describe(host::TypeBuilder<CLargeCardGroup>& t) {
  using G = CLargeCardGroup;
  t.field("m_Cards", &G::m_Cards)
      .field("m_TotalValue", &G::m_TotalValue)
      .field("m_Deck", &G::m_Deck)
      .field("m_DealSeconds", &G::m_DealSeconds)
      .field("m_DealInterval", &G::m_DealInterval)
      .field("m_DealFromScale", &G::m_DealFromScale)
      .field("m_OnEnableMessages", &G::m_OnEnableMessages)
      .field("m_DealTime", &G::m_DealTime);
}

void CLargeCardGroup::UpdateUI(int32_t _cardsNeeded, std::vector<cards::CardData>& _cards) {
  m_TotalValue = 0;
  const size_t needed = _cardsNeeded > 0 ? static_cast<size_t>(_cardsNeeded) : 0;
  if (needed > m_Cards.size())
    widgets::LogProblem(*this, "[ Too Few Cards ] " + std::to_string(needed) + " cards needed, the group has " +
                                   std::to_string(m_Cards.size()));
  // Taken from the front in one go, so the deck is moved once, not once per card.
  size_t taken = 0;
  for (size_t k = 0; k < needed && k < m_Cards.size() && taken < _cards.size(); ++k) {
    CLargeCardPrefab* card = m_Cards[k].get();
    if (!card) {
      // A card that cannot be shown is not dealt: it stays in the deck.
      widgets::LogProblem(*this,
                          "[ Missing Card ] m_Cards[" + std::to_string(k) + "] is none; it is left out of the draw");
      // The slot is used up all the same: a draw of 3 with slot 1 empty deals two cards, into
      // slots 0 and 2.
      continue;
    }
    const cards::CardData& dealt = _cards[taken++];
    card->ShowCard(dealt);
    m_TotalValue += dealt.m_Value;
  }
  _cards.erase(_cards.begin(), _cards.begin() + static_cast<std::ptrdiff_t>(taken));

  // Activated before the test below, which an inactive group would fail, losing the slide.
  object().setActive(true);
  TakeHomes();
  if (m_Deck.get() && isActiveAndEnabled()) {
    m_HomesWorld.resize(m_Cards.size());
    for (size_t k = 0; k < m_Cards.size(); ++k)
      if (CLargeCardPrefab* card = m_Cards[k].get()) {
        // The card goes back to its home before its world position is read, and this is done for
        // each deal, so a group that has moved deals to where it is now.
        card->object().setLocalPosition(m_Homes[k]);
        m_HomesWorld[k] = card->object().position();
      }
    m_DealTime = 0.0f;
    PlaceCards(0.0f);
  } else {
    FinishDeal();
  }
  Util::ProcessMessages(m_OnEnableMessages, this);
}

void CLargeCardGroup::TakeHomes() {
  // Equal sizes mean the homes are known. Taking them again in mid-deal would record a card on its
  // way, or one scaled to zero, as its home.
  if (m_Homes.size() == m_Cards.size()) return;
  m_Homes.assign(m_Cards.size(), host::Vec3(0.0f));
  m_HomeScales.assign(m_Cards.size(), host::Vec3(1.0f));
  for (size_t k = 0; k < m_Cards.size(); ++k)
    if (const CLargeCardPrefab* card = m_Cards[k].get()) {
      m_Homes[k] = card->object().localPosition();
      m_HomeScales[k] = card->object().localScale();
    }
}

void CLargeCardGroup::FinishDeal() {
  m_DealTime = -1.0f;
  TakeHomes();
  for (size_t k = 0; k < m_Cards.size(); ++k)
    if (CLargeCardPrefab* card = m_Cards[k].get()) {
      card->object().setLocalPosition(m_Homes[k]);
      card->object().setLocalScale(m_HomeScales[k]);
    }
}

void CLargeCardGroup::PlaceCards(float _t) {
  const host::SceneObject* deck = m_Deck.get();
  if (!deck) {
    FinishDeal();
    return;
  }
  const host::Vec3 from = deck->position();
  const float seconds = std::max(m_DealSeconds, 1e-3f);
  for (size_t k = 0; k < m_Cards.size(); ++k) {
    CLargeCardPrefab* card = m_Cards[k].get();
    if (!card) continue;
    host::SceneObject& o = card->object();
    // Card k starts k intervals late. With the default settings at _t = 0.3, card 1 has s = (0.3 -
    // 0.12) / 0.3 = 0.6, so e below is 1 - 0.4 * 0.4 * 0.4 = 0.936 and the card has about 0.96 of
    // its own size.
    const float s = std::clamp((_t - static_cast<float>(k) * m_DealInterval) / seconds, 0.0f, 1.0f);
    if (s <= 0.0f) {
      // Still in the deck: not seen.
      o.setLocalScale(host::Vec3(0.0f));
      continue;
    }
    // Fast out of the deck, settling at the place.
    const float e = 1.0f - (1.0f - s) * (1.0f - s) * (1.0f - s);
    o.setPosition(from + (m_HomesWorld[k] - from) * e);
    o.setLocalScale(m_HomeScales[k] * (m_DealFromScale + (1.0f - m_DealFromScale) * e));
  }
}

void CLargeCardGroup::onUpdate() {
  if (m_DealTime < 0.0f) return;
  m_DealTime += world().time().deltaTime();
  // The last card's start plus its travel: five cards with the default settings end at 4 * 0.12 +
  // 0.3 = 0.78 seconds.
  const float end = static_cast<float>(m_Cards.empty() ? 0 : m_Cards.size() - 1) * m_DealInterval + m_DealSeconds;
  if (m_DealTime >= end) {
    FinishDeal();
    return;
  }
  PlaceCards(m_DealTime);
}

void CLargeCardGroup::onDisable() {
  if (IsDealing()) FinishDeal();
}
