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
  if (index < 0 || static_cast<size_t>(index) >= names.size() || names[static_cast<size_t>(index)].empty())
    return nullptr;
  return &names[static_cast<size_t>(index)];
}

// Sends one record in place, with no copy of it. Code that runs during the
// send (activating the target, a PreRun hook, the receivers) may grow, clear
// or free the list that holds the record, so everything the send needs is
// read before any of it runs: the target, the action, the argument (a text
// is copied into it, which for an argument of up to 15 characters costs no
// allocation), and the operation name, which the delivery reads from the
// record only until it finds the first receiver and from the registry after
// that; a record that runs code before its delivery takes the registry's
// text at once. Returns whether the send counts for a Single record (not for
// a disabled record, nor a Delete).
bool sendInPlace(MessageData& _record, host::Component* _component, host::SceneObject* _targetObject) {
  if (!_record.m_Enabled) return false;
  const _ObjectFunction type = _record.m_Type;
  host::Component* script = _record.m_Script.get();

  if (type == _ObjectFunction::Delete) {
    if (script) {
      script->object().world().destroy(script->object());
      return false;
    }
    return true;
  }
  if (!script) return true;

  if (type == _ObjectFunction::Variable) {
    // No other code runs here, so the record's run-time state is written in
    // place. Handles are looked up on the components they apply to, so a
    // handle can never be used on a component of another type.
    if (_component) {
      const std::string* in = selectedName(_record.m_InputVariables, _record.m_InputVariableSelectedID);
      const std::string* out = selectedName(_record.m_OutputVariables, _record.m_OutputVariableSelectedID);
      _record.m_InputVariableField = in ? _component->type().findField(*in) : nullptr;
      _record.m_OutputVariableField = out ? script->type().findField(*out) : nullptr;
      if (_record.m_InputVariableField && _record.m_OutputVariableField) {
        _record.m_InputObject = _record.m_InputVariableField->get(*_component);
        _record.m_OutputVariableField->set(*script, _record.m_InputObject);
      }
    }
    return true;
  }

  host::Arg argument;
  if (_component) argument = host::ObjectRef(&_component->object());
  else if (!_record.m_Arguments.empty()) argument = _record.m_Arguments;
  else if (_targetObject) argument = host::ObjectRef(_targetObject);
  const host::ObjectRef target(&script->object());
  const bool runsCodeFirst = type == _ObjectFunction::Enable || type == _ObjectFunction::PreRun;
  const std::string_view method =
      runsCodeFirst ? host::Registry::global().operationName(_record.m_Method) : std::string_view(_record.m_Method);
  // From here on the record may be gone.

  if (type == _ObjectFunction::Enable) target->setActive(true);
  if (type == _ObjectFunction::PreRun && _targetObject)
    if (auto* node = _targetObject->getComponent<CBaseComponent>()) node->PreRun();
  if (host::SceneObject* o = target.get()) o->sendMessage(method, argument);
  if (type == _ObjectFunction::Disable)
    if (host::SceneObject* o = target.get()) o->setActive(false);
  return true;
}

}  // namespace

void ComponentMessenger::MessageData::Send(host::Component* _component, host::SceneObject* _targetObject) {
  const bool single = m_MessageType == _MessageType::Single;
  if (sendInPlace(*this, _component, _targetObject) && single) m_Enabled = false;
}

void ComponentMessenger::MessageData::SendWithArguments(const std::string& _arguments) {
  if (!m_Enabled) return;
  host::ObjectRef target(objectOf(m_Script));
  if (!target) return;
  const _ObjectFunction type = m_Type;
  // Activating the target runs code that may free this record.
  const std::string_view method =
      type == _ObjectFunction::Enable ? host::Registry::global().operationName(m_Method) : std::string_view(m_Method);
  if (type == _ObjectFunction::Enable) target->setActive(true);
  if (host::SceneObject* o = target.get()) o->sendMessage(method, _arguments);
  if (type == _ObjectFunction::Disable)
    if (host::SceneObject* o = target.get()) o->setActive(false);
}

void Util::SendRecord(MessageList& _list, size_t _index, host::Component* _component,
                      host::SceneObject* _targetObject) {
  const bool single = _list[_index].m_MessageType == _MessageType::Single;
  // The record's Single bookkeeping goes to the place it was sent from, if
  // the list still reaches that far.
  if (sendInPlace(_list[_index], _component, _targetObject) && single && _index < _list.size())
    _list[_index].m_Enabled = false;
}

void Util::ProcessMessages(MessageList& _messages, host::Component* _sentComponent) {
  host::Ref<host::Component> sender(_sentComponent);
  for (size_t i = 0; i < _messages.size(); ++i) {
    MessageData& record = _messages[i];
    if (!record.m_Arguments.empty()) SendRecord(_messages, i, nullptr, nullptr);
    else SendRecord(_messages, i, sender.get(), record.m_SendingObject.get());
  }
}

void Util::ProcessMessages(MessageList& _messages, const std::string& _arguments) {
  for (size_t i = 0; i < _messages.size(); ++i) {
    _messages[i].m_Arguments = _arguments;
    SendRecord(_messages, i, nullptr, nullptr);
  }
}

void Util::ProcessMessages(host::Component* _component, MessageList& _messages) {
  host::Ref<host::Component> sender(_component);
  for (size_t i = 0; i < _messages.size(); ++i) SendRecord(_messages, i, sender.get(), nullptr);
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
    if (!CheckIfWeCanPassRules(rule)) return false;
  }
  return true;
}
