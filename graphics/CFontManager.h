#pragma once
// CFontManager: the scene's registry of loaded bitmap fonts. Each entry of
// its initial list names a font library (the XML description of one font
// sheet) and the sheet's texture; loading reads every font of every library
// into a CFontData with its letters and a material of its own on the shared
// sheet texture. Texts look their font up here by name.
//
// Font records are shared: a text keeps the record it draws with, so a
// reload that replaces the registry never leaves a text pointing at freed
// letters; a text notices that its record is no longer registered and looks
// its font up again when it next generates.
//
// The manager follows the localisation manager's language changes (it
// registers itself as a listener) and then regenerates every text.

#include <memory>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "data/CLocalization.h"
#include "graphics/CBaseFontLibraryData.h"
#include "host/mesh.h"

class CFontManager : public CSingleton<CFontManager>, public ILocalizationListener {
  HOST_COMPONENT(CFontManager, CSingleton<CFontManager>)

 public:
  static void describe(host::TypeBuilder<CFontManager>& t);

  struct CFontData {
    // The font's name (face_size_style), or for an entry of the initial
    // list the texture path.
    std::string m_Name;
    std::string m_FontXmlFile;  // resource path of the font library
    std::string m_BaseFolder;
    std::string m_AssetName;  // the sheet's texture name under textures/fonts/
    std::shared_ptr<host::Material> m_Material;
    std::shared_ptr<CBaseFontLibraryData> m_BaseFontData;
    // The authored part, so a scene file can list a screen's fonts.
    static void describe(host::RecordBuilder<CFontData>& r) {
      r.name("CFontData")
          .field("m_Name", &CFontData::m_Name)
          .field("m_FontXmlFile", &CFontData::m_FontXmlFile)
          .field("m_AssetName", &CFontData::m_AssetName);
    }
  };

  host::ComponentRef m_AssetBundleManager;  // not read
  std::vector<std::shared_ptr<CFontData>> m_Fonts;
  std::vector<CFontData> m_InitialFontList;
  std::vector<std::string> m_FontNames;
  bool m_ScanViaInspector = false;

  // The first registered font whose name equals `_fontname` exactly, or none.
  std::shared_ptr<CFontData> Get(const std::string& _fontname) const;
  // The letters of the first font whose name contains `_name`, ignoring case.
  std::shared_ptr<CBaseFontLibraryData> Find(const std::string& _name) const;
  // Whether this record is one of the registered fonts.
  bool IsRegistered(const CFontData* _font) const;

  // Loads the libraries of the initial list and empties it. Fonts already
  // registered stay; a font loaded again under the same name replaces the
  // older record. A library that cannot be read is logged and skipped.
  void LoadLibrary();
  // LoadLibrary, then every text of the scene generates again.
  void ScanAndBuild(std::string _arguments);
  void RefreshSceneObjects();
  void ScanAndRefreshObjectsFromInspector();
  void Destroy();

  // ILocalizationListener: the language changed.
  void CheckAndUpdateLocalizedObjects() override { RefreshSceneObjects(); }

  // Loads the initial list, so texts find their fonts from the first fixed step.
  void onStart() override;
  void onFixedStep() override { ListenToLanguageChanges(); }

 private:
  void LoadEntry(CFontData& _entry);
  void ListenToLanguageChanges();

  host::Ref<CLocalization> m_ListeningTo;
};
