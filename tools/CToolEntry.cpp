/*
 * Registers the fields of a tool's entry, finds the tool component beside it and sorts entries for
 * the title.
 */
#include "tools/CToolEntry.h"

#include <algorithm>

#include "tools/CBaseApp.h"

void CToolEntry::describe(host::TypeBuilder<CToolEntry>& t) {
  t.field("m_Order", &CToolEntry::m_Order)
      .field("m_Icon", &CToolEntry::m_Icon)
      .field("m_TitleName", &CToolEntry::m_TitleName)
      .field("m_TitleDescription", &CToolEntry::m_TitleDescription)
      .field("m_ClickList", &CToolEntry::m_ClickList)
      .field("m_Sheets", &CToolEntry::m_Sheets)
      .field("m_ToolId", &CToolEntry::m_ToolId);
}

CBaseApp* CToolEntry::Tool() const { return object().getComponent<CBaseApp>(); }

std::vector<CToolEntry*> CToolEntry::InTitleOrder(std::vector<CToolEntry*> _entries) {
  // Nulls must go before the sort, whose comparison dereferences both pointers. Orders 2, 1, 2
  // come out as the second entry, then the first, then the third.
  std::erase(_entries, nullptr);
  std::stable_sort(_entries.begin(), _entries.end(),
                   [](const CToolEntry* a, const CToolEntry* b) { return a->m_Order < b->m_Order; });
  return _entries;
}
