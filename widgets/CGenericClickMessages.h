#pragma once
// CGenericClickMessages: while a finger is down anywhere (the touch
// controller's current touch), sends its click list at once and then every
// m_ClickTimer seconds, rules first. Counted on the fixed step; enabling
// resets the count so the next touch sends at once. The release list is
// kept for scenes but never sent.

#include <string>

#include "core/ComponentMessenger.h"
#include "host/registry.h"
#include "host/scene.h"

class CGenericClickMessages : public host::Component {
  HOST_COMPONENT(CGenericClickMessages, host::Component)

 public:
  static void describe(host::TypeBuilder<CGenericClickMessages>& t);

  bool m_AllowClick = true;
  float m_ClickTimer = 0.5f;
  MessageList m_Rules;
  MessageList m_OnClickMessages;
  MessageList m_OnReleaseMessages;
  float m_InternalClickTimer = 0.0f;

  // "0" stops and "1" allows the sending (any case); other texts change nothing.
  void AllowClick(std::string _arguments);

  void onEnable() override;
  void onFixedStep() override;
};
