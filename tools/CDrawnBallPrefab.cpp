/*
 * Writes a number and its colour onto a tile. The two references are checked separately, so a tile
 * without a background still gets its number and one without a label still gets its colour; each
 * gap is logged.
 */
#include "tools/CDrawnBallPrefab.h"

#include <string>

#include "widgets/WidgetSupport.h"

void CDrawnBallPrefab::describe(host::TypeBuilder<CDrawnBallPrefab>& t) {
  t.field("m_Background", &CDrawnBallPrefab::m_Background).field("m_Value", &CDrawnBallPrefab::m_Value);
}

void CDrawnBallPrefab::SetValue(const host::Color& _color, int32_t _value) {
  if (CSprite* background = m_Background.get()) background->SetColour(_color, 1.0f);
  else widgets::LogProblem(*this, "[ Missing Tile Background ] m_Background is none");
  if (CBaseBitmapFont* label = m_Value.get()) label->SetText(std::to_string(_value));
  else widgets::LogProblem(*this, "[ Missing Tile Label ] m_Value is none; the tile shows no number");
}
