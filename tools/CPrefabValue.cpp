/*
 * Writes numbers into the labels of two kinds of tile and logs a tile that has no label; the grid
 * tile can also show plain text and hand its graphics to a fade.
 */
#include "tools/CPrefabValue.h"

#include "widgets/WidgetSupport.h"

void CPrefabValue::describe(host::TypeBuilder<CPrefabValue>& t) { t.field("m_Value", &CPrefabValue::m_Value); }

void CPrefabValue::SetValue(int32_t _value) {
  if (CBaseBitmapFont* value = m_Value.get()) value->SetText(std::to_string(_value));
  else widgets::LogProblem(*this, "[ Missing Label ] m_Value is none; the tile shows no number");
}

void CRandomNumberPrefab::describe(host::TypeBuilder<CRandomNumberPrefab>& t) {
  t.field("m_Background", &CRandomNumberPrefab::m_Background)
      .field("m_Value", &CRandomNumberPrefab::m_Value)
      .op("SetText", &CRandomNumberPrefab::SetText);
}

// Goes through SetText, so the missing label is handled in one place.
void CRandomNumberPrefab::SetValue(int32_t _value) { SetText(std::to_string(_value)); }

void CRandomNumberPrefab::SetText(std::string _text) {
  if (CBaseBitmapFont* value = m_Value.get()) value->SetText(std::move(_text));
  else widgets::LogProblem(*this, "[ Missing Label ] m_Value is none; the tile shows no number");
}

void CRandomNumberPrefab::AddToFadeComp(CLegacyArrayFade& _fadeComp) {
  // Missing parts are left out. There is no test for duplicates, so a second call with the same
  // fade adds the tile again.
  if (CSprite* background = m_Background.get()) _fadeComp.m_GraphicObjects.push_back(background);
  if (CBaseBitmapFont* value = m_Value.get()) _fadeComp.m_GraphicObjects.push_back(value);
}
