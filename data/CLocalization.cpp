/*
 * Holds the table of languages and texts, decides which language is current, and tells listeners
 * and the flag image when it changes. Starting clears any choice and launches the country lookup;
 * the first fixed step then reads the table, applies the stored language code and sets the flag.
 * Text lookups go from key to entry to the translation for the current language, with the entry's
 * default text as fallback. Choosing a language applies and stores it before anyone is told. The
 * country lookup runs beside this and only sets the location code and sends its messages; it never
 * changes the language of the texts.
 */
#include "data/CLocalization.h"

#include <exception>

#include "core/Util.h"
#include "data/StoredValues.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/resources.h"
#include "host/text.h"
#include "host/texture.h"
#include "host/web.h"
#include "host/xml.h"

namespace {

// Plain ASCII case folding: language names and codes are ASCII.
bool ContainsIgnoringCase(const std::string& _text, const std::string& _part) {
  // An empty part is found at position 0 of any text, so callers that must not match on it check
  // for it first.
  return host::toLower(_text).find(host::toLower(_part)) != std::string::npos;
}

// Turns the two characters backslash and n, as written in the table, into one real line break. The
// search resumes one past the replaced spot, because the inserted break is a single character.
std::string WithLineBreaks(std::string _text) {
  for (size_t at = _text.find("\\n"); at != std::string::npos; at = _text.find("\\n", at + 1))
    _text.replace(at, 2, "\n");
  return _text;
}

bool IsTwoLetterCode(const std::string& _code) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return _code.size() == 2 && letter(_code[0]) && letter(_code[1]);
}

void Warn(const std::string& _text) { host::logWarning("[ Localization: " + _text + " ]"); }

}  // namespace

// The authored key m_Texture holds a file name; the loaded image is run-time state that
// CheckAndUpdateFlag fills in.
void CLocalization::CFlagCountryData::describe(host::RecordBuilder<CFlagCountryData>& _record) {
  _record.name("CFlagCountryData")
      .field("m_Abbreviation", &CFlagCountryData::m_Abbreviation)
      .field("m_Texture", &CFlagCountryData::m_TextureFile);
}

// The authored name m_FlagSettings.m_FlagMaterial refers to a drawer, not a material:
// CheckAndUpdateFlag takes the material from that drawer.
void CLocalization::describe(host::TypeBuilder<CLocalization>& t) {
  t.field("m_ForcedLanguage", &CLocalization::m_ForcedLanguage)
      .field("m_LocalizationData", &CLocalization::m_LocalizationData)
      .field("m_SavedSettingVar", &CLocalization::m_SavedSettingVar)
      .field("m_GEOLocationAddress", &CLocalization::m_GEOLocationAddress)
      .field("m_GEOLocationTimeout", &CLocalization::m_GEOLocationTimeout)
      .field("m_ForcedLanguageString", &CLocalization::m_ForcedLanguageString)
      .field("m_ActualSystemLanguage", &CLocalization::m_ActualSystemLanguage)
      .field("m_GEOLocationISOCode", &CLocalization::m_GEOLocationISOCode)
      .field("m_SystemUnknown", &CLocalization::m_SystemUnknown)
      .field("m_DataLoaded", &CLocalization::m_DataLoaded)
      .field("m_FlagSettings.m_FlagMaterial", &CLocalization::m_FlagSettings, &CFlagSettings::m_FlagDrawer)
      .field("m_FlagSettings.m_FlagMaterialData", &CLocalization::m_FlagSettings, &CFlagSettings::m_FlagMaterialData)
      .field("m_LocalizedObjectComps", &CLocalization::m_LocalizedObjectComps)
      .field("m_OnGEOLocationReceivedMessages", &CLocalization::m_OnGEOLocationReceivedMessages)
      .op("SetLanguageCode", &CLocalization::SetLanguageCode)
      .op("CheckAndUpdateFlag", &CLocalization::CheckAndUpdateFlag)
      .op("CheckAndUpdateLocalizedObjects", &CLocalization::CheckAndUpdateLocalizedObjects)
      .op("GetAndCheckCurrentCode", &CLocalization::GetAndCheckCurrentCode);
}

// ---- start and loading --------------------------------------------------------

void CLocalization::onStart() {
  // These assignments overwrite whatever the scene gave the same fields. The forced name and
  // m_SystemUnknown get the same text, and that equality is how GetCurrentLanguage knows that
  // nothing has been chosen yet.
  m_ForcedLanguage = host::kNoDeviceLanguage;
  m_ForcedLanguageString = std::string(host::deviceLanguageName(host::kNoDeviceLanguage));
  m_ActualSystemLanguage = std::string(host::deviceLanguageName(host::deviceLanguage()));
  m_SystemUnknown = std::string(host::deviceLanguageName(host::kNoDeviceLanguage));
  startRoutine(GetCurrentGEOLocation());
  CSingleton<CLocalization>::onStart();
}

// Loading waits for the first fixed step and runs once, since LoadData sets the flag even when the
// table or the store could not be read.
void CLocalization::onFixedStep() {
  if (!m_DataLoaded) LoadData();
}

void CLocalization::LoadData() {
  if (!m_LocalizationData.empty()) {
    // ReadTable only appends texts, so the old ones must go first or a second load would double
    // them.
    m_Strings.clear();
    std::string error;
    if (auto text = host::readResourceText(m_LocalizationData, &error)) {
      try {
        ReadTable(*text);
      } catch (const std::exception& e) {
        host::logError(std::string("[ Localization: the table cannot be read: ") + e.what() + " ]");
      }
    } else {
      host::logError("[ Localization: " + error + " ]");
    }
  }

  try {
    host::Preferences& prefs = host::Preferences::shared();
    // On a first start the default code is stored here and read back just below, so the default
    // language is applied when the table has it, not the device's.
    if (!prefs.hasKey(m_SavedSettingVar)) {
      prefs.setString(m_SavedSettingVar, kDefaultLanguageCode);
      prefs.save();
    }
    // The store is consulted only while no device language is forced. A code that cannot be read
    // becomes an empty text, which takes the replacement path unless a language has that very
    // code.
    if (m_ForcedLanguage == host::kNoDeviceLanguage) {
      const std::string stored = StoredValues::ReadText(prefs, m_SavedSettingVar).value_or("");
      if (const CLanguages* language = GetLanguageDataFromAbbreviationCode(stored)) ApplyLanguage(*language);
      else ReplaceUnknownStoredCode(prefs, stored);
    }
  } catch (const std::exception& e) {
    // No store: the device language stands, and loading still completes.
    host::logError(std::string("[ Localization: the stored language cannot be read: ") + e.what() + " ]");
  }

  CheckAndUpdateFlag();
  m_DataLoaded = true;
}

// A stored code that names no language of the table (written by hand, or by
// a version with other languages) would stay stored for ever and make every
// later start fall back again: it is replaced by the language in use, the
// device language when the table has it, else the default one. With no
// languages read (a broken table) nothing is replaced: the stored choice may
// be good.
void CLocalization::ReplaceUnknownStoredCode(host::Preferences& _prefs, const std::string& _stored) {
  if (m_Languages.empty()) return;
  const CLanguages* inUse = nullptr;
  for (const CLanguages& l : m_Languages)
    if (l.m_ActualLanguageString == m_ActualSystemLanguage) {
      inUse = &l;
      break;
    }
  if (!inUse) inUse = GetLanguageDataFromAbbreviationCode(kDefaultLanguageCode);
  // Last resort when neither the device language nor the default code is listed. The list is known
  // to be non-empty here, so front() is valid.
  if (!inUse) inUse = &m_Languages.front();
  Warn("the stored language \"" + _stored + "\" is no language of the table; using " + inUse->m_Abbreviation + " (" +
       inUse->m_ActualLanguageString + ") and storing it");
  ApplyLanguage(*inUse);
  _prefs.setString(m_SavedSettingVar, inUse->m_Abbreviation);
  _prefs.save();
}

// Languages are read before texts because each translation names its language, and that name is
// resolved to a code through m_Languages. Attributes are taken by position, not by name: code then
// name for a language, key then default text for an entry, language then text for a translation.
// An incomplete entry is skipped with a warning and the rest is still read.
void CLocalization::ReadTable(const std::string& _text) {
  const host::XmlDocument doc = host::XmlDocument::parse(_text, m_LocalizationData);

  // A root without children leaves the languages of an earlier load in place.
  if (doc.root().firstChild()) {
    m_Languages.clear();
    for (const host::XmlNode& node : doc.select("localization/languages").children()) {
      const auto code = node.attributeAt(0);
      const auto name = node.attributeAt(1);
      if (!code || !name) {
        Warn("a language entry <" + node.name() + "> lacks its code or its name; skipped");
        continue;
      }
      // This only warns; the language is still added, because texts are looked up by its name and
      // need no device language.
      if (!host::deviceLanguageFromName(name->value))
        Warn("the language name \"" + name->value + "\" of " + code->value + " is no device language");
      AddLanguage(code->value, name->value);
    }
  }

  for (const host::XmlNode& node : doc.select("localization/strings").children()) {
    const auto key = node.attributeAt(0);
    if (!key) {
      Warn("a text entry <" + node.name() + "> has no key; skipped");
      continue;
    }
    CTextString entry;
    entry.m_StringName = key->value;
    if (const auto text = node.attributeAt(1)) entry.m_DefaultText = text->value;
    for (const host::XmlNode& translation : node.children()) {
      const auto language = translation.attributeAt(0);
      if (!language) {
        Warn("a translation of " + entry.m_StringName + " names no language; skipped");
        continue;
      }
      const CLanguages* listed = nullptr;
      // The name must match exactly, case included; the translation is then stored under the
      // language's code, which is what the text lookup compares.
      for (const CLanguages& l : m_Languages)
        if (l.m_ActualLanguageString == language->value) {
          listed = &l;
          break;
        }
      if (!listed) {
        Warn("the translation of " + entry.m_StringName + " for \"" + language->value +
             "\", a language the table does not list, is skipped");
        continue;
      }
      const auto text = translation.attributeAt(1);
      // A translation without text is kept as an empty one, which GetCorrectStringFromLanguage
      // later treats as missing.
      entry.m_Strings.push_back({listed->m_Abbreviation, text ? text->value : std::string()});
    }
    m_Strings.push_back(std::move(entry));
  }
}

// The country part is what follows the first underscore: "pt_BR" gives "BR". A code without one,
// such as "en", leaves it empty, so a country lookup cannot find that language.
void CLocalization::AddLanguage(const std::string& _code, const std::string& _name) {
  CLanguages language;
  language.m_Abbreviation = _code;
  const size_t underscore = _code.find('_');
  if (underscore != std::string::npos) language.m_ISO3166Code = _code.substr(underscore + 1);
  language.m_ActualLanguageString = _name;
  m_Languages.push_back(std::move(language));
}

void CLocalization::ApplyLanguage(const CLanguages& _language) {
  // A name that is no device language still works by name for the texts;
  // only the device-language value stays none.
  const auto value = host::deviceLanguageFromName(_language.m_ActualLanguageString);
  m_ForcedLanguage = value.value_or(host::kNoDeviceLanguage);
  m_ForcedLanguageString = _language.m_ActualLanguageString;
}

// ---- translating ------------------------------------------------------------

std::string CLocalization::GetCurrentLanguage() const {
  // The names are compared, not the enumeration values: a chosen language that is no device
  // language leaves m_ForcedLanguage at none, yet its name must still win over the device's.
  return m_ForcedLanguageString != m_SystemUnknown ? m_ForcedLanguageString : m_ActualSystemLanguage;
}

// Returns a pointer into m_Languages, good only until that list changes. A missing language is
// reported once until a different one is missing, and not before loading has finished, when an
// empty table is normal.
const CLocalization::CLanguages* CLocalization::CurrentLanguageData() const {
  const std::string current = GetCurrentLanguage();
  for (const CLanguages& l : m_Languages)
    if (l.m_ActualLanguageString == current) return &l;
  if (m_DataLoaded && m_ReportedMissingLanguage != current) {
    m_ReportedMissingLanguage = current;
    Warn("the current language \"" + current + "\" is not in the table; showing the default texts");
  }
  return nullptr;
}

// Always fills _text; the result tells whether it is a real translation or the default. An empty
// translation counts as not found, so the player sees the default text instead of a blank.
bool CLocalization::GetCorrectStringFromLanguage(const CTextString& _textstring, std::string& _text) const {
  _text = _textstring.m_DefaultText;
  const CLanguages* language = CurrentLanguageData();
  if (!language) return false;
  bool found = false;
  for (const CLocalisedText& t : _textstring.m_Strings)
    if (t.m_Abbreviation == language->m_Abbreviation) {
      _text = t.m_DefaultText;  // the last one wins
      found = true;
    }
  if (found && _text.empty()) {
    _text = _textstring.m_DefaultText;
    found = false;
  }
  return found;
}

// Keys match without regard to case and the first entry wins over later duplicates. An unknown key
// comes back unchanged, as does every key before the table is loaded.
std::string CLocalization::Get(const std::string& _stringname) {
  for (const CTextString& entry : m_Strings) {
    if (!host::iequals(entry.m_StringName, _stringname)) continue;
    std::string text;
    GetCorrectStringFromLanguage(entry, text);
    return WithLineBreaks(std::move(text));
  }
  return _stringname;
}

// ---- choosing ---------------------------------------------------------------

void CLocalization::SetLanguageCode(std::string _code) {
  // The code must match exactly. An unknown one returns before anything is applied, stored or
  // announced.
  const CLanguages* language = GetLanguageDataFromAbbreviationCode(_code);
  if (!language) {
    Warn("no language has the code \"" + _code + "\"; the choice is unchanged");
    return;
  }
  ApplyLanguage(*language);
  host::Preferences& prefs = host::Preferences::shared();
  prefs.setString(m_SavedSettingVar, language->m_Abbreviation);
  prefs.save();
  // Listeners come after ApplyLanguage because they are expected to fetch their texts again, and
  // Get must already answer in the new language.
  CheckAndUpdateLocalizedObjects();
  CheckAndUpdateFlag();
}

void CLocalization::CheckAndUpdateLocalizedObjects() {
  // A copy: a listener may change the list while it is told.
  const std::vector<host::ComponentRef> listeners = m_LocalizedObjectComps;
  // A reference whose component is gone yields null and is passed over.
  for (const host::ComponentRef& ref : listeners) {
    host::Component* component = ref.get();
    if (!component) continue;
    auto* listener = dynamic_cast<ILocalizationListener*>(component);
    if (!listener) {
      Warn("the listener " + component->type().name + " on " + component->object().path() +
           " does not follow language changes");
      continue;
    }
    // One failing listener must not keep the others on the old language.
    try {
      listener->CheckAndUpdateLocalizedObjects();
    } catch (const std::exception& e) {
      world().reportFailure(component, &component->object(), "CheckAndUpdateLocalizedObjects", e.what());
    }
  }
}

// Safe to repeat: the material is fetched once, and images already loaded are kept. The first call
// loads the images of all flags, not just the current one, so later language changes only swap the
// texture.
void CLocalization::CheckAndUpdateFlag() {
  if (!m_FlagSettings.m_FlagMaterial) {
    if (host::MeshDrawer* drawer = m_FlagSettings.m_FlagDrawer.get()) {
      // The drawer and these settings share one material, so setting its texture below shows on
      // the drawer.
      if (!drawer->material) drawer->material = std::make_shared<host::Material>();
      m_FlagSettings.m_FlagMaterial = drawer->material;
    }
  }
  const std::shared_ptr<host::Material>& material = m_FlagSettings.m_FlagMaterial;
  if (!material) return;
  std::vector<CFlagCountryData>& flags = m_FlagSettings.m_FlagMaterialData;
  if (flags.empty()) return;
  for (CFlagCountryData& flag : flags) {
    if (flag.m_Texture || flag.m_TextureFile.empty()) continue;
    std::string error;
    flag.m_Texture = host::loadImageFile(host::contentRoot() / flag.m_TextureFile, &error);
    // A flag that cannot be read shows no image, once said.
    if (!flag.m_Texture) {
      Util::Log(this, "[ Flag image not loaded ] " + flag.m_TextureFile + ": " + error, &object(),
                Logging::_LogType::Warning);
      // Clearing the file name makes the check at the top of the loop skip this flag on later
      // calls, so the load is not tried again.
      flag.m_TextureFile.clear();
    }
  }
  const std::string code = GetAbbreviationCodeFromLanguage(GetCurrentLanguage());
  // The first flag is the fallback when no abbreviation matches the current code, so the order of
  // the authored list matters.
  material->mainTexture = flags[0].m_Texture;
  for (const CFlagCountryData& flag : flags)
    if (flag.m_Abbreviation == code) {
      material->mainTexture = flag.m_Texture;
      break;
    }
}

// ---- lookups ----------------------------------------------------------------

std::string CLocalization::GetAbbreviationCodeFromLanguage(const std::string& _string) const {
  const CLanguages* language = GetLanguageDataFromSystemLanguage(_string);
  return language ? language->m_Abbreviation : std::string();
}

// Exact and case-sensitive; with duplicate codes the first listed language is returned.
const CLocalization::CLanguages* CLocalization::GetLanguageDataFromAbbreviationCode(const std::string& _string) const {
  for (const CLanguages& l : m_Languages)
    if (l.m_Abbreviation == _string) return &l;
  return nullptr;
}

// An empty text is part of every name, so it would pick the first language
// for a question that names none: it finds nothing instead.
const CLocalization::CLanguages* CLocalization::GetLanguageDataFromISOCode(const std::string& _string) const {
  if (_string.empty()) return nullptr;
  for (const CLanguages& l : m_Languages)
    if (ContainsIgnoringCase(l.m_ISO3166Code, _string)) return &l;
  return nullptr;
}

// The listed name must contain the asked text, not the other way round: "chinese" finds
// "ChineseSimplified", but "ChineseSimplified" does not find "Chinese". The first match in table
// order is returned.
const CLocalization::CLanguages* CLocalization::GetLanguageDataFromSystemLanguage(const std::string& _string) const {
  if (_string.empty()) return nullptr;
  for (const CLanguages& l : m_Languages)
    if (ContainsIgnoringCase(l.m_ActualLanguageString, _string)) return &l;
  return nullptr;
}

// One language may carry several codes in its abbreviation: "en_US,en_GB" gives two entries.
std::vector<std::string> CLocalization::LanguagesCode(const CLanguages& _language) const {
  return host::split(_language.m_Abbreviation, ',');
}

// An empty list means no restriction and passes. Otherwise entries are trimmed and compared,
// ignoring case, with the full language code found by the location lookup: "en_US, pt_BR" passes
// for "pt_BR", while a bare "BR" would not.
bool CLocalization::IsCurrentLanguageWithinList(const std::string& _languages) const {
  if (_languages.empty()) return true;
  for (const std::string& entry : host::split(_languages, ',')) {
    const std::string_view code = host::trim(entry);
    if (!code.empty() && host::iequals(code, m_GEOLocationISOCode)) return true;
  }
  return false;
}

// ---- country lookup -----------------------------------------------------------

host::Routine CLocalization::GetCurrentGEOLocation() {
  // The flag is false only while a request is pending or being handled. With no address configured
  // it turns true at once, and no messages are sent.
  m_GEOLocationFinished = false;
  if (!m_GEOLocationAddress.empty()) {
    host::WebOptions options;
    options.timeoutSeconds = m_GEOLocationTimeout;
    const std::shared_ptr<host::WebRequest> request = host::requestText(m_GEOLocationAddress, options);
    // The wait is a named local, not a temporary of the co_await: GCC 12
    // destroys such temporaries twice, which would drop the captured
    // request's count twice and free it while it is still in use.
    auto finished = host::until([request] { return request->isDone(); });
    co_await std::move(finished);
    // The wait ends on failure as well as success, so the handler checks which it was.
    HandleGEOLocationAnswer(*request);
  }
  m_GEOLocationFinished = true;
}

void CLocalization::HandleGEOLocationAnswer(host::WebRequest& _request) {
  if (!_request.succeeded()) {
    Util::Log(this, "[ GEO Location failed: " + _request.error() + " ]", nullptr, Logging::_LogType::Network);
    return;
  }
  // One line is the answer; a trailing line break or a second line is no field.
  const std::string& body = _request.body();
  // With no line break, find gives npos and the whole body is split. A body of "a,b,BR" followed
  // by a second line gives three fields, the last being "BR".
  m_GeoData = host::split(std::string_view(body).substr(0, body.find('\n')), ',');
  GetAndCheckCurrentCode();
}

// Works from the stored fields rather than the request, so it can be called again by name without
// asking the network. A rejected answer leaves the previous code as it was and sends no messages.
void CLocalization::GetAndCheckCurrentCode() {
  if (m_GeoData.size() < 3) {
    Util::Log(this, "[ GEO Location: the answer has " + std::to_string(m_GeoData.size()) + " fields, not three ]",
              nullptr, Logging::_LogType::Network);
    return;
  }
  const std::string country(host::trim(m_GeoData[2]));
  // The lookup below searches for part of a country code, so a shorter text must not get through:
  // a lone "R" would match "BR" as well as "FR".
  if (!IsTwoLetterCode(country)) {
    Util::Log(this, "[ GEO Location: the country field \"" + country + "\" is no two-letter code ]", nullptr,
              Logging::_LogType::Network);
    return;
  }
  // "br" picks the language coded "pt_BR" and stores that whole code. If no language has the
  // country, the earlier value stays.
  if (const CLanguages* language = GetLanguageDataFromISOCode(country)) m_GEOLocationISOCode = language->m_Abbreviation;

  // Once a device language is in force, the entry for the device's own language replaces the
  // country's result: with country BR and an English device, "pt_BR" gives way to the English
  // code.
  if (m_ForcedLanguage != host::kNoDeviceLanguage) {
    if (const CLanguages* device = GetLanguageDataFromSystemLanguage(m_ActualSystemLanguage)) {
      m_GEOLocationISOCode = device->m_Abbreviation;
    } else {
      Util::Log(this,
                "[ GEO Location: no language of the table for the device language " + m_ActualSystemLanguage +
                    "; the country's stands ]",
                nullptr, Logging::_LogType::Network);
    }
  }
  // Sent even when no language matched the country, so receivers cannot take a newly set code for
  // granted. Records without arguments of their own receive this object as theirs.
  Util::ProcessMessages(m_OnGEOLocationReceivedMessages, this);
}
