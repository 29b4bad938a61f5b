#pragma once
// What the message-sending components share: sending a list record by record
// with each target's own object as the argument, the guard that stops a list
// from re-triggering the component that is sending it, and the report of a
// wiring fault.

#include <string>

#include "core/ComponentMessenger.h"
#include "core/Game.h"
#include "core/Logging.h"
#include "core/Util.h"
#include "host/log.h"
#include "host/scene.h"

namespace widgets_messages {

// A wiring fault (a list that re-triggers its sender, an object list with a
// missing entry) is reported whatever the log filter lets through: scenes are
// wired by hand, and a silent fault shows up only as a control that does
// nothing.
inline void ReportFault(const host::Component& _sender, const std::string& _text) {
  if (Game::Instance() && Logging::isLogAllowed(Logging::_LogType::Widgets))
    Util::Log(&_sender, _text, &_sender.object(), Logging::_LogType::Widgets);
  else host::logWarning(_sender.object().path() + ": " + _text);
}

// Set while a component is sending. It is never copied: a copy of the object
// made by a message of the list being sent starts idle.
class BusyFlag {
 public:
  BusyFlag() = default;
  BusyFlag(const BusyFlag&) {}
  BusyFlag& operator=(const BusyFlag&) { return *this; }
  bool on() const { return m_On; }

 private:
  friend class BusyScope;
  bool m_On = false;
};

// Holds the flag for one send. `entered()` is false when the component was
// already sending: the list reached back into its own sender, which would
// otherwise repeat until the host's nesting limit cut it off.
class BusyScope {
 public:
  BusyScope(BusyFlag& _flag, const host::Component& _sender, const char* _operation)
      : m_Flag(_flag), m_Entered(!_flag.m_On) {
    if (m_Entered) m_Flag.m_On = true;
    else
      ReportFault(_sender, std::string("[ Message list re-triggers its sender ] ") + _operation +
                               " not run again while sending");
  }
  ~BusyScope() {
    if (m_Entered) m_Flag.m_On = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  bool entered() const { return m_Entered; }

 private:
  BusyFlag& m_Flag;
  bool m_Entered;
};

// Sends each record that has a target, in order, with no sending component;
// a record without a text gets its target's own scene object as argument.
// Each record is sent in place (Util::SendRecord), so an operation that grows
// or clears the list cannot pull the record out from under the send.
inline void SendToOwnObjects(MessageList& _messages) {
  for (size_t i = 0; i < _messages.size(); ++i) {
    const MessageData& record = _messages[i];
    host::Component* target = record.m_Script.get();
    if (!target) continue;
    Util::SendRecord(_messages, i, nullptr, record.m_Arguments.empty() ? &target->object() : nullptr);
  }
}

// Gives every record without a text `_object` as the object it passes, then
// sends the list in the normal form with no sending component.
inline void SendFromObject(MessageList& _messages, host::SceneObject& _object) {
  for (MessageData& record : _messages)
    if (record.m_Arguments.empty()) record.m_SendingObject = &_object;
  Util::ProcessMessages(_messages, static_cast<host::Component*>(nullptr));
}

inline void SendList(MessageList& _messages) {
  Util::ProcessMessages(_messages, static_cast<host::Component*>(nullptr));
}

}  // namespace widgets_messages
