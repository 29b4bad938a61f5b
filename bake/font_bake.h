#pragma once
// Bitmap fonts: TrueType faces rendered with FreeType at fixed pixel sizes
// onto one shared sheet (white glyphs whose alpha is their coverage, so the
// vertex colour tints them), and the font library that describes them.
//
// Font library layout (what the app's font manager reads):
//   <root>
//     <details sheetWidth="W" sheetHeight="H">    attributes 0 and 1
//       <font font="Roboto" size="48" style="Bold">   name Roboto_48_Bold
//         <letter ascii="A" actualArea="x,y,w,h" letterArea="x,y,w,h"
//                 positionalOffsets="x,y,z,w" previousOverlap="p" overlapWidth="o"/>
//
// The text layout advances its pen by each letter's sheet width, pulls a
// letter by previousOverlap minus the previous letter's overlapWidth, and
// draws it half its previousOverlap further on. Sheet rectangles here hold
// only the ink (plus a clear pixel around it), so the bearings go into those
// two numbers: previousOverlap = 2/3 of the left bearing and overlapWidth =
// ink width + 2/3 of the left bearing - advance. With them the ink of every
// letter lands where FreeType puts it and the pen moves by the advance.
// positionalOffsets.y lifts the letter so that its baseline sits the font's
// descent above the text's base line; letterArea (not used by the layout) is
// the left bearing, the ink's depth below the line's top, the advance and the
// line height.

#include <filesystem>
#include <string>
#include <vector>

#include "bake/bitmap.h"

namespace bake {

struct FontRequest {
  std::filesystem::path file;  // a TrueType or OpenType font
  std::string face;            // "Roboto"
  std::string style;           // "Regular", "Bold"
  int size = 32;               // pixels per em
  std::u32string characters;   // 16-bit code units only
};

struct BakedLetter {
  char32_t code = 0;
  Rect area;  // on the sheet
  double letterArea[4] = {0, 0, 0, 0};
  double offsets[4] = {0, 0, 0, 0};
  double previousOverlap = 0;
  double overlapWidth = 0;
  // FreeType's metrics, for checks: pen advance and left bearing of the ink
  // rectangle (which includes the clear pixel).
  double advance = 0;
  double leftBearing = 0;
};

struct BakedFont {
  std::string face;
  std::string style;
  int size = 0;
  int ascender = 0;   // pixels above the baseline
  int descender = 0;  // pixels below it (positive)
  int lineHeight = 0;
  std::vector<BakedLetter> letters;  // in the order of the request's characters
  std::string name() const { return face + "_" + std::to_string(size) + "_" + style; }
};

struct FontSheet {
  Bitmap pixels;
  std::vector<BakedFont> fonts;
};

struct FontSheetSettings {
  int maxSheetSize = 2048;
  int spacing = 2;  // clear pixels between letters
};

// Renders every request onto one sheet. Throws BakeError naming the font
// file for a file FreeType cannot open, a character the font has no glyph
// for, a character beyond 16 bits, or letters that do not fit one sheet.
FontSheet bakeFonts(const std::vector<FontRequest>& requests, const FontSheetSettings& settings = {});

// The font library text.
std::string describeFontLibrary(const FontSheet& sheet);

// The bake_font program: parses the command line, bakes, writes the sheet
// and then the library, prints a summary or the error. Returns the exit
// status.
int fontMain(int argc, const char* const* argv);

}  // namespace bake
