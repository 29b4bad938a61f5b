#pragma once
// The character sets the font baker renders, by name.
//
//  "all": the font-sheet maker's default set (every character the app's
//         texts were written with) and the letters the German, French and
//         Spanish translations need beyond it (ß, ¿, ¡, œ, the capitals with
//         accents, typographic quotes and dashes, €).
//  "numbers": digits and the signs that stand beside numbers in results.
//
// Every character is one 16-bit code unit, as the font library stores it.

#include <string>
#include <string_view>

namespace bake {

// The set named, without repeats, in its order of first appearance. Throws
// BakeError for an unknown name.
std::u32string characterSet(std::string_view name);

// UTF-8 to code points and back. Throws BakeError for malformed UTF-8.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(char32_t code);

}  // namespace bake
