/*
 * Dresses a pop-up with a number, size and colour, then counts fixed steps in m_Timer and
 * deactivates the object; enabling it again restarts the count.
 */
#include "tools/CClickedBall.h"

#include <string>

void CClickedBall::describe(host::TypeBuilder<CClickedBall>& t) {
  using C = CClickedBall;
  t.field("m_Background", &C::m_Background)
      .field("m_Outline", &C::m_Outline)
      .field("m_Value", &C::m_Value)
      .field("m_ShowTime", &C::m_ShowTime)
      .field("m_Timer", &C::m_Timer);
}

void CClickedBall::SetValue(float _scale, int32_t _value) {
  object().setLocalScale({_scale, _scale, 1.0f});
  if (CBaseBitmapFont* label = m_Value.get()) label->SetText(std::to_string(_value));
}

void CClickedBall::SetColour(const host::Color& _colour) {
  if (CSprite* background = m_Background.get()) background->SetColour(_colour, 1.0f);
}

void CClickedBall::onFixedStep() {
  // Zero or a negative time turns self-hiding off, so the pop-up stays until something else
  // deactivates it.
  if (m_ShowTime <= 0.0f) return;
  m_Timer += world().time().fixedStep;
  if (m_Timer >= m_ShowTime) object().setActive(false);
}
