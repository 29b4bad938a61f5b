#pragma once
// CSendMessageToggle: sends an on list or an off list. "on"/"true" and
// "off"/"false" (any case) pick one; any other text flips the remembered
// state (when auto toggling is on) and sends the list for the state it now
// has. Explicit texts leave the remembered state alone. No rules.

#include <string>

#include "core/ComponentMessenger.h"
#include "host/registry.h"
#include "host/scene.h"
#include "widgets/CSendMessagesCommon.h"

class CSendMessageToggle : public host::Component {
  HOST_COMPONENT(CSendMessageToggle, host::Component)

 public:
  static void describe(host::TypeBuilder<CSendMessageToggle>& t);

  bool m_InitialBool = false;
  bool m_EnableAutoToggle = true;
  MessageList m_OnMessages;
  MessageList m_OffMessages;

  void SetToggle(std::string _arguments);

 private:
  widgets_messages::BusyFlag m_Sending;
};
