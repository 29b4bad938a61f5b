/*
 * Registers the frame's three references with the host under their names.
 */
#include "tools/CCommonUI.h"

void CCommonUI::describe(host::TypeBuilder<CCommonUI>& t) {
  t.field("m_Header", &CCommonUI::m_Header)
      .field("m_Description", &CCommonUI::m_Description)
      .field("m_FadeComp", &CCommonUI::m_FadeComp);
}
