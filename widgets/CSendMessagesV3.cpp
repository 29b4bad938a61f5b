/*
 * Arms a delayed send on enabling and sends a second list on disabling. The timed path calls
 * ForceProcessMessages directly, so the rules hold back only ProcessMessages. Disabling does not
 * disarm; with an enable list present, the next enabling starts the delay afresh.
 */
#include "widgets/CSendMessagesV3.h"

#include "core/Util.h"

void CSendMessagesV3::describe(host::TypeBuilder<CSendMessagesV3>& t) {
  using S = CSendMessagesV3;
  t.field("m_TimedEvent", &S::m_TimedEvent)
      .field("m_Rules", &S::m_Rules)
      .field("m_OnEnableMessages", &S::m_OnEnableMessages)
      .field("m_OnDisableMessages", &S::m_OnDisableMessages)
      .field("m_StartProcessing", &S::m_StartProcessing)
      .field("m_InternalTimer", &S::m_InternalTimer)
      .op("ProcessMessages", &S::ProcessMessagesFromList)
      .op("ForceProcessMessages", &S::ForceProcessMessages);
}

void CSendMessagesV3::onEnable() {
  if (m_OnEnableMessages.empty()) return;
  m_StartProcessing = true;
  // With no delay and a step of 0.02 s, the timer goes from 0.01 to -0.01 and the list is sent at
  // the first step.
  m_InternalTimer = m_TimedEvent + 0.01f;
}

void CSendMessagesV3::onFixedStep() {
  if (m_InternalTimer > 0.0f) m_InternalTimer -= world().time().deltaTime();
  // Tested apart from the countdown: an authored negative delay arms with
  // the timer already run out, and still sends at the next step.
  if (m_StartProcessing && m_InternalTimer <= 0.0f) ForceProcessMessages();
}

void CSendMessagesV3::ProcessMessages(std::string /*_arguments*/) {
  if (!Util::CheckRules(m_Rules)) return;
  ForceProcessMessages();
}

void CSendMessagesV3::ForceProcessMessages() {
  widgets_messages::BusyScope busy(m_Sending, *this, "ForceProcessMessages");
  if (!busy.entered()) return;
  // Cleared before the send, so a list that enables this component again keeps the new arming.
  m_StartProcessing = false;
  m_InternalTimer = 0.0f;
  widgets_messages::SendToOwnObjects(m_OnEnableMessages);
}

void CSendMessagesV3::onDisable() {
  if (m_OnDisableMessages.empty()) return;
  widgets_messages::BusyScope busy(m_SendingOnDisable, *this, "the disable list");
  if (!busy.entered()) return;
  widgets_messages::SendFromObject(m_OnDisableMessages, object());
}
