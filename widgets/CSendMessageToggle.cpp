/*
 * Reads a text as a choice between two message lists and sends the chosen one.
 */
#include "widgets/CSendMessageToggle.h"

#include "host/text.h"

void CSendMessageToggle::describe(host::TypeBuilder<CSendMessageToggle>& t) {
  using S = CSendMessageToggle;
  t.field("m_InitialBool", &S::m_InitialBool)
      .field("m_EnableAutoToggle", &S::m_EnableAutoToggle)
      .field("m_OnMessages", &S::m_OnMessages)
      .field("m_OffMessages", &S::m_OffMessages)
      .op("SetToggle", &S::SetToggle);
}

void CSendMessageToggle::SetToggle(std::string _arguments) {
  widgets_messages::BusyScope busy(m_Sending, *this, "SetToggle");
  if (!busy.entered()) return;
  const std::string text = host::toLower(_arguments);
  bool on = false;
  if (text == "on" || text == "true") on = true;
  else if (text == "off" || text == "false") on = false;
  else {
    // Flipped before it is read, so from the default false the first other text, an empty one
    // included, sends the on list; without auto toggling the state stays put.
    if (m_EnableAutoToggle) m_InitialBool = !m_InitialBool;
    on = m_InitialBool;
  }
  widgets_messages::SendList(on ? m_OnMessages : m_OffMessages);
}
