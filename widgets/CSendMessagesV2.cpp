/*
 * Waits out a delay on the fixed step, then sends a message list if its rules allow.
 * m_StartProcessing and m_InternalTimer carry the arming from a start, an enabling or a named call
 * to the step that acts on it. Both the timed and the immediate send go through
 * ForceProcessMessages, which holds the busy flag and asks the rules.
 */
#include "widgets/CSendMessagesV2.h"

#include "core/Util.h"

void CSendMessagesV2::describe(host::TypeBuilder<CSendMessagesV2>& t) {
  using S = CSendMessagesV2;
  t.field("m_RemoteOnly", &S::m_RemoteOnly)
      .field("m_TimedEvent", &S::m_TimedEvent)
      .field("m_Rules", &S::m_Rules)
      .field("m_Messages", &S::m_Messages)
      .field("m_MessagesExpanded", &S::m_MessagesExpanded)
      .field("m_RulesExpanded", &S::m_RulesExpanded)
      .field("m_MessageSize", &S::m_MessageSize)
      .field("m_RulesSize", &S::m_RulesSize)
      .field("m_StartProcessing", &S::m_StartProcessing)
      .field("m_InternalTimer", &S::m_InternalTimer)
      .op("ProcessMessages", &S::ProcessMessagesFromList)
      .op("ForceProcessMessages", &S::ForceProcessMessages)
      .op("CheckRules", &S::CheckRules);
}

void CSendMessagesV2::Arm() {
  m_StartProcessing = true;
  m_InternalTimer = m_TimedEvent;
}

void CSendMessagesV2::onStart() {
  if (m_OnStart) Arm();
}

void CSendMessagesV2::onEnable() {
  if (m_OnEnable) Arm();
}

void CSendMessagesV2::ProcessMessages(std::string /*_arguments*/) {
  Arm();
  if (m_RemoteOnly) ForceProcessMessages();
}

bool CSendMessagesV2::CheckRules() { return Util::CheckRules(m_Rules); }

void CSendMessagesV2::ForceProcessMessages() {
  widgets_messages::BusyScope busy(m_Sending, *this, "ForceProcessMessages");
  if (!busy.entered()) return;
  // A refusal returns before the disarm, so a direct call that is refused leaves a pending arming
  // to run out.
  if (!CheckRules()) return;
  // Disarmed before sending, so a message that arms this component again
  // keeps its new arming.
  m_StartProcessing = false;
  m_InternalTimer = 0.0f;
  widgets_messages::SendList(m_Messages);
}

void CSendMessagesV2::onFixedStep() {
  if (m_RemoteOnly) return;
  m_InternalTimer -= world().time().deltaTime();
  if (m_InternalTimer > 0.0f || !m_StartProcessing) return;
  // Whatever the rules said, the run ends here unless it loops; an arming
  // made by the list itself stands.
  m_StartProcessing = false;
  ForceProcessMessages();
  // The delay restarts in full: with 1 s and a timer at -0.01, the next run waits 1 s, not 0.99.
  if (m_Loop == _LoopType::Loop) Arm();
}
