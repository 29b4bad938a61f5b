/*
 * Turns a version's build and revision numbers into a UTC time point and renders time points as
 * text with a small pattern interpreter. FormatDateTime first resolves an empty or one-letter
 * format to a full pattern, then splits the date once into calendar and clock fields. It scans the
 * pattern left to right, copying literals and handing runs of a specifier letter to AppendToken,
 * which appends to the shared output string. ToString adds the label's clean-up on top. Malformed
 * formats throw, so no partial text is returned.
 */
#include "core/BuildDate.h"

#include <array>
#include <stdexcept>

#include "host/version.h"

using namespace std::chrono;

namespace {

constexpr std::array<const char*, 12> kMonths{"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};

// The en-US patterns behind the one-letter formats.
std::string_view StandardPattern(char _letter) {
  // Each result is longer than one character, so one expansion is enough. A custom specifier with
  // no entry here, such as H, throws when it stands alone and has to be written "%H".
  switch (_letter) {
    case 'd': return "M/d/yyyy";
    case 'D': return "dddd, MMMM d, yyyy";
    case 'f': return "dddd, MMMM d, yyyy h:mm tt";
    case 'F': return "dddd, MMMM d, yyyy h:mm:ss tt";
    case 'g': return "M/d/yyyy h:mm tt";
    case 'G': return "M/d/yyyy h:mm:ss tt";
    case 'M':
    case 'm': return "MMMM d";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "h:mm tt";
    case 'T': return "h:mm:ss tt";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'Y':
    case 'y': return "MMMM yyyy";
    default: throw std::invalid_argument(std::string("unknown standard date-time format \"") + _letter + "\"");
  }
}

// The padding goes in before the sign, so -5 at width 2 gives "-05". A number wider than the
// minimum is kept whole.
std::string Digits(long long _value, size_t _minWidth) {
  std::string s = std::to_string(_value < 0 ? -_value : _value);
  if (s.size() < _minWidth) s.insert(0, _minWidth - s.size(), '0');
  return _value < 0 ? "-" + s : s;
}

// Month and day count from 1, weekday from 0 for Sunday to match kDays, and hour runs from 0 to
// 23.
struct Parts {
  int year, month, day, weekday, hour, minute, second;
};

Parts Split(sys_seconds _date) {
  // floor rounds toward the past, which keeps the clock part non-negative before 1970: one second
  // before the epoch is 31 December 1969, 23:59:59.
  const sys_days midnight = floor<days>(_date);
  const year_month_day ymd{midnight};
  const hh_mm_ss<seconds> clock{_date - midnight};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(weekday{midnight}.c_encoding()),
          static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()),
          static_cast<int>(clock.seconds().count())};
}

// One specifier letter repeated _count times.
void AppendToken(std::string& _out, char _letter, size_t _count, const Parts& _p) {
  // Clock fields pad to two digits at most, so "HHHH" prints the same as "HH".
  const auto twoAtMost = [_count] { return _count < 2 ? _count : size_t{2}; };
  switch (_letter) {
    case 'y':
      // The year 2005 gives "5" for y, "05" for yy and "2005" for yyyy.
      if (_count <= 2) _out += Digits(_p.year % 100, _count);
      else _out += Digits(_p.year, _count);
      break;
    case 'M':
      if (_count <= 2) _out += Digits(_p.month, _count);
      else if (_count == 3) _out += std::string(kMonths[static_cast<size_t>(_p.month - 1)]).substr(0, 3);
      else _out += kMonths[static_cast<size_t>(_p.month - 1)];
      break;
    case 'd':
      if (_count <= 2) _out += Digits(_p.day, _count);
      else if (_count == 3) _out += std::string(kDays[static_cast<size_t>(_p.weekday)]).substr(0, 3);
      else _out += kDays[static_cast<size_t>(_p.weekday)];
      break;
    // Hours 0 and 12 both read as 12, and 13 reads as 1.
    case 'h': _out += Digits(_p.hour % 12 == 0 ? 12 : _p.hour % 12, twoAtMost()); break;
    case 'H': _out += Digits(_p.hour, twoAtMost()); break;
    case 'm': _out += Digits(_p.minute, twoAtMost()); break;
    case 's': _out += Digits(_p.second, twoAtMost()); break;
    case 't': {
      const std::string designator = _p.hour < 12 ? "AM" : "PM";
      _out += _count == 1 ? designator.substr(0, 1) : designator;
      break;
    }
    case 'f':
      // Whole seconds only: every fraction digit is 0.
      if (_count > 7) throw std::invalid_argument("more than 7 fraction digits in a date-time format");
      _out.append(_count, '0');
      break;
    case 'F':
      // A zero fraction prints nothing, and takes its decimal point with it.
      if (_count > 7) throw std::invalid_argument("more than 7 fraction digits in a date-time format");
      // This looks at the text already written: "ss.FFF" at 7 seconds has produced "07." by now
      // and ends as "07".
      if (!_out.empty() && _out.back() == '.') _out.pop_back();
      break;
    case 'g': _out += "A.D."; break;
    // The date carries no zone; it reads as UTC.
    case 'z': _out += _count == 1 ? "+0" : _count == 2 ? "+00" : "+00:00"; break;
    case 'K': break;
    // Reached through "%", which passes its letter on without asking IsSpecifier; "%x" prints "x".
    default: _out.append(_count, _letter); break;
  }
}

// Keep this list in step with the cases in AppendToken: a letter missing here is copied as literal
// text.
bool IsSpecifier(char _c) {
  switch (_c) {
    case 'y':
    case 'M':
    case 'd':
    case 'h':
    case 'H':
    case 'm':
    case 's':
    case 't':
    case 'f':
    case 'F':
    case 'g':
    case 'z':
    case 'K': return true;
    default: return false;
  }
}

}  // namespace

BuildDate::CVersion BuildDate::Version() {
  return {host::version::kMajor, host::version::kMinor, host::version::kBuild, host::version::kRevision};
}

sys_seconds BuildDate::DateOf(const CVersion& _version) {
  constexpr sys_days kEpoch = sys_days{year{2000} / January / 1};
  // One revision step is two seconds, so build 1 with revision 30 is 2 January 2000, 00:01:00. The
  // cast widens the revision before doubling, which would otherwise overflow 32 bits for large
  // values.
  return sys_seconds{kEpoch} + days{_version.m_Build} + seconds{static_cast<int64_t>(_version.m_Revision) * 2};
}

sys_seconds BuildDate::Date() { return DateOf(Version()); }

std::string BuildDate::ToString(const std::string& _format) { return ToString(Date(), _format); }

std::string BuildDate::ToString(sys_seconds _date, const std::string& _format) {
  // The replacements below run on the finished text, so they also change quoted literals, and the
  // space before a designator stays.
  std::string text = FormatDateTime(_date, _format);
  // The label has no room for a designator and reads dates with dots.
  for (const std::string_view gone : {std::string_view("AM"), std::string_view("PM")})
    for (size_t at = text.find(gone); at != std::string::npos; at = text.find(gone, at)) text.erase(at, gone.size());
  for (char& c : text)
    if (c == '/') c = '.';
  return text;
}

std::string BuildDate::FormatDateTime(sys_seconds _date, std::string_view _format) {
  // This must precede the one-letter test, which then expands "G" like any other standard format.
  if (_format.empty()) _format = "G";
  if (_format.size() == 1) _format = StandardPattern(_format[0]);

  const Parts parts = Split(_date);
  std::string out;
  for (size_t i = 0; i < _format.size();) {
    const char c = _format[i];
    // Only the same kind of quote closes the literal, and a backslash inside it is an ordinary
    // character.
    if (c == '\'' || c == '"') {
      const size_t close = _format.find(c, i + 1);
      if (close == std::string_view::npos) throw std::invalid_argument("unterminated quote in a date-time format");
      out += _format.substr(i + 1, close - i - 1);
      i = close + 1;
    } else if (c == '\\') {
      if (i + 1 >= _format.size()) throw std::invalid_argument("a date-time format ends in a backslash");
      out += _format[i + 1];
      i += 2;
    } else if (c == '%') {
      // "%d" is the single specifier d, not the standard format d.
      if (i + 1 >= _format.size() || _format[i + 1] == '%')
        throw std::invalid_argument("a lone % in a date-time format");
      // Just one letter is taken, so "%dd" on the 5th prints "55", not "05".
      AppendToken(out, _format[i + 1], 1, parts);
      i += 2;
    } else if (IsSpecifier(c)) {
      size_t n = 1;
      while (i + n < _format.size() && _format[i + n] == c) ++n;
      AppendToken(out, c, n, parts);
      i += n;
    } else {
      // ':' and '/' are the en-US separators themselves; anything else is literal.
      out += c;
      ++i;
    }
  }
  return out;
}
