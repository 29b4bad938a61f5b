#pragma once
// Sends one message list when its object becomes active and another when it
// goes inactive: the simplest way to wire "when this shows, do that".

#include "core/ComponentMessenger.h"
#include "host/registry.h"
#include "host/scene.h"

class CBaseLifecycle : public host::Component {
  HOST_COMPONENT(CBaseLifecycle, host::Component)

 public:
  static void describe(host::TypeBuilder<CBaseLifecycle>& t);

  MessageList m_OnEnableMessages;
  MessageList m_OnDisableMessage;

  void onEnable() override;
  void onDisable() override;
};
