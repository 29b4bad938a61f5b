/*
 * Maps four command texts to one of two records and a direction, then switches both lists of that
 * record.
 */
#include "widgets/CEnableDisableToggle.h"

#include "host/text.h"
#include "widgets/CEnableDisableFromMessage.h"

void CEnableDisableToggle::describe(host::TypeBuilder<CEnableDisableToggle>& t) {
  t.field("m_OnMessage", &CEnableDisableToggle::m_OnMessage)
      .field("m_OffMessage", &CEnableDisableToggle::m_OffMessage)
      .op("ProcessMessages", &CEnableDisableToggle::ProcessMessages);
}

void CEnableDisableToggle::ProcessMessages(std::string _arguments) {
  // "On Invert" becomes "on invert", which deactivates m_OnMessage.m_Enable and activates
  // m_OnMessage.m_Disable. Text that matches no branch, extra spaces included, changes nothing.
  const std::string text = host::toLower(_arguments);
  if (text == "on") Apply(m_OnMessage, false, "m_OnMessage.m_Enable", "m_OnMessage.m_Disable");
  else if (text == "off") Apply(m_OffMessage, false, "m_OffMessage.m_Enable", "m_OffMessage.m_Disable");
  else if (text == "on invert") Apply(m_OnMessage, true, "m_OnMessage.m_Enable", "m_OnMessage.m_Disable");
  else if (text == "off invert") Apply(m_OffMessage, true, "m_OffMessage.m_Enable", "m_OffMessage.m_Disable");
}

void CEnableDisableToggle::Apply(const CObjects& _objects, bool _invert, const char* _enableName,
                                 const char* _disableName) {
  // m_Enable is walked first even when inverted. An object in both lists therefore ends as
  // m_Disable leaves it: inactive normally, active when inverted.
  widgets_messages::SetObjectsActive(*this, _objects.m_Enable, !_invert, _enableName);
  widgets_messages::SetObjectsActive(*this, _objects.m_Disable, _invert, _disableName);
}
