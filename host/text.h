#pragma once
// Locale-independent number parsing and formatting, and the few ASCII string
// helpers the file formats and command-line options need. Everything here
// reads and writes numbers the same way whatever the process locale is: a
// preference file or a scene written on one machine must read back on
// another, so nothing here goes through strtod, streams or printf.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Thrown by the to* converters; the message and callback boundaries report
// it as a log line naming the text that did not parse.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Leading and trailing ASCII whitespace is allowed, as is one leading '+' or
// '-' ('-' is refused for unsigned). Anything else left over, an empty text,
// or a value out of range gives nullopt. Floating-point texts are decimal
// only ("1.5", "-.5", "5.", "1e3"); "nan", "inf" and hex are refused.
std::optional<int32_t> parseInt32(std::string_view text);
std::optional<int64_t> parseInt64(std::string_view text);
std::optional<uint64_t> parseUInt64(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
std::optional<double> parseDouble(std::string_view text);

// The same rules, throwing ParseError instead of returning nullopt.
int32_t toInt32(std::string_view text);
int64_t toInt64(std::string_view text);
uint64_t toUInt64(std::string_view text);
float toFloat(std::string_view text);
double toDouble(std::string_view text);

// Fixed notation with a '.' separator; a value that rounds to zero never
// keeps its minus sign ("0.0", not "-0.0"). decimals is clamped to [0, 60].
std::string formatFixed(double value, int decimals);
// The same, appended to out (which keeps its buffer: no allocation once it is large enough).
void appendFixed(std::string& out, double value, int decimals);
// The shortest text that reads back as exactly the same value.
std::string formatShortest(double value);
std::string formatShortest(float value);

// Empty fields are kept: "a,,b" gives three fields and "" gives one.
std::vector<std::string> split(std::string_view text, char separator);
std::string_view trim(std::string_view text);
bool isAsciiSpace(char c);
std::string toLower(std::string_view text);
bool iequals(std::string_view a, std::string_view b);

}  // namespace host
