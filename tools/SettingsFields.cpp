/*
 * Converts comma-separated settings into typed values, replacing a bad field on its own rather
 * than the whole text. The constructor splits the stored and the authored text once, and the typed
 * readers then pass an index and a parsing function to Take. Any fallback sets m_FellBack for the
 * life of the object, so FellBack is meaningful only after the fields have been read.
 */
#include "tools/SettingsFields.h"

#include <optional>
#include <type_traits>

#include "host/text.h"
#include "widgets/WidgetSupport.h"

namespace tools {

namespace {

std::optional<bool> ReadFlag(std::string_view _text) {
  const std::string_view t = host::trim(_text);
  if (t == "1") return true;
  if (t == "0") return false;
  return std::nullopt;
}

}  // namespace

// The texts are copied, but the component is held by reference for logging and must outlive this
// object.
SettingsFields::SettingsFields(const host::Component& _tool, std::string_view _key, std::string_view _stored,
                               std::string_view _authored)
    : m_Tool(_tool),
      m_Key(_key),
      m_Stored(_stored),
      m_StoredFields(host::split(_stored, ',')),
      m_AuthoredFields(host::split(_authored, ',')) {}

template <class Read>
auto SettingsFields::Take(size_t _index, const char* _what, Read&& _reads) {
  // The reader returns an optional, so a missing index and an unreadable text take the same path
  // below. With stored "1,x" and authored "0,5", field 0 gives the stored 1 and field 1 gives the
  // authored 5.
  if (_index < m_StoredFields.size())
    if (auto value = _reads(m_StoredFields[_index])) return *value;
  m_FellBack = true;
  const std::string authored = _index < m_AuthoredFields.size() ? m_AuthoredFields[_index] : std::string();
  auto fallback = _reads(authored);
  widgets::LogProblem(m_Tool, "[ Bad Stored Setting ] key \"" + m_Key + "\" holds \"" + m_Stored + "\": field " +
                                  std::to_string(_index) + " is not " + _what + "; using the authored \"" + authored +
                                  "\"");
  // An authored field that does not read either is the content's fault; the
  // control's empty value stands in.
  return fallback ? *fallback : std::remove_cvref_t<decltype(*fallback)>{};
}

bool SettingsFields::Flag(size_t _index) { return Take(_index, "0 or 1", ReadFlag); }

std::string SettingsFields::WholeNumberText(size_t _index) {
  const int32_t value = Take(_index, "a whole 32-bit number", [](std::string_view t) { return host::parseInt32(t); });
  return std::to_string(value);
}

// Both bounds are inclusive and apply to the authored field too: for 1 to 10, a stored "12" is
// refused and an authored "10" is taken.
int32_t SettingsFields::WholeNumber(size_t _index, int32_t _min, int32_t _max) {
  const std::string what = "a whole number from " + std::to_string(_min) + " to " + std::to_string(_max);
  return Take(_index, what.c_str(), [_min, _max](std::string_view t) -> std::optional<int32_t> {
    const std::optional<int32_t> v = host::parseInt32(t);
    if (v && *v >= _min && *v <= _max) return v;
    return std::nullopt;
  });
}

}  // namespace tools
