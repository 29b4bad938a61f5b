#pragma once
// CBaseBitmapFont: text drawn as one quad per character, cut from a font
// sheet. The string may be a literal or a localisation key; it is laid out
// into lines (breaking at "|", at a newline and, with a wrap width, at
// spaces), aligned, optionally shrunk to fit, and written into the graphic's
// quad mesh. A text can also take its letters from atlas images named after
// the characters (a sprite-atlas font).
//
// Localisation: a text that begins with "@" names a key (the rest of the
// text) and is generated first once the localisation manager has loaded its
// table; any other text is shown as its translation when it is a key, and as
// itself otherwise.
//
// A generation whose inputs (text, font, settings, scale, colour) are the
// same as the last one's, on the same untouched mesh, only places the
// object: the mesh is not rewritten, so the renderer has nothing to upload.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "graphics/BitmapFontLayout.h"
#include "graphics/CBaseFontLibraryData.h"
#include "graphics/CBaseGraphic.h"
#include "graphics/CFontManager.h"

// The node base of texts; adds nothing.
class CBitmapFontNode : public CBaseGraphic {
  HOST_COMPONENT(CBitmapFontNode, CBaseGraphic)
};

class CBaseBitmapFont : public CBitmapFontNode {
  HOST_COMPONENT(CBaseBitmapFont, CBitmapFontNode)

 public:
  static void describe(host::TypeBuilder<CBaseBitmapFont>& t);

  using Letter = CBaseFontLibraryData::Letter;
  using CFontData = CFontManager::CFontData;

  struct CFontSettings {
    std::string m_FontName;        // face_size_style, as the font library builds it
    std::string m_UnmodifiedText;  // as set: a literal or a localisation key
    _Alignment m_Alignment = _Alignment::CENTER;
    std::string m_DefaultText;  // the text laid out (the localised form)
    float m_Padding = 0.0f;
    float m_SpaceMultiplier = 3.0f;
    float m_MaxWordWrapWidth = 0.0f;  // 0: no wrapping; also the width scale-to-fit aims at
    float m_LetterScaleX = 1.0f;      // not used by the layout
    float m_LetterScaleY = 1.0f;
    host::Vec2 m_LetterSpacing{-1.0f, -1.0f};  // x: fixed advance or -1; y: distance between lines
    bool m_ScaleToFit = false;
  };

  struct CTextureFontOverrides {
    bool m_ScanSpriteAtlas = false;
    std::string m_FontFolder;  // file-name prefix of the letter images
  };

  struct CStringData {
    std::string m_Text;
    int32_t m_Length = 0;  // characters
    float m_PixelWidth = 0.0f;
  };

  struct CColourPositionID {
    int32_t m_StartID = -1;
    int32_t m_EndID = -1;
    int32_t m_Length = 0;
    int32_t m_CalculatedStart = 0;
    host::Color m_Colour{};
  };

  CBaseBitmapFont();
  CBaseBitmapFont(const CBaseBitmapFont& _other);
  CBaseBitmapFont& operator=(const CBaseBitmapFont&) = delete;
  ~CBaseBitmapFont() override = default;

  // ---- settings ----
  CFontSettings m_Settings;
  CTextureFontOverrides m_TextureFontOverride;
  MessageList m_OnSetTextMessages;
  std::shared_ptr<CFontData> m_FontData;
  std::shared_ptr<CFontData> m_CustomFontData;
  int32_t m_SelectedIndex = 0;
  std::vector<CColourPositionID> m_ColourChangePositionIDs;
  std::string m_TextureName;
  float m_ZOverride = 0.0f;
  host::Vec2 m_SizeScale{1.0f, 1.0f};

  // ---- run-time ----
  int32_t m_FreshInstall = 1;
  float m_OriginalScale = 1.0f;
  std::vector<CStringData> m_Strings;
  bool m_Dirty = false;
  float m_PercentageScale = 1.0f;
  std::vector<host::Vec3> m_StoredPositions;
  std::vector<host::Vec2> m_StoredSizes;
  std::optional<Letter> m_TempLetter;
  float m_FitToScaleScale = 1.0f;

  // ---- operations ----
  // The public way to change the text (named message): lays it out,
  // generates, then sends m_OnSetTextMessages with the text.
  void SetText(std::string _arguments);
  // Lays out the current m_DefaultText again. `_text` only steers: equal to
  // m_DefaultText and not forced does nothing; different restores m_Scale
  // to m_OriginalScale first.
  void Text(const std::string& _text, bool _forceupdate);
  // Shows `_text` as it is, never translated (the scroll window of
  // CScrollText, which is a piece of a longer string). SetText ends it.
  void ShowUntranslated(const std::string& _text);
  void Generate() override;
  void UpdateObjectFromInspector(bool _checkforresource) override;
  void ForceUpdate() override;

  // The first letter of the text's font (or sprite-atlas font) with that
  // code, or null when there is no font or no such letter.
  const Letter* FindLetter(int32_t _code) const;

  // The text a string shows: "@key" is the key's translation, any other
  // string its translation when it is a key, else itself; without a
  // localisation manager, the string itself.
  static std::string Localise(const std::string& _text);
  // The same into `_out`, reusing its buffer when there is nothing to translate.
  static void Localise(const std::string& _text, std::string& _out);

  // ---- properties ----
  const std::string& DefaultText() const { return m_Settings.m_DefaultText; }
  void DefaultText(const std::string& _text) { m_Settings.m_DefaultText = _text; }
  const std::vector<CStringData>& Strings() const { return m_Strings; }
  host::Vec2 SizeScale() const { return m_SizeScale; }
  void SizeScale(const host::Vec2& _value) { m_SizeScale = _value; }
  bool IsIntialised() const { return m_Generated; }
  // The font the text draws with: the sprite-atlas font in that mode.
  const CFontData* ActiveFont() const;

  // ---- lifecycle ----
  void onStart() override;
  void onFixedStep() override;
  void dumpVisible(host::DumpFields& _out) const override;

 private:
  // Everything the mesh of a generation depends on; equal keys on an
  // untouched mesh give the same mesh.
  struct GenerationKey {
    std::string m_Text;
    // Weak references keep the records' identities apart: a record freed
    // and another made at its address never compare equal.
    std::weak_ptr<const CFontData> m_Font;
    std::weak_ptr<const host::Material> m_Material;
    std::weak_ptr<const CBaseFontLibraryData> m_Letters;
    uint64_t m_LetterRevision = 0;
    CFontSettings m_Settings;
    host::Vec2 m_SizeScale{0.0f};
    float m_Scale = 0.0f;
    float m_PercentageScale = 0.0f;
    host::Color m_Colour{};
    float m_MaxAlpha = 0.0f;
    float m_Rotation = 0.0f;
    size_t m_ModifierCount = 0;
  };

  bool ChooseFont();
  void BuildSpriteAtlasFont();
  void LayOut();
  void PlaceObject();
  float PercentageScale() const;
  GenerationKey MakeKey() const;
  // Whether the text's inputs now are those of `_key`, compared in place
  // (building a key copies the strings).
  bool InputsMatch(const GenerationKey& _key) const;
  bool MeshIsUntouched() const;
  void LogMissingLetter() const;

  bool m_Generated = false;
  bool m_Untranslated = false;
  // Reused from one layout to the next.
  std::vector<char32_t> m_Codes;
  std::vector<uint32_t> m_Offsets;
  bitmapfont::WalkResult m_Walk;
  // The last generation that wrote the mesh, and the mesh as it left it.
  std::optional<GenerationKey> m_LastKey;
  std::weak_ptr<const host::Mesh> m_LastMesh;
  uint64_t m_LastMeshVersion = 0;
  float m_LastFitScale = 1.0f;
};
