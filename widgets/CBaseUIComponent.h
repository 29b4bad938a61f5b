#pragma once
// CBaseUIComponent: the widgets' base component. Its one field says whether
// the widget is being edited (an edit box with the keyboard open).

#include "host/registry.h"
#include "host/scene.h"

class CBaseUIComponent : public host::Component {
  HOST_COMPONENT(CBaseUIComponent, host::Component)

 public:
  static void describe(host::TypeBuilder<CBaseUIComponent>& t) { t.field("m_IsFocus", &CBaseUIComponent::m_IsFocus); }

  bool m_IsFocus = false;
};
