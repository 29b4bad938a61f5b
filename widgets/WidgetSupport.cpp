/*
 * Free functions without state of their own: writes go to the shared preferences, problems to the
 * host log.
 */
#include "widgets/WidgetSupport.h"

#include "host/log.h"
#include "host/prefs.h"
#include "host/scene.h"

namespace widgets {

void StoreText(std::string_view _key, std::string_view _value) {
  host::Preferences& prefs = host::Preferences::shared();
  // A missing key counts as a change, so storing an empty text still creates the entry.
  if (prefs.hasKey(_key) && prefs.getString(_key, "\x01") == _value) return;
  prefs.setString(_key, _value);
  prefs.save();
}

void LogProblem(const host::Component& _component, std::string_view _text) {
  host::logWarning(_component.object().path() + " " + _component.type().name + ": " + std::string(_text));
}

// Either character alone is enough: "a|b" gives true, an empty text false.
bool HasFieldSeparator(std::string_view _text) { return _text.find_first_of(",|") != std::string_view::npos; }

}  // namespace widgets
