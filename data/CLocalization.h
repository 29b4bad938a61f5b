#pragma once
// The localisation manager (one per scene): reads the localisation table
// from a text resource, decides the current language from the stored choice
// (else the device language), translates text keys, shows the flag of the
// current language, tells its listeners when the language changes, and asks
// an IP geolocation service for the device's country once per start.
//
// Languages go by two names: a device-language name ("German", host/device.h)
// and a code of language, underscore and country ("de_DE"); the part after
// the underscore is the language's country code.
//
// The table is XML whose attributes are read by position, not by name:
//
//   <localization>
//     <languages>
//       <language code="de_DE" name="German"/>          code, language name
//     </languages>
//     <strings>
//       <string key="back" text="Back">                  key, default text
//         <translation language="German" text="Zurück"/> language name, text
//       </string>
//     </strings>
//   </localization>
//
// In texts the two characters backslash and n stand for a line break. A
// broken or missing table is logged and leaves the lists empty (every key
// then reads as itself): loading always completes.
//
// The country lookup asks m_GEOLocationAddress (the whole address, such as
// "https://example.com/csv"), which is empty unless set: without one no
// request is made. The answer is one line of comma-separated fields whose
// third is the country code.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "core/ComponentMessenger.h"
#include "host/device.h"
#include "host/mesh.h"
#include "host/prefs.h"
#include "host/ref.h"
#include "host/routine.h"
#include "host/texture.h"

namespace host {
class WebRequest;
}

// What a per-language component implements to hear of language changes
// (registered in CLocalization::m_LocalizedObjectComps).
class ILocalizationListener {
 public:
  virtual ~ILocalizationListener() = default;
  virtual void CheckAndUpdateLocalizedObjects() = 0;
};

class CLocalization : public CSingleton<CLocalization> {
  HOST_COMPONENT(CLocalization, CSingleton<CLocalization>)

 public:
  static void describe(host::TypeBuilder<CLocalization>& t);

  struct CLanguages {
    std::string m_Abbreviation;          // "de_DE"
    std::string m_ISO3166Code;           // "DE": after the first underscore; empty without one
    std::string m_ActualLanguageString;  // "German"
  };

  struct CLocalisedText {
    std::string m_Abbreviation;  // the code of its language
    std::string m_DefaultText;   // the translated text
  };

  struct CTextString {
    std::string m_StringName;
    std::string m_DefaultText;
    std::vector<CLocalisedText> m_Strings;
  };

  struct CFlagCountryData {
    std::string m_Abbreviation;
    std::shared_ptr<host::Texture> m_Texture;
    // A scene names the flag by its image file (under the content folder);
    // it is read the first time the flag is needed.
    std::string m_TextureFile;
    static void describe(host::RecordBuilder<CFlagCountryData>& _record);
  };

  struct CFlagSettings {
    std::shared_ptr<host::Material> m_FlagMaterial;  // optional
    // A scene names the flag material by the drawer that shows it: its
    // material (made for it when it has none) becomes m_FlagMaterial.
    host::Ref<host::MeshDrawer> m_FlagDrawer;
    std::vector<CFlagCountryData> m_FlagMaterialData;  // entry 0 is the fallback flag
  };

  static constexpr const char* kDefaultLanguageCode = "en_UK";

  // ---- settings ----
  host::DeviceLanguage m_ForcedLanguage = host::kNoDeviceLanguage;
  std::string m_LocalizationData = "localization/localization.xml";  // resource path; empty: no table
  std::string m_SavedSettingVar = "localizationId";
  CFlagSettings m_FlagSettings;
  // Components implementing ILocalizationListener; destroyed ones read as none and are passed over.
  std::vector<host::ComponentRef> m_LocalizedObjectComps;
  MessageList m_OnGEOLocationReceivedMessages;
  std::string m_GEOLocationAddress;    // empty: no country lookup
  float m_GEOLocationTimeout = 10.0f;  // seconds

  // ---- state ----
  std::vector<CLanguages> m_Languages;
  std::vector<CTextString> m_Strings;
  std::string m_ForcedLanguageString;
  std::string m_ActualSystemLanguage;
  std::string m_GEOLocationISOCode;
  std::string m_SystemUnknown;
  std::vector<std::string> m_GeoData;
  bool m_DataLoaded = false;

  bool DataLoaded() const { return m_DataLoaded; }
  // True once this start's country lookup has ended, whatever its outcome
  // (at once when there is no address).
  bool GEOLocationFinished() const { return m_GEOLocationFinished; }

  // The translation of a key (ignoring case) for the current language; the
  // key itself when the table has no such key.
  std::string Get(const std::string& _stringname);
  // Target of the language chooser: selects and stores the language with
  // exactly this code; an unknown code is logged and changes nothing.
  void SetLanguageCode(std::string _code);
  std::string GetCurrentLanguage() const;

  std::string GetAbbreviationCodeFromLanguage(const std::string& _string) const;
  // Lookups return a record of m_Languages, or none; the pointer is good
  // until the table is read again.
  const CLanguages* GetLanguageDataFromAbbreviationCode(const std::string& _string) const;
  const CLanguages* GetLanguageDataFromISOCode(const std::string& _string) const;
  const CLanguages* GetLanguageDataFromSystemLanguage(const std::string& _string) const;
  // The key's text for the current language: true with the translation when
  // there is a non-empty one, else false with the default text.
  bool GetCorrectStringFromLanguage(const CTextString& _textstring, std::string& _text) const;
  std::vector<std::string> LanguagesCode(const CLanguages& _language) const;
  bool IsCurrentLanguageWithinList(const std::string& _languages) const;

  void AddLanguage(const std::string& _code, const std::string& _name);
  void CheckAndUpdateFlag();
  void CheckAndUpdateLocalizedObjects();
  // Uses m_GeoData, the fields of a country answer.
  void GetAndCheckCurrentCode();
  host::Routine GetCurrentGEOLocation();

  void onStart() override;
  void onFixedStep() override;

 private:
  void LoadData();
  void ReadTable(const std::string& _text);
  void ApplyLanguage(const CLanguages& _language);
  void ReplaceUnknownStoredCode(host::Preferences& _prefs, const std::string& _stored);
  void HandleGEOLocationAnswer(host::WebRequest& _request);
  const CLanguages* CurrentLanguageData() const;

  mutable std::string m_ReportedMissingLanguage;  // logged once per name
  bool m_GEOLocationFinished = false;
};
