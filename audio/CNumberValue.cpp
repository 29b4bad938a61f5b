/*
 * Turns a whole number into a row of speech clip names and gives that row to the audio library as
 * its new play list. Control runs from the speaking methods into BuildSequence, which settles the
 * sign and chooses between single digits and words, and from there into BuildWords, which walks
 * the decimal text by place value. Nothing is kept between calls: the settings are read and the
 * library is looked up anew each time.
 */
#include "audio/CNumberValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/log.h"
#include "host/random.h"
#include "host/text.h"

namespace {

// The first magnitude with seven digits. BuildWords passes over places above the sixth, so 999999
// still goes by words and 1000000 is spelled out.
constexpr uint64_t kFirstUnsaidByWords = 1000000;

// The two-digit value at _i, as r = 2 says it: "20" … "90" and the units, or
// "10" … "19" whole.
void AddTwoDigits(const std::string& _s, size_t _i, std::vector<std::string>& _out) {
  // A second digit must exist at _i + 1, which holds because callers come here with two or five
  // digits left.
  const int tens = _s[_i] - '0';
  const int units = _s[_i + 1] - '0';
  const int value = tens * 10 + units;
  if (value >= 20) {
    _out.push_back(std::to_string(tens * 10));
    if (units != 0) _out.push_back(std::to_string(units));
  } else {
    _out.push_back(std::to_string(value));
  }
}

}  // namespace

void CNumberValue::describe(host::TypeBuilder<CNumberValue>& t) {
  t.field("m_JustReadDigits", &CNumberValue::m_JustReadDigits)
      .field("m_MinMaxRandomValue", &CNumberValue::m_MinMaxRandomValue)
      .field("m_AudioLibraryComp", &CNumberValue::m_AudioLibraryComp)
      .op("SpeakNumber", static_cast<void (CNumberValue::*)(const std::string&)>(&CNumberValue::SpeakNumber))
      .op("SpeakRandomValue", &CNumberValue::SpeakRandomValue);
}

bool CNumberValue::AnyMoreNumbers(const std::string& _value, int32_t _offset) {
  // A negative offset searches from the start, and one past the end finds nothing.
  for (size_t i = _offset < 0 ? 0 : static_cast<size_t>(_offset); i < _value.size(); ++i)
    if (_value[i] != '0') return true;
  return false;
}

// Each digit is handled by how many digits remain, counting itself. "12005" gives 12, thousand,
// and, 5: two digits are taken at five left, the zeros are skipped, and the 5 is said at one left.
std::vector<std::string> CNumberValue::BuildWords(const std::string& _digits) {
  std::vector<std::string> out;
  const std::string& s = _digits;
  const size_t length = s.size();
  auto digitAt = [&](size_t _i) { return _i < length ? s[_i] : '0'; };
  auto moreAfter = [&](size_t _i) { return AnyMoreNumbers(s, static_cast<int32_t>(_i)); };
  for (size_t i = 0; i < length; ++i) {
    const char digit = s[i];
    if (digit == '0') continue;
    const std::string d(1, digit);
    switch (length - i) {
      case 1: out.push_back(d); break;
      // Both remaining digits are said at once, so the walk ends. A zero in the tens never gets
      // here: 305 says its 5 through the single-digit case.
      case 2: AddTwoDigits(s, i, out); return out;
      case 3:
        out.insert(out.end(), {d, "hundred"});
        if (moreAfter(i + 1)) out.push_back("and");
        break;
      case 4:
        out.insert(out.end(), {d, "thousand"});
        // "and" goes here when the hundreds are empty, as in 4005. For 4205 the hundreds case adds
        // it.
        if (digitAt(i + 1) == '0' && moreAfter(i + 1)) out.push_back("and");
        break;
      case 5:
        AddTwoDigits(s, i, out);
        out.push_back("thousand");
        if (digitAt(i + 2) == '0' && moreAfter(i + 2)) out.push_back("and");
        // Without this step 12000 would go on to say "2 thousand" again.
        ++i;  // the thousands' units are said
        break;
      case 6:
        out.insert(out.end(), {d, "hundred"});
        // A zero here means the five-digit case will be skipped. 105000 gets "and", and the
        // four-digit case then adds "5 thousand"; 100000 has nothing left to say "thousand", so it
        // is said now.
        if (digitAt(i + 1) == '0') out.push_back(digitAt(i + 2) != '0' ? "and" : "thousand");
        break;
      default: break;  // beyond the hundred thousands the words have no scheme
    }
  }
  return out;
}

std::vector<std::string> CNumberValue::BuildSequence(int64_t _number) const {
  std::vector<std::string> out;
  // The magnitude as unsigned, so the most negative number has one too.
  const uint64_t magnitude =
      _number < 0 ? uint64_t{0} - static_cast<uint64_t>(_number) : static_cast<uint64_t>(_number);
  if (_number < 0) {
    const CAudioLibrary* library = Library();
    const CAudioLibrary::CAudioItem* minus =
        library ? library->GetItemFromLibrary("minus", _AudioType::Speech) : nullptr;
    if (minus && minus->m_AudioFile) out.push_back("minus");
  }
  const std::string digits = std::to_string(magnitude);
  if (m_JustReadDigits || magnitude >= kFirstUnsaidByWords) {
    for (char c : digits) out.emplace_back(1, c);
  } else {
    const std::vector<std::string> words = BuildWords(digits);
    out.insert(out.end(), words.begin(), words.end());
  }
  return out;
}

void CNumberValue::SpeakNumber(int64_t _number) {
  CAudioLibrary* library = Library();
  if (!library) {
    host::logWarning("CNumberValue: no audio library to speak " + std::to_string(_number) + " with");
    return;
  }
  // Zero has no words: the play list is emptied and nothing is said.
  library->CreatePlayList(BuildSequence(_number));
}

void CNumberValue::SpeakNumber(const std::string& _arguments) { SpeakNumber(host::toInt64(_arguments)); }

void CNumberValue::SpeakRandomValue() {
  // Whole numbers within 32 bits; a setting beyond them (or not a number)
  // must not reach a float-to-integer conversion that has no result.
  auto whole = [](float _v) {
    // Clamping would let a NaN through, since its comparisons are all false.
    if (std::isnan(_v)) return int32_t{0};
    // Done in double because float cannot hold 2147483647: it rounds up to 2147483648, which no
    // longer fits the cast.
    const double clamped = std::clamp(static_cast<double>(_v), double{std::numeric_limits<int32_t>::min()},
                                      double{std::numeric_limits<int32_t>::max()});
    return static_cast<int32_t>(clamped);
  };
  SpeakNumber(host::Random::range(whole(m_MinMaxRandomValue.x), whole(m_MinMaxRandomValue.y)));
}

CAudioLibrary* CNumberValue::Library() const {
  if (CAudioLibrary* library = m_AudioLibraryComp.get()) return library;
  return CAudioLibrary::Instance();
}
