// Laying text out: line breaks, wrapping, alignment, scale-to-fit, letter
// pulls and lifts, missing letters, the length cap, and the mesh it makes.

#include <gtest/gtest.h>

#include "font_fixture.h"
#include "graphics/BitmapFontLayout.h"
#include "host/log.h"

namespace {

using host::Vec3;

std::vector<std::string> LinesOf(const CBaseBitmapFont& _text) {
  std::vector<std::string> lines;
  for (const auto& line : _text.Strings()) lines.push_back(line.m_Text);
  return lines;
}

const CSingleQuadData& Quad(const CBaseBitmapFont& _text, size_t _index) {
  return _text.m_InternalQuadData.m_Quads.at(_index);
}

class FontLayoutTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    fonts = &makeFonts();
  }
  CFontManager* fonts = nullptr;
};

TEST_F(FontLayoutTest, LinesBreakAtABarOrANewlineWhichTakeAQuadButAreNotDrawn) {
  for (const char* text : {"A|B", "A\nB"}) {
    CBaseBitmapFont& font = makeText(text);
    font.m_Settings.m_LetterSpacing.y = -30.0f;
    font.SetText(text);
    EXPECT_EQ(LinesOf(font), (std::vector<std::string>{"A", "B"}));
    EXPECT_FLOAT_EQ(font.Strings()[0].m_PixelWidth, 10.0f);
    EXPECT_FLOAT_EQ(font.Strings()[1].m_PixelWidth, 20.0f);
    ASSERT_EQ(font.m_InternalQuadData.m_Quads.size(), 3u);
    EXPECT_TRUE(Quad(font, 0).m_Enabled);
    EXPECT_EQ(Quad(font, 1).m_Offset, Vec3(0, -30, 0));  // B starts line 1 at the pen's start
    EXPECT_FALSE(Quad(font, 2).m_Enabled);
    EXPECT_EQ(meshOf(font).vertices.size(), 8u);
  }

  // Breaks in a row give an empty line; a leading break closes none.
  CBaseBitmapFont& font = makeText("A||B");
  EXPECT_EQ(LinesOf(font), (std::vector<std::string>{"A", "", "B"}));
  font.SetText("|A");
  EXPECT_EQ(LinesOf(font), (std::vector<std::string>{"A"}));
  EXPECT_TRUE(Quad(font, 0).m_Enabled);
}

TEST_F(FontLayoutTest, WrappingBreaksAtTheFirstSpaceAfterThePenHasPassedTheWidth) {
  CBaseBitmapFont& font = makeText("");
  font.m_Settings.m_MaxWordWrapWidth = 100.0f;
  // W is 30 wide: "WWW " ends at 96, so "WWWW" starts before 100 and stays,
  // running on to 216; the space after it breaks and is not drawn.
  font.SetText("WWW WWWW W");
  EXPECT_EQ(LinesOf(font), (std::vector<std::string>{"WWW WWWW", "W"}));
  EXPECT_FLOAT_EQ(font.Strings()[0].m_PixelWidth, 216.0f);
  EXPECT_EQ(font.Strings()[0].m_Length, 8);
  EXPECT_FALSE(Quad(font, 3).m_Enabled);              // the space inside the line has no letter either
  EXPECT_EQ(Quad(font, 8).m_Offset, Vec3(0, -1, 0));  // line 1 at the default spacing of -1
  EXPECT_FALSE(Quad(font, 9).m_Enabled);
}

TEST_F(FontLayoutTest, EachLineIsShiftedByItsAlignment) {
  struct Case {
    _Alignment alignment;
    float start;
  };
  for (const Case c :
       {Case{_Alignment::LEFT, 0.0f}, Case{_Alignment::CENTER, -40.0f}, Case{_Alignment::RIGHT, -80.0f}}) {
    CBaseBitmapFont& font = makeText("");
    font.m_Settings.m_Alignment = c.alignment;
    font.SetText("BBBB|A");  // line 0 is 80 wide, line 1 is 10
    EXPECT_FLOAT_EQ(Quad(font, 0).m_Offset.x, c.start);
    EXPECT_FLOAT_EQ(Quad(font, 3).m_Offset.x, c.start + 60.0f);
    EXPECT_FLOAT_EQ(Quad(font, 4).m_Offset.x, c.start / 8.0f);
  }
}

TEST_F(FontLayoutTest, ScaleToFitShrinksTheTextUntilItsFirstLineFits) {
  CBaseBitmapFont& font = makeText("");
  font.m_Settings.m_MaxWordWrapWidth = 50.0f;
  font.m_Settings.m_ScaleToFit = true;
  font.SetText("AAAAAAAAAA");  // one line of 100
  EXPECT_FLOAT_EQ(font.m_FitToScaleScale, 0.5f);
  EXPECT_EQ(font.object().localScale(), Vec3(0.5f, 0.5f, 1.0f));
  font.SetText("AAAA");
  EXPECT_EQ(font.object().localScale(), Vec3(1.0f));

  // Without a wrap width there is nothing to fit.
  font.m_Settings.m_MaxWordWrapWidth = 0.0f;
  font.SetText("AAAAAAAAAA");
  EXPECT_EQ(font.object().localScale(), Vec3(1.0f));
}

TEST_F(FontLayoutTest, LettersArePulledLiftedScaledAndCutFromTheSheet) {
  CBaseBitmapFont& font = makeText("");
  font.m_Scale = 2.0f;
  font.SetText("DDC");
  // D pulls 2 towards the letter before, less that letter's overlap width
  // 1 (C, pulling 0, is pushed back by it); the quad is drawn half a pull
  // further on. All of it times the scale.
  EXPECT_EQ(font.m_StoredPositions, (std::vector<Vec3>{{4, 0, 0}, {26, 0, 0}, {44, 0, 0}}));
  EXPECT_FLOAT_EQ(Quad(font, 0).m_Offset.x, 4.0f + 2.0f);
  EXPECT_FLOAT_EQ(Quad(font, 1).m_Offset.x, 26.0f + 2.0f);
  EXPECT_EQ(Quad(font, 2).m_Offset, Vec3(44, 10, 0));  // C is lifted 5
  EXPECT_EQ(font.m_StoredSizes[2], host::Vec2(20, 20));
  EXPECT_FLOAT_EQ(font.Strings()[0].m_PixelWidth, 64.0f);

  // The mesh: C's quad spans its stored size from its offset, top V at the top.
  const host::Mesh& mesh = meshOf(font);
  ASSERT_EQ(mesh.vertices.size(), 12u);
  EXPECT_EQ(mesh.vertices[8], Vec3(44, 10, 0));
  EXPECT_EQ(mesh.vertices[9], Vec3(64, 10, 0));
  EXPECT_EQ(mesh.vertices[10], Vec3(64, 30, 0));
  EXPECT_EQ(mesh.vertices[11], Vec3(44, 30, 0));
  EXPECT_NEAR(mesh.uv[8].x, 0.3f, 1e-6f);
  EXPECT_NEAR(mesh.uv[8].y, 0.9f, 1e-6f);
  EXPECT_NEAR(mesh.uv[10].x, 0.4f, 1e-6f);
  EXPECT_NEAR(mesh.uv[10].y, 1.0f, 1e-6f);
  EXPECT_EQ(mesh.indices.size(), 18u);
  const host::MeshDrawer* drawer = font.object().getComponent<host::MeshDrawer>();
  EXPECT_EQ(drawer->material, fonts->Get("Test_10_Regular")->m_Material);
}

TEST_F(FontLayoutTest, AMissingLetterIsLoggedTakesThePreviousAdvanceAndIsNotDrawn) {
  host::ScopedLogCapture log;
  CBaseBitmapFont& font = makeText("AZB", "Label");
  EXPECT_TRUE(log.contains(host::LogLevel::Error, "[ Error: Cannot Find Letter Or Missing Font ( Label ) ]"));
  EXPECT_EQ(font.m_StoredPositions, (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
  EXPECT_EQ(font.m_StoredSizes[1], host::Vec2(10, 1));  // no letter to measure: the height is m_LetterScaleY
  EXPECT_FALSE(Quad(font, 1).m_Enabled);
  EXPECT_TRUE(Quad(font, 2).m_Enabled);
  ASSERT_TRUE(font.m_TempLetter);
  EXPECT_EQ(font.m_TempLetter->m_Code, 'B');

  // Bytes that are no UTF-8 are missing letters too, never read past the text.
  log.clear();
  font.SetText(std::string("A\xC3") + "B\xE9");
  EXPECT_EQ(font.m_InternalQuadData.m_Quads.size(), 4u);
  EXPECT_FALSE(Quad(font, 1).m_Enabled);
  EXPECT_FALSE(Quad(font, 3).m_Enabled);
  EXPECT_TRUE(log.contains("Cannot Find Letter"));
  font.SetText("é");
  EXPECT_TRUE(Quad(font, 0).m_Enabled);
  EXPECT_FLOAT_EQ(Quad(font, 0).m_Offset.y, -2.0f);
}

TEST_F(FontLayoutTest, TextsPastFiveHundredCharactersAreCutWithALogLine) {
  host::ScopedLogCapture log;
  CBaseBitmapFont& font = makeText(std::string(501, 'A'));
  EXPECT_TRUE(log.contains("Failed String: "));
  EXPECT_EQ(font.Strings().at(0).m_Length, 500);
  EXPECT_EQ(font.m_InternalQuadData.m_Quads.size(), 501u);
  EXPECT_FALSE(Quad(font, 500).m_Enabled);
  EXPECT_EQ(meshOf(font).vertices.size(), 2000u);
}

TEST_F(FontLayoutTest, TheWalkReusesItsBuffersAndAFixedAdvanceReplacesLetterWidths) {
  std::vector<char32_t> codes;
  std::vector<uint32_t> offsets;
  bitmapfont::DecodeUtf8("AB CB", codes, offsets);
  const bitmapfont::LetterMetrics letters[] = {{10, 20, 0, 0}, {20, 20, 0, 0}};
  const auto find = [](char32_t c) -> int64_t { return c == U'A' ? 0 : (c == U'B' ? 1 : -1); };
  const auto metrics = [&](int64_t i) { return letters[i]; };
  int missing = 0;
  bitmapfont::WalkSettings settings;
  settings.m_Padding = 1.0f;
  bitmapfont::WalkResult result;
  bitmapfont::WalkLetters(
      codes, settings, find, metrics, [&](size_t) { ++missing; }, result);
  // A: advance 1 + 10; B at 11; space at 32 advances 6; C is missing and
  // keeps the space's advance; B at 44; widths lose the padding once.
  ASSERT_EQ(result.m_Positions.size(), 5u);
  EXPECT_FLOAT_EQ(result.m_Positions[4].x, 44.0f);
  EXPECT_FLOAT_EQ(result.m_Sizes[0].x, 10.0f);
  EXPECT_FLOAT_EQ(result.m_Lines.at(0).m_Width, 64.0f);
  EXPECT_EQ(missing, 1);

  settings.m_FixedAdvance = 7.0f;
  const auto capacity = result.m_Positions.capacity();
  bitmapfont::WalkLetters(
      codes, settings, find, metrics, [](size_t) {}, result);
  EXPECT_FLOAT_EQ(result.m_Positions[1].x, 7.0f);
  EXPECT_EQ(result.m_Positions.capacity(), capacity);
}

}  // namespace
