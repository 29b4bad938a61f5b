#pragma once
// One entry of the dice tool's history strip: the small dice of one earlier
// roll, its sum under them and a separator after them, laid out as every
// history strip is (tools/HistoryStrip.h). Entries are copies of
// an object template that carries this component; m_Value and m_Seperator
// are objects inside that template, so in a copy they are the copy's own.

#include <string>

#include "graphics/CBaseBitmapFont.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/HistoryStrip.h"

class CDiceGroup;

class CRollDicePrefab : public host::Component {
  HOST_COMPONENT(CRollDicePrefab, host::Component)

 public:
  static void describe(host::TypeBuilder<CRollDicePrefab>& t);

  // The dice tool's words in the strip's log lines.
  static const history_strip::Words kWords;

  // ---- settings (run-time state marked) ----
  host::ObjectRef m_DicePrefab;  // template of one small die; carries a CSprite
  host::Ref<CBaseBitmapFont> m_Value;
  host::ObjectRef m_Seperator;
  float m_Size = 0.0f;  // run-time: the entry's width, set when it is placed

  // ---- operations ----
  // Lays this entry out for the latest roll of _diceGroup at local x _offset
  // under _parent and activates it; returns the x at which the next entry
  // starts. An entry for n dice is 200 n + 208 wide.
  float AddToUI(const CDiceGroup& _diceGroup, float _offset, host::SceneObject* _parent);
};
