#pragma once
// The layout of bitmap-font text as plain functions of their inputs, so the
// walk can be tested and measured without a scene: UTF-8 decoding into the
// characters a font indexes, the letter walk that places characters and
// breaks lines, and the alignment shift of a line.
//
// Characters are code points: font libraries name letters by character, and
// the font sets hold Latin-1 letters (é, £, Ñ...) that UTF-8 writes as two
// bytes. Bytes that are no valid UTF-8 decode as U+FFFD, a character no
// font has, so they show as missing letters instead of garbage.
//
// Every buffer here is reused from one layout to the next: laying out a text
// of no more characters and lines than before allocates nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/GraphicsEnums.h"
#include "host/math.h"

namespace bitmapfont {

inline constexpr char32_t kReplacement = 0xFFFD;
// Longer texts are cut here, with a log line.
inline constexpr size_t kMaxLaidOutCharacters = 500;

// Decodes `_text` into its characters and the byte offset at which each one
// starts; `_offsets` gets one more entry, the text's length.
void DecodeUtf8(std::string_view _text, std::vector<char32_t>& _codes, std::vector<uint32_t>& _offsets);
// Appends the UTF-8 form of `_code` (U+FFFD for a value that is no character).
void AppendUtf8(char32_t _code, std::string& _out);

// What the walk reads of a letter (CBaseFontLibraryData::Letter has these).
struct LetterMetrics {
  float m_Width = 0.0f;   // m_ActualArea.z
  float m_Height = 0.0f;  // m_ActualArea.w
  float m_PreviousOverlap = 0.0f;
  float m_OverlapWidth = 0.0f;
};

struct WalkSettings {
  float m_Padding = 0.0f;
  float m_SpaceMultiplier = 3.0f;
  float m_MaxWordWrapWidth = 0.0f;
  float m_LetterScaleY = 1.0f;
  float m_FixedAdvance = -1.0f;  // x of m_LetterSpacing; -1 = the letter's own width
  float m_SizeScaleX = 1.0f;     // x of m_SizeScale
  float m_Scale = 1.0f;          // s: the graphic's scale times the screen-ratio factor
};

// One laid-out line: the characters [m_Start, m_Start + m_Length) of the
// decoded text, m_Width wide in design pixels.
struct WalkLine {
  size_t m_Start = 0;
  size_t m_Length = 0;
  float m_Width = 0.0f;
};

struct WalkResult {
  std::vector<WalkLine> m_Lines;
  // One entry per placed character, in order; line j's characters are
  // entries (sum of earlier lines' lengths) + k.
  std::vector<host::Vec3> m_Positions;
  std::vector<host::Vec2> m_Sizes;
  size_t m_LaidOut = 0;  // characters walked (the text is cut at kMaxLaidOutCharacters)
  size_t m_MissingLetters = 0;
  int64_t m_LastLetter = -1;  // the finder's index of the last letter looked up, or -1

  void Clear() {
    m_Lines.clear();
    m_Positions.clear();
    m_Sizes.clear();
    m_LaidOut = 0;
    m_MissingLetters = 0;
    m_LastLetter = -1;
  }
};

// Walks `_codes`, placing characters with a pen and breaking lines at "|",
// at a newline and, past the wrap width, at the first space or "_".
// `_find(code)` returns an index (>= 0) for a letter or -1 when the font has
// none; `_metrics(index)` gives that letter's LetterMetrics; `_onMissing(i)`
// is called for each character i without a letter.
//
// A break at index 0 closes no line but is left out of the first line, so
// every character of every line has a placed entry. A space after a missing
// letter takes the height m_LetterScaleY, as there is no letter to measure.
template <class Find, class Metrics, class OnMissing>
void WalkLetters(const std::vector<char32_t>& _codes, const WalkSettings& _settings, Find&& _find, Metrics&& _metrics,
                 OnMissing&& _onMissing, WalkResult& _out) {
  _out.Clear();
  const size_t count = _codes.size() < kMaxLaidOutCharacters ? _codes.size() : kMaxLaidOutCharacters;
  const float s = _settings.m_Scale;
  float pen = 0.0f;
  float carried = 0.0f;  // p: the last letter's overlap width
  float advance = 0.0f;  // a: kept from character to character
  size_t lineStart = 0;
  size_t pendingStart = 0;
  int64_t last = -1;
  LetterMetrics lastMetrics;

  for (size_t i = 0; i < count; ++i) {
    const char32_t c = _codes[i];
    bool placed = false;
    bool lineBreak = false;
    if (c == U'|' || c == U'\n') {
      lineBreak = true;
    } else if (c == U' ' || c == U'_') {
      if (_settings.m_MaxWordWrapWidth > 0.0f && pen > _settings.m_MaxWordWrapWidth) {
        lineBreak = true;
      } else {
        advance = _settings.m_SpaceMultiplier + 3.0f;
        placed = true;
      }
    } else {
      last = _find(c);
      placed = true;
      if (last >= 0) {
        lastMetrics = _metrics(last);
        pen += _settings.m_SizeScaleX * (lastMetrics.m_PreviousOverlap - carried) * s;
        advance = _settings.m_FixedAdvance != -1.0f
                      ? _settings.m_FixedAdvance
                      : _settings.m_Padding + s * lastMetrics.m_Width * _settings.m_SizeScaleX;
      } else {
        ++_out.m_MissingLetters;
        _onMissing(i);
      }
    }
    if (lineBreak) {
      pendingStart = i + 1;
      advance = 0.0f;
    }
    if (placed) {
      const float h = last >= 0 ? s * lastMetrics.m_Height * _settings.m_LetterScaleY : _settings.m_LetterScaleY;
      _out.m_Positions.emplace_back(pen, 0.0f, 0.0f);
      _out.m_Sizes.emplace_back(advance - _settings.m_Padding, h);
    }
    carried = last >= 0 ? lastMetrics.m_OverlapWidth : 0.0f;
    if (placed || i == 0) pen += advance;
    if (lineBreak) {
      if (i >= 1) {
        _out.m_Lines.push_back({lineStart, i - lineStart, pen - _settings.m_Padding});
        pen = 0.0f;
      }
      lineStart = pendingStart;
    }
  }
  if (lineStart <= count) _out.m_Lines.push_back({lineStart, count - lineStart, pen - _settings.m_Padding});
  _out.m_LaidOut = count;
  _out.m_LastLetter = last;
}

// The shift that aligns a line of `_width`: 0, -width/2 or -width.
inline float AlignmentShift(_Alignment _alignment, float _width) {
  switch (_alignment) {
    case _Alignment::LEFT: return 0.0f;
    case _Alignment::RIGHT: return -_width;
    case _Alignment::CENTER: break;
  }
  return -_width * 0.5f;
}

// Scale-to-fit: the factor that makes a first line of `_firstLineWidth` fit
// `_maxWidth`, or 1 when it already fits. No wrap width means nothing to fit
// (a factor of 0 would make the text vanish).
inline float FitScale(float _maxWidth, float _firstLineWidth) {
  if (_maxWidth <= 0.0f || _firstLineWidth <= _maxWidth) return 1.0f;
  return _maxWidth / _firstLineWidth;
}

}  // namespace bitmapfont
