/*
 * Converts between text and numbers through std::from_chars and std::to_chars, and adds small
 * ASCII helpers. Every parser goes through parseNumber, which trims and screens the text in
 * prepare and returns a status beside the value. The parse functions fold both kinds of failure
 * into nullopt, while the to functions word each kind as its own ParseError. The formatters write
 * into stack buffers sized for the longest possible result, then drop the sign of a zero. Nothing
 * here keeps state between calls.
 */
#include "host/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <type_traits>

namespace host {
namespace {

// The two failures are kept apart for the wording in parseOrThrow; parseOptional treats them
// alike.
enum class ParseStatus { Ok, Malformed, OutOfRange };

template <typename T>
struct Parsed {
  // Failure is the starting state, so parseNumber can return early without setting anything.
  ParseStatus status = ParseStatus::Malformed;
  T value{};
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Strips the whitespace and a leading '+', and checks the first character is
// one a number may start with. from_chars itself takes '-' but not '+', and it
// would take "inf" and "nan", which no file of ours should contain.
template <typename T>
std::optional<std::string_view> prepare(std::string_view text) {
  // text is what from_chars will read and rest is only for looking ahead. A '+' is cut from both,
  // but a '-' only from rest, because from_chars needs to see it: " +5 " returns "5" and " -5 "
  // returns "-5".
  text = trim(text);
  if (text.empty()) return std::nullopt;
  std::string_view rest = text;
  if (rest.front() == '+') {
    rest.remove_prefix(1);
    text = rest;
  } else if (rest.front() == '-') {
    // Unsigned types refuse the sign itself, so even "-0" is malformed for them.
    if constexpr (std::is_unsigned_v<T>) return std::nullopt;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return std::nullopt;
  // This also stops a second sign: "+-5" leaves "-5" in rest, which from_chars would otherwise
  // accept. A lone "." passes here and is refused by from_chars.
  if constexpr (std::is_floating_point_v<T>) {
    if (!isDigit(rest.front()) && rest.front() != '.') return std::nullopt;
  } else {
    if (!isDigit(rest.front())) return std::nullopt;
  }
  return text;
}

template <typename T>
Parsed<T> parseNumber(std::string_view text) {
  Parsed<T> out;
  std::optional<std::string_view> body = prepare<T>(text);
  if (!body) return out;
  const char* first = body->data();
  const char* last = first + body->size();
  std::from_chars_result r{};
  if constexpr (std::is_floating_point_v<T>) {
    r = std::from_chars(first, last, out.value, std::chars_format::general);
  } else {
    r = std::from_chars(first, last, out.value, 10);
  }
  // Success needs the whole text consumed. "12x" gives no error but stops at the 'x', so r.ptr
  // differs from last and the status stays Malformed; "0x10" fails the same way after its "0".
  if (r.ec == std::errc::result_out_of_range) {
    out.status = ParseStatus::OutOfRange;
  } else if (r.ec == std::errc{} && r.ptr == last) {
    out.status = ParseStatus::Ok;
  }
  return out;
}

template <typename T>
std::optional<T> parseOptional(std::string_view text) {
  Parsed<T> p = parseNumber<T>(text);
  if (p.status != ParseStatus::Ok) return std::nullopt;
  return p.value;
}

std::string quoted(std::string_view text) {
  std::string s = "\"";
  s.append(text);
  s.push_back('"');
  return s;
}

template <typename T>
T parseOrThrow(std::string_view text, std::string_view kind, std::string_view rangeName) {
  Parsed<T> p = parseNumber<T>(text);
  switch (p.status) {
    case ParseStatus::Ok: return p.value;
    case ParseStatus::OutOfRange: throw ParseError(quoted(text) + " is out of range for " + std::string(rangeName));
    case ParseStatus::Malformed: break;
  }
  throw ParseError(quoted(text) + " is not " + std::string(kind));
}

// Drops the sign of a formatted value whose digits are all zero.
void dropNegativeZero(std::string& s) {
  // Works on the digits after rounding: "-0.00" becomes "0.00", while "-0.01" keeps its sign, as
  // does "-inf" because of its letters.
  if (s.empty() || s.front() != '-') return;
  bool allZero = std::all_of(s.begin() + 1, s.end(), [](char c) { return c == '0' || c == '.'; });
  if (allZero) s.erase(0, 1);
}

template <typename T>
std::string shortest(T value) {
  // The shortest form of a double takes at most 24 characters, as in "-1.7976931348623157e+308",
  // so 64 leave room and r.ec needs no check.
  std::array<char, 64> buffer{};
  auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), r.ptr);
}

}  // namespace

std::optional<int32_t> parseInt32(std::string_view text) { return parseOptional<int32_t>(text); }
std::optional<int64_t> parseInt64(std::string_view text) { return parseOptional<int64_t>(text); }
std::optional<uint64_t> parseUInt64(std::string_view text) { return parseOptional<uint64_t>(text); }
std::optional<float> parseFloat(std::string_view text) { return parseOptional<float>(text); }
std::optional<double> parseDouble(std::string_view text) { return parseOptional<double>(text); }

int32_t toInt32(std::string_view text) { return parseOrThrow<int32_t>(text, "an integer", "a 32-bit integer"); }
int64_t toInt64(std::string_view text) { return parseOrThrow<int64_t>(text, "an integer", "a 64-bit integer"); }
uint64_t toUInt64(std::string_view text) {
  return parseOrThrow<uint64_t>(text, "a non-negative integer", "a 64-bit unsigned integer");
}
float toFloat(std::string_view text) { return parseOrThrow<float>(text, "a number", "a float"); }
double toDouble(std::string_view text) { return parseOrThrow<double>(text, "a number", "a double"); }

std::string formatFixed(double value, int decimals) {
  // The clamp is what bounds the length: sign, 309 digits, point and 60 decimals make 371
  // characters. Raising the limit means enlarging the buffer here and in appendFixed.
  decimals = std::clamp(decimals, 0, 60);
  // The largest double has 309 integer digits; with sign, point and decimals
  // this always fits.
  std::array<char, 400> buffer{};
  auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  std::string s(buffer.data(), r.ptr);
  // The sign can only be judged after rounding: -0.04 with one decimal is negative, but its text
  // is "-0.0" and must become "0.0".
  dropNegativeZero(s);
  return s;
}

void appendFixed(std::string& out, double value, int decimals) {
  decimals = std::clamp(decimals, 0, 60);
  std::array<char, 400> buffer{};
  auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  // A view of the stack buffer lets the sign be dropped without a temporary string.
  std::string_view digits(buffer.data(), static_cast<size_t>(r.ptr - buffer.data()));
  // No "-0.0": a negative value that rounds to zero prints as zero.
  if (digits.size() > 1 && digits.front() == '-' && digits.find_first_not_of("-0.") == std::string_view::npos)
    digits.remove_prefix(1);
  out.append(digits);
}

std::string formatShortest(double value) { return shortest(value); }
std::string formatShortest(float value) { return shortest(value); }

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, at - start));
    // After a trailing separator start equals the text's size, which find and substr both accept,
    // so "a," gives "a" and an empty field.
    start = at + 1;
  }
}

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result points into the caller's characters and must not outlive them.
std::string_view trim(std::string_view text) {
  while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

namespace {
// Bytes outside A to Z pass unchanged, so UTF-8 sequences stay intact.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string toLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool iequals(std::string_view a, std::string_view b) {
  // Lowering ASCII never changes a length, so unequal sizes settle the answer, and equal ones keep
  // b[i] in range.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace host
