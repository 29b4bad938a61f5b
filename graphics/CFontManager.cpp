/*
 * Loads font libraries and their sheet textures into shared font records, and makes the scene's
 * bitmap texts generate again when asked to or when the language changes. At start the initial
 * list is used up: an entry's library is parsed once, and its fonts become records whose materials
 * share one sheet texture. The records go into m_Fonts, where they are looked up by name. A
 * failure is logged and loading goes on with the next font or library.
 */
#include "graphics/CFontManager.h"

#include <filesystem>

#include "core/Game.h"
#include "core/Util.h"
#include "graphics/CBaseBitmapFont.h"
#include "host/log.h"
#include "host/resources.h"
#include "host/text.h"
#include "host/texture.h"

namespace {

constexpr const char* kFontTextureFolder = "textures/fonts/";

// The sheet texture of a library from the app's resources. Texture names are
// written with or without their ".png".
std::shared_ptr<host::Texture> LoadSheetTexture(const std::string& _path, std::string& _error) {
  std::string error;
  std::optional<std::filesystem::path> file = host::resolveResource(_path, &error);
  // Only a path without an extension gets a second try. That try passes no error target, so the
  // message reported is the one for the path as written.
  if (!file && std::filesystem::path(_path).extension().empty()) file = host::resolveResource(_path + ".png", nullptr);
  if (!file) {
    _error = error;
    return nullptr;
  }
  std::shared_ptr<host::Texture> texture = host::loadImageFile(*file, &_error);
  if (texture) {
    texture->setName(_path);
    texture->setKeepPixels(false);  // a font sheet is only ever drawn
  }
  return texture;
}

// Without a Game, or with an empty default shader name, a default-constructed material is used
// instead.
std::shared_ptr<host::Material> NewFontMaterial() {
  const Game* game = Game::Instance();
  if (game && !game->m_TextureSettings.m_DefaultShader.empty())
    return host::Material::create(game->m_TextureSettings.m_DefaultShader);
  return std::make_shared<host::Material>();
}

// Content that cannot be read is reported whatever the log filter lets
// through: a font that silently fails to load shows up only as missing text.
void ReportLoadError(const CFontManager* _manager, const std::string& _text) {
  if (Game::Instance() && Logging::isLogAllowed(Logging::_LogType::Error))
    Util::Log(_manager, _text, &_manager->object(), Logging::_LogType::Error);
  else host::logError(_manager->object().path() + ": " + _text);
}

}  // namespace

void CFontManager::describe(host::TypeBuilder<CFontManager>& t) {
  t.field("m_ScanViaInspector", &CFontManager::m_ScanViaInspector)
      .field("m_InitialFontList", &CFontManager::m_InitialFontList)
      .op("LoadLibrary", &CFontManager::LoadLibrary)
      .op("ScanAndBuild", &CFontManager::ScanAndBuild)
      .op("RefreshSceneObjects", &CFontManager::RefreshSceneObjects)
      .op("ScanAndRefreshObjectsFromInspector", &CFontManager::ScanAndRefreshObjectsFromInspector)
      .op("Destroy", &CFontManager::Destroy);
}

// StartSingleton has to run first, because Instance() then decides whether this object is in
// charge. A manager that is not the instance neither loads fonts nor listens.
void CFontManager::onStart() {
  StartSingleton();
  if (Instance() != this) return;
  LoadLibrary();
  ListenToLanguageChanges();
}

// Runs at start and on each fixed step, so it also picks up a localisation manager that appears
// later or replaces the earlier one. m_ListeningTo makes the usual call return at once, and the
// search of the list keeps this manager from being entered twice.
void CFontManager::ListenToLanguageChanges() {
  CLocalization* localization = CLocalization::Instance();
  if (!localization || m_ListeningTo.get() == localization || Instance() != this) return;
  m_ListeningTo = localization;
  const host::ComponentRef self(this);
  for (const host::ComponentRef& listener : localization->m_LocalizedObjectComps)
    if (listener == self) return;
  localization->m_LocalizedObjectComps.push_back(self);
}

std::shared_ptr<CFontManager::CFontData> CFontManager::Get(const std::string& _fontname) const {
  for (const std::shared_ptr<CFontData>& font : m_Fonts)
    if (font && font->m_Name == _fontname) return font;
  return nullptr;
}

// The first match in registry order wins: "title_4" matches both Title_40_Bold and Title_48_Bold,
// and an empty name matches the first font.
std::shared_ptr<CBaseFontLibraryData> CFontManager::Find(const std::string& _name) const {
  const std::string wanted = host::toLower(_name);
  for (const std::shared_ptr<CFontData>& font : m_Fonts)
    if (font && host::toLower(font->m_Name).find(wanted) != std::string::npos) return font->m_BaseFontData;
  return nullptr;
}

// Compares addresses, not names, so a record that a reload replaced under the same name counts as
// unregistered.
bool CFontManager::IsRegistered(const CFontData* _font) const {
  if (!_font) return false;
  for (const std::shared_ptr<CFontData>& font : m_Fonts)
    if (font.get() == _font) return true;
  return false;
}

void CFontManager::LoadLibrary() {
  // Taken out first: a font registered during the walk cannot disturb it.
  std::vector<CFontData> entries = std::move(m_InitialFontList);
  m_InitialFontList.clear();
  for (CFontData& entry : entries) LoadEntry(entry);

  // Rebuilt from m_Fonts instead of appended to, so a font that was loaded again is not listed
  // twice.
  m_FontNames.clear();
  for (const std::shared_ptr<CFontData>& font : m_Fonts)
    if (font) m_FontNames.push_back(font->m_Name);
}

// Makes one record per font of the library. An unreadable library ends the entry and a malformed
// font is skipped alone, but a missing sheet is only reported: its fonts are still registered,
// with letters and a null texture.
void CFontManager::LoadEntry(CFontData& _entry) {
  auto library = std::make_shared<CBaseFontLibraryData>();
  try {
    library->LoadXmlDataFile(_entry.m_FontXmlFile);
  } catch (const host::ParseError& e) {
    ReportLoadError(this, std::string("[ Font library not loaded ] ") + e.what());
    return;
  }

  // A name without the folder is replaced, not extended: asset "title" gives textures/fonts/title,
  // whatever m_Name held before.
  if (_entry.m_Name.find(kFontTextureFolder) == std::string::npos)
    _entry.m_Name = std::string(kFontTextureFolder) + _entry.m_AssetName;
  std::string error;
  const std::shared_ptr<host::Texture> texture = LoadSheetTexture(_entry.m_Name, error);
  if (!texture)
    ReportLoadError(this, "[ Font sheet not loaded ] " + _entry.m_Name + " for " + _entry.m_FontXmlFile + ": " + error);

  const int32_t count = library->FontCount();
  for (int32_t id = 0; id < count; ++id) {
    auto font = std::make_shared<CFontData>();
    font->m_FontXmlFile = _entry.m_FontXmlFile;
    font->m_BaseFolder = _entry.m_BaseFolder;
    font->m_AssetName = _entry.m_AssetName;
    font->m_Material = NewFontMaterial();
    font->m_Material->mainTexture = texture;
    font->m_BaseFontData = std::make_shared<CBaseFontLibraryData>();
    // Every font shares the one parsed document of its library.
    font->m_BaseFontData->m_Document = library->m_Document;
    try {
      font->m_BaseFontData->LoadFontDataFromXml(_entry.m_FontXmlFile, id, m_ScanViaInspector);
    } catch (const host::ParseError& e) {
      ReportLoadError(this, std::string("[ Font not loaded ] ") + e.what());
      continue;
    }
    // The letters have been read by now, so this record no longer needs to hold the parsed
    // document.
    font->m_BaseFontData->ReleaseDocument();
    font->m_Name = font->m_BaseFontData->m_FontName;
    font->m_Material->name = font->m_Name;

    // Replacing in place keeps the font's position in the registry, on which Find and other
    // first-match lookups depend. If one library holds two fonts of the same name, the later one
    // stays.
    bool replaced = false;
    for (std::shared_ptr<CFontData>& existing : m_Fonts)
      if (existing && existing->m_Name == font->m_Name) {
        existing = font;
        replaced = true;
        break;
      }
    if (!replaced) m_Fonts.push_back(font);
  }
}

void CFontManager::ScanAndBuild(std::string /*_arguments*/) {
  LoadLibrary();
  RefreshSceneObjects();
}

void CFontManager::RefreshSceneObjects() {
  // Collected first: a text's generation may add or remove components.
  const std::vector<CBaseBitmapFont*> texts = world().findAll<CBaseBitmapFont>();
  std::vector<host::Ref<CBaseBitmapFont>> refs(texts.begin(), texts.end());
  for (const host::Ref<CBaseBitmapFont>& ref : refs) {
    CBaseBitmapFont* text = ref.get();
    // Checked just before use, because the Generate of an earlier text may have destroyed this
    // one. Texts without a mesh object are passed over.
    if (!text || text->isBeingDestroyed() || !text->m_InternalQuadData.m_SceneObject) continue;
    text->Generate();
  }
}

// Raises the flag only while the texts generate, then puts back the earlier value, so a manager
// that had it set keeps it set.
void CFontManager::ScanAndRefreshObjectsFromInspector() {
  const bool previous = m_ScanViaInspector;
  m_ScanViaInspector = true;
  RefreshSceneObjects();
  m_ScanViaInspector = previous;
}

// Drops only the registry's share of the records; a text still holding one keeps it alive. The
// initial list is not refilled, so LoadLibrary alone does not bring loaded fonts back.
void CFontManager::Destroy() {
  m_Fonts.clear();
  m_FontNames.clear();
}
