/*
 * Checks what the host reports about the machine: language, device id, platform and app version,
 * plus the SHA-256 helper. Each value comes from the environment, from files or from the build
 * unless an override is set, and passing nullopt removes the override. Overrides outlast the call
 * that sets them, so each test or its fixture clears them before the next one runs. The device id
 * tests also redirect the machine id files and the data folder into a temporary directory.
 */
#include "host/device.h"

#include <gtest/gtest.h>

#include <fstream>

#include "host/log.h"
#include "host/paths.h"
#include "host/version.h"
#include "temp_dir.h"

namespace host {
namespace {

using test::ScopedEnv;
using test::TempDir;
namespace fs = std::filesystem;

TEST(Device, LocaleNamesGiveLanguages) {
  // Encoding and modifier suffixes are ignored and letter case does not matter. The region counts
  // for Chinese: TW gives Traditional, CN Simplified, and no region plain Chinese. "eng" must not
  // be cut down to "en".
  const std::pair<std::string_view, DeviceLanguage> cases[] = {
      {"de_DE.UTF-8", DeviceLanguage::German},
      {"en_GB", DeviceLanguage::English},
      {"FR_fr.utf8", DeviceLanguage::French},
      {"pt_BR.UTF-8@euro", DeviceLanguage::Portuguese},
      {"es", DeviceLanguage::Spanish},
      {"nb_NO.UTF-8", DeviceLanguage::Norwegian},
      {"sr@latin", DeviceLanguage::SerboCroatian},
      {"zh_TW.UTF-8", DeviceLanguage::ChineseTraditional},
      {"zh_CN.GB2312", DeviceLanguage::ChineseSimplified},
      {"zh", DeviceLanguage::Chinese},
      {"C", DeviceLanguage::Unknown},
      {"C.UTF-8", DeviceLanguage::Unknown},
      {"POSIX", DeviceLanguage::Unknown},
      {"", DeviceLanguage::Unknown},
      {"xx_YY", DeviceLanguage::Unknown},
      {"eng", DeviceLanguage::Unknown},
  };
  // Comparing names rather than enum values makes a failure print readable text.
  for (const auto& [locale, language] : cases)
    EXPECT_EQ(deviceLanguageName(languageFromLocale(locale)), deviceLanguageName(language)) << locale;
}

TEST(Device, TheLocaleComesFromLcAllThenLcMessagesThenLang) {
  // Clear all three variables first, or the locale of the machine running the tests would decide
  // the results.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", nullptr);
  EXPECT_EQ(deviceLanguage(), DeviceLanguage::Unknown);
  {
    // Variables are added from the lowest priority to the highest, so each new one must change the
    // answer while the earlier ones are still set.
    ScopedEnv l("LANG", "de_DE.UTF-8");
    EXPECT_EQ(deviceLanguage(), DeviceLanguage::German);
    ScopedEnv m("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(deviceLanguage(), DeviceLanguage::French);
    {
      ScopedEnv emptyAll("LC_ALL", "");  // empty counts as unset
      EXPECT_EQ(deviceLanguage(), DeviceLanguage::French);
    }
    ScopedEnv a("LC_ALL", "C");
    EXPECT_EQ(deviceLanguage(), DeviceLanguage::Unknown) << "C is chosen, and means no language";

    // The override wins even over LC_ALL; once it is removed, the "C" still in LC_ALL gives
    // Unknown again.
    setDeviceLanguageOverride(DeviceLanguage::Japanese);
    EXPECT_EQ(deviceLanguage(), DeviceLanguage::Japanese);
    setDeviceLanguageOverride(std::nullopt);
    EXPECT_EQ(deviceLanguage(), DeviceLanguage::Unknown);
  }
}

TEST(Device, LanguageNamesRoundTrip) {
  for (const auto& [name, value] : EnumNames<DeviceLanguage>::members) {
    EXPECT_EQ(deviceLanguageName(value), name);
    EXPECT_EQ(deviceLanguageFromName(name), value);
  }
  // Unknown has to stay the last enumerator: with values counted from 0, its value plus one is the
  // number of names the table needs.
  EXPECT_EQ(EnumNames<DeviceLanguage>::members.size(), static_cast<size_t>(DeviceLanguage::Unknown) + 1);
  EXPECT_EQ(deviceLanguageName(kNoDeviceLanguage), "Unknown");
  EXPECT_EQ(deviceLanguageName(static_cast<DeviceLanguage>(999)), "Unknown");
  EXPECT_FALSE(deviceLanguageFromName("german")) << "names are exact";
  EXPECT_FALSE(deviceLanguageFromName(""));
}

TEST(Device, Sha256KnownAnswers) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks of padding.
  EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

class DeviceIdTest : public ::testing::Test {
 protected:
  DeviceIdTest() { setDataDirOverride(tmp / "data"); }
  // The overrides are cleared while tmp still exists, because members are destroyed after this
  // body. Doing it here also covers a test that stops early at a failed ASSERT.
  ~DeviceIdTest() override {
    setMachineIdFilesForTesting({});
    setDeviceIdOverride(std::nullopt);
    setDataDirOverride(std::nullopt);
  }
  // The stream is a temporary, so the file is closed and flushed by the end of the statement,
  // before deviceId() reads it.
  void writeMachineId(const fs::path& file, std::string_view id) { std::ofstream(file) << id << "\n"; }
  TempDir tmp;
};

TEST_F(DeviceIdTest, DerivedFromTheMachineIdButNeverIt) {
  const std::string raw = "0123456789abcdef0123456789abcdef";
  writeMachineId(tmp / "machine-id", raw);
  // The first path does not exist, so the lookup has to go on to the next one.
  setMachineIdFilesForTesting({tmp / "absent", tmp / "machine-id"});
  const std::string id = deviceId();
  EXPECT_EQ(id.size(), 64u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Looking for only the first 8 characters also catches an id that contains just part of the raw
  // value.
  EXPECT_EQ(id.find(raw.substr(0, 8)), std::string::npos);
  EXPECT_NE(id, sha256Hex(raw)) << "salted, so no other program's hash";
  EXPECT_EQ(deviceId(), id) << "stable";

  // Rewriting the same file must change the answer, so an id derived earlier may not be served
  // from a cache.
  writeMachineId(tmp / "machine-id", "fedcba9876543210fedcba9876543210");
  EXPECT_NE(deviceId(), id) << "another machine";
  EXPECT_FALSE(fs::exists(tmp / "data/device-id")) << "nothing kept when the machine has an id";

  setDeviceIdOverride("fixed-for-test");
  EXPECT_EQ(deviceId(), "fixed-for-test");
}

TEST_F(DeviceIdTest, WithoutAMachineIdARandomIdIsKeptInTheDataFolder) {
  // A file holding only whitespace counts as having no id, which forces the random fallback.
  writeMachineId(tmp / "empty-id", "   ");
  setMachineIdFilesForTesting({tmp / "absent", tmp / "empty-id"});
  const std::string id = deviceId();
  EXPECT_EQ(id.size(), 64u);
  ASSERT_TRUE(fs::exists(tmp / "data/device-id"));
  EXPECT_EQ(deviceId(), id) << "read back, not made again";

  // Another user's folder gets another id.
  setDataDirOverride(tmp / "other");
  EXPECT_NE(deviceId(), id);

  // A damaged file is replaced by a good one.
  setDataDirOverride(tmp / "data");
  // The text is neither 64 characters long nor hexadecimal, so it cannot pass for a stored id.
  std::ofstream(tmp / "data/device-id") << "not an id!";
  ScopedLogCapture capture;
  const std::string fresh = deviceId();
  EXPECT_TRUE(capture.contains(LogLevel::Warning, "device id file"));
  EXPECT_NE(fresh, id);
  // A second call giving the same id shows that the replacement was saved, not just returned.
  EXPECT_EQ(deviceId(), fresh);
}

TEST(Device, PlatformAndVersion) {
  EXPECT_EQ(platform(), Platform::Linux);
  EXPECT_EQ(platformName(Platform::Linux), "Linux");
  setPlatformOverride(Platform::Android);
  EXPECT_EQ(platform(), Platform::Android);
  setPlatformOverride(std::nullopt);

  EXPECT_EQ(appVersion(), version::kText);
  setAppVersionOverride("9.9.9");
  EXPECT_EQ(appVersion(), "9.9.9");
  setAppVersionOverride(std::nullopt);
  EXPECT_EQ(appVersion(), version::kText);
}

}  // namespace
}  // namespace host
