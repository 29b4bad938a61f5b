/*
 * Keeps a number between calls and uses it to pick the message list to send, so setting and
 * sending can be separate operations or one.
 */
#include "widgets/CSendMessageUsingValue.h"

#include "core/Util.h"
#include "host/text.h"

void CSendMessageUsingValue::describe(host::TypeBuilder<CSendMessageUsingValue>& t) {
  using S = CSendMessageUsingValue;
  t.field("m_CurrentValue", &S::m_CurrentValue)
      .field("m_Rules", &S::m_Rules)
      .field("m_Messages", &S::m_Messages)
      .op("SetValue", &S::SetValue)
      .op("SetAndProcess", &S::SetAndProcess)
      .op("ProcessMessages", &S::ProcessMessages);
}

void CSendMessageUsingValue::SetValue(std::string _arguments) {
  m_CurrentValue = host::toInt32(host::toLower(_arguments));
}

void CSendMessageUsingValue::SetAndProcess(std::string _arguments) {
  // Stored first, because the send matches entries against m_CurrentValue.
  SetValue(std::move(_arguments));
  ProcessMessages();
}

void CSendMessageUsingValue::ProcessMessages() {
  widgets_messages::BusyScope busy(m_Sending, *this, "ProcessMessages");
  if (!busy.entered()) return;
  if (!Util::CheckRules(m_Rules)) return;
  for (size_t i = 0; i < m_Messages.size(); ++i) {
    if (m_Messages[i].m_Value != m_CurrentValue) continue;
    // Sent from a copy: an operation that edits the entries would otherwise
    // free the list being walked. Single records keep their spent state.
    MessageList list = m_Messages[i].m_Messages;
    widgets_messages::SendList(list);
    // The send may have edited the entries, so the flags go back only if entry i still exists and
    // its list is as long as the one sent: 3 records sent and 2 left writes nothing.
    if (i < m_Messages.size() && m_Messages[i].m_Messages.size() == list.size())
      for (size_t r = 0; r < list.size(); ++r) m_Messages[i].m_Messages[r].m_Enabled = list[r].m_Enabled;
    return;
  }
}
