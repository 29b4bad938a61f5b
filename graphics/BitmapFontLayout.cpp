/*
 * Converts between UTF-8 bytes and code points. Decoding also records where each code starts, so a
 * position among the codes can be traced back to its bytes, and malformed input yields replacement
 * codes instead of stopping either direction.
 */
#include "graphics/BitmapFontLayout.h"

namespace bitmapfont {

namespace {

bool IsContinuation(unsigned char _byte) { return (_byte & 0xC0u) == 0x80u; }

}  // namespace

void DecodeUtf8(std::string_view _text, std::vector<char32_t>& _codes, std::vector<uint32_t>& _offsets) {
  _codes.clear();
  _offsets.clear();
  const size_t n = _text.size();
  size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(_text[i]);
    size_t length = 1;
    char32_t code = kReplacement;
    char32_t minimum = 0;
    if (lead < 0x80u) {
      code = lead;
    } else if ((lead & 0xE0u) == 0xC0u) {
      length = 2;
      code = lead & 0x1Fu;
      minimum = 0x80;
    } else if ((lead & 0xF0u) == 0xE0u) {
      length = 3;
      code = lead & 0x0Fu;
      // The minimum is the smallest code that needs this length; anything below it was written
      // with too many bytes.
      minimum = 0x800;
    } else if ((lead & 0xF8u) == 0xF0u) {
      length = 4;
      code = lead & 0x07u;
      minimum = 0x10000;
    } else {
      length = 0;  // a stray continuation byte or an invalid lead
    }

    // The length check comes before any continuation byte is read, so a sequence cut off at the
    // end never reads past the text.
    bool valid = length > 0 && i + length <= n;
    for (size_t k = 1; valid && k < length; ++k) {
      const auto byte = static_cast<unsigned char>(_text[i + k]);
      if (!IsContinuation(byte)) valid = false;
      else code = (code << 6) | (byte & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    if (valid && length > 1 && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;

    _offsets.push_back(static_cast<uint32_t>(i));
    if (valid) {
      _codes.push_back(code);
      i += length;
    } else {
      // One replacement per bad byte keeps every byte accounted for.
      _codes.push_back(kReplacement);
      // Only one byte is skipped, so a valid character right after a broken lead is still decoded.
      i += 1;
    }
  }
  // The closing offset makes code k span _offsets[k] to _offsets[k + 1], the last one included; an
  // empty text gives no codes and the single offset 0.
  _offsets.push_back(static_cast<uint32_t>(n));
}

void AppendUtf8(char32_t _code, std::string& _out) {
  if (_code > 0x10FFFF || (_code >= 0xD800 && _code <= 0xDFFF)) _code = kReplacement;
  if (_code < 0x80) {
    _out.push_back(static_cast<char>(_code));
  } else if (_code < 0x800) {
    _out.push_back(static_cast<char>(0xC0 | (_code >> 6)));
    _out.push_back(static_cast<char>(0x80 | (_code & 0x3F)));
  } else if (_code < 0x10000) {
    // Code 0x20AC becomes E2 82 AC: the top four bits, then two groups of six.
    _out.push_back(static_cast<char>(0xE0 | (_code >> 12)));
    _out.push_back(static_cast<char>(0x80 | ((_code >> 6) & 0x3F)));
    _out.push_back(static_cast<char>(0x80 | (_code & 0x3F)));
  } else {
    _out.push_back(static_cast<char>(0xF0 | (_code >> 18)));
    _out.push_back(static_cast<char>(0x80 | ((_code >> 12) & 0x3F)));
    _out.push_back(static_cast<char>(0x80 | ((_code >> 6) & 0x3F)));
    _out.push_back(static_cast<char>(0x80 | (_code & 0x3F)));
  }
}

}  // namespace bitmapfont
