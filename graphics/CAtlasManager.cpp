/*
 * Turns atlas descriptions into three parallel-running lists: sheets with their materials, image
 * records that point at their sheet, and the names of both. Control runs from LoadSheetData or
 * ReadOnDemand into Load, which for each sheet first calls LoadTextureSheet and then LoadImages.
 * Those two read m_CurrentSource and m_LoadingFromBundle, so both must be set before Load reaches
 * them. On-demand atlases append to the same lists and are counted by users, with onUpdate
 * dropping the textures of those nobody uses. Lookups are linear searches over the lists, and the
 * ids they return are positions in them.
 */
#include "graphics/CAtlasManager.h"

#include <algorithm>
#include <cctype>

#include "core/Game.h"
#include "core/Util.h"
#include "graphics/CSprite.h"
#include "host/resources.h"
#include "host/text.h"

namespace {

// Compares byte by byte, so the size test has to come first: std::equal with three iterators would
// otherwise read past the end of a shorter b. The casts matter because std::tolower is undefined
// for negative char values, which bytes of non-ASCII names can be.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// _what must not be empty, as an empty match is found again at the same place forever. The search
// resumes at the cut, so a match that only forms by joining text across the cut, and starts before
// it, stays.
void EraseAll(std::string& _text, const std::string& _what) {
  for (size_t at = _text.find(_what); at != std::string::npos; at = _text.find(_what, at))
    _text.erase(at, _what.size());
}

// An attribute by index, or a ParseError naming the file and the element.
std::string AttributeAt(const host::XmlNode& _node, size_t _index, const std::string& _source,
                        const std::string& _element) {
  // Attributes are fetched by position, so the message gives the index and the actual count: these
  // are what an author needs to spot a left-out attribute.
  std::optional<host::XmlAttribute> a = _node.attributeAt(_index);
  if (!a)
    throw host::ParseError(_source + ": " + _element + " has no attribute " + std::to_string(_index) + " (it has " +
                           std::to_string(_node.attributeCount()) + ")");
  return a->value;
}

// Runs _parse and puts the source, element and value name in front of a ParseError's text, since a
// bare number parser knows none of them. Other exception types pass through unchanged.
template <class F>
auto Parsed(F&& _parse, const std::string& _source, const std::string& _element, const char* _what) {
  try {
    return _parse();
  } catch (const host::ParseError& e) {
    throw host::ParseError(_source + ": " + _element + " " + _what + ": " + e.what());
  }
}

}  // namespace

// m_ImageData and m_MaterialData are not registered here; onStart builds them from m_AtlasData
// instead.
void CAtlasManager::describe(host::TypeBuilder<CAtlasManager>& t) {
  t.field("m_AssetBundleManager", &CAtlasManager::m_AssetBundleManager)
      .field("m_AtlasData", &CAtlasManager::m_AtlasData)
      .field("m_DeleteQuadBatchObjects", &CAtlasManager::m_DeleteQuadBatchObjects)
      .field("m_LoadingFromBundle", &CAtlasManager::m_LoadingFromBundle)
      .op("LoadAtlasData", &CAtlasManager::LoadAtlasData)
      .op("LoadTexturesFromAssetBundleManager", &CAtlasManager::LoadTexturesFromAssetBundleManager)
      .op("RefreshSceneObjects", &CAtlasManager::RefreshSceneObjects);
}

CAtlasManager::~CAtlasManager() = default;

// Does nothing more than register the instance when images are already there, for example after a
// bundle scan that ran before the start.
void CAtlasManager::onStart() {
  StartSingleton();
  // Nothing saved the image list with the scene: load the descriptions now,
  // before any sprite generates at the first fixed step.
  if (m_ImageData.empty() && !m_AtlasData.empty()) LoadAtlasData();
}

// Strips all leading slashes first, then the prefix: "/x/../gfx/ui/ok.png" becomes
// "x/../gfx/ui/ok.png" and then "ui/ok.png". A name made only of slashes becomes empty. Lookups do
// not call this, so callers must pass names already in the stored form.
std::string CAtlasManager::CleanFilename(std::string _name) {
  const size_t first = _name.find_first_not_of('/');
  _name.erase(0, first == std::string::npos ? _name.size() : first);
  static const std::string kGfx = "../gfx/";
  if (const size_t at = _name.find(kGfx); at != std::string::npos) _name.erase(0, at + kGfx.size());
  return _name;
}

// ---- loading ------------------------------------------------------------------

void CAtlasManager::LoadAtlasData() {
  // Images must be cleared here because LoadSheetData appends to m_ImageData without emptying it;
  // skipping this would list each reloaded image twice.
  m_MaterialData.clear();
  m_ImageData.clear();
  LoadSheetData();
}

// Rebuilds sheets and names from m_AtlasData, then from the on-demand atlases in use. An
// unreadable resource is logged and skipped, while a ParseError from Load leaves this method and
// ends the reload.
void CAtlasManager::LoadSheetData() {
  // Loading makes the manager the shared instance, even before it starts.
  StartSingleton();
  m_Filenames.clear();
  m_SheetFilename.clear();
  m_MaterialData.clear();
  for (AtlasData& data : m_AtlasData) {
    // LoadImages adds to m_TotalImages sheet by sheet, so the total has to start from zero on each
    // reload.
    data.m_TotalImages = 0;
    data.m_TotalSheets = 0;
    m_LoadData = {};
    // Text delivered with the atlas wins over the resource path, which is read only when the text
    // is empty.
    std::string text = data.m_AtlasText;
    if (text.empty()) {
      std::string error;
      std::optional<std::string> read =
          data.m_AtlasData.empty() ? std::nullopt : host::readResourceText(data.m_AtlasData, &error);
      if (!read) {
        Util::Log(this, "[ Missing atlas description ] " + data.m_Name + ": " + (error.empty() ? "no resource" : error),
                  &object(), Logging::_LogType::Error);
        continue;
      }
      text = std::move(*read);
    }
    DocumentData doc;
    Load(text, data.m_AtlasData.empty() ? data.m_Name : data.m_AtlasData, data.m_BaseFolder, true, data, doc);
  }
  // A reload forgot the atlases on demand: read again those in use.
  for (OnDemandAtlas& atlas : m_OnDemand) {
    // The sheets these records point at have just left m_MaterialData, so the records are reset.
    // Those without users stay unread until the next AcquireAtlas.
    atlas.m_Read = false;
    atlas.m_Sheets.clear();
    atlas.m_TextureNames.clear();
    if (atlas.m_Users > 0) ReadOnDemand(atlas);
  }
  // Image names parallel the images, also for images kept from an earlier load.
  m_Filenames.clear();
  m_Filenames.reserve(m_ImageData.size());
  for (const auto& image : m_ImageData) m_Filenames.push_back(image ? image->m_Filename : std::string());
}

// Only lists the atlas; its images appear after a later load. The folder is normalised, so
// "Assets\UI" is stored as "assets/ui", while the asset path is kept as given and doubles as the
// atlas name.
void CAtlasManager::AddSheetData(const std::string& _asset, const std::string& _basefolder) {
  AtlasData data;
  data.m_Name = _asset;
  data.m_AtlasData = _asset;
  std::string folder = _basefolder;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  std::transform(folder.begin(), folder.end(), folder.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  data.m_BaseFolder = folder;
  m_AtlasData.push_back(std::move(data));
}

void CAtlasManager::Load(const std::string& _textAsset, const std::string& _source, const std::string& _basefolder,
                         bool /*_loadtextures*/, AtlasData& _data, DocumentData& _doc) {
  // LoadTextureSheet and LoadImages take the source name for their messages from here, so it is
  // set before anything can fail.
  m_CurrentSource = _source;
  // Throws host::XmlError (naming the source, line and column) for text that is no XML.
  auto document = std::make_shared<host::XmlDocument>(host::XmlDocument::parse(_textAsset, _source));
  _doc.m_pDocument = document;
  _doc.m_pRoot = document->select("Settings");
  m_Documents.push_back(_doc);
  // A document without Settings is logged and adds no sheets; an empty Settings element is
  // accepted silently below.
  if (!_doc.m_pRoot) {
    Util::Log(this, "[ Atlas description has no Settings root ] " + _source, &object(),
              Logging::_LogType::AtlasGeneration);
    return;
  }
  // Only the first child of Settings is read as the sheet list; any siblings after it are ignored.
  const host::XmlNode sheetList = _doc.m_pRoot.firstChild();
  if (!sheetList) return;

  const std::string listName = "sheet list <" + sheetList.name() + ">";
  const std::string countText = AttributeAt(sheetList, 0, _source, listName);
  int32_t sheets = Parsed([&] { return host::toInt32(countText); }, _source, listName, "sheet count");
  // Keeps the count as written, before the clamp. With a count of 5 and 3 sheets present,
  // m_TotalSheets is 5 and the loop runs 3 times. A count below the number present loads just the
  // first ones.
  _data.m_TotalSheets = sheets;
  const int32_t present = static_cast<int32_t>(sheetList.childCount());
  if (sheets > present) {
    Util::Log(this,
              "[ Atlas sheet count too large ] " + _source + ": " + std::to_string(sheets) + " sheets named, " +
                  std::to_string(present) + " present",
              &object(), Logging::_LogType::AtlasGeneration);
    sheets = present;
  }

  // Starts from the default shader so that a missing Game, an empty setting or an unknown name
  // still gives each sheet a usable material.
  const host::Shader* shader = &host::defaultShader();
  if (const Game* game = Game::Instance(); game && !game->m_TextureSettings.m_DefaultShader.empty()) {
    if (const host::Shader* named = host::findShader(game->m_TextureSettings.m_DefaultShader)) shader = named;
    else
      Util::Log(this, "[ Unknown default shader ] " + game->m_TextureSettings.m_DefaultShader, &object(),
                Logging::_LogType::AtlasGeneration);
  }

  for (int32_t i = 0; i < sheets; ++i) {
    // The sheet enters m_MaterialData before its node is read, so if LoadImages throws, the sheet
    // is still listed and ReadOnDemand can pick it up.
    auto sheet = std::make_shared<CAtlasSheetData>();
    sheet->m_Name = _source;
    // Each sheet needs a material of its own: GetMaterialIDFromImageMaterial and
    // FindImageViaSheetPosition tell sheets apart by the material's address. The name is no key,
    // since numbering restarts at Sheet_1 for each description.
    sheet->m_Material = std::make_shared<host::Material>(*shader);
    sheet->m_Material->name = "Sheet_" + std::to_string(i + 1);
    m_MaterialData.push_back(sheet);
    const host::XmlNode node = sheetList.childAt(static_cast<size_t>(i));
    LoadTextureSheet(node, _basefolder, *sheet);
    LoadImages(node, sheet, _doc, _data);
  }
}

// Returns null for an empty name without a log line, and null with one when the file is missing or
// unreadable. Callers store that null as the sheet's texture and carry on, so the image records
// exist even without pixels.
std::shared_ptr<host::Texture> CAtlasManager::LoadSheetTexture(const std::string& _name,
                                                               const std::string& _source) const {
  if (_name.empty()) return nullptr;
  // Texture names are written without their extension.
  std::optional<std::filesystem::path> file = host::resolveResource(_name);
  // The name is tried as written first, then with the extension that LoadTextureSheet removed:
  // "atlas/ui_0" is found as "atlas/ui_0.png".
  if (!file) file = host::resolveResource(_name + ".png");
  if (!file) {
    Util::Log(this, "[ Missing atlas texture ] " + _source + ": " + _name, &object(),
              Logging::_LogType::AtlasGeneration);
    return nullptr;
  }
  std::string error;
  std::shared_ptr<host::Texture> texture = host::loadImageFile(*file, &error);
  if (!texture) {
    Util::Log(this, "[ Unreadable atlas texture ] " + _source + ": " + error, &object(),
              Logging::_LogType::AtlasGeneration);
    return nullptr;
  }
  texture->setName(_name);
  texture->setKeepPixels(false);  // a sheet is only ever drawn
  return texture;
}

// Pushes exactly one entry to m_SheetFilename for a valid node, in bundle mode or not.
// ReadOnDemand relies on this to pair new sheets with their names.
void CAtlasManager::LoadTextureSheet(const host::XmlNode& _node, const std::string& /*_basefolder*/,
                                     CAtlasSheetData& _data) {
  if (!_node) {
    Util::Log(this, "NODE = NULL", &object(), Logging::_LogType::AtlasGeneration);
    return;
  }
  std::string name;
  // A sheet without attribute 1 is no error: the name stays empty and LoadSheetTexture is skipped
  // over quietly.
  if (_node.attributeCount() >= 2) name = _node.attributeAt(1)->value;
  EraseAll(name, ".png");

  // The cast gives null when no asset-bundle manager is set or the component is no
  // IAtlasAssetSource; both branches below allow for that.
  auto* source = dynamic_cast<IAtlasAssetSource*>(m_AssetBundleManager.get());
  if (m_LoadingFromBundle) {
    EraseAll(name, "StreamingAssets/resources/textures/");
    m_SheetFilename.push_back(name);
    // The material gets the texture in the reload that follows.
    _data.m_Texture = source ? source->GetAtlasTextureItem(name) : nullptr;
    return;
  }
  EraseAll(name, "assets/resources/");
  m_SheetFilename.push_back(name);
  // Loaded bundles are asked first, and the resource file is decoded only when they have no such
  // texture.
  std::shared_ptr<host::Texture> texture = source ? source->FindAtlasTexture(name) : nullptr;
  if (!texture) texture = LoadSheetTexture(name, m_CurrentSource);
  _data.m_Texture = texture;
  if (_data.m_Material) _data.m_Material->mainTexture = texture;
}

// Appends one record per child element. If a bad attribute throws midway, the images read before
// it stay in the lists.
void CAtlasManager::LoadImages(const host::XmlNode& _node, const std::shared_ptr<CAtlasSheetData>& _sheet,
                               const DocumentData& /*_doc*/, AtlasData& _data) {
  if (!_node) {
    Util::Log(this, "NODE = NULL", &object(), Logging::_LogType::General);
    return;
  }
  const std::string& src = m_CurrentSource;
  const std::vector<host::XmlNode> images = _node.children();
  size_t index = 0;
  for (const host::XmlNode& node : images) {
    // Names the image by its place among the children and by the sheet's texture, so an error
    // message leads straight to the element.
    const std::string element = "image " + std::to_string(index++) + " <" + node.name() + "> of sheet \"" +
                                (_node.attributeCount() >= 2 ? _node.attributeAt(1)->value : std::string()) + "\"";
    // Every attribute up to the UV rectangle is part of the format.
    const std::string uvText = AttributeAt(node, 9, src, element);
    auto image = std::make_shared<CImageData>();
    // Images share the sheet record instead of holding a texture, so dropping or reloading the
    // sheet's texture reaches all of its images at once.
    image->m_SheetData = _sheet;
    CImageMetaData& meta = image->m_MetaData;
    meta.m_Size = Parsed([&] { return Util::Parse2(AttributeAt(node, 1, src, element)); }, src, element, "source size");
    meta.m_TrimSize =
        Parsed([&] { return Util::Parse2(AttributeAt(node, 2, src, element)); }, src, element, "trimmed size");
    meta.m_TrimPosition =
        Parsed([&] { return Util::Parse4(AttributeAt(node, 3, src, element)); }, src, element, "trim amounts");
    meta.m_Rotated =
        Parsed([&] { return host::toInt32(AttributeAt(node, 4, src, element)); }, src, element, "rotation");
    meta.m_Position =
        Parsed([&] { return Util::Parse2(AttributeAt(node, 5, src, element)); }, src, element, "position");
    image->m_Filename = CleanFilename(AttributeAt(node, 6, src, element));
    const host::Vec4 uv = Parsed([&] { return Util::Parse4(uvText); }, src, element, "UV rectangle");
    // Flipping V also swaps top and bottom, so the lower edge stays the smaller value: a top of
    // 0.1 and a bottom of 0.3 are stored as 0.7 and 0.9, with left and right unchanged.
    meta.m_UV = {uv.x, 1.0f - uv.w, uv.z, 1.0f - uv.y};
    // Optional, after the attributes read by place: anything but "1" is a
    // blended image, which draws correctly in any case.
    meta.m_Opaque = node.attribute("opaque").value_or("") == "1";
    m_Filenames.push_back(image->m_Filename);
    m_ImageData.push_back(std::move(image));
  }
  _data.m_TotalImages += static_cast<int32_t>(images.size());
}

// ---- atlases on demand ------------------------------------------------------------

CAtlasManager::OnDemandAtlas* CAtlasManager::FindOnDemand(const std::string& _name) {
  // The pointer leads into m_OnDemand and is good only until that vector grows, so it must not be
  // kept past the call.
  for (OnDemandAtlas& a : m_OnDemand)
    if (a.m_Data.m_Name == _name) return &a;
  return nullptr;
}

const CAtlasManager::OnDemandAtlas* CAtlasManager::FindOnDemand(const std::string& _name) const {
  for (const OnDemandAtlas& a : m_OnDemand)
    if (a.m_Data.m_Name == _name) return &a;
  return nullptr;
}

// Counts one user and makes sure the sheets have textures. Each call that counted needs a matching
// ReleaseAtlas; for an atlas listed in m_AtlasData nothing is counted, and the release is ignored
// too.
void CAtlasManager::AcquireAtlas(const AtlasData& _atlas) {
  OnDemandAtlas* atlas = FindOnDemand(_atlas.m_Name);
  if (!atlas) {
    for (const AtlasData& d : m_AtlasData)
      if (d.m_Name == _atlas.m_Name) return;  // loaded at start-up already: nothing to do
    m_OnDemand.push_back({});
    atlas = &m_OnDemand.back();
    atlas->m_Data.m_Name = _atlas.m_Name;
    atlas->m_Data.m_AtlasData = _atlas.m_AtlasData;
    atlas->m_Data.m_AtlasText = _atlas.m_AtlasText;
  } else if (atlas->m_Data.m_AtlasData != _atlas.m_AtlasData) {
    Util::Log(this,
              "[ Atlas named twice ] \"" + _atlas.m_Name + "\" is " + atlas->m_Data.m_AtlasData + ", not " +
                  _atlas.m_AtlasData + "; keeping the first",
              &object(), Logging::_LogType::Error);
  }
  ++atlas->m_Users;
  if (!atlas->m_Read) {
    ReadOnDemand(*atlas);
    return;
  }
  // The description was read before, so only textures that onUpdate has dropped are loaded again.
  // Sheets released and acquired before the next update still have theirs and are skipped.
  for (size_t i = 0; i < atlas->m_Sheets.size(); ++i) {
    CAtlasSheetData& sheet = *atlas->m_Sheets[i];
    if (sheet.m_Texture) continue;
    sheet.m_Texture = LoadSheetTexture(atlas->m_TextureNames[i], atlas->m_Data.m_AtlasData);
    if (sheet.m_Material) sheet.m_Material->mainTexture = sheet.m_Texture;
  }
}

// Unlike LoadSheetData, this catches what Load throws, and then still records the sheets that were
// added before the failure.
void CAtlasManager::ReadOnDemand(OnDemandAtlas& _atlas) {
  _atlas.m_Read = true;  // also when it fails: one log line, not one per showing
  std::string text = _atlas.m_Data.m_AtlasText;
  if (text.empty()) {
    std::string error;
    std::optional<std::string> read =
        _atlas.m_Data.m_AtlasData.empty() ? std::nullopt : host::readResourceText(_atlas.m_Data.m_AtlasData, &error);
    if (!read) {
      Util::Log(
          this,
          "[ Missing atlas description ] " + _atlas.m_Data.m_Name + ": " + (error.empty() ? "no resource" : error),
          &object(), Logging::_LogType::Error);
      return;
    }
    text = std::move(*read);
  }
  // Load only appends, so the sizes before the call mark where this atlas's sheets and names
  // begin. With 4 sheets and 4 names before, new sheet 5 takes name 4 + (5 - 4) = 5.
  const size_t sheetsBefore = m_MaterialData.size();
  const size_t namesBefore = m_SheetFilename.size();
  DocumentData doc;
  try {
    Load(text, _atlas.m_Data.m_AtlasData.empty() ? _atlas.m_Data.m_Name : _atlas.m_Data.m_AtlasData,
         _atlas.m_Data.m_BaseFolder, true, _atlas.m_Data, doc);
  } catch (const std::exception& e) {
    // A tool's broken atlas leaves the tool without its images, not the app without its screen.
    Util::Log(this, std::string("[ Unreadable atlas description ] ") + e.what(), &object(), Logging::_LogType::Error);
  }
  for (size_t i = sheetsBefore; i < m_MaterialData.size(); ++i) {
    _atlas.m_Sheets.push_back(m_MaterialData[i]);
    const size_t name = namesBefore + (i - sheetsBefore);
    _atlas.m_TextureNames.push_back(name < m_SheetFilename.size() ? m_SheetFilename[name] : std::string());
  }
}

void CAtlasManager::ReleaseAtlas(const std::string& _name) {
  OnDemandAtlas* atlas = FindOnDemand(_name);
  // Unknown names and surplus releases are ignored, so the count never drops below zero. The
  // textures are left alone here; onUpdate frees them.
  if (!atlas || atlas->m_Users <= 0) return;
  --atlas->m_Users;
}

// An atlas listed in m_AtlasData counts as resident by its name alone, without a look at its
// textures. One on demand needs at least one sheet and a texture on each, so a failed read gives
// false.
bool CAtlasManager::IsAtlasResident(const std::string& _name) const {
  const OnDemandAtlas* atlas = FindOnDemand(_name);
  if (!atlas) {
    for (const AtlasData& d : m_AtlasData)
      if (d.m_Name == _name) return true;
    return false;
  }
  for (const auto& sheet : atlas->m_Sheets)
    if (!sheet->m_Texture) return false;
  return !atlas->m_Sheets.empty();
}

void CAtlasManager::onUpdate() {
  for (OnDemandAtlas& atlas : m_OnDemand) {
    if (atlas.m_Users > 0) continue;
    for (const auto& sheet : atlas.m_Sheets) {
      if (!sheet->m_Texture) continue;
      sheet->m_Texture.reset();
      // The material holds a second reference to the texture, so resetting the sheet's alone would
      // keep the pixels in memory.
      if (sheet->m_Material) sheet->m_Material->mainTexture.reset();
    }
  }
}

// Merges the bundle's atlases into m_AtlasData by name, then reloads everything in bundle mode. A
// known atlas gets the new path and text but keeps its base folder; an unknown one is added.
void CAtlasManager::ScanAndLoadSheetsFromAssetBundles(const std::vector<BundleAtlas>& _bundle) {
  m_LoadingFromBundle = true;
  for (const BundleAtlas& atlas : _bundle) {
    bool found = false;
    for (AtlasData& data : m_AtlasData)
      if (data.m_Name == atlas.m_Name) {
        data.m_AtlasData = atlas.m_AtlasData;
        data.m_AtlasText = atlas.m_AtlasText;
        found = true;
      }
    if (!found) {
      AtlasData data;
      data.m_Name = atlas.m_Name;
      data.m_AtlasData = atlas.m_AtlasData;
      data.m_AtlasText = atlas.m_AtlasText;
      data.m_BaseFolder = atlas.m_BaseFolder;
      m_AtlasData.push_back(std::move(data));
    }
  }
  // LoadSheetData does not empty the image list itself, so old records would remain beside the new
  // ones.
  m_ImageData.clear();
  // Bundle mode ends even when a description fails to load.
  try {
    LoadSheetData();
  } catch (...) {
    m_LoadingFromBundle = false;
    throw;
  }
  m_LoadingFromBundle = false;
}

// Serves as the reload after a bundle scan: with bundle mode off, LoadTextureSheet also hands the
// textures to the materials. Sprites are refreshed last, once the new records exist.
void CAtlasManager::LoadTexturesFromAssetBundleManager(std::string /*_arguments*/) {
  m_ImageData.clear();
  LoadSheetData();
  RefreshSceneObjects();
}

void CAtlasManager::RefreshSceneObjects() {
  // Collects references before touching any sprite, because regenerating may change the set being
  // walked; the check below drops those gone by their turn.
  std::vector<host::Ref<CSprite>> sprites;
  for (CSprite* s : world().findAll<CSprite>()) sprites.emplace_back(s);
  for (const host::Ref<CSprite>& ref : sprites) {
    CSprite* sprite = ref.get();
    if (!sprite || sprite->isBeingDestroyed()) continue;
    // Sprites that have no scene object yet, or whose quad is unique, are left as they are.
    if (!sprite->m_InternalQuadData.m_SceneObject || sprite->m_Misc.m_IsQuadUnique) continue;
    if (m_AssetBundleManager) {
      sprite->DeleteObject();
      sprite->Generate();
    }
    sprite->UpdateObjectFromInspector(true);
  }
}

// ---- lookups ------------------------------------------------------------------

std::shared_ptr<CImageData> CAtlasManager::Get(const std::string& _filename, bool /*_ignorelengthcheck*/) const {
  // Matches case exactly, unlike GetImageIDFromFilename: for a stored "ui/ok.png", asking for
  // "UI/ok.png" gives null here but a valid id there. With duplicate names the earliest loaded
  // image wins.
  for (const auto& image : m_ImageData)
    if (image && image->m_Filename == _filename) return image;
  return nullptr;
}

bool CAtlasManager::DoesImageExist(const std::string& _filename) const {
  return GetImageIDFromFilename(_filename) >= 0;
}

// The id is the image's position in m_ImageData, so it holds only until that list is rebuilt.
int32_t CAtlasManager::GetImageIDFromFilename(const std::string& _filename) const {
  for (size_t i = 0; i < m_ImageData.size(); ++i)
    if (m_ImageData[i] && EqualsIgnoreCase(m_ImageData[i]->m_Filename, _filename)) return static_cast<int32_t>(i);
  return -1;
}

std::shared_ptr<CImageData> CAtlasManager::GetImageDataFromID(int32_t _id) const {
  // The sign is tested before the cast, since a negative id would turn into a huge index.
  if (_id < 0 || static_cast<size_t>(_id) >= m_ImageData.size()) return nullptr;
  return m_ImageData[static_cast<size_t>(_id)];
}

int32_t CAtlasManager::GetMaterialIDFromImageMaterial(const std::shared_ptr<host::Material>& _material) const {
  for (size_t i = 0; i < m_MaterialData.size(); ++i)
    if (m_MaterialData[i] && m_MaterialData[i]->m_Material == _material) return static_cast<int32_t>(i);
  return -1;
}

std::shared_ptr<CImageData> CAtlasManager::FindImageViaSheetPosition(const host::Vec2& _position,
                                                                     int32_t _sheetId) const {
  if (_sheetId < 0 || static_cast<size_t>(_sheetId) >= m_MaterialData.size() ||
      !m_MaterialData[static_cast<size_t>(_sheetId)])
    return nullptr;
  const std::shared_ptr<host::Material>& material = m_MaterialData[static_cast<size_t>(_sheetId)]->m_Material;
  for (const auto& image : m_ImageData) {
    if (!image || !image->m_SheetData || image->m_SheetData->m_Material != material) continue;
    // Both edges are inclusive, so a point on a shared edge goes to the image listed first: with
    // 32-wide images at x 0 and x 32, x = 32 finds the first one if it was loaded earlier.
    const host::Vec2 lo = image->m_MetaData.m_Position;
    const host::Vec2 hi = lo + image->m_MetaData.m_TrimSize;
    if (_position.x >= lo.x && _position.x <= hi.x && _position.y >= lo.y && _position.y <= hi.y) return image;
  }
  return nullptr;
}
