#pragma once
// One entry of the cards tool's history strip: the small cards of one
// earlier draw, its total under them and a separator after them, laid out as
// every history strip is (tools/HistoryStrip.h). Entries are copies of an
// object template that carries this component; m_Value and m_Seperator are
// objects inside that template, so in a copy they are the copy's own.

#include "graphics/CBaseBitmapFont.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/HistoryStrip.h"

class CLargeCardGroup;

class CDrawnCardsPrefab : public host::Component {
  HOST_COMPONENT(CDrawnCardsPrefab, host::Component)

 public:
  static void describe(host::TypeBuilder<CDrawnCardsPrefab>& t);

  // The cards tool's words in the strip's log lines.
  static const history_strip::Words kWords;

  // ---- settings (run-time state marked) ----
  host::ObjectRef m_SmallCardPrefab;  // template of one small card; carries a CSprite
  host::Ref<CBaseBitmapFont> m_Value;
  host::ObjectRef m_Seperator;
  float m_Size = 0.0f;  // run-time: the entry's width, set when it is placed

  // ---- operations ----
  // Lays this entry out for the cards _cardGroup showed last (its m_Cards'
  // suits and values, and its total) at local x _offset under _parent and
  // activates it; returns the x at which the next entry starts. An entry of
  // n cards is 200 n + 208 wide.
  float AddToUI(const CLargeCardGroup& _cardGroup, float _offset, host::SceneObject* _parent);
};
