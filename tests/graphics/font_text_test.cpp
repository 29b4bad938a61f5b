// Texts as components: localisation keys, SetText and its message list,
// what a generation with unchanged inputs leaves alone, finding the font,
// language changes, and the scroll window.

#include <gtest/gtest.h>

#include <fstream>

#include "data/CLocalization.h"
#include "font_fixture.h"
#include "graphics/CScrollText.h"
#include "host/log.h"

namespace {

// Counts the texts it is sent.
class TextListener : public host::Component {
  HOST_COMPONENT(TextListener, host::Component)

 public:
  static void describe(host::TypeBuilder<TextListener>& t) { t.op("Heard", &TextListener::Heard); }
  void Heard(std::string _text) { heard.push_back(std::move(_text)); }
  std::vector<std::string> heard;
};

class FontTextTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    std::filesystem::create_directories(content / "localization");
    std::ofstream(content / "localization/table.xml") << R"(<localization>
  <languages>
    <language code="en_UK" name="English"/>
    <language code="de_DE" name="German"/>
  </languages>
  <strings>
    <string key="hello" text="Hello">
      <translation language="German" text="Hallo"/>
    </string>
    <string key="two_lines" text="One\nTwo"/>
  </strings>
</localization>)";
  }

  CLocalization& makeLocalization() {
    CLocalization& localization = world.createObject("Localization").addComponent<CLocalization>();
    localization.m_LocalizationData = "localization/table.xml";
    return localization;
  }
};

TEST_F(FontTextTest, AnAtKeyWaitsForTheLocalisationTableAndShowsItsTranslation) {
  host::ScopedLogCapture quiet;  // the fixture font has no small letters
  makeFonts();
  CBaseBitmapFont& text = makeText("@hello");
  frames(3);
  EXPECT_EQ(text.m_FreshInstall, 1);  // no localisation manager yet: not generated
  EXPECT_FALSE(text.object().getComponent<host::MeshHolder>());

  makeLocalization();
  frames(2);  // the table is read at the manager's first step, after the text's
  EXPECT_EQ(text.m_FreshInstall, 0);
  EXPECT_EQ(text.DefaultText(), "Hello");
  EXPECT_EQ(text.m_Settings.m_UnmodifiedText, "@hello");
  EXPECT_EQ(meshOf(text).vertices.size(), 0u);

  // A key without "@" is translated too; any other string shows itself.
  struct Case {
    const char* set;
    const char* shown;
  };
  for (const Case c : {Case{"HELLO", "Hello"}, Case{"@two_lines", "One\nTwo"}, Case{"hello world", "hello world"},
                       Case{"@nokey", "nokey"}}) {
    text.SetText(c.set);
    EXPECT_EQ(text.DefaultText(), c.shown);
  }
  EXPECT_EQ(text.Strings().size(), 1u);  // "hello world" is one line

  // A language change regenerates every text.
  text.SetText("@hello");
  CLocalization::Instance()->SetLanguageCode("de_DE");
  EXPECT_EQ(text.DefaultText(), "Hallo");
}

TEST_F(FontTextTest, SetTextSendsItsListEveryTimeButTheSameTextRewritesNoMesh) {
  makeFonts();
  CBaseBitmapFont& text = makeText("AB");
  TextListener& listener = world.createObject("Listener").addComponent<TextListener>();
  MessageData message;
  message.m_Script = &listener;
  message.m_Method = "Heard";
  text.m_OnSetTextMessages.push_back(message);

  text.object().sendMessage("SetText", std::string("ABBA"));
  const std::shared_ptr<host::Mesh> mesh = text.object().getComponent<host::MeshHolder>()->mesh;
  const uint64_t version = mesh->version();
  text.object().sendMessage("SetText", std::string("ABBA"));
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"ABBA", "ABBA"}));
  EXPECT_EQ(text.object().getComponent<host::MeshHolder>()->mesh, mesh);
  EXPECT_EQ(mesh->version(), version);

  // The placement still follows the settings, and any change of an input
  // rebuilds: the text, the colour, the mesh written by someone else.
  text.m_Anchor = _ORIGIN::TopLeft;
  text.SetText("ABBA");
  EXPECT_EQ(mesh->version(), version);
  EXPECT_FLOAT_EQ(text.object().position().x, -540.0f);
  text.SetText("ABBAB");
  EXPECT_EQ(meshOf(text).vertices.size(), 20u);
  const host::Mesh* rebuilt = &meshOf(text);
  text.SetColour({1, 0, 0, 1}, -1.0f);
  text.SetText("ABBAB");
  EXPECT_NE(&meshOf(text), rebuilt);
  EXPECT_EQ(meshOf(text).colors.at(0), (host::Color{1, 0, 0, 1}));
  text.m_Settings.m_ScaleToFit = true;
  text.m_Settings.m_MaxWordWrapWidth = 35.0f;
  text.SetText("ABBAB");  // 80 wide
  text.SetText("ABBAB");
  EXPECT_FLOAT_EQ(text.object().localScale().x, 35.0f / 80.0f);  // the kept fit, not the reset one
}

TEST_F(FontTextTest, TheFontIsFoundByNameFallingBackToTheFirstAndMissingOnesAreLogged) {
  {
    host::ScopedLogCapture log;
    CBaseBitmapFont& orphan = makeText("AB", "Orphan");  // no font manager in the scene
    EXPECT_TRUE(log.contains("[ Missing Font Manager ]"));
    EXPECT_FALSE(orphan.m_FontData);
  }
  CFontManager& fonts = makeFonts();
  CBaseBitmapFont& text = makeText("AB");
  text.m_Settings.m_FontName = "Test_20_Bold";
  text.SetText("A");
  EXPECT_EQ(text.m_FontData, fonts.Get("Test_20_Bold"));
  EXPECT_FLOAT_EQ(text.m_StoredSizes.at(0).y, 40.0f);

  text.m_Settings.m_FontName = "Nope_1_None";
  text.SetText("A");
  EXPECT_EQ(text.m_Settings.m_FontName, "Test_10_Regular");
  EXPECT_EQ(text.m_FontData, fonts.Get("Test_10_Regular"));

  // Fonts loaded again: the text takes the new record instead of the old one.
  fonts.m_InitialFontList.push_back(Library());
  fonts.ScanAndBuild("");
  EXPECT_EQ(text.m_FontData, fonts.Get("Test_10_Regular"));

  // An empty registry: logged, and the old letters no longer show.
  fonts.Destroy();
  host::ScopedLogCapture log;
  text.SetText("AB");
  EXPECT_TRUE(log.contains("[ Missing Font on Object Text ]"));
  EXPECT_TRUE(meshOf(text).vertices.empty());
  EXPECT_EQ(text.FindLetter('A'), nullptr);
}

TEST_F(FontTextTest, ASpriteAtlasFontTakesItsLettersFromImagesNamedAfterTheCharacters) {
  makeFonts();
  makeAtlas(
      "<Settings><Sheets count=\"1\"><Sheet index=\"0\" texture=\"none\">"
      "<Image id=\"0\" size=\"8,12\" trim=\"8,12\" trimAmounts=\"0,0,0,0\" rotated=\"0\" position=\"4,2\" "
      "file=\"digits/7.png\" a=\"\" b=\"\" uv=\"0.25,0,0.5,0.5\"/></Sheet></Sheets></Settings>");
  CBaseBitmapFont& text = makeText("");
  text.m_TextureFontOverride.m_ScanSpriteAtlas = true;
  text.m_TextureFontOverride.m_FontFolder = "digits/";
  text.SetText("77");
  EXPECT_EQ(text.m_CustomFontData->m_BaseFontData->m_Data.UsableCharacters(), "7");
  const CBaseBitmapFont::Letter* seven = text.FindLetter('7');
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->m_ActualArea, host::Vec4(4, 2, 8, 12));
  EXPECT_DOUBLE_EQ(seven->m_Top, 1.0);
  EXPECT_FLOAT_EQ(text.m_StoredPositions.at(1).x, 8.0f);
  EXPECT_EQ(meshOf(text).vertices.size(), 8u);
}

TEST_F(FontTextTest, AScrollTextShowsAWindowThatMovesOnAndWrapsRound) {
  makeFonts();
  CBaseBitmapFont& text = makeText("");
  CScrollText& scroll = world.createObject("Scroll").addComponent<CScrollText>();
  scroll.m_Font = &text;
  scroll.m_TextToScroll = "ABCD";
  scroll.m_MaxCharacters = 3;
  scroll.m_ScrollSpeed = 0.05f;  // every third step
  frames(1);                     // the first step only arms the timer
  std::vector<std::string> shown;
  for (int i = 0; i < 15; ++i) {
    frames(1);
    if (shown.empty() || shown.back() != text.DefaultText()) shown.push_back(text.DefaultText());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", "ABC", "BCD", "CDA", "DAB", "ABC"}));
  EXPECT_EQ(text.Strings().at(0).m_Length, 3);
}

}  // namespace
