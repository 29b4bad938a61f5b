// Font libraries: parsing the XML description, and the font manager's
// registry loaded from it.

#include <gtest/gtest.h>

#include "font_fixture.h"
#include "host/log.h"
#include "host/text.h"

namespace {

using Letter = CBaseFontLibraryData::Letter;

TEST_F(FontTest, ALibraryGivesEveryFontWithItsLettersNamedFaceSizeStyle) {
  CBaseFontLibraryData library;
  library.LoadXmlDataFile("fonts/font_library.xml");
  ASSERT_EQ(library.FontCount(), 2);  // the comment before the root is no element

  CBaseFontLibraryData font;
  font.m_Document = library.m_Document;
  font.LoadFontDataFromXml("fonts/font_library.xml", 0, false);  // letters whatever the scan flag says
  EXPECT_EQ(font.m_FontName, "Test_10_Regular");
  EXPECT_EQ(font.m_Data.SheetWidth(), 100);
  EXPECT_EQ(font.m_Data.SheetHeight(), 100);
  ASSERT_EQ(font.m_LetterData.size(), 7u);

  const Letter* c = font.FindLetter('C');
  ASSERT_TRUE(c);
  EXPECT_EQ(c->m_ActualArea, host::Vec4(30, 0, 10, 10));
  EXPECT_EQ(c->m_LetterArea, host::Vec4(30, 0, 12, 24));
  EXPECT_EQ(c->m_Offset, host::Vec4(0, 5, 0, 0));
  // U from the left, V up from the bottom: the top row of the sheet is V 1.
  EXPECT_DOUBLE_EQ(c->m_Left, 0.3);
  EXPECT_DOUBLE_EQ(c->m_Right, 0.4);
  EXPECT_DOUBLE_EQ(c->m_Top, 1.0);
  EXPECT_DOUBLE_EQ(c->m_Bottom, 0.9);

  const Letter* d = font.FindLetter('D');
  ASSERT_TRUE(d);
  EXPECT_DOUBLE_EQ(d->m_PreviousOverlap, 2.0);
  EXPECT_DOUBLE_EQ(d->m_OverlapWidth, 1.0);
  // A Latin-1 letter written in UTF-8 is one character.
  ASSERT_TRUE(font.FindLetter(0xE9));
  // "Ab" takes its first character, and the first letter of a code wins.
  EXPECT_EQ(font.FindLetter('A'), &font.m_LetterData[0]);
  EXPECT_EQ(font.m_LetterData[6].m_Code, 'A');
  EXPECT_FALSE(font.FindLetter('Z'));

  CBaseFontLibraryData bold;
  bold.m_Document = library.m_Document;
  bold.LoadFontDataFromXml("fonts/font_library.xml", 1, false);
  EXPECT_EQ(bold.m_FontName, "Test_20_Bold");
  EXPECT_DOUBLE_EQ(bold.m_LetterData.at(0).m_Bottom, 0.1);
}

TEST_F(FontTest, AMalformedLibraryIsAnErrorNamingTheFileAndTheElement) {
  struct Case {
    const char* file;
    int font;
    std::vector<std::string> fragments;
  };
  const Case cases[] = {
      {"font_missing_attribute.xml", 0, {"font_missing_attribute.xml", "Test_10_Regular", "letter 1", "actualArea"}},
      {"font_bad_number.xml", 0, {"font_bad_number.xml", "letter 0", "previousOverlap", "1,5"}},
      {"font_short_vector.xml", 0, {"font_short_vector.xml", "actualArea", "four"}},
      {"font_no_sheet_size.xml", 0, {"font_no_sheet_size.xml", "FontDetails", "width"}},
      {"font_not_xml.xml", 0, {"font_not_xml.xml"}},
      {"font_library.xml", 5, {"font_library.xml", "no font number 5"}},
      {"font_nowhere.xml", 0, {"font_nowhere.xml"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CBaseFontLibraryData font;
    font.m_FontName = "kept";
    try {
      font.LoadFontDataFromXml(std::string("fonts/") + c.file, c.font, false);
      ADD_FAILURE() << "no error";
    } catch (const host::ParseError& e) {
      for (const std::string& fragment : c.fragments)
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
    EXPECT_EQ(font.m_FontName, "kept");  // a font that fails is left as it was
    EXPECT_TRUE(font.m_LetterData.empty());
  }
}

TEST_F(FontTest, AnExternalEntityIsNeverExpanded) {
  CBaseFontLibraryData font;
  font.LoadFontDataFromXml("fonts/font_external_entity.xml", 0, false);
  EXPECT_EQ(font.m_FontName, "&face;_10_Regular");
}

TEST_F(FontTest, TheManagerRegistersEveryFontOnTheSharedSheetEachWithItsOwnMaterial) {
  CFontManager& fonts = makeFonts();
  EXPECT_TRUE(fonts.m_InitialFontList.empty());
  ASSERT_EQ(fonts.m_FontNames, (std::vector<std::string>{"Test_10_Regular", "Test_20_Bold"}));
  const auto regular = fonts.Get("Test_10_Regular");
  const auto bold = fonts.Get("Test_20_Bold");
  ASSERT_TRUE(regular && bold);
  EXPECT_FALSE(fonts.Get("test_10_regular"));              // Get is exact
  EXPECT_EQ(fonts.Find("20_BOLD"), bold->m_BaseFontData);  // Find contains, ignoring case
  EXPECT_FALSE(fonts.Find("Italic"));
  EXPECT_EQ(regular->m_BaseFontData->m_LetterData.size(), 7u);  // read although m_ScanViaInspector is off
  EXPECT_FALSE(regular->m_BaseFontData->m_Document);            // dropped once read
  ASSERT_TRUE(regular->m_Material && bold->m_Material);
  EXPECT_NE(regular->m_Material, bold->m_Material);
  ASSERT_TRUE(regular->m_Material->mainTexture);
  EXPECT_EQ(regular->m_Material->mainTexture, bold->m_Material->mainTexture);
  EXPECT_EQ(regular->m_Material->mainTexture->width(), 100);

  // Loading again (the asset-bundle manager's ScanAndBuild) keeps the fonts.
  fonts.object().sendMessage("ScanAndBuild", std::string());
  EXPECT_EQ(fonts.m_Fonts.size(), 2u);
  EXPECT_EQ(fonts.Get("Test_10_Regular"), regular);

  // A library loaded again replaces its fonts by name instead of doubling them.
  fonts.m_InitialFontList.push_back(Library());
  fonts.LoadLibrary();
  EXPECT_EQ(fonts.m_FontNames.size(), 2u);
  EXPECT_NE(fonts.Get("Test_10_Regular"), regular);

  fonts.Destroy();
  EXPECT_TRUE(fonts.m_Fonts.empty());
  EXPECT_FALSE(fonts.Get("Test_10_Regular"));
}

TEST_F(FontTest, ALibraryThatCannotBeReadIsLoggedAndTheOthersStillLoad) {
  host::ScopedLogCapture log;
  CFontManager& fonts = world.createObject("Fonts").addComponent<CFontManager>();
  fonts.m_InitialFontList.push_back(Library("fonts/font_not_xml.xml"));
  fonts.m_InitialFontList.push_back(Library("fonts/font_missing_attribute.xml"));
  fonts.m_InitialFontList.push_back(Library("fonts/font_library.xml", "no_such_sheet"));
  world.runFrame(0.0f);

  EXPECT_TRUE(log.contains(host::LogLevel::Error, "font_not_xml.xml"));
  EXPECT_TRUE(log.contains(host::LogLevel::Error, "actualArea"));
  EXPECT_TRUE(log.contains(host::LogLevel::Error, "textures/fonts/no_such_sheet"));
  // The broken font of a library is skipped, its sound neighbour loads; a
  // missing sheet leaves the fonts usable for layout, without a texture.
  EXPECT_EQ(fonts.m_FontNames, (std::vector<std::string>{"Other_12_Regular", "Test_10_Regular", "Test_20_Bold"}));
  EXPECT_FALSE(fonts.Get("Test_10_Regular")->m_Material->mainTexture);
}

}  // namespace
