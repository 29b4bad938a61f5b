/*
 * Polls the touch controller on each fixed step and turns a held touch into repeated sends of one
 * message list. m_InternalClickTimer carries the wait from step to step, and onEnable clears it.
 * AllowClick switches the sending without touching that wait.
 */
#include "widgets/CGenericClickMessages.h"

#include "core/CGame_Controller.h"
#include "core/Util.h"
#include "host/text.h"
#include "widgets/CSendMessagesCommon.h"

void CGenericClickMessages::describe(host::TypeBuilder<CGenericClickMessages>& t) {
  using S = CGenericClickMessages;
  t.field("m_AllowClick", &S::m_AllowClick)
      .field("m_ClickTimer", &S::m_ClickTimer)
      .field("m_Rules", &S::m_Rules)
      .field("m_OnClickMessages", &S::m_OnClickMessages)
      .field("m_OnReleaseMessages", &S::m_OnReleaseMessages)
      .field("m_InternalClickTimer", &S::m_InternalClickTimer)
      .op("AllowClick", &S::AllowClick);
}

void CGenericClickMessages::AllowClick(std::string _arguments) {
  const std::string text = host::toLower(_arguments);
  if (text == "0") m_AllowClick = false;
  else if (text == "1") m_AllowClick = true;
}

void CGenericClickMessages::onEnable() { m_InternalClickTimer = 0.0f; }

void CGenericClickMessages::onFixedStep() {
  if (m_InternalClickTimer > 0.0f) m_InternalClickTimer -= world().time().deltaTime();
  // Without a controller there is no touch to answer, as for Game.
  CGame_Controller* controller = CGame_Controller::Instance();
  if (!controller || !controller->Touch() || !m_AllowClick || m_InternalClickTimer > 0.0f) return;
  // Rearmed before the rules are read, so a touch the rules refuse also waits the full
  // m_ClickTimer before they are tried again.
  m_InternalClickTimer = m_ClickTimer;
  if (!Util::CheckRules(m_Rules)) return;
  widgets_messages::SendList(m_OnClickMessages);
}
