#pragma once
// CSendMessageUsingValue: holds a whole number and, when told to, sends the
// list of the first entry authored for that number (nothing when no entry
// matches), rules first.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "host/registry.h"
#include "host/scene.h"
#include "widgets/CSendMessagesCommon.h"

class CSendMessageUsingValue : public host::Component {
  HOST_COMPONENT(CSendMessageUsingValue, host::Component)

 public:
  static void describe(host::TypeBuilder<CSendMessageUsingValue>& t);

  struct CValueMessage {
    std::string m_Description;
    int32_t m_Value = 0;
    MessageList m_Messages;

    static void describe(host::RecordBuilder<CValueMessage>& r) {
      r.name("CValueMessage")
          .field("m_Description", &CValueMessage::m_Description)
          .field("m_Value", &CValueMessage::m_Value)
          .field("m_Messages", &CValueMessage::m_Messages);
    }
  };

  int32_t m_CurrentValue = 0;
  MessageList m_Rules;
  std::vector<CValueMessage> m_Messages;

  // The text read as a 32-bit whole number, whatever the locale; a text
  // that is no such number fails the call and keeps the old value.
  void SetValue(std::string _arguments);
  void SetAndProcess(std::string _arguments);
  void ProcessMessages();

 private:
  widgets_messages::BusyFlag m_Sending;
};
