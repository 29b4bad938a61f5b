#pragma once
// CSendMessagesV2: a delayed sender on the animators' base switches
// (m_OnStart, m_OnEnable, m_Loop). When its delay runs out at a fixed step
// it puts its rules and, if they pass, sends its list; with m_Loop = Loop it
// then arms again, so it repeats every m_TimedEvent seconds (and retries
// after a refusal) for as long as it is enabled. ProcessMessages arms it
// without the rules; with m_RemoteOnly it sends at once instead and the
// timer never runs.

#include <cstdint>
#include <string>

#include "animation/CBaseTransformAnimComp.h"
#include "core/ComponentMessenger.h"
#include "host/registry.h"
#include "host/scene.h"
#include "widgets/CSendMessagesCommon.h"

class CSendMessagesV2 : public CBaseComp {
  HOST_COMPONENT(CSendMessagesV2, CBaseComp)

 public:
  static void describe(host::TypeBuilder<CSendMessagesV2>& t);

  bool m_RemoteOnly = false;
  float m_TimedEvent = 0.0f;
  MessageList m_Rules;
  MessageList m_Messages;
  // Scene-editor state only.
  bool m_MessagesExpanded = true;
  bool m_RulesExpanded = true;
  int32_t m_MessageSize = 0;
  int32_t m_RulesSize = 0;
  bool m_StartProcessing = false;
  float m_InternalTimer = 0.0f;

  // Arms; with m_RemoteOnly sends at once (rules first). The text is not read.
  void ProcessMessages(std::string _arguments);
  // Rules, then the list if they pass (which disarms).
  void ForceProcessMessages();
  // True when every enabled rule that has a target passes.
  bool CheckRules();

  void onStart() override;
  void onEnable() override;
  void onFixedStep() override;

 private:
  void ProcessMessagesFromList() { ProcessMessages({}); }
  void Arm();

  widgets_messages::BusyFlag m_Sending;
};
