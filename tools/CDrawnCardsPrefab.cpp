/*
 * Turns the cards of a draw into a list of small images and hands them, with the group's total, to
 * the layout code shared by the history strips. This class contributes its own template objects
 * and the wording; the returned offset is passed straight back, so a caller can chain entries by
 * feeding it into the next call.
 */
#include "tools/CDrawnCardsPrefab.h"

#include <string>
#include <vector>

#include "tools/CLargeCardGroup.h"

void CDrawnCardsPrefab::describe(host::TypeBuilder<CDrawnCardsPrefab>& t) {
  using P = CDrawnCardsPrefab;
  t.field("m_SmallCardPrefab", &P::m_SmallCardPrefab)
      .field("m_Value", &P::m_Value)
      .field("m_Seperator", &P::m_Seperator)
      .field("m_Size", &P::m_Size);
}

const history_strip::Words CDrawnCardsPrefab::kWords{.item = "card",
                                                     .itemTitle = "Card",
                                                     .items = "cards",
                                                     .valueName = "total",
                                                     .itemTemplateField = "m_SmallCardPrefab",
                                                     .entryTemplateField = "m_DrawnCardsPrefab",
                                                     .entryType = "CDrawnCardsPrefab",
                                                     .result = "draw"};

float CDrawnCardsPrefab::AddToUI(const CLargeCardGroup& _cardGroup, float _offset, host::SceneObject* _parent) {
  std::vector<std::string> images;
  // An upper bound, since cards may be skipped below.
  images.reserve(_cardGroup.m_Cards.size());
  // Empty references and cards without a suit add no image, so the entry is laid out for the
  // remaining cards only, in group order.
  for (const host::Ref<CLargeCardPrefab>& ref : _cardGroup.m_Cards)
    if (const CLargeCardPrefab* card = ref.get(); card && card->m_Suit != cards::Suit::None)
      images.push_back(cards::SmallCardImage(card->m_ActualValue, card->m_Suit));
  return history_strip::LayOutEntry(*this, {m_SmallCardPrefab, m_Value, m_Seperator}, images, _cardGroup.m_TotalValue,
                                    _offset, _parent, m_Size, kWords);
}
