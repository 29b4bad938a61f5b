#include "bake/charsets.h"

#include <algorithm>

#include "bake/bake_error.h"

namespace bake {
namespace {

// The font-sheet maker's default character set, as the app's texts were
// written against it (it repeats "-" and has a plain "P" where a peseta sign
// once stood; repeats are dropped below).
constexpr std::string_view kDefaultCharacters =
    "{}~[\\]^-`:;?@0123456789!#$%'=()*+,-./abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "£ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢¥PƒáíóúñÑ";

// What the translations need beyond the default set: the quote and
// ampersand the default lacks, German ß, Spanish ¿ ¡ and accented capitals,
// French œ Œ Ÿ and the capitals of its accented letters, guillemets and
// German low quotes, typographic apostrophe, quotes, dashes and ellipsis,
// and a few signs that results and settings use.
constexpr std::string_view kTranslationCharacters = "\"&ß¿¡ÀÂÈÊËÎÏÔÙÛŸÁÍÓÚœŒ«»„“”‘’‚–—…€°×·ºª";

constexpr std::string_view kNumberCharacters = "0123456789+-.,:/%=×()#?!";

std::u32string unique(std::u32string text) {
  std::u32string out;
  for (char32_t c : text) {
    if (out.find(c) == std::u32string::npos) out.push_back(c);
  }
  return out;
}

}  // namespace

std::u32string characterSet(std::string_view name) {
  if (name == "all") return unique(decodeUtf8(kDefaultCharacters) + decodeUtf8(kTranslationCharacters));
  if (name == "numbers") return unique(decodeUtf8(kNumberCharacters));
  throw BakeError("unknown character set \"" + std::string(name) + "\" (known: all, numbers)");
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xe0) == 0xc0) {
      length = 2;
      code = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
      length = 3;
      code = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
      length = 4;
      code = lead & 0x07;
    } else {
      throw BakeError("malformed UTF-8 at byte " + std::to_string(i));
    }
    if (i + static_cast<size_t>(length) > text.size()) throw BakeError("truncated UTF-8 at byte " + std::to_string(i));
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xc0) != 0x80) throw BakeError("malformed UTF-8 at byte " + std::to_string(i));
      code = (code << 6) | (next & 0x3f);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
      throw BakeError("malformed UTF-8 at byte " + std::to_string(i));
    }
    out.push_back(code);
    i += static_cast<size_t>(length);
  }
  return out;
}

std::string encodeUtf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
  return out;
}

}  // namespace bake
