/*
 * Writes small XML tables into the test content, lets a localization component load them in a
 * frame, and checks which language it chooses, which text each key gives and what ends up in the
 * stored preferences. The language is chosen while the table loads, so stored codes and device
 * overrides have to be set before the first step. Later changes go through SetLanguageCode, which
 * stores the code, tells the listeners and swaps the flag. The country tests skip the network by
 * filling in the answer's fields themselves, and the last test loads the shipped table to check
 * that it is complete.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/CLocalization.h"
#include "data_fixture.h"
#include "host/log.h"
#include "host/temp_dir.h"
#include "host/texture.h"

namespace {

using host::DeviceLanguage;

constexpr const char* kTablePath = "localization/test.xml";

// The longer key comes first, so a lookup that takes a key merely beginning
// with the name would find it.
constexpr const char* kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<localization>
  <languages>
    <language code="en_UK" name="English"/>
    <language code="de_DE" name="German"/>
    <language code="fr_FR" name="French"/>
  </languages>
  <strings>
    <string key="greetingLong" text="Hello there"/>
    <string key="greeting" text="Hello">
      <!-- a comment is no translation -->
      <translation language="German" text="Hallo"/>
      <translation language="French" text="Bonjour"/>
    </string>
    <string key="two_lines" text="One\nTwo">
      <translation language="German" text="Eins\nZwei\n"/>
    </string>
    <string key="empty_de" text="Default">
      <translation language="German" text=""/>
    </string>
    <string key="twice" text="d">
      <translation language="German" text="first"/>
      <translation language="German" text="second"/>
    </string>
    <string key="alien" text="Hello">
      <translation language="Klingon" text="nuqneH"/>
    </string>
  </strings>
</localization>
)";

// Follows language changes, counting them.
struct CListener : host::Component, ILocalizationListener {
  HOST_COMPONENT(CListener, host::Component)

 public:
  // Counts before it throws, so a failing listener still shows that it was reached.
  void CheckAndUpdateLocalizedObjects() override {
    ++m_Calls;
    if (m_Throw) throw std::runtime_error("listener broke");
  }
  int m_Calls = 0;
  bool m_Throw = false;
};

// A component without the listener interface. It stands in the listener list to show that such an
// entry is logged and passed over.
struct CDeaf : host::Component {
  HOST_COMPONENT(CDeaf, host::Component)
};

class LocalizationTest : public DataTest {
 protected:
  // Writes the table and creates the component but runs no frame, so a test can still set fields,
  // flags or listeners before loading.
  CLocalization& makeLocalization(const char* _table = kTable) {
    writeContent(kTablePath, _table);
    CLocalization& loc = world.createObject("Localization").addComponent<CLocalization>();
    loc.m_LocalizationData = kTablePath;
    return loc;
  }
  // Runs the frame in which the table loads and the language is chosen. A stored code or a device
  // override set after this call comes too late for that choice.
  CLocalization& loaded(const char* _table = kTable) {
    CLocalization& loc = makeLocalization(_table);
    step();
    EXPECT_TRUE(loc.DataLoaded());
    return loc;
  }
  // Saving puts the code on disk as well, not just in the shared preferences in memory.
  void storeCode(const std::string& _code) {
    host::Preferences::shared().setString("localizationId", _code);
    host::Preferences::shared().save();
  }
  // The test table's unlisted language is reported on every load: kept off the test output.
  host::ScopedLogCapture quiet_;
};

TEST_F(LocalizationTest, AFreshInstallStoresEnUKAndShowsEnglishOnAGermanDevice) {
  // Without an override the device language comes from the environment. LC_ALL and LC_MESSAGES
  // take precedence over LANG, so both are unset to let the German LANG decide.
  host::setDeviceLanguageOverride(std::nullopt);
  host::test::ScopedEnv all("LC_ALL", nullptr);
  host::test::ScopedEnv messages("LC_MESSAGES", nullptr);
  host::test::ScopedEnv lang("LANG", "de_DE.UTF-8");
  CLocalization& loc = makeLocalization();
  // A frame of zero length starts the component without loading the table: the instance and the
  // device language are known, but there are no texts yet.
  world.runFrame(0.0f);
  EXPECT_EQ(CLocalization::Instance(), &loc);
  EXPECT_FALSE(loc.DataLoaded());
  EXPECT_EQ(loc.m_ActualSystemLanguage, "German");
  EXPECT_EQ(loc.Get("greeting"), "greeting") << "nothing to translate with before loading";

  step();
  ASSERT_TRUE(loc.DataLoaded());
  // With no stored code at all, en_UK is stored although the device is German. The device language
  // only counts when a stored code turns out to be unknown, as the next test shows.
  EXPECT_EQ(storedOnDisk().getString("localizationId"), "en_UK");
  EXPECT_EQ(loc.m_ForcedLanguage, DeviceLanguage::English);
  EXPECT_EQ(loc.GetCurrentLanguage(), "English");
  EXPECT_EQ(loc.Get("greeting"), "Hello");
  EXPECT_EQ(loc.m_SystemUnknown, "Unknown");
}

// A stored code that names no language is named in the warning and replaced
// by the language in use: the device's when the table has it, else en_UK.
TEST_F(LocalizationTest, AStoredCodeThatNoLanguageHasIsReplacedByTheLanguageInUse) {
  struct Case {
    const char* stored;
    DeviceLanguage device;
    const char* language;
    const char* code;
    const char* greeting;
  };
  // In the first case xx_XX is unknown, the device is German and the table has German, so de_DE
  // replaces it. Japanese is not in the table, so the third case falls back to en_UK. The empty
  // code in the second case counts as a stored code that names no language, not as a fresh
  // install.
  for (const Case& c : {Case{"xx_XX", DeviceLanguage::German, "German", "de_DE", "Hallo"},
                        Case{"", DeviceLanguage::Unknown, "English", "en_UK", "Hello"},
                        Case{"xx_XX", DeviceLanguage::Japanese, "English", "en_UK", "Hello"}}) {
    SCOPED_TRACE(c.stored);
    host::setDeviceLanguageOverride(c.device);
    storeCode(c.stored);
    host::ScopedLogCapture capture;
    CLocalization& loc = loaded();
    EXPECT_EQ(loc.GetCurrentLanguage(), c.language);
    EXPECT_EQ(loc.Get("greeting"), c.greeting);
    EXPECT_EQ(storedOnDisk().getString("localizationId"), c.code);
    EXPECT_TRUE(capture.contains(host::LogLevel::Warning, "the stored language \"" + std::string(c.stored) +
                                                              "\" is no language of the table; using " + c.code));
    EXPECT_FALSE(capture.contains("not in the table")) << "no warning about the language \"Unknown\"";
    // Each case needs a component that loads anew, so the old one is destroyed and a frame is run
    // before the next is created.
    world.destroy(loc.object());
    world.runFrame(0.0f);
  }
}

TEST_F(LocalizationTest, GetFindsKeysIgnoringCaseButWholeAndPicksTheTranslation) {
  // German is stored before loading, so the expected texts below are the German ones wherever a
  // translation exists.
  storeCode("de_DE");
  host::ScopedLogCapture capture;
  CLocalization& loc = loaded();
  const std::pair<std::string, std::string> cases[] = {
      {"greeting", "Hallo"},
      {"GREETING", "Hallo"},
      {"greet", "greet"},              // only begins a key
      {"missing_key", "missing_key"},  // no such key: the key itself
      {"", ""},
      {"greetingLong", "Hello there"},  // no translation: the default
      {"two_lines", "Eins\nZwei\n"},    // backslash-n is a line break
      {"empty_de", "Default"},          // an empty translation gives the default
      {"twice", "second"},              // the last translation wins
      {"alien", "Hello"},
  };
  for (const auto& [key, text] : cases) EXPECT_EQ(loc.Get(key), text) << key;
  EXPECT_TRUE(capture.contains(host::LogLevel::Warning, "\"Klingon\", a language the table does not list, is skipped"));
  // The entries keep the order of the table. Index 5 is "alien", whose only translation was
  // skipped with its unlisted language. Index 1 is "greeting", whose second translation is the
  // French one and carries the code fr_FR; the XML comment before them adds no entry.
  ASSERT_EQ(loc.m_Strings.size(), 6u);
  EXPECT_TRUE(loc.m_Strings[5].m_Strings.empty());
  EXPECT_EQ(loc.m_Strings[1].m_Strings[1].m_Abbreviation, "fr_FR");

  loc.SetLanguageCode("en_UK");
  // The default text has its backslash-n turned into a line break too, not just the translations.
  EXPECT_EQ(loc.Get("two_lines"), "One\nTwo");
}

// A table that lists no languages (so nothing can replace the stored code,
// which stays as it was).
TEST_F(LocalizationTest, ACurrentLanguageMissingFromTheTableShowsDefaultsWithOneLogLine) {
  host::setDeviceLanguageOverride(DeviceLanguage::Japanese);
  storeCode("ja_JP");
  // The table does contain a Japanese translation, but since it lists no languages that text must
  // not be shown; the default is.
  CLocalization& loc = loaded(R"(<localization><languages/><strings>
    <string key="greeting" text="Hello"><translation language="Japanese" text="konnichiwa"/></string>
    <string key="two_lines" text="One\nTwo"/></strings></localization>)");
  EXPECT_EQ(storedOnDisk().getString("localizationId"), "ja_JP");
  // The capture starts after loading, so it holds only what the calls below log. Two texts are
  // looked up, yet the missing language may be reported once only.
  host::ScopedLogCapture capture;
  EXPECT_EQ(loc.GetCurrentLanguage(), "Japanese");
  EXPECT_EQ(loc.Get("greeting"), "Hello");
  EXPECT_EQ(loc.Get("two_lines"), "One\nTwo");
  size_t reports = 0;
  for (const auto& line : capture.lines())
    reports += line.text.find("\"Japanese\" is not in the table") != std::string::npos;
  EXPECT_EQ(reports, 1u);
}

TEST_F(LocalizationTest, ABrokenOrMissingTableStillCompletesLoading) {
  // The first table is cut off inside an open element and the second has no markup at all. Both
  // must end in a finished load without texts, so that Get gives back the key.
  for (const char* table : {"<localization><languages>", "not xml at all"}) {
    SCOPED_TRACE(table);
    host::ScopedLogCapture capture;
    CLocalization& loc = loaded(table);
    EXPECT_EQ(loc.Get("greeting"), "greeting");
    EXPECT_TRUE(capture.contains(host::LogLevel::Error, kTablePath));
    world.destroy(loc.object());
    world.runFrame(0.0f);
  }
  host::ScopedLogCapture capture;
  CLocalization& loc = world.createObject("L").addComponent<CLocalization>();
  loc.m_LocalizationData = "localization/none.xml";
  step();
  EXPECT_TRUE(loc.DataLoaded());
  EXPECT_TRUE(capture.contains(host::LogLevel::Error, "localization/none.xml"));
  // A usable code is on disk although none of the three tables could be read.
  EXPECT_EQ(storedOnDisk().getString("localizationId"), "en_UK");
}

TEST_F(LocalizationTest, EntriesWithoutTheirAttributesAreSkipped) {
  host::ScopedLogCapture capture;
  // The language without a name and the string without a key are dropped. The string "only_key"
  // stays, since it has a key; its missing text reads as empty, so Get gives an empty text and not
  // the key as it would for an unknown one.
  CLocalization& loc = loaded(R"(<localization>
    <languages><language code="de_DE"/><language code="en_UK" name="English"/></languages>
    <strings><string/><string key="only_key"><translation/></string></strings>
  </localization>)");
  ASSERT_EQ(loc.m_Languages.size(), 1u);
  EXPECT_EQ(loc.m_Languages[0].m_Abbreviation, "en_UK");
  ASSERT_EQ(loc.m_Strings.size(), 1u);
  EXPECT_EQ(loc.Get("only_key"), "");
  EXPECT_TRUE(capture.contains(host::LogLevel::Warning, "lacks its code or its name"));
}

TEST_F(LocalizationTest, SetLanguageCodeStoresTellsListenersAndUpdatesTheFlag) {
  CLocalization& loc = makeLocalization();
  CListener& first = world.createObject("First").addComponent<CListener>();
  CListener& broken = world.createObject("Broken").addComponent<CListener>();
  CListener& gone = world.createObject("Gone").addComponent<CListener>();
  CDeaf& deaf = world.createObject("Deaf").addComponent<CDeaf>();
  CListener& last = world.createObject("Last").addComponent<CListener>();
  broken.m_Throw = true;
  // The order matters: the throwing, destroyed, deaf and null entries all stand before the last
  // listener, so its one call proves that none of them ended the round.
  loc.m_LocalizedObjectComps = {&first, &broken, &gone, &deaf, nullptr, &last};

  auto fallback = std::make_shared<host::Texture>(1, 1);
  auto germanFlag = std::make_shared<host::Texture>(1, 1);
  loc.m_FlagSettings.m_FlagMaterial = std::make_shared<host::Material>();
  // English has no entry here and gets the texture of the first one, xx_XX. German has its own
  // entry and must not get the first.
  loc.m_FlagSettings.m_FlagMaterialData = {{"xx_XX", fallback, {}}, {"de_DE", germanFlag, {}}};
  step();
  EXPECT_EQ(loc.m_FlagSettings.m_FlagMaterial->mainTexture, fallback) << "English has no flag of its own";
  // This listener is destroyed after it was listed and before the language changes, so the round
  // has to cope with an entry whose component has gone.
  world.destroy(gone.object());
  world.runFrame(0.0f);

  host::ScopedLogCapture capture;
  // Sent by name, so this also checks that SetLanguageCode can be reached as a message with a text
  // argument.
  loc.object().sendMessage("SetLanguageCode", std::string("de_DE"));
  EXPECT_EQ(loc.GetCurrentLanguage(), "German");
  EXPECT_EQ(loc.m_ForcedLanguage, DeviceLanguage::German);
  EXPECT_EQ(storedOnDisk().getString("localizationId"), "de_DE");
  EXPECT_EQ(loc.Get("greeting"), "Hallo");
  // The counters have run since before loading, so a total of one also shows that loading itself
  // told no listener.
  EXPECT_EQ(first.m_Calls, 1);
  EXPECT_EQ(broken.m_Calls, 1);
  EXPECT_EQ(last.m_Calls, 1) << "a failing listener does not stop the others";
  EXPECT_TRUE(capture.contains("listener broke"));
  EXPECT_TRUE(capture.contains("CDeaf"));
  EXPECT_EQ(loc.m_FlagSettings.m_FlagMaterial->mainTexture, germanFlag);

  // An unknown code changes and stores nothing and tells no one.
  loc.SetLanguageCode("de_de");
  loc.SetLanguageCode("");
  // Codes are matched with their case: "de_de" is not "de_DE". German stays in use, and the
  // listener's count below stays at one.
  EXPECT_EQ(loc.GetCurrentLanguage(), "German");
  EXPECT_EQ(storedOnDisk().getString("localizationId"), "de_DE");
  EXPECT_EQ(first.m_Calls, 1);
  EXPECT_TRUE(capture.contains(host::LogLevel::Warning, "no language has the code \"de_de\""));

  // A fresh start takes the stored choice.
  world.destroy(loc.object());
  world.runFrame(0.0f);
  // Drops the preferences held in memory, so the next component can only learn the choice from
  // what was saved to disk.
  host::Preferences::resetShared();
  CLocalization& again = loaded();
  EXPECT_EQ(again.GetCurrentLanguage(), "German");
}

TEST_F(LocalizationTest, Lookups) {
  CLocalization& loc = loaded();
  // A language is found by the beginning of its name, whatever the case: "germ" finds German.
  EXPECT_EQ(loc.GetAbbreviationCodeFromLanguage("germ"), "de_DE");
  EXPECT_EQ(loc.GetAbbreviationCodeFromLanguage("FRENCH"), "fr_FR");
  EXPECT_EQ(loc.GetAbbreviationCodeFromLanguage("Spanish"), "");
  EXPECT_EQ(loc.GetAbbreviationCodeFromLanguage(""), "") << "an empty name names no language";
  ASSERT_NE(loc.GetLanguageDataFromISOCode("de"), nullptr);
  EXPECT_EQ(loc.GetLanguageDataFromISOCode("de")->m_Abbreviation, "de_DE");
  // The ISO code is the part after the underscore and ignores case, so "uk" finds en_UK. The
  // abbreviation lookup below wants the whole code, so "fr" finds nothing there.
  EXPECT_EQ(loc.GetLanguageDataFromISOCode("uk")->m_ActualLanguageString, "English");
  EXPECT_EQ(loc.GetLanguageDataFromISOCode("JP"), nullptr);
  EXPECT_EQ(loc.GetLanguageDataFromAbbreviationCode("fr_FR")->m_ISO3166Code, "FR");
  EXPECT_EQ(loc.GetLanguageDataFromAbbreviationCode("fr"), nullptr);
  EXPECT_EQ(loc.LanguagesCode(loc.m_Languages[1]), std::vector<std::string>{"de_DE"});

  loc.AddLanguage("xx", "Nowhere");
  // The code "xx" has no underscore and so no country part; the language is still added, with an
  // empty ISO code.
  EXPECT_EQ(loc.m_Languages.back().m_ISO3166Code, "");

  // The list is compared with the code from the country lookup, not with the chosen language,
  // which is English here. An empty list lets every code pass. Otherwise one entry has to match as
  // a whole, ignoring case and surrounding spaces: "DE_de" matches de_DE, but "de" and "de_DE_x"
  // do not.
  loc.m_GEOLocationISOCode = "de_DE";
  const std::pair<std::string, bool> lists[] = {
      {"", true},       {"de_DE", true}, {"en_UK,DE_de", true}, {"en_UK, de_DE ", true},
      {"en_UK", false}, {"de", false},   {"de_DE_x", false},    {",", false},
  };
  for (const auto& [list, within] : lists) EXPECT_EQ(loc.IsCurrentLanguageWithinList(list), within) << list;
  // With no code set, the empty entry between the two commas would equal it; empty entries must
  // therefore be left out of the comparison.
  loc.m_GEOLocationISOCode.clear();
  EXPECT_FALSE(loc.IsCurrentLanguageWithinList("en_UK,,de_DE")) << "an empty entry is no match for no code";
}

// Tests the handling of an answer without a server: each test puts the fields into m_GeoData and
// calls GetAndCheckCurrentCode directly.
class CountryLookupTest : public LocalizationTest {
 protected:
  // No language is chosen (as before loading) unless a test chooses one.
  void SetUp() override {
    loc = &loaded();
    // Loading has already chosen a language. Both fields are set back because a chosen language
    // makes the device language's code win over the country's.
    loc->m_ForcedLanguage = host::kNoDeviceLanguage;
    loc->m_ForcedLanguageString = loc->m_SystemUnknown;
    recorder = &world.createObject("Recorder").addComponent<CMessageRecorder>();
    loc->m_OnGEOLocationReceivedMessages.push_back(RecordMessage(*recorder, "geo"));
  }
  CLocalization* loc = nullptr;
  CMessageRecorder* recorder = nullptr;
};

TEST_F(CountryLookupTest, TheThirdFieldMustBeATwoLetterCode) {
  const struct {
    std::vector<std::string> fields;
    std::string code;  // m_GEOLocationISOCode afterwards
    // Kept apart from the code, because a valid country that the table lacks still sends the
    // messages while the code stays empty.
    bool sent;
  } cases[] = {
      {{"success", "Germany", "DE", "BE", "Berlin"}, "de_DE", true},
      {{"success", "France", " fr \r"}, "fr_FR", true},
      {{"success", "Japan", "JP"}, "", true},  // a country the table lacks: handled, no code
      {{"success", "Germany"}, "", false},     // too short
      {{}, "", false},
      {{"success", "Germany", "Germany"}, "", false},
      {{"success", "Germany", "D"}, "", false},
      {{"success", "Germany", "D1"}, "", false},
      {{"success", "Germany", ""}, "", false},
  };
  for (const auto& c : cases) {
    // Some cases have fewer than three fields, so the size is checked before the third is read.
    SCOPED_TRACE(c.fields.size() > 2 ? c.fields[2] : "short");
    // The code and the messages are cleared before each case, so that no case passes on what an
    // earlier one left behind.
    loc->m_GEOLocationISOCode.clear();
    recorder->m_Received.clear();
    loc->m_GeoData = c.fields;
    // For " fr \r" the spaces and the carriage return are trimmed and the case is ignored, so it
    // matches FR and sets fr_FR. "Germany", "D", "D1" and an empty field are not two letters, so
    // they set no code and send nothing.
    loc->GetAndCheckCurrentCode();
    EXPECT_EQ(loc->m_GEOLocationISOCode, c.code);
    EXPECT_EQ(recorder->m_Received.size(), c.sent ? 1u : 0u);
  }
}

TEST_F(CountryLookupTest, AChosenLanguageTakesTheDeviceLanguagesCode) {
  host::setDeviceLanguageOverride(DeviceLanguage::German);
  // The component started in SetUp, before the override above, so the field is set here as well.
  loc->m_ActualSystemLanguage = "German";
  loc->SetLanguageCode("fr_FR");
  loc->m_GeoData = {"success", "France", "FR"};
  loc->GetAndCheckCurrentCode();
  // French was chosen and the country is France, yet the code is the one for the German device.
  EXPECT_EQ(loc->m_GEOLocationISOCode, "de_DE");

  // No language of the table for the device language: the country's code stands.
  loc->m_ActualSystemLanguage = "Japanese";
  loc->GetAndCheckCurrentCode();
  EXPECT_EQ(loc->m_GEOLocationISOCode, "fr_FR");
  // Both calls sent the message, whichever way the code was found.
  EXPECT_EQ(recorder->m_Received.size(), 2u);
}

TEST_F(LocalizationTest, TheShippedTableHasEveryTextInEveryLanguage) {
  // Drops the test's own content folder, so the component loads the shipped table from its default
  // path.
  host::setContentRoot(std::nullopt);
  host::ScopedLogCapture capture;
  CLocalization& loc = world.createObject("Localization").addComponent<CLocalization>();
  EXPECT_EQ(loc.m_LocalizationData, "localization/localization.xml");
  step();
  ASSERT_TRUE(loc.DataLoaded());
  // The first line is read only when the check fails, and then there is at least one line, so the
  // index is never used on an empty list.
  EXPECT_TRUE(capture.lines().empty()) << capture.lines()[0].text;

  std::vector<std::string> codes;
  for (const auto& l : loc.m_Languages) {
    codes.push_back(l.m_Abbreviation);
    // The name has to be one that the host can turn into a device language; otherwise a device set
    // to it could not be matched with the table.
    EXPECT_TRUE(host::deviceLanguageFromName(l.m_ActualLanguageString)) << l.m_ActualLanguageString;
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"en_UK", "de_DE", "fr_FR", "es_ES"}));
  for (const char* key :
       {"title_lottery", "title_number", "title_largeball", "title_numberset", "title_dice", "title_cards",
        "title_lists", "title_wheel", "title_whack", "desc_lottery", "back", "settings", "sound_on", "loading"}) {
    // Looks for the key itself instead of calling Get, which would hide a missing key by giving
    // the key back.
    const auto it = std::find_if(loc.m_Strings.begin(), loc.m_Strings.end(),
                                 [&](const CLocalization::CTextString& s) { return s.m_StringName == key; });
    ASSERT_NE(it, loc.m_Strings.end()) << key;
  }
  std::vector<std::string> ownNames;
  for (const auto& s : loc.m_Strings) {
    EXPECT_FALSE(s.m_DefaultText.empty()) << s.m_StringName;
    // "lang_" + code is a language's own name, the same in every language.
    if (s.m_StringName.rfind("lang_", 0) == 0) {
      // Cuts off the five characters of "lang_", so "lang_de_DE" leaves "de_DE".
      ownNames.push_back(s.m_StringName.substr(5));
      EXPECT_TRUE(s.m_Strings.empty()) << s.m_StringName;
      continue;
    }
    // The table has four languages and the default text is the English one, so a complete entry
    // has three translations.
    EXPECT_EQ(s.m_Strings.size(), 3u) << s.m_StringName;
  }
  // Compares the order too: the language names must stand in the table in the same order as the
  // languages.
  EXPECT_EQ(ownNames, codes);
  EXPECT_EQ(loc.Get("back"), "Back");
  loc.SetLanguageCode("de_DE");
  EXPECT_EQ(loc.Get("back"), "Zurück");
  loc.SetLanguageCode("fr_FR");
  EXPECT_EQ(loc.Get("settings"), "Paramètres");
  loc.SetLanguageCode("es_ES");
  EXPECT_EQ(loc.Get("loading"), "Cargando…");
}

}  // namespace
