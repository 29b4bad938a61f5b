#pragma once
// Helpers the fades and animators share: curve lengths that only grow,
// target resolution, the text form of a component in log lines, command
// lists, and reporting of configuration faults.

#include <string>
#include <string_view>
#include <vector>

#include "host/curve.h"
#include "host/ref.h"
#include "host/scene.h"

namespace animation {

// Raises _maxTime to every key time of the curve that is at or above it.
// Never lowers it: an animator's length only grows, so swapping in a shorter
// curve keeps the longer run.
void GrowMaxTime(const host::Curve& _curve, float& _maxTime);

// "name (Type)", how a log line names a component; "null" for none.
std::string TextForm(const host::Component* _component);

// A configuration fault of an animator (a missing target, a zero screen
// size): through Util::Log with the general type when the central Game
// runs, else straight to the process log, so it is never silent.
void Report(const host::Component& _sender, const std::string& _text);

// The scene object an animator moves. A reference that was never set means
// the component's own object and is filled in with it. One that was set and
// whose object has gone gives none: moving the own object instead would move
// the wrong thing. That case is reported once until the target is back
// (`_reported` remembers it).
host::SceneObject* ResolveTarget(host::ObjectRef& _target, const host::Component& _owner, bool& _reported,
                                 std::string_view _field);

// The commands of a text: split at the separator, each trimmed and lower-cased.
std::vector<std::string> SplitCommands(std::string_view _text, char _separator);

}  // namespace animation
