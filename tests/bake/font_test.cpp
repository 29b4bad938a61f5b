#include "bake/font_bake.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "bake/bake_error.h"
#include "bake/bitmap.h"
#include "bake/charsets.h"
#include "bake/number_art.h"
#include "bake/svg_render.h"

namespace {

using bake::BakedFont;
using bake::BakedLetter;
using bake::FontRequest;

const char* const kRegular = RANDOMISER_TEST_FONT_REGULAR;
const char* const kBold = RANDOMISER_TEST_FONT_BOLD;

std::vector<double> parseList(const char* text) {
  std::vector<double> out;
  const char* p = text;
  const char* end = text + std::strlen(text);
  while (p < end) {
    double v = 0;
    const auto [next, ec] = std::from_chars(p, end, v);
    if (ec != std::errc()) {
      ADD_FAILURE() << "\"" << text << "\" is not a list of decimal numbers";
      break;
    }
    out.push_back(v);
    p = next < end && *next == ',' ? next + 1 : next;
  }
  return out;
}

std::u32string operator""_u(const char* text, size_t size) { return bake::decodeUtf8(std::string_view(text, size)); }

TEST(FontLibrary, ReadsBackInTheLibraryFormat) {
  // Includes the characters XML must escape.
  const std::u32string characters = "Ag&\"<ß¿"_u;
  const bake::FontSheet sheet =
      bake::bakeFonts({{kRegular, "Roboto", "Regular", 32, characters}, {kBold, "Roboto", "Bold", 20, "7"_u}});
  const std::string text = bake::describeFontLibrary(sheet);

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text.c_str()));
  // The first child whose name holds "root", in it the first holding "details".
  const pugi::xml_node details = doc.document_element().first_child();
  ASSERT_NE(std::string(doc.document_element().name()).find("root"), std::string::npos);
  ASSERT_NE(std::string(details.name()).find("details"), std::string::npos);
  EXPECT_EQ(details.first_attribute().as_int(), sheet.pixels.width());
  EXPECT_EQ(details.first_attribute().next_attribute().as_int(), sheet.pixels.height());

  std::vector<std::string> fonts;
  for (pugi::xml_node f : details.children()) {
    fonts.push_back(std::string(f.attribute("font").value()) + "_" + f.attribute("size").value() + "_" +
                    f.attribute("style").value());
  }
  EXPECT_EQ(fonts, (std::vector<std::string>{"Roboto_32_Regular", "Roboto_20_Bold"}));

  const pugi::xml_node regular = details.first_child();
  std::u32string read;
  for (pugi::xml_node l : regular.children()) {
    const std::u32string code = bake::decodeUtf8(l.attribute("ascii").value());
    ASSERT_EQ(code.size(), 1u);
    read += code;
    const auto area = parseList(l.attribute("actualArea").value());
    ASSERT_EQ(area.size(), 4u);
    EXPECT_EQ(parseList(l.attribute("letterArea").value()).size(), 4u);
    EXPECT_EQ(parseList(l.attribute("positionalOffsets").value()).size(), 4u);
    EXPECT_TRUE(l.attribute("previousOverlap"));
    EXPECT_TRUE(l.attribute("overlapWidth"));
    // The rectangle is on the sheet and holds ink; the sheet is white
    // throughout, so the vertex colour alone tints a letter.
    ASSERT_LE(area[0] + area[2], sheet.pixels.width());
    ASSERT_LE(area[1] + area[3], sheet.pixels.height());
    int ink = 0;
    for (int y = static_cast<int>(area[1]); y < static_cast<int>(area[1] + area[3]); ++y) {
      for (int x = static_cast<int>(area[0]); x < static_cast<int>(area[0] + area[2]); ++x) {
        const bake::Rgba& p = sheet.pixels(x, y);
        EXPECT_EQ(p.r + p.g + p.b, 3 * 255);
        ink += p.a > 128 ? 1 : 0;
      }
    }
    EXPECT_GT(ink, 0) << bake::encodeUtf8(code[0]);
  }
  EXPECT_EQ(read, characters);
}

// The pen positions of the app's text layout (scale 1, no padding), from the
// library's numbers: where each letter's quad starts.
const BakedLetter& letterOf(const BakedFont& font, char32_t c) {
  const auto it =
      std::find_if(font.letters.begin(), font.letters.end(), [c](const BakedLetter& l) { return l.code == c; });
  if (it == font.letters.end()) throw std::out_of_range("no letter " + bake::encodeUtf8(c));
  return *it;
}

std::vector<double> layOut(const BakedFont& font, const std::u32string& text) {
  std::vector<double> quads;
  double pen = 0, carried = 0;
  for (char32_t c : text) {
    const BakedLetter& l = letterOf(font, c);
    pen += l.previousOverlap - carried;
    quads.push_back(pen + 0.5 * l.previousOverlap);
    carried = l.overlapWidth;
    pen += l.area.w;
  }
  return quads;
}

TEST(FontLibrary, TheLayoutPutsEveryLetterWhereTheFontDoes) {
  // j and f reach past their advance on the left or right; T and y have wide
  // bearings; a letter's ink must land at pen origin + bearing, also when a
  // letter comes again.
  const std::u32string text = "Tjyfoj.W"_u;
  const bake::FontSheet sheet = bake::bakeFonts({{kRegular, "Roboto", "Regular", 48, text}});
  const BakedFont& font = sheet.fonts[0];
  const auto quads = layOut(font, text);
  double origin = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const BakedLetter& l = letterOf(font, text[i]);
    EXPECT_NEAR(quads[i], origin + l.leftBearing, 1e-9) << "letter " << i;
    origin += l.advance;
  }
  // Some letter of the set really has a negative bearing, or the test
  // proves little.
  EXPECT_TRUE(
      std::any_of(font.letters.begin(), font.letters.end(), [](const BakedLetter& l) { return l.leftBearing < 0; }));
}

TEST(FontLibrary, LettersShareABaseline) {
  const bake::FontSheet sheet = bake::bakeFonts({{kBold, "Roboto", "Bold", 64, "xHpg"_u}});
  const auto& letters = sheet.fonts[0].letters;
  // x and H stand on the baseline; p and g hang below it.
  EXPECT_NEAR(letters[0].offsets[1], letters[1].offsets[1], 1.0);
  EXPECT_LT(letters[2].offsets[1], letters[0].offsets[1] - 8);
  EXPECT_LT(letters[3].offsets[1], letters[0].offsets[1] - 8);
  // The base line of a text is the font's descent below the baseline.
  EXPECT_NEAR(letters[0].offsets[1] + 1, sheet.fonts[0].descender, 1.0);
}

TEST(FontLibrary, ErrorsNameTheFontAndTheCharacter) {
  const auto expectError = [](const std::vector<FontRequest>& requests, const std::string& needle) {
    try {
      bake::bakeFonts(requests, {256, 2});
      FAIL() << "no error, expected " << needle;
    } catch (const bake::BakeError& e) {
      EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
    }
  };
  expectError({{kRegular, "Roboto", "Regular", 32, "a\u4e00"_u}}, "U+4E00");
  expectError({{kRegular, "Roboto", "Regular", 32, U"a\U0001F600"}}, "U+1F600");
  expectError({{"/nonexistent/font.ttf", "Roboto", "Regular", 32, "a"_u}}, "/nonexistent/font.ttf");
  // Everything at 200 pixels does not fit a 256 sheet.
  expectError({{kBold, "Roboto", "Bold", 200, bake::characterSet("numbers")}}, "one sheet");
}

TEST(Charsets, TheFullSetCoversTheTranslations) {
  const std::u32string all = bake::characterSet("all");
  for (char32_t c : "äöüÄÖÜßéèêàçñáíóúÉÈÊÀÇÑÁÍÓÚ¿¡œŒ«»€\"&"_u) {
    EXPECT_NE(all.find(c), std::u32string::npos) << bake::encodeUtf8(c);
  }
  // Each once, each one 16-bit unit.
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_LE(all[i], 0xffffu);
    EXPECT_EQ(all.find(all[i], i + 1), std::u32string::npos) << bake::encodeUtf8(all[i]);
  }
  EXPECT_THROW(bake::characterSet("klingon"), bake::BakeError);
  EXPECT_THROW(bake::decodeUtf8("\xc3"), bake::BakeError);
  EXPECT_THROW(bake::decodeUtf8("\xc0\xaf"), bake::BakeError);  // overlong "/"
}

TEST(NumberArt, SetsEachNumberCentredWithinTheWidth) {
  const char* templateText =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80">)"
      R"(<path data-number="" data-font-size="64" data-centre="60,40" data-max-width="80" fill="#000"/></svg>)";
  for (int n : {1, 42, 100}) {
    SCOPED_TRACE(n);
    const std::string svg = bake::numberSvg(templateText, "ball_number.svg", kBold, n);
    EXPECT_EQ(svg.find("data-"), std::string::npos);
    const bake::Bitmap image = bake::renderSvgText(svg, "number.svg");
    const bake::Rect ink = bake::opaqueBounds(image);
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.x + ink.w / 2.0, 60, 1.5);
    EXPECT_NEAR(ink.y + ink.h / 2.0, 40, 1.5);
    EXPECT_LE(ink.w, 82);
    EXPECT_GT(ink.h, 30);  // digits of a 64 pixel font
  }
  try {
    bake::numberSvg(R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", "templates/plain.svg", kBold, 3);
    FAIL() << "no error for a template without data-number";
  } catch (const bake::BakeError& e) {
    EXPECT_NE(std::string(e.what()).find("templates/plain.svg"), std::string::npos) << e.what();
  }
}

}  // namespace
