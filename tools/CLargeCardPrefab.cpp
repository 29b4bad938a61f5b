/*
 * Writes one card's suit and rank onto the sprites and the label of a large card; a missing part
 * is logged and the others are still shown.
 */
#include "tools/CLargeCardPrefab.h"

#include "widgets/WidgetSupport.h"

void CLargeCardPrefab::describe(host::TypeBuilder<CLargeCardPrefab>& t) {
  using P = CLargeCardPrefab;
  t.field("m_TopLeftSymbol", &P::m_TopLeftSymbol)
      .field("m_BottomRightSymbol", &P::m_BottomRightSymbol)
      .field("m_Value", &P::m_Value)
      .field("m_Suit", &P::m_Suit)
      .field("m_ActualValue", &P::m_ActualValue);
}

void CLargeCardPrefab::ShowCard(const cards::CardData& _card) {
  // Stored before any reference is checked, so the remembered card is right even when a symbol or
  // the label is missing.
  m_Suit = _card.m_Suit;
  m_ActualValue = _card.m_Value;
  CBaseBitmapFont* rank = m_Value.get();
  if (_card.m_Suit != cards::Suit::None) {
    if (CSprite* symbol = m_TopLeftSymbol.get()) symbol->UpdateResource(cards::SymbolImage(_card.m_Suit));
    else widgets::LogProblem(*this, "[ Missing Symbol ] m_TopLeftSymbol is none");
    if (CSprite* picture = m_BottomRightSymbol.get()) picture->UpdateResource(cards::PictureImage(_card.m_Suit));
    else widgets::LogProblem(*this, "[ Missing Picture ] m_BottomRightSymbol is none");
    // A missing label is passed over here because the check below reports it, once per card.
    if (rank) rank->SetColour(cards::RankColour(_card.m_Suit), 1.0f);
  }
  if (!rank) {
    widgets::LogProblem(*this, "[ Missing Rank ] m_Value is none; the card shows no rank");
    return;
  }
  if (cards::IsRank(_card.m_Value)) rank->SetText(cards::RankText(_card.m_Value));
}
