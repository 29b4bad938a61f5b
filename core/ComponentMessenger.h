#pragma once
// Message lists and rule lists: the authored wiring between components. A
// record names a target component, an operation and an optional text, plus
// an action on the target's object; a list is sent in order by
// Util::ProcessMessages. A rule is the same record used as a question whose
// target answers through Game::PassedRules.

#include <string>
#include <vector>

#include "host/registry.h"
#include "host/scene.h"

enum class _ObjectFunction : int32_t {
  None = 0,
  Enable = 1,
  Disable = 2,
  Delete = 3,
  Variable = 4,
  PreRun = 5,
  Awake = 6
};
enum class _MessageType : int32_t { Multiple = 0, Single = 1 };

template <>
struct host::EnumNames<_ObjectFunction> {
  using E = _ObjectFunction;
  static constexpr std::array<std::pair<std::string_view, E>, 7> members{{{"None", E::None},
                                                                          {"Enable", E::Enable},
                                                                          {"Disable", E::Disable},
                                                                          {"Delete", E::Delete},
                                                                          {"Variable", E::Variable},
                                                                          {"PreRun", E::PreRun},
                                                                          {"Awake", E::Awake}}};
};
template <>
struct host::EnumNames<_MessageType> {
  using E = _MessageType;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{
      {{"Multiple", E::Multiple}, {"Single", E::Single}}};
};

// The node component that PreRun records prepare; its hook does nothing here.
class CBaseComponent : public host::Component {
  HOST_COMPONENT(CBaseComponent, host::Component)

 public:
  virtual void PreRun() {}
};

class ComponentMessenger : public host::Component {
  HOST_COMPONENT(ComponentMessenger, host::Component)

 public:
  struct MessageData {
    bool m_Expanded = true;
    bool m_Enabled = true;
    host::ComponentRef m_Script;
    _ObjectFunction m_Type = _ObjectFunction::None;
    _MessageType m_MessageType = _MessageType::Multiple;
    // Field names offered for Variable records; the selected entries name
    // the field read from the sending component and the field written on
    // the target.
    std::vector<std::string> m_InputVariables;
    std::vector<std::string> m_OutputVariables;
    int32_t m_InputVariableSelectedID = 0;
    int32_t m_OutputVariableSelectedID = 0;
    std::string m_Method;
    std::string m_Arguments;
    host::ObjectRef m_SendingObject;
    // Resolved from the names above on first use when not set.
    const host::FieldInfo* m_InputVariableField = nullptr;
    const host::FieldInfo* m_OutputVariableField = nullptr;
    host::Value m_InputObject;

    void Send(host::Component* _component, host::SceneObject* _targetObject);
    void SendWithArguments(const std::string& _arguments);

    // The authored fields, for scene files and the scene check (core/MessageFields.cpp).
    static void describe(host::RecordBuilder<MessageData>& _record);
  };
};

// A std::vector of records is a message list: the scene check reads its wiring.
template <>
struct host::MessageRecord<ComponentMessenger::MessageData> : std::true_type {};

using MessageData = ComponentMessenger::MessageData;
using MessageList = std::vector<MessageData>;
