/*
 * Shows one list as a tab and turns a tap into a call to the tool with the list's id. Whoever
 * makes the copy sets m_RandomListComp and m_ListId; SetData then fills in what the tab shows, and
 * SetSelected only recolours it.
 */
#include "tools/CRandomListPrefab.h"

#include "tools/CListItemPrefab.h"
#include "tools/CRandomLists.h"

void CRandomListPrefab::describe(host::TypeBuilder<CRandomListPrefab>& t) {
  using P = CRandomListPrefab;
  t.field("m_RandomListComp", &P::m_RandomListComp)
      .field("m_Background", &P::m_Background)
      .field("m_NameLabel", &P::m_NameLabel)
      .field("m_PadLock", &P::m_PadLock)
      .field("m_Locked", &P::m_Locked)
      .field("m_Width", &P::m_Width)
      .field("m_ListId", &P::m_ListId)
      .field("m_MaxNameWidth", &P::m_MaxNameWidth)
      .field("m_NormalColour", &P::m_NormalColour)
      .field("m_SelectedColour", &P::m_SelectedColour)
      .op("Clicked", &P::Clicked);
}

void CRandomListPrefab::Clicked() {
  if (CRandomLists* tool = m_RandomListComp.get()) tool->ClickedListId(m_ListId);
}

float CRandomListPrefab::SetData(const std::string& _name, bool _isLocked) {
  m_Name = _name;
  // Only the label gets the shortened text, fitted to m_MaxNameWidth; m_Name keeps the whole name.
  CListItemPrefab::ShowOnOneLine(m_NameLabel.get(), CListItemPrefab::ShownText(_name, 20), m_MaxNameWidth);
  m_Locked = _isLocked;
  if (host::SceneObject* padlock = m_PadLock.get()) padlock->setActive(_isLocked);
  m_Width = kWidth;
  return m_Width;
}

void CRandomListPrefab::SetSelected(bool _selected) {
  if (CSprite* background = m_Background.get()) {
    const host::Color& c = _selected ? m_SelectedColour : m_NormalColour;
    background->SetColour(c, -1.0f);
  }
}

const std::string& CRandomListPrefab::Name() const { return m_Name; }
