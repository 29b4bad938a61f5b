#pragma once
// Reading a tool's stored settings field by field. A tool keeps its settings
// as one comma-separated text; a field that is missing, does not read, or
// lies outside what its control can hold takes the same field of the
// authored settings (what the controls held when the scene was loaded),
// with a log line naming the key, the field and the text. The tool then
// rewrites the store with what it applied (FellBack), so a damaged field is
// mended once and the tool always reaches Loaded.
//
// Fields are texts without separators: the edit boxes refuse "," and "|", so
// a typed text cannot add fields.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/scene.h"

namespace tools {

class SettingsFields {
 public:
  SettingsFields(const host::Component& _tool, std::string_view _key, std::string_view _stored,
                 std::string_view _authored);

  // "1" or "0".
  bool Flag(size_t _index);
  // A whole 32-bit decimal number, given back in its plain form ("+7 " is "7").
  std::string WholeNumberText(size_t _index);
  // A whole number within [_min, _max].
  int32_t WholeNumber(size_t _index, int32_t _min, int32_t _max);

  bool FellBack() const { return m_FellBack; }

 private:
  // The stored field, or the authored one (logged) when _reads says no.
  template <class Read>
  auto Take(size_t _index, const char* _what, Read&& _reads);

  const host::Component& m_Tool;
  std::string m_Key;
  std::string m_Stored;
  std::vector<std::string> m_StoredFields;
  std::vector<std::string> m_AuthoredFields;
  bool m_FellBack = false;
};

}  // namespace tools
