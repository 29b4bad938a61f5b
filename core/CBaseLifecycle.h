#pragma once
// Sends one message list when its object becomes active and another when it
// goes inactive: the simplest way to wire "when this shows, do that".

#include "core/ComponentMessenger.h"
#include "core/Util.h"
#include "host/scene.h"

class CBaseLifecycle : public host::Component {
  HOST_COMPONENT(CBaseLifecycle, host::Component)

 public:
  MessageList m_OnEnableMessages;
  MessageList m_OnDisableMessage;

  void onEnable() override { Util::ProcessMessages(m_OnEnableMessages, static_cast<host::Component*>(nullptr)); }
  void onDisable() override { Util::ProcessMessages(m_OnDisableMessage, static_cast<host::Component*>(nullptr)); }
};
