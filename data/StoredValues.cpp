#include "data/StoredValues.h"

#include <cmath>
#include <limits>

#include "host/text.h"

namespace StoredValues {
namespace {

// The store answers a read of the wrong type with the fallback, so a value
// is of a type exactly when two different fallbacks give the same answer.
std::optional<std::string> AsText(const host::Preferences& _prefs, std::string_view _key) {
  std::string a = _prefs.getString(_key, "\x01");
  if (a != _prefs.getString(_key, "\x02")) return std::nullopt;
  return a;
}

std::optional<int32_t> AsInt(const host::Preferences& _prefs, std::string_view _key) {
  const int32_t a = _prefs.getInt(_key, 0);
  if (a != _prefs.getInt(_key, 1)) return std::nullopt;
  return a;
}

std::optional<float> AsFloat(const host::Preferences& _prefs, std::string_view _key) {
  const float a = _prefs.getFloat(_key, 0.0f);
  const float b = _prefs.getFloat(_key, 1.0f);
  // NaN is stored as itself: compare bit for bit, not by value.
  if (!(a == b || (std::isnan(a) && std::isnan(b)))) return std::nullopt;
  return a;
}

}  // namespace

std::optional<std::string> ReadText(const host::Preferences& _prefs, std::string_view _key) {
  if (!_prefs.hasKey(_key)) return std::nullopt;
  if (auto text = AsText(_prefs, _key)) return text;
  if (auto i = AsInt(_prefs, _key)) return std::to_string(*i);
  if (auto f = AsFloat(_prefs, _key)) return host::formatShortest(*f);
  return std::nullopt;
}

std::optional<int32_t> ReadInteger(const host::Preferences& _prefs, std::string_view _key) {
  if (!_prefs.hasKey(_key)) return std::nullopt;
  if (auto i = AsInt(_prefs, _key)) return i;
  if (auto text = AsText(_prefs, _key)) return host::parseInt32(*text);
  if (auto f = AsFloat(_prefs, _key)) {
    const double d = static_cast<double>(*f);
    if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int32_t>::min() &&
        d <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(d);
  }
  return std::nullopt;
}

bool HoldsInteger(const host::Preferences& _prefs, std::string_view _key) {
  return _prefs.hasKey(_key) && AsInt(_prefs, _key).has_value();
}

}  // namespace StoredValues
