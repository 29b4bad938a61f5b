#pragma once
// What the app knows of the machine it runs on: the device language as an
// English language name, a per-device identifier, the platform kind and the
// app's version text. Each answer can be fixed for tests (and scripted runs)
// with its set...Override; nullopt goes back to the real answer.
//
// Device language. Read from the environment's locale, LC_ALL, then
// LC_MESSAGES, then LANG (the first that is set and not empty): "de_DE.UTF-8"
// gives German. "C", "POSIX", an unset locale or a language missing from
// the list below gives Unknown, the none value.
//
// Device identifier. Stable for one user on one machine, and never the raw
// machine id (which other programs may see): a SHA-256 of the machine id
// (/etc/machine-id, else /var/lib/dbus/machine-id), the user id and a fixed
// salt of this app, as 64 lower-case hex digits. Without a machine id it is
// a random id kept in the data folder ("device-id"), made on first use. It is
// private: nothing logs it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/registry.h"

namespace host {

enum class DeviceLanguage : int32_t {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown,
};

inline constexpr DeviceLanguage kNoDeviceLanguage = DeviceLanguage::Unknown;

// The English name ("German", "SerboCroatian", "Unknown"); exact names back.
std::string_view deviceLanguageName(DeviceLanguage language);
std::optional<DeviceLanguage> deviceLanguageFromName(std::string_view name);

// A locale name such as "pt_BR.UTF-8", "sr@latin" or "zh_TW" as a language.
DeviceLanguage languageFromLocale(std::string_view locale);

DeviceLanguage deviceLanguage();
void setDeviceLanguageOverride(std::optional<DeviceLanguage> language);

std::string deviceId();
void setDeviceIdOverride(std::optional<std::string> id);
// Where the machine id is looked for, in order; empty goes back to the system's.
void setMachineIdFilesForTesting(std::vector<std::filesystem::path> files);

enum class Platform : int32_t { Unknown, Linux, Windows, MacOS, Android, iOS };
std::string_view platformName(Platform kind);
Platform platform();
void setPlatformOverride(std::optional<Platform> kind);

// The version of this build ("0.1.0").
std::string appVersion();
void setAppVersionOverride(std::optional<std::string> text);

// SHA-256 of the bytes as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace host

template <>
struct host::EnumNames<host::DeviceLanguage> {
  using E = host::DeviceLanguage;
  static constexpr std::array<std::pair<std::string_view, E>, 43> members{{
      {"Afrikaans", E::Afrikaans},
      {"Arabic", E::Arabic},
      {"Basque", E::Basque},
      {"Belarusian", E::Belarusian},
      {"Bulgarian", E::Bulgarian},
      {"Catalan", E::Catalan},
      {"Chinese", E::Chinese},
      {"Czech", E::Czech},
      {"Danish", E::Danish},
      {"Dutch", E::Dutch},
      {"English", E::English},
      {"Estonian", E::Estonian},
      {"Faroese", E::Faroese},
      {"Finnish", E::Finnish},
      {"French", E::French},
      {"German", E::German},
      {"Greek", E::Greek},
      {"Hebrew", E::Hebrew},
      {"Hungarian", E::Hungarian},
      {"Icelandic", E::Icelandic},
      {"Indonesian", E::Indonesian},
      {"Italian", E::Italian},
      {"Japanese", E::Japanese},
      {"Korean", E::Korean},
      {"Latvian", E::Latvian},
      {"Lithuanian", E::Lithuanian},
      {"Norwegian", E::Norwegian},
      {"Polish", E::Polish},
      {"Portuguese", E::Portuguese},
      {"Romanian", E::Romanian},
      {"Russian", E::Russian},
      {"SerboCroatian", E::SerboCroatian},
      {"Slovak", E::Slovak},
      {"Slovenian", E::Slovenian},
      {"Spanish", E::Spanish},
      {"Swedish", E::Swedish},
      {"Thai", E::Thai},
      {"Turkish", E::Turkish},
      {"Ukrainian", E::Ukrainian},
      {"Vietnamese", E::Vietnamese},
      {"ChineseSimplified", E::ChineseSimplified},
      {"ChineseTraditional", E::ChineseTraditional},
      {"Unknown", E::Unknown},
  }};
};
