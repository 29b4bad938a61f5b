#pragma once
// Small helpers the widgets share: the preference store writes they make,
// what they log when content or stored data is bad, and the check that keeps
// typed text from turning into extra fields.

#include <string>
#include <string_view>

namespace host {
class Component;
}

namespace widgets {

// Stores a text under a key and saves, but only when the stored text
// changes: widgets re-apply their state many times (a toggle ten times as it
// starts), and every save rewrites and syncs the whole file.
void StoreText(std::string_view _key, std::string_view _value);

// A fault in content or stored data that the widget works around. Always
// reaches the process log (never filtered by the log categories), naming the
// component's object.
void LogProblem(const host::Component& _component, std::string_view _text);

// True when the text holds a field separator of the system's settings and
// commands: "," splits stored settings and command arguments, "|" splits
// analytics fields and breaks text lines.
bool HasFieldSeparator(std::string_view _text);

}  // namespace widgets
