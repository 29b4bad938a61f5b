/*
 * Collects labels and field watches in one list and draws them in the order they were added.
 * AddData looks up the field once by name; onOverlay then only reads through the stored pointer
 * and caches the value in the entry. m_Enable gates adding, not drawing, so entries already in the
 * list still appear after it is turned off.
 */
#include "core/CDebugDataDisplay.h"

#include "host/log.h"

CDebugDataDisplay::~CDebugDataDisplay() = default;

void CDebugDataDisplay::AddLabel(const host::Rect& _rect, const std::string& _label) {
  if (!m_Enable) return;
  CData data;
  data.m_IsLabel = true;
  data.m_Rect = _rect;
  data.m_Label = _label;
  m_DataVariables.push_back(std::move(data));
}

void CDebugDataDisplay::AddData(const host::Rect& _rect, const std::string& _label, host::Component* _component,
                                const std::string& _variablename) {
  if (!m_Enable) return;
  CData data;
  data.m_Rect = _rect;
  data.m_Label = _label;
  data.m_Component = _component;
  if (_component) {
    // The break leaves only the inner loop; the test of m_VariableField is what stops the walk to
    // the base types. An empty name matches the first field found.
    for (const host::TypeInfo* t = &_component->type(); t && !data.m_VariableField; t = t->base)
      for (const host::FieldInfo& f : t->fields)
        if (f.name.find(_variablename) != std::string::npos) {
          data.m_VariableField = &f;
          break;
        }
  }
  // A watch that can never show a value is a typo worth hearing about.
  if (!data.m_VariableField)
    host::logWarning("[ CDebugDataDisplay: no field containing \"" + _variablename + "\" for " + _label + " ]");
  m_DataVariables.push_back(std::move(data));
}

void CDebugDataDisplay::onStart() {
  StartSingleton();
  // The style is filled once here, so later changes to the size or colour fields do not reach
  // onOverlay.
  m_pStyle.fontSize = m_FontSize;
  m_pStyle.color = m_TextColour;
}

void CDebugDataDisplay::onOverlay() {
  host::Overlay& overlay = world().overlay();
  for (CData& data : m_DataVariables) {
    if (!data.m_Enabled) continue;
    if (data.m_IsLabel) {
      overlay.label(data.m_Rect, data.m_Label, m_pStyle);
      continue;
    }
    // A destroyed component keeps showing the value it had last.
    if (const host::Component* c = data.m_Component.get(); c && data.m_VariableField)
      data.m_Object = data.m_VariableField->get(*c);
    overlay.label(data.m_Rect, data.m_Label + " : " + host::valueToText(data.m_Object), m_pStyle);
  }
}
