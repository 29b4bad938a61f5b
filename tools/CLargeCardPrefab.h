#pragma once
// One large card of a card group: a card face (the object's own sprite,
// authored), the rank in the top-left corner in the suit's colour with the
// small suit symbol under it, and the large suit picture in the lower part.
// It remembers the card it shows last (m_Suit, m_ActualValue), which the
// history strip reads when the draw moves there.

#include <cstdint>

#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CardDeck.h"

class CLargeCardPrefab : public host::Component {
  HOST_COMPONENT(CLargeCardPrefab, host::Component)

 public:
  static void describe(host::TypeBuilder<CLargeCardPrefab>& t);

  // ---- settings (run-time state marked) ----
  host::Ref<CSprite> m_TopLeftSymbol;      // the small suit symbol
  host::Ref<CSprite> m_BottomRightSymbol;  // the large suit picture
  host::Ref<CBaseBitmapFont> m_Value;      // the rank
  cards::Suit m_Suit = cards::Suit::None;  // run-time: the card shown last
  int32_t m_ActualValue = 0;               // run-time

  // ---- operations ----
  // Shows the card. A card of suit None keeps the images and colour it had;
  // one whose value is no rank keeps the rank text it had (neither comes
  // from a deck the tool builds).
  void ShowCard(const cards::CardData& _card);
};
