#pragma once
// CSendMessages: sends a message list some time after it is started,
// enabled or told to, or when it is disabled. The delay counts down at the
// fixed step, on game time; a rule list can refuse a request to send.
//
//   armed      m_StartProcessing set, m_InternalTimer = m_TimedEvent
//   each step  the timer goes down (also while nothing is armed, so arming
//              with no delay sends at the next step); at <= 0 while armed
//              the list is sent, each record with its target's own object
//              as argument when it has no text
//   remote     with m_RemoteOnly the timer never runs: ProcessMessages sends
//              at once

#include <string>

#include "core/ComponentMessenger.h"
#include "host/registry.h"
#include "host/scene.h"
#include "widgets/CSendMessagesCommon.h"

class CSendMessages : public host::Component {
  HOST_COMPONENT(CSendMessages, host::Component)

 public:
  static void describe(host::TypeBuilder<CSendMessages>& t);

  bool m_OnStart = false;
  bool m_OnEnable = false;
  bool m_OnDisable = false;
  bool m_RemoteOnly = false;
  bool m_DisableCompOnProcess = false;
  float m_TimedEvent = 0.0f;
  MessageList m_Rules;
  MessageList m_Messages;
  bool m_StartProcessing = false;
  float m_InternalTimer = 0.0f;

  // Rules first (a refusal ends the call), then arm; with m_RemoteOnly the
  // list goes at once. The text is not read.
  void ProcessMessages(std::string _arguments);
  // Sends the list now, without the rules.
  void ForceProcessMessages();

  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onFixedStep() override;

 private:
  void ProcessMessagesFromList() { ProcessMessages({}); }
  void Arm();

  // One flag per path: the timed list may disable its own object, which
  // sends the disable list; only a path re-entering itself is a loop.
  widgets_messages::BusyFlag m_Sending;
  widgets_messages::BusyFlag m_SendingOnDisable;
};
