#pragma once
// CSendMessagesV3: one list sent a little after each enabling (its delay
// plus 0.01 s, so even no delay waits for the next fixed step), another when
// disabled. ProcessMessages sends the enable list at once, rules first.

#include <string>

#include "core/ComponentMessenger.h"
#include "host/registry.h"
#include "host/scene.h"
#include "widgets/CSendMessagesCommon.h"

class CSendMessagesV3 : public host::Component {
  HOST_COMPONENT(CSendMessagesV3, host::Component)

 public:
  static void describe(host::TypeBuilder<CSendMessagesV3>& t);

  float m_TimedEvent = 0.0f;
  MessageList m_Rules;
  MessageList m_OnEnableMessages;
  MessageList m_OnDisableMessages;
  bool m_StartProcessing = false;
  float m_InternalTimer = 0.0f;

  // Rules, then the enable list now. The text is not read.
  void ProcessMessages(std::string _arguments);
  // The enable list now, record by record (each record without a text
  // passes its target's own object), without the rules; disarms.
  void ForceProcessMessages();

  void onEnable() override;
  void onDisable() override;
  void onFixedStep() override;

 private:
  void ProcessMessagesFromList() { ProcessMessages({}); }

  // One flag per path: the timed list may disable its own object, which
  // sends the disable list; only a path re-entering itself is a loop.
  widgets_messages::BusyFlag m_Sending;
  widgets_messages::BusyFlag m_SendingOnDisable;
};
