#pragma once
// Speaks a number aloud in English: turns it into the names of speech clips
// ("7", "40", "hundred", "thousand", "and"...) and hands them to the audio
// library's play list, which plays them back to back.
//
// The word scheme reaches 999 999; a number of a million or more is read
// digit by digit, and a negative one starts with "minus" when the library
// has a speech clip of that name (otherwise its sign goes unsaid).

#include <cstdint>
#include <string>
#include <vector>

#include "audio/CAudioLibrary.h"
#include "core/CSingleton.h"
#include "host/math.h"
#include "host/ref.h"

class CNumberValue : public CSingleton<CNumberValue> {
  HOST_COMPONENT(CNumberValue, CSingleton<CNumberValue>)

 public:
  static void describe(host::TypeBuilder<CNumberValue>& t);

  bool m_JustReadDigits = false;
  host::Vec2 m_MinMaxRandomValue{1.0f, 999999.0f};  // x inclusive, y exclusive
  // The library whose play list is used; none: the scene's shared library.
  host::Ref<CAudioLibrary> m_AudioLibraryComp;

  void SpeakNumber(int32_t _number) { SpeakNumber(static_cast<int64_t>(_number)); }
  void SpeakNumber(int64_t _number);
  // The decimal text of an integer; anything else fails with host::ParseError.
  void SpeakNumber(const std::string& _arguments);
  void SpeakRandomValue();

  // True when a digit other than "0" stands at or after _offset.
  static bool AnyMoreNumbers(const std::string& _value, int32_t _offset);

  // The clip names that say the number, as SpeakNumber plays them.
  std::vector<std::string> BuildSequence(int64_t _number) const;
  // The word scheme itself, for the decimal digits of a number below a million.
  static std::vector<std::string> BuildWords(const std::string& _digits);

 private:
  CAudioLibrary* Library() const;
};
