#include "tools/CRollDicePrefab.h"

#include "graphics/CSprite.h"
#include "tools/CDiceGroup.h"
#include "widgets/WidgetSupport.h"

void CRollDicePrefab::describe(host::TypeBuilder<CRollDicePrefab>& t) {
  using P = CRollDicePrefab;
  t.field("m_DicePrefab", &P::m_DicePrefab)
      .field("m_Value", &P::m_Value)
      .field("m_Seperator", &P::m_Seperator)
      .field("m_Size", &P::m_Size);
}

float CRollDicePrefab::AddToUI(const CDiceGroup& _diceGroup, float _offset, host::SceneObject* _parent) {
  m_Size = 0.0f;
  host::SceneObject& entry = object();
  // The local place under the strip is what counts, wherever the copy was made.
  entry.setParent(_parent, false);
  entry.setLocalPosition({_offset, 0.0f, 0.0f});
  entry.setActive(true);

  host::SceneObject* dieTemplate = m_DicePrefab.get();
  if (!dieTemplate && !_diceGroup.m_CurrentDiceRolls.empty())
    widgets::LogProblem(*this, "[ Missing Die Template ] m_DicePrefab is none; the entry shows no dice");
  for (size_t k = 0; k < _diceGroup.m_CurrentDiceRolls.size(); ++k) {
    // The width is kept without a template too, so the sum and the separator
    // still line up with the strip.
    if (dieTemplate) {
      host::SceneObject& die = world().instantiate(*dieTemplate, &entry);
      die.setLocalPosition({static_cast<float>(k) * kDieWidth, 0.0f, -5.0f});
      die.setActive(true);
      if (CSprite* sprite = die.getComponent<CSprite>())
        sprite->UpdateResource(CDiceGroup::FaceImage(_diceGroup.m_CurrentDiceRolls[k]));
      else
        widgets::LogProblem(*this, "[ Missing Sprite ] the die template " + dieTemplate->path() + " has no CSprite");
    }
    m_Size += kDieWidth;
  }

  if (CBaseBitmapFont* value = m_Value.get()) {
    value->object().setLocalPosition({m_Size - 16.0f, -70.0f, -5.0f});
    value->SetText(std::to_string(_diceGroup.m_TotalRolledValue));
  } else {
    widgets::LogProblem(*this, "[ Missing Value Label ] m_Value is none; the entry shows no sum");
  }
  if (host::SceneObject* separator = m_Seperator.get())
    separator->setLocalPosition({m_Size + 72.0f, 0.0f, -5.0f});
  else
    widgets::LogProblem(*this, "[ Missing Separator ] m_Seperator is none");

  m_Size += kTrailingWidth;
  return _offset + m_Size;
}
