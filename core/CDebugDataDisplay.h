#pragma once
// A development overlay that shows live values: code adds labels and "watch"
// entries bound to a registered field of some component, and each overlay
// pass draws them as "label" or "label : value". The display is a singleton
// (Instance()), so code anywhere can add to it without a reference.

#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "host/overlay.h"
#include "host/registry.h"
#include "host/scene.h"

class CDebugDataDisplay : public CSingleton<CDebugDataDisplay> {
  HOST_COMPONENT(CDebugDataDisplay, CSingleton<CDebugDataDisplay>)

 public:
  static void describe(host::TypeBuilder<CDebugDataDisplay>& t) {
    t.field("m_Enable", &CDebugDataDisplay::m_Enable)
        .field("m_TextColour", &CDebugDataDisplay::m_TextColour)
        .field("m_FontSize", &CDebugDataDisplay::m_FontSize);
  }

  struct CData {
    bool m_Enabled = true;
    bool m_IsLabel = false;
    host::Rect m_Rect;
    std::string m_Label;
    host::ComponentRef m_Component;
    // A registry entry: type infos live for the process, so this never dangles.
    const host::FieldInfo* m_VariableField = nullptr;
    host::Value m_Object;  // the value last read
  };

  CDebugDataDisplay() = default;
  CDebugDataDisplay(const CDebugDataDisplay&) = default;
  CDebugDataDisplay& operator=(const CDebugDataDisplay&) = default;
  ~CDebugDataDisplay() override;

  bool m_Enable = true;
  host::Color m_TextColour{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t m_FontSize = 10;
  host::TextStyle m_pStyle;
  std::vector<CData> m_DataVariables;

  void AddLabel(const host::Rect& _rect, const std::string& _label);
  // Binds to the first registered field, own fields before the base's, whose
  // name contains _variablename; with none, the entry shows an empty value.
  void AddData(const host::Rect& _rect, const std::string& _label, host::Component* _component,
               const std::string& _variablename);

  void onStart() override;
  void onOverlay() override;
};
