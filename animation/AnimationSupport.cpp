/*
 * Helpers without state of their own: whatever must outlast a call, such as the longest time, the
 * target reference or the reported flag, belongs to the caller and is passed by reference.
 * ResolveTarget uses TextForm to name the owner and Report to choose between the game's log and
 * the process log.
 */
#include "animation/AnimationSupport.h"

#include "core/Game.h"
#include "core/Util.h"
#include "host/log.h"
#include "host/text.h"

namespace animation {

void GrowMaxTime(const host::Curve& _curve, float& _maxTime) {
  for (const host::Keyframe& key : _curve.keys())
    if (key.time >= _maxTime) _maxTime = key.time;
}

std::string TextForm(const host::Component* _component) {
  if (!_component) return "null";
  return _component->object().name() + " (" + _component->type().name + ")";
}

void Report(const host::Component& _sender, const std::string& _text) {
  if (Game::Instance()) {
    Util::Log(&_sender, _text, &_sender.object(), Logging::_LogType::General);
    return;
  }
  host::logWarning(_sender.object().path() + ": " + _text);
}

host::SceneObject* ResolveTarget(host::ObjectRef& _target, const host::Component& _owner, bool& _reported,
                                 std::string_view _field) {
  // Generation 0 marks a reference that was never set. A vanished object leaves a nonzero
  // generation, so it skips this line and fails at get().
  if (_target.id().generation == 0) _target = &_owner.object();
  host::SceneObject* target = _target.get();
  if (target) {
    _reported = false;
    return target;
  }
  if (!_reported) {
    Report(_owner, "[ Missing Target ] " + std::string(_field) + " of " + TextForm(&_owner) +
                       " names an object that no longer exists");
    _reported = true;
  }
  return nullptr;
}

std::vector<std::string> SplitCommands(std::string_view _text, char _separator) {
  std::vector<std::string> commands;
  for (const std::string& part : host::split(_text, _separator)) commands.push_back(host::toLower(host::trim(part)));
  return commands;
}

}  // namespace animation
