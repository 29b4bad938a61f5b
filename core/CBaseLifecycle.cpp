/*
 * Registers both lists by name with the host's type registry; each hook passes its own list to
 * Util::ProcessMessages with a null component.
 */
#include "core/CBaseLifecycle.h"

#include "core/Util.h"

void CBaseLifecycle::describe(host::TypeBuilder<CBaseLifecycle>& t) {
  t.field("m_OnEnableMessages", &CBaseLifecycle::m_OnEnableMessages)
      .field("m_OnDisableMessage", &CBaseLifecycle::m_OnDisableMessage);
}

void CBaseLifecycle::onEnable() { Util::ProcessMessages(m_OnEnableMessages, static_cast<host::Component*>(nullptr)); }

void CBaseLifecycle::onDisable() { Util::ProcessMessages(m_OnDisableMessage, static_cast<host::Component*>(nullptr)); }
