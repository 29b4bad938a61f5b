/*
 * Rasterises each requested character into its own small bitmap, packs the bitmaps onto one sheet
 * and writes that sheet as a PNG together with an XML description of where each letter sits.
 * bakeFonts works in two passes: all rendering comes first, because packing needs every size at
 * once, and the placements are then matched back to the letters by position alone.
 * describeFontLibrary turns the finished FontSheet into text without using FreeType. fontMain
 * tells command line errors, status 2, from errors while baking, status 1.
 */
#include "bake/font_bake.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "bake/bake_error.h"
#include "bake/charsets.h"
#include "bake/output.h"
#include "bake/pack.h"

namespace bake {
namespace {

// Clear pixels kept around each glyph's ink inside its rectangle, so the
// letter's own quad carries its soft edge.
constexpr int kMargin = 1;

// Text for error messages: code 0x41 gives U+0041 'A'. Sixteen bytes are enough for 32 bits, since
// "U+", eight digits and the terminator take 11.
std::string describeCode(char32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
  return std::string(hex) + " '" + encodeUtf8(code) + "'";
}

// A face must be released before the library that opened it, because FT_Done_FreeType also
// destroys the faces still open. In bakeFonts the library pointer is therefore declared outside
// the loop that owns the faces.
struct LibraryDeleter {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// A rendered letter waiting for its place on the sheet. inkLeft and inkTop already count the
// margin, so they locate the whole bitmap and not the bare ink.
struct Glyph {
  char32_t code = 0;
  Bitmap ink;       // white, alpha = coverage, with the clear margin
  int inkLeft = 0;  // from the pen origin to the bitmap's left edge
  int inkTop = 0;   // from the baseline up to the bitmap's top edge
  int advance = 0;
};

}  // namespace

FontSheet bakeFonts(const std::vector<FontRequest>& requests, const FontSheetSettings& settings) {
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0) throw BakeError("cannot start FreeType");
  LibraryPtr library(raw);

  FontSheet sheet;
  std::vector<std::vector<Glyph>> glyphs;
  for (const FontRequest& request : requests) {
    const std::string where =
        request.file.string() + " (" + request.face + " " + request.style + " " + std::to_string(request.size) + ")";
    // This has to come before the cast to FT_UInt below, where a negative size would turn into a
    // huge one.
    if (request.size <= 0 || request.size > 1000) throw BakeError(where + ": size out of range");
    if (request.face.empty() || request.style.empty()) throw BakeError(where + ": needs a face and a style name");
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), request.file.c_str(), 0, &rawFace) != 0) {
      throw BakeError(request.file.string() + ": FreeType cannot open the font");
    }
    FacePtr face(rawFace);
    // A width of 0 means the same as the height.
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(request.size)) != 0) {
      throw BakeError(where + ": cannot set the size");
    }
    BakedFont font;
    font.face = request.face;
    font.style = request.style;
    font.size = request.size;
    const FT_Size_Metrics& metrics = face->size->metrics;
    // FreeType gives these metrics in 1/64 pixel, so 2970 becomes 46.4 and rounds to 46. Its
    // descender is negative below the baseline; the sign is turned here, so -750 is stored as 12.
    font.ascender = static_cast<int>(std::lround(static_cast<double>(metrics.ascender) / 64.0));
    font.descender = static_cast<int>(std::lround(-static_cast<double>(metrics.descender) / 64.0));
    font.lineHeight = static_cast<int>(std::lround(static_cast<double>(metrics.height) / 64.0));

    std::vector<Glyph> rendered;
    std::u32string done;
    for (char32_t code : request.characters) {
      // Repeats are dropped whatever the caller passed, so a font holds one letter for each code,
      // at the place where the code first appeared.
      if (done.find(code) != std::u32string::npos) continue;
      done.push_back(code);
      if (code > 0xffff) throw BakeError(where + ": " + describeCode(code) + " is beyond 16 bits");
      const FT_UInt index = FT_Get_Char_Index(face.get(), code);
      // Index 0 stands for the font's missing-glyph shape. Without this check that shape would be
      // baked onto the sheet in place of the character.
      if (index == 0) throw BakeError(where + ": the font has no glyph for " + describeCode(code));
      // Light hinting snaps stems vertically only, which keeps small sizes
      // crisp without distorting the letter shapes.
      if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        throw BakeError(where + ": cannot render " + describeCode(code));
      }
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      // The copy below reads one byte per pixel as coverage, which holds only for the grey mode. A
      // blank glyph such as a space may come without a bitmap, so the mode counts only when there
      // are rows.
      if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows > 0) {
        throw BakeError(where + ": " + describeCode(code) + " did not render as a grey bitmap");
      }
      Glyph g;
      g.code = code;
      g.advance = static_cast<int>(std::lround(static_cast<double>(slot->advance.x) / 64.0));
      const int bw = static_cast<int>(bm.width);
      const int bh = static_cast<int>(bm.rows);
      // Ink of 10 by 14 pixels gets a bitmap of 12 by 16. A space has no ink but still gets 2 by 2
      // clear pixels, so it is packed like other letters and keeps its advance.
      g.ink = Bitmap(bw + 2 * kMargin, bh + 2 * kMargin);
      for (Rgba& p : g.ink.pixels()) p = {255, 255, 255, 0};
      for (int y = 0; y < bh; ++y) {
        // pitch is the distance in bytes from one row to the next and may be larger than the
        // width, so rows are found through it and not through bw.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < bw; ++x) g.ink(x + kMargin, y + kMargin).a = row[x];
      }
      // The margin moves the rectangle's corner one pixel left and one up: bitmap_left 3 and
      // bitmap_top 14 become 2 and 15.
      g.inkLeft = slot->bitmap_left - kMargin;
      g.inkTop = slot->bitmap_top + kMargin;
      rendered.push_back(std::move(g));
    }
    // Both vectors grow together, so glyphs[f] always belongs to sheet.fonts[f]; the loops below
    // rely on that.
    glyphs.push_back(std::move(rendered));
    sheet.fonts.push_back(std::move(font));
  }

  // sizes and names run in parallel, font by font and letter by letter. The placing loop below
  // must walk in the same order, since a placement carries no letter code that could be checked.
  std::vector<PackSize> sizes;
  std::vector<std::string> names;
  for (size_t f = 0; f < glyphs.size(); ++f) {
    for (const Glyph& g : glyphs[f]) {
      sizes.push_back({g.ink.width(), g.ink.height()});
      names.push_back(sheet.fonts[f].name() + " " + describeCode(g.code));
    }
  }
  if (sizes.empty()) throw BakeError("no letters to bake");
  const PackResult packed = pack(sizes, {settings.maxSheetSize, settings.maxSheetSize, settings.spacing}, names);
  if (packed.sheets.size() != 1) {
    throw BakeError("the letters of " + std::to_string(requests.size()) + " fonts need " +
                    std::to_string(packed.sheets.size()) + " sheets of " + std::to_string(settings.maxSheetSize) +
                    " pixels; a font library has one sheet: bake fewer sizes or characters");
  }
  sheet.pixels = Bitmap(packed.sheets[0].w, packed.sheets[0].h);
  // White everywhere, so filtering at a letter's edge blends towards white
  // and never darkens the tint.
  for (Rgba& p : sheet.pixels.pixels()) p = {255, 255, 255, 0};

  // Runs on across fonts and advances once per letter, in step with the order in which sizes was
  // filled.
  size_t n = 0;
  for (size_t f = 0; f < glyphs.size(); ++f) {
    BakedFont& font = sheet.fonts[f];
    for (const Glyph& g : glyphs[f]) {
      const PackPlacement& p = packed.placements[n++];
      blit(sheet.pixels, g.ink, p.x, p.y);
      BakedLetter letter;
      letter.code = g.code;
      letter.area = {p.x, p.y, g.ink.width(), g.ink.height()};
      letter.advance = g.advance;
      letter.leftBearing = g.inkLeft;
      // With a bitmap 20 wide, a left bearing of 3 and an advance of 24, previousOverlap is 2 and
      // overlapWidth is 20 + 2 - 24 = -2. The layout then draws the letter at 2 + 1 = 3, its
      // bearing, and the next letter starts from 2 + 20 + 2 = 24, the advance.
      letter.previousOverlap = 2.0 * g.inkLeft / 3.0;
      letter.overlapWidth = g.ink.width() + letter.previousOverlap - g.advance;
      // A letter standing on the baseline with 14 rows of ink has inkTop 15 and height 16, so its
      // bottom is at -1, the clear margin. With a descender of 12 the offset becomes 11.
      const double bottomAboveBaseline = g.inkTop - g.ink.height();
      letter.offsets[1] = font.descender + bottomAboveBaseline;
      letter.letterArea[0] = g.inkLeft;
      letter.letterArea[1] = font.ascender - g.inkTop;
      letter.letterArea[2] = g.advance;
      letter.letterArea[3] = font.lineHeight;
      font.letters.push_back(letter);
    }
  }
  // The packed sheet is a power-of-two size; the app holds it for as long as
  // it runs, so it is cut down to what the letters use (and a spacing's width
  // of clear space). Letters keep their places, counted from the top-left.
  int usedW = 1, usedH = 1;
  for (const BakedFont& font : sheet.fonts)
    for (const BakedLetter& letter : font.letters) {
      usedW = std::max(usedW, letter.area.x + letter.area.w + settings.spacing);
      usedH = std::max(usedH, letter.area.y + letter.area.h + settings.spacing);
    }
  // A letter that ends at the sheet's right edge, say at 1024, asks for 1026 with a spacing of 2,
  // which is more than there is to crop.
  usedW = std::min(usedW, sheet.pixels.width());
  usedH = std::min(usedH, sheet.pixels.height());
  if (usedW < sheet.pixels.width() || usedH < sheet.pixels.height())
    sheet.pixels = crop(sheet.pixels, {0, 0, usedW, usedH});
  return sheet;
}

// The dimensions come from the bitmap itself, so they describe the cropped sheet and not the size
// the packer chose.
std::string describeFontLibrary(const FontSheet& sheet) {
  pugi::xml_document doc;
  auto declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  auto root = doc.append_child("root");
  auto details = root.append_child("details");
  // Read by position: width first, then height.
  details.append_attribute("sheetWidth") = formatNumber(sheet.pixels.width()).c_str();
  details.append_attribute("sheetHeight") = formatNumber(sheet.pixels.height()).c_str();
  for (const BakedFont& font : sheet.fonts) {
    auto f = details.append_child("font");
    f.append_attribute("font") = font.face.c_str();
    f.append_attribute("size") = formatNumber(font.size).c_str();
    f.append_attribute("style") = font.style.c_str();
    for (const BakedLetter& l : font.letters) {
      auto e = f.append_child("letter");
      // The value may be several bytes long in spite of the attribute's name. Characters such as &
      // and < can be letters too, because pugixml escapes them on saving.
      e.append_attribute("ascii") = encodeUtf8(l.code).c_str();
      e.append_attribute("actualArea") = formatVector({static_cast<double>(l.area.x), static_cast<double>(l.area.y),
                                                       static_cast<double>(l.area.w), static_cast<double>(l.area.h)})
                                             .c_str();
      e.append_attribute("letterArea") =
          formatVector({l.letterArea[0], l.letterArea[1], l.letterArea[2], l.letterArea[3]}).c_str();
      e.append_attribute("positionalOffsets") =
          formatVector({l.offsets[0], l.offsets[1], l.offsets[2], l.offsets[3]}).c_str();
      e.append_attribute("previousOverlap") = formatNumber(l.previousOverlap).c_str();
      e.append_attribute("overlapWidth") = formatNumber(l.overlapWidth).c_str();
    }
  }
  std::ostringstream out;
  // The encoding has to agree with the declaration above, which is written out as given.
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

namespace {

const char* const kFontUsage =
    "usage: bake_font --out DIR --library fonts/NAME.xml --sheet textures/fonts/NAME.png\n"
    "                 --font FILE FACE STYLE SIZE[,SIZE...] CHARSET [--font ...]\n"
    "                 [--max-sheet PX]\n"
    "CHARSET is all or numbers.\n";

// The whole text must be used up: stoi reads "48px" as 48 but stops after 2 of 4 characters, so it
// is refused. Text without a number and values outside int make stoi throw, and used = 0 leads
// them to the same error.
int parseInt(const std::string& text, const std::string& what) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) throw BakeError(what + " \"" + text + "\" is not a whole number");
  return value;
}

}  // namespace

int fontMain(int argc, const char* const* argv) {
  std::filesystem::path out;
  std::string library;
  std::string sheetName;
  std::vector<FontRequest> requests;
  FontSheetSettings settings;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string option = argv[i];
      if (option == "--font") {
        if (i + 5 >= argc) throw BakeError("--font needs FILE FACE STYLE SIZES CHARSET");
        const std::string file = argv[i + 1];
        const std::string face = argv[i + 2];
        const std::string style = argv[i + 3];
        const std::string sizes = argv[i + 4];
        const std::u32string characters = characterSet(argv[i + 5]);
        i += 5;
        std::stringstream list(sizes);
        std::string size;
        // Each size makes a font of its own, so 24,48 gives two requests for the same file. An
        // empty piece, as in 24,,48, reaches parseInt and is refused there.
        while (std::getline(list, size, ',')) {
          requests.push_back({file, face, style, parseInt(size, "font size"), characters});
        }
        continue;
      }
      if (i + 1 >= argc) throw BakeError("option " + option + " needs a value");
      const std::string value = argv[++i];
      if (option == "--out") {
        out = value;
      } else if (option == "--library") {
        library = value;
      } else if (option == "--sheet") {
        sheetName = value;
      } else if (option == "--max-sheet") {
        settings.maxSheetSize = parseInt(value, "--max-sheet");
      } else {
        throw BakeError("unknown option " + option);
      }
    }
    if (out.empty() || library.empty() || sheetName.empty() || requests.empty()) throw BakeError("missing options");
  } catch (const std::exception& e) {
    std::cerr << "bake_font: " << e.what() << "\n" << kFontUsage;
    return 2;
  }
  try {
    // Both results are complete before the first write, so a bake that fails leaves the files of
    // an earlier run untouched.
    const FontSheet sheet = bakeFonts(requests, settings);
    const std::string text = describeFontLibrary(sheet);
    writePngFile(out / sheetName, sheet.pixels);
    writeTextFile(out / library, text);
    std::cout << library << ": " << sheet.fonts.size() << " fonts on " << sheet.pixels.width() << "x"
              << sheet.pixels.height() << ":";
    for (const BakedFont& f : sheet.fonts) std::cout << " " << f.name();
    std::cout << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bake_font: error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace bake
