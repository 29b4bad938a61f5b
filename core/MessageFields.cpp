// The fields a scene file gives a message record, and what the scene check
// reads from one. Run-time state (the resolved field handles, the last copied
// value) is not authored and stays out.

#include "core/ComponentMessenger.h"

void ComponentMessenger::MessageData::describe(host::RecordBuilder<MessageData>& _record) {
  using M = MessageData;
  _record.name("MessageData")
      .field("m_Expanded", &M::m_Expanded)
      .field("m_Enabled", &M::m_Enabled)
      .field("m_Script", &M::m_Script)
      .field("m_Type", &M::m_Type)
      .field("m_MessageType", &M::m_MessageType)
      .field("m_InputVariables", &M::m_InputVariables)
      .field("m_OutputVariables", &M::m_OutputVariables)
      .field("m_InputVariableSelectedID", &M::m_InputVariableSelectedID)
      .field("m_OutputVariableSelectedID", &M::m_OutputVariableSelectedID)
      .field("m_Method", &M::m_Method)
      .field("m_Arguments", &M::m_Arguments)
      .field("m_SendingObject", &M::m_SendingObject)
      .wiring([](const M& _m) {
        host::MessageWiring w;
        w.target = _m.m_Script;
        // A Variable record copies a field and sends nothing; every other
        // action delivers m_Method (Delete stops before it, so it needs none).
        if (_m.m_Type == _ObjectFunction::Variable) {
          const int32_t i = _m.m_OutputVariableSelectedID;
          if (i >= 0 && static_cast<size_t>(i) < _m.m_OutputVariables.size())
            w.targetField = _m.m_OutputVariables[static_cast<size_t>(i)];
        } else if (_m.m_Type != _ObjectFunction::Delete) {
          w.operation = _m.m_Method;
        }
        w.sendsText = !_m.m_Arguments.empty();
        return w;
      });
}
