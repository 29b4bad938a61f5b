#include "widgets/CSendMessages.h"

#include "core/Util.h"

void CSendMessages::describe(host::TypeBuilder<CSendMessages>& t) {
  using S = CSendMessages;
  t.field("m_OnStart", &S::m_OnStart)
      .field("m_OnEnable", &S::m_OnEnable)
      .field("m_OnDisable", &S::m_OnDisable)
      .field("m_RemoteOnly", &S::m_RemoteOnly)
      .field("m_DisableCompOnProcess", &S::m_DisableCompOnProcess)
      .field("m_TimedEvent", &S::m_TimedEvent)
      .field("m_Rules", &S::m_Rules)
      .field("m_Messages", &S::m_Messages)
      .field("m_StartProcessing", &S::m_StartProcessing)
      .field("m_InternalTimer", &S::m_InternalTimer)
      // The text is never read, so the operation takes whatever a list
      // sends: a button's list passes its sprite's object, not a text.
      .op("ProcessMessages", &S::ProcessMessagesFromList)
      .op("ForceProcessMessages", &S::ForceProcessMessages);
}

void CSendMessages::Arm() {
  m_StartProcessing = true;
  m_InternalTimer = m_TimedEvent;
}

void CSendMessages::onStart() {
  if (m_OnStart) Arm();
}

void CSendMessages::onEnable() {
  if (m_OnEnable) Arm();
}

void CSendMessages::ProcessMessages(std::string /*_arguments*/) {
  if (!Util::CheckRules(m_Rules)) return;
  Arm();
  if (m_RemoteOnly) ForceProcessMessages();
}

void CSendMessages::onFixedStep() {
  if (m_RemoteOnly) return;
  m_InternalTimer -= world().time().deltaTime();
  if (m_InternalTimer <= 0.0f && m_StartProcessing) ForceProcessMessages();
}

void CSendMessages::ForceProcessMessages() {
  {
    widgets_messages::BusyScope busy(m_Sending, *this, "ForceProcessMessages");
    if (!busy.entered()) return;
    // Disarmed before sending, so a message that arms this component again
    // (a list that repeats itself after a delay) keeps its new arming.
    m_StartProcessing = false;
    m_InternalTimer = 0.0f;
    widgets_messages::SendToOwnObjects(m_Messages);
  }
  // Outside the send: disabling with m_OnDisable sends the list once more,
  // which is no loop.
  if (m_DisableCompOnProcess) setEnabled(false);
}

void CSendMessages::onDisable() {
  if (!m_OnDisable) return;
  {
    widgets_messages::BusyScope busy(m_SendingOnDisable, *this, "the disable list");
    if (!busy.entered()) return;
    widgets_messages::SendFromObject(m_Messages, object());
  }
  if (m_DisableCompOnProcess) setEnabled(false);
}
