#pragma once
// Reading preference entries whatever type they were written with. The store
// keeps each key as one typed value (text, int or float) and answers a read
// of another type with the fallback; the key store and the localisation read
// their keys as text and as integers regardless, since the same key may be
// written as text by one operation ("0" on a reset) and as an integer by
// another.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/prefs.h"

namespace StoredValues {

// The key's value as text: a text as it is, an int or float in decimal
// (locale-independent). nullopt when the key is absent.
std::optional<std::string> ReadText(const host::Preferences& _prefs, std::string_view _key);

// The key's integer: an int as it is, a text that is a whole decimal number,
// or a float with a whole value in range. nullopt when the key is absent or
// holds no integer.
std::optional<int32_t> ReadInteger(const host::Preferences& _prefs, std::string_view _key);

// Whether the key holds an int (not a text or float), so a change can keep
// the type the key was written with.
bool HoldsInteger(const host::Preferences& _prefs, std::string_view _key);

}  // namespace StoredValues
