#pragma once
// The scene's texture atlases: reads the atlas descriptions, makes one
// material per sheet, finds each sheet's texture and keeps a flat list of
// every image. Sprites, texts and animations look images up by file name
// ("balls/ball_red.png").
//
// Atlas description (XML). Elements are read by position and attributes by
// index, so attribute order is part of the format:
//   <Settings>
//     <Sheets count="S">                       attribute 0: sheet count
//       <Sheet index="0" texture="atlas/ui_0.png">   attribute 1: texture (".png" dropped)
//         <Image id size="w,h" trim="w,h" trimAmounts="x,y,z,w" rotated="0|90"
//                position="x,y" file="ui/ok.png" a b uv="left,top,right,bottom"/>
//       </Sheet> ...
// Image attributes by index: 1 source size, 2 trimmed size, 3 trim amounts,
// 4 rotation, 5 position on the sheet, 6 file name, 9 UV rectangle with V
// measured down from the top (stored flipped: V up); 0, 7 and 8 are not read.
//
// Atlases on demand. A tool's own atlases (the sheets its entry names) are
// not among m_AtlasData: AcquireAtlas reads the description and decodes the
// sheets at the first call for that name, later calls only count; after
// the last ReleaseAtlas the sheets' textures are freed at the next frame
// (their image records stay, so sprites keep their places and an acquire
// decodes the same sheets again). A hide and show in one frame (a tool
// started afresh) therefore decodes nothing.
//
// Descriptions are untrusted content: a missing attribute, a number that
// does not parse or text that is no XML throws host::ParseError naming the
// file and the element; a sheet count above the sheets present is clamped
// with a log line. The parser reads no external entities (host/xml.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "graphics/AtlasRecords.h"
#include "host/mesh.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "host/texture.h"
#include "host/xml.h"

// What the asset-bundle manager answers the atlas manager: sheet textures by
// name. The asset-bundle manager's component implements it.
class IAtlasAssetSource {
 public:
  virtual ~IAtlasAssetSource() = default;
  // An asset of that name found in the loaded bundles (FindAsset), or null.
  virtual std::shared_ptr<host::Texture> FindAtlasTexture(const std::string& _name) = 0;
  // The texture item of that name of a bundle's atlas list (GetItem), or null.
  virtual std::shared_ptr<host::Texture> GetAtlasTextureItem(const std::string& _name) = 0;
};

class CAtlasManager : public CSingleton<CAtlasManager> {
  HOST_COMPONENT(CAtlasManager, CSingleton<CAtlasManager>)

 public:
  static void describe(host::TypeBuilder<CAtlasManager>& t);

  struct AtlasData {
    std::string m_Name;
    // The description's resource path (host/resources.h).
    std::string m_AtlasData;
    // A description delivered as text (by an asset bundle); read instead of
    // the resource when not empty.
    std::string m_AtlasText;
    int32_t m_TotalSheets = 0;
    int32_t m_TotalImages = 0;
    std::string m_BaseFolder;
    // The authored part, so a scene file can list a screen's atlases.
    static void describe(host::RecordBuilder<AtlasData>& r) {
      r.name("AtlasData").field("m_Name", &AtlasData::m_Name).field("m_AtlasData", &AtlasData::m_AtlasData);
    }
  };

  struct DocumentData {
    std::shared_ptr<host::XmlDocument> m_pDocument;
    host::XmlNode m_pRoot;  // its Settings element
  };

  struct AtlasLoadData {
    bool m_Error = false;
  };

  // One atlas of an asset bundle's atlas list.
  struct BundleAtlas {
    std::string m_Name;
    std::string m_AtlasData;  // description resource path
    std::string m_AtlasText;  // or its text
    std::string m_BaseFolder;
  };

  CAtlasManager() = default;
  CAtlasManager(const CAtlasManager&) = default;
  CAtlasManager& operator=(const CAtlasManager&) = delete;
  ~CAtlasManager() override;

  std::vector<DocumentData> m_Documents;
  host::ComponentRef m_AssetBundleManager;  // an IAtlasAssetSource
  bool m_DeleteQuadBatchObjects = true;
  std::vector<AtlasData> m_AtlasData;
  std::vector<std::shared_ptr<CImageData>> m_ImageData;
  std::vector<std::shared_ptr<CAtlasSheetData>> m_MaterialData;
  std::vector<std::string> m_SheetFilename;
  std::vector<std::string> m_Filenames;
  bool m_LoadingFromBundle = false;
  AtlasLoadData m_LoadData;

  // ---- loading ----
  void LoadSheetData();
  void LoadAtlasData();
  void AddSheetData(const std::string& _asset, const std::string& _basefolder);
  // Parses one description; _textAsset is its text, _source its resource name.
  void Load(const std::string& _textAsset, const std::string& _source, const std::string& _basefolder,
            bool _loadtextures, AtlasData& _data, DocumentData& _doc);
  void LoadTextureSheet(const host::XmlNode& _node, const std::string& _basefolder, CAtlasSheetData& _data);
  void LoadImages(const host::XmlNode& _node, const std::shared_ptr<CAtlasSheetData>& _sheet, const DocumentData& _doc,
                  AtlasData& _data);
  void ScanAndLoadSheetsFromAssetBundles(const std::vector<BundleAtlas>& _bundle);
  void LoadTexturesFromAssetBundleManager(std::string _arguments);
  void RefreshSceneObjects();

  // ---- atlases on demand (above) ----
  void AcquireAtlas(const AtlasData& _atlas);
  void ReleaseAtlas(const std::string& _name);
  // Whether the atlas of that name has its textures now.
  bool IsAtlasResident(const std::string& _name) const;

  // ---- lookups ----
  std::shared_ptr<CImageData> Get(const std::string& _filename, bool _ignorelengthcheck = false) const;
  bool DoesImageExist(const std::string& _filename) const;
  int32_t GetImageIDFromFilename(const std::string& _filename) const;
  // Null for an index outside the list.
  std::shared_ptr<CImageData> GetImageDataFromID(int32_t _id) const;
  int32_t GetMaterialIDFromImageMaterial(const std::shared_ptr<host::Material>& _material) const;
  std::shared_ptr<CImageData> FindImageViaSheetPosition(const host::Vec2& _position, int32_t _sheetId) const;

  // The stored form of a file name: leading "/" dropped, and everything up to
  // and including the first "../gfx/" dropped.
  static std::string CleanFilename(std::string _name);

  void onStart() override;
  void onUpdate() override;

 private:
  struct OnDemandAtlas {
    AtlasData m_Data;
    int32_t m_Users = 0;
    bool m_Read = false;  // the description has been read: the images and sheets below are known
    std::vector<std::shared_ptr<CAtlasSheetData>> m_Sheets;
    std::vector<std::string> m_TextureNames;  // parallel to m_Sheets
  };
  OnDemandAtlas* FindOnDemand(const std::string& _name);
  const OnDemandAtlas* FindOnDemand(const std::string& _name) const;
  void ReadOnDemand(OnDemandAtlas& _atlas);
  std::vector<OnDemandAtlas> m_OnDemand;

  std::shared_ptr<host::Texture> LoadSheetTexture(const std::string& _name, const std::string& _source) const;

  std::string m_CurrentSource;  // description being loaded, for messages
};
