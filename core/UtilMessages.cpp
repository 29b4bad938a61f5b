// Sending message lists and putting rules.

#include "core/ComponentMessenger.h"
#include "core/Game.h"
#include "core/Util.h"

namespace {

host::SceneObject* objectOf(const host::ComponentRef& ref) {
  host::Component* c = ref.get();
  return c ? &c->object() : nullptr;
}

const std::string* selectedName(const std::vector<std::string>& names, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= names.size() || names[static_cast<size_t>(index)].empty()) return nullptr;
  return &names[static_cast<size_t>(index)];
}

// Sends a copy of the record so that an operation which grows or clears the
// list it came from cannot pull the record out from under the send; the
// record's run-time state is written back afterwards when it still exists.
template <class SendFn>
void sendRecord(MessageList& list, size_t index, SendFn&& send) {
  MessageData copy = list[index];
  send(copy);
  if (index < list.size()) {
    list[index].m_Enabled = copy.m_Enabled;
    list[index].m_InputObject = copy.m_InputObject;
    list[index].m_InputVariableField = copy.m_InputVariableField;
    list[index].m_OutputVariableField = copy.m_OutputVariableField;
  }
}

}  // namespace

void ComponentMessenger::MessageData::Send(host::Component* _component, host::SceneObject* _targetObject) {
  if (!m_Enabled) return;
  if (m_Type == _ObjectFunction::Enable)
    if (host::SceneObject* o = objectOf(m_Script)) o->setActive(true);
  if (m_Type == _ObjectFunction::Delete) {
    if (host::SceneObject* o = objectOf(m_Script)) {
      o->world().destroy(*o);
      return;
    }
  }

  if (host::Component* script = m_Script.get()) {
    bool deliver = true;
    if (m_Type == _ObjectFunction::Variable) {
      deliver = false;
      // Handles are looked up on the components they apply to, so a handle
      // can never be used on a component of another type.
      if (_component) {
        const std::string* in = selectedName(m_InputVariables, m_InputVariableSelectedID);
        const std::string* out = selectedName(m_OutputVariables, m_OutputVariableSelectedID);
        m_InputVariableField = in ? _component->type().findField(*in) : nullptr;
        m_OutputVariableField = out ? script->type().findField(*out) : nullptr;
        if (m_InputVariableField && m_OutputVariableField) {
          m_InputObject = m_InputVariableField->get(*_component);
          m_OutputVariableField->set(*script, m_InputObject);
        }
      }
    } else if (m_Type == _ObjectFunction::PreRun) {
      if (_targetObject)
        if (auto* node = _targetObject->getComponent<CBaseComponent>()) node->PreRun();
    }

    if (deliver) {
      host::Arg argument;
      if (_component) argument = host::ObjectRef(&_component->object());
      else if (!m_Arguments.empty()) argument = m_Arguments;
      else if (_targetObject) argument = host::ObjectRef(_targetObject);
      host::ObjectRef target(&script->object());
      target->sendMessage(m_Method, argument);
      if (m_Type == _ObjectFunction::Disable)
        if (host::SceneObject* o = target.get()) o->setActive(false);
    }
  }

  if (m_MessageType == _MessageType::Single) m_Enabled = false;
}

void ComponentMessenger::MessageData::SendWithArguments(const std::string& _arguments) {
  if (!m_Enabled) return;
  host::ObjectRef target(objectOf(m_Script));
  if (m_Type == _ObjectFunction::Enable && target) target->setActive(true);
  if (target) target->sendMessage(m_Method, _arguments);
  if (m_Type == _ObjectFunction::Disable && target) target->setActive(false);
}

void Util::ProcessMessages(MessageList& _messages, host::Component* _sentComponent) {
  host::Ref<host::Component> sender(_sentComponent);
  for (size_t i = 0; i < _messages.size(); ++i) {
    sendRecord(_messages, i, [&](MessageData& record) {
      if (!record.m_Arguments.empty()) record.Send(nullptr, nullptr);
      else record.Send(sender.get(), record.m_SendingObject.get());
    });
  }
}

void Util::ProcessMessages(MessageList& _messages, const std::string& _arguments) {
  for (size_t i = 0; i < _messages.size(); ++i) {
    _messages[i].m_Arguments = _arguments;
    sendRecord(_messages, i, [](MessageData& record) { record.Send(nullptr, nullptr); });
  }
}

void Util::ProcessMessages(host::Component* _component, MessageList& _messages) {
  host::Ref<host::Component> sender(_component);
  for (size_t i = 0; i < _messages.size(); ++i)
    sendRecord(_messages, i, [&](MessageData& record) { record.Send(sender.get(), nullptr); });
}

bool Util::CheckIfWeCanPassRules(MessageData& _messageData) {
  Game* game = Game::Instance();
  if (!game) return false;  // nobody holds the answer slot: a rule cannot pass
  game->PassedRules(false);
  if (host::SceneObject* target = objectOf(_messageData.m_Script)) {
    host::Arg argument;
    if (host::SceneObject* asking = _messageData.m_SendingObject.get()) argument = host::ObjectRef(asking);
    target->sendMessage(_messageData.m_Method, argument);
  }
  game = Game::Instance();
  return game && game->PassedRules();
}

bool Util::CheckRules(MessageList& _rules, host::SceneObject* _askingObject) {
  for (size_t i = 0; i < _rules.size(); ++i) {
    MessageData& rule = _rules[i];
    if (!rule.m_Script || !rule.m_Enabled) continue;
    if (_askingObject) rule.m_SendingObject = host::ObjectRef(_askingObject);
    MessageData copy = rule;
    if (!CheckIfWeCanPassRules(copy)) return false;
  }
  return true;
}
