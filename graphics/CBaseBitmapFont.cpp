/*
 * Turns a text setting into a quad mesh, one quad per character, and places the object that shows
 * it. Generate drives the work: it picks a font, localises the text, adds the quads, fills them
 * through LayOut, places the object through PlaceObject and has the quad object write the mesh.
 * The first generation comes from a fixed step after onStart, later ones from SetText,
 * ShowUntranslated or a direct call. Once a mesh is written, a key of its inputs is kept, and a
 * later Generate that finds the same inputs and an unaltered mesh goes straight to the placement.
 * LayOut sets the fit scale that PlaceObject applies, so the layout has to come first.
 */
#include "graphics/CBaseBitmapFont.h"

#include <algorithm>

#include "core/Game.h"
#include "core/Util.h"
#include "data/CLocalization.h"
#include "graphics/CAtlasManager.h"
#include "graphics/RegistryFields.h"

namespace {

// The empty test has to come first, because front() on an empty string is undefined.
bool StartsWithAt(const std::string& _text) { return !_text.empty() && _text.front() == '@'; }

// Both parts are needed: with the flag set but no folder, the text still uses a font registered
// with the manager.
bool IsSpriteAtlasMode(const CBaseBitmapFont::CTextureFontOverrides& _overrides) {
  return _overrides.m_ScanSpriteAtlas && !_overrides.m_FontFolder.empty();
}

// Compares ownership, not addresses. Two empty pointers also count as the same owner, so the
// expired() test makes a missing record match nothing; InputsMatch therefore handles a missing
// material on its own.
bool SameRecord(const auto& _weak, const auto& _shared) {
  return !_weak.owner_before(_shared) && !_shared.owner_before(_weak) && !_weak.expired();
}

// Floats are compared exactly, so the smallest change leads to a new mesh. A field added to
// CFontSettings must be added here too, or changing it alone would leave the old mesh in place.
bool SameSettings(const CBaseBitmapFont::CFontSettings& _a, const CBaseBitmapFont::CFontSettings& _b) {
  return _a.m_FontName == _b.m_FontName && _a.m_UnmodifiedText == _b.m_UnmodifiedText &&
         _a.m_Alignment == _b.m_Alignment && _a.m_DefaultText == _b.m_DefaultText && _a.m_Padding == _b.m_Padding &&
         _a.m_SpaceMultiplier == _b.m_SpaceMultiplier && _a.m_MaxWordWrapWidth == _b.m_MaxWordWrapWidth &&
         _a.m_LetterScaleX == _b.m_LetterScaleX && _a.m_LetterScaleY == _b.m_LetterScaleY &&
         _a.m_LetterSpacing == _b.m_LetterSpacing && _a.m_ScaleToFit == _b.m_ScaleToFit;
}

}  // namespace

void CBaseBitmapFont::describe(host::TypeBuilder<CBaseBitmapFont>& t) {
  using F = CBaseBitmapFont;
  t.field("m_SelectedIndex", &F::m_SelectedIndex)
      .field("m_FreshInstall", &F::m_FreshInstall)
      .field("m_OriginalScale", &F::m_OriginalScale)
      .field("m_TextureName", &F::m_TextureName)
      .field("m_Dirty", &F::m_Dirty)
      .field("m_ZOverride", &F::m_ZOverride)
      .field("m_SizeScale", &F::m_SizeScale)
      .field("m_PercentageScale", &F::m_PercentageScale)
      .field("m_FitToScaleScale", &F::m_FitToScaleScale)
      .field("m_OnSetTextMessages", &F::m_OnSetTextMessages)
      .op("SetText", &F::SetText);
  // The settings sit in nested structs, so each is registered under its dotted path, reached by
  // two member pointers: first the struct, then the field inside it.
  graphics_fields::nested(t, "m_Settings.m_FontName", &F::m_Settings, &CFontSettings::m_FontName);
  graphics_fields::nested(t, "m_Settings.m_UnmodifiedText", &F::m_Settings, &CFontSettings::m_UnmodifiedText);
  graphics_fields::nested(t, "m_Settings.m_Alignment", &F::m_Settings, &CFontSettings::m_Alignment);
  graphics_fields::nested(t, "m_Settings.m_DefaultText", &F::m_Settings, &CFontSettings::m_DefaultText);
  graphics_fields::nested(t, "m_Settings.m_Padding", &F::m_Settings, &CFontSettings::m_Padding);
  graphics_fields::nested(t, "m_Settings.m_SpaceMultiplier", &F::m_Settings, &CFontSettings::m_SpaceMultiplier);
  graphics_fields::nested(t, "m_Settings.m_MaxWordWrapWidth", &F::m_Settings, &CFontSettings::m_MaxWordWrapWidth);
  graphics_fields::nested(t, "m_Settings.m_LetterScaleX", &F::m_Settings, &CFontSettings::m_LetterScaleX);
  graphics_fields::nested(t, "m_Settings.m_LetterScaleY", &F::m_Settings, &CFontSettings::m_LetterScaleY);
  graphics_fields::nested(t, "m_Settings.m_LetterSpacing", &F::m_Settings, &CFontSettings::m_LetterSpacing);
  graphics_fields::nested(t, "m_Settings.m_ScaleToFit", &F::m_Settings, &CFontSettings::m_ScaleToFit);
  graphics_fields::nested(t, "m_TextureFontOverride.m_ScanSpriteAtlas", &F::m_TextureFontOverride,
                          &CTextureFontOverrides::m_ScanSpriteAtlas);
  graphics_fields::nested(t, "m_TextureFontOverride.m_FontFolder", &F::m_TextureFontOverride,
                          &CTextureFontOverrides::m_FontFolder);
}

CBaseBitmapFont::CBaseBitmapFont() : m_CustomFontData(std::make_shared<CFontData>()) {
  // The sprite-atlas record exists from the start, although only sprite-atlas mode fills it; the
  // copy constructor dereferences it without a test.
  m_CustomFontData->m_BaseFontData = std::make_shared<CBaseFontLibraryData>();
}

// The member list is written by hand, so a new field must be added here or copies start with its
// default. The decoding and walk buffers are left out because LayOut refills them, and without
// m_LastKey the first Generate of a copy takes the full path.
CBaseBitmapFont::CBaseBitmapFont(const CBaseBitmapFont& _other)
    : CBitmapFontNode(_other),
      m_Settings(_other.m_Settings),
      m_TextureFontOverride(_other.m_TextureFontOverride),
      m_OnSetTextMessages(_other.m_OnSetTextMessages),
      m_FontData(_other.m_FontData),
      m_SelectedIndex(_other.m_SelectedIndex),
      m_ColourChangePositionIDs(_other.m_ColourChangePositionIDs),
      m_TextureName(_other.m_TextureName),
      m_ZOverride(_other.m_ZOverride),
      m_SizeScale(_other.m_SizeScale),
      m_FreshInstall(_other.m_FreshInstall),
      m_OriginalScale(_other.m_OriginalScale),
      m_Strings(_other.m_Strings),
      m_Dirty(_other.m_Dirty),
      m_PercentageScale(_other.m_PercentageScale),
      m_StoredPositions(_other.m_StoredPositions),
      m_StoredSizes(_other.m_StoredSizes),
      m_TempLetter(_other.m_TempLetter),
      m_FitToScaleScale(_other.m_FitToScaleScale),
      m_Generated(_other.m_Generated),
      m_Untranslated(_other.m_Untranslated) {
  // The sprite-atlas font is rebuilt in place by each generation: a copy
  // gets letters of its own. The last generation is not copied, since a
  // copy's mesh starts out shared with the original's.
  m_CustomFontData = std::make_shared<CFontData>(*_other.m_CustomFontData);
  // Copying CFontData copies just the pointer to the letters, so they need this second, deep copy.
  // Otherwise a rebuild in one text would clear the letters of the other.
  m_CustomFontData->m_BaseFontData = std::make_shared<CBaseFontLibraryData>(
      _other.m_CustomFontData->m_BaseFontData ? *_other.m_CustomFontData->m_BaseFontData : CBaseFontLibraryData{});
}

// ---- localisation ---------------------------------------------------------------

std::string CBaseBitmapFont::Localise(const std::string& _text) {
  std::string out;
  Localise(_text, out);
  return out;
}

void CBaseBitmapFont::Localise(const std::string& _text, std::string& _out) {
  CLocalization* localization = CLocalization::Instance();
  if (!localization) {
    // Without a manager the text is shown as set, "@" included. The address test skips the
    // assignment when a caller passes one string as both input and output.
    if (&_out != &_text) _out.assign(_text);
    return;
  }
  // The marker is not part of the key: "@menu_play" is looked up as "menu_play".
  _out = StartsWithAt(_text) ? localization->Get(_text.substr(1)) : localization->Get(_text);
}

// ---- lifecycle ------------------------------------------------------------------

void CBaseBitmapFont::onStart() {
  // Arms one generation for a coming fixed step. The scale is remembered here so that Text can
  // later return to it.
  m_FreshInstall = 1;
  m_OriginalScale = m_Scale;
  // A text authored only as its laid-out form would otherwise show nothing:
  // generation lays out the localised m_UnmodifiedText.
  if (m_Settings.m_UnmodifiedText.empty() && !m_Settings.m_DefaultText.empty())
    m_Settings.m_UnmodifiedText = m_Settings.m_DefaultText;
}

void CBaseBitmapFont::onFixedStep() {
  // m_FreshInstall counts the generations still owed. onStart sets it to 1, so the step generates
  // once and then returns here.
  if (m_FreshInstall <= 0) return;
  if (Game* game = Game::Instance()) game->CheckOrientation();
  if (StartsWithAt(m_Settings.m_DefaultText) || StartsWithAt(m_Settings.m_UnmodifiedText)) {
    const CLocalization* localization = CLocalization::Instance();
    // Leaves the counter alone, so the next step tries again until the table is loaded. Other
    // texts don't wait.
    if (!localization || !localization->DataLoaded()) return;
  }
  Generate();
  --m_FreshInstall;
  if (host::MeshDrawer* drawer = m_Components.m_Renderer.get()) drawer->setEnabled(true);
  m_InternalQuadData.m_SceneObject = &object();
}

void CBaseBitmapFont::ForceUpdate() { onFixedStep(); }

void CBaseBitmapFont::dumpVisible(host::DumpFields& _out) const {
  // After a generation this is the localised text that was laid out, not the key it came from.
  _out.push_back({"text", m_Settings.m_DefaultText});
  _out.push_back({"alpha", static_cast<double>(m_ColourAndMaterial.m_Colour.a)});
}

// ---- operations -----------------------------------------------------------------

void CBaseBitmapFont::SetText(std::string _arguments) {
  // The new text goes into m_UnmodifiedText alone, since Generate derives m_DefaultText from it.
  // The argument is a copy, so it stays intact for the messages below even if the caller passed
  // one of this text's own strings.
  m_Settings.m_UnmodifiedText = _arguments;
  m_Untranslated = false;
  // The layout that used to run here, before the generation lays the same
  // text out again, left nothing behind but the fit scale reset below.
  m_FitToScaleScale = 1.0f;
  Generate();
  // Sent last, so that a receiver finds the new text already laid out. It carries the string as it
  // was set, before localisation.
  Util::ProcessMessages(m_OnSetTextMessages, _arguments);
}

void CBaseBitmapFont::ShowUntranslated(const std::string& _text) {
  m_Settings.m_UnmodifiedText = _text;
  // Generate skips Localise while m_Untranslated is set, so the text to lay out has to be stored
  // here directly.
  m_Settings.m_DefaultText = _text;
  m_Untranslated = true;
  m_FitToScaleScale = 1.0f;
  Generate();
}

void CBaseBitmapFont::Text(const std::string& _text, bool _forceupdate) {
  // Generate passes m_DefaultText itself and forces the call, which lays the text out again
  // without touching m_Scale.
  if (_text == m_Settings.m_DefaultText && !_forceupdate) return;
  if (_text != m_Settings.m_DefaultText) m_Scale = m_OriginalScale;
  LayOut();
}

// The pointer is borrowed from a record this text holds; a later ChooseFont may replace or rebuild
// that record.
const CBaseBitmapFont::CFontData* CBaseBitmapFont::ActiveFont() const {
  return IsSpriteAtlasMode(m_TextureFontOverride) ? m_CustomFontData.get() : m_FontData.get();
}

const CBaseBitmapFont::Letter* CBaseBitmapFont::FindLetter(int32_t _code) const {
  const CFontData* font = ActiveFont();
  if (!font || !font->m_BaseFontData) return nullptr;
  return font->m_BaseFontData->FindLetter(_code);
}

// ---- generation -----------------------------------------------------------------

bool CBaseBitmapFont::InputsMatch(const GenerationKey& _key) const {
  const std::shared_ptr<CFontData>& font = IsSpriteAtlasMode(m_TextureFontOverride) ? m_CustomFontData : m_FontData;
  if (!font || !SameRecord(_key.m_Font, font)) return false;
  // With no material now, the key matches only if it holds no living material either.
  if (font->m_Material ? !SameRecord(_key.m_Material, font->m_Material) : !_key.m_Material.expired()) return false;
  // A record can have its letters rebuilt in place, which its identity doesn't show, so the
  // revision is compared as well. Sprite-atlas mode rebuilds them in every generation, so there
  // the key doesn't match and the mesh is written anew.
  if (!font->m_BaseFontData || !SameRecord(_key.m_Letters, font->m_BaseFontData) ||
      _key.m_LetterRevision != font->m_BaseFontData->Revision())
    return false;
  return _key.m_Text == m_Settings.m_DefaultText && SameSettings(_key.m_Settings, m_Settings) &&
         _key.m_SizeScale == m_SizeScale && _key.m_Scale == m_Scale && _key.m_PercentageScale == m_PercentageScale &&
         _key.m_Colour == m_ColourAndMaterial.m_Colour && _key.m_MaxAlpha == m_ColourAndMaterial.m_MaxAlpha &&
         _key.m_Rotation == m_Rotation + m_InternalQuadData.m_RotationOffset &&
         _key.m_ModifierCount == m_Modifiers.size();
}

// Must stay in step with InputsMatch: an input stored here but not compared there would let an
// outdated mesh pass as current.
CBaseBitmapFont::GenerationKey CBaseBitmapFont::MakeKey() const {
  GenerationKey key;
  key.m_Text = m_Settings.m_DefaultText;
  const std::shared_ptr<CFontData>& font = IsSpriteAtlasMode(m_TextureFontOverride) ? m_CustomFontData : m_FontData;
  key.m_Font = font;
  if (font) {
    key.m_Material = font->m_Material;
    key.m_Letters = font->m_BaseFontData;
    if (font->m_BaseFontData) key.m_LetterRevision = font->m_BaseFontData->Revision();
  }
  key.m_Settings = m_Settings;
  key.m_SizeScale = m_SizeScale;
  key.m_Scale = m_Scale;
  key.m_PercentageScale = m_PercentageScale;
  key.m_Colour = m_ColourAndMaterial.m_Colour;
  key.m_MaxAlpha = m_ColourAndMaterial.m_MaxAlpha;
  key.m_Rotation = m_Rotation + m_InternalQuadData.m_RotationOffset;
  key.m_ModifierCount = m_Modifiers.size();
  return key;
}

// The holder must sit on this object, and its mesh must be the one written last with its version
// unchanged. Any doubt gives false, which costs a full generation but never leaves wrong letters
// on screen.
bool CBaseBitmapFont::MeshIsUntouched() const {
  const host::MeshHolder* holder = m_Components.m_Filter.get();
  if (!holder || !holder->mesh || &holder->object() != &object()) return false;
  return SameRecord(m_LastMesh, holder->mesh) && holder->mesh->version() == m_LastMeshVersion;
}

// Only the height counts, so letters keep their proportions on any screen shape. A calculated
// height of 540 against a designed 1080 gives 0.5. A designed height of zero gives 1 instead of a
// division by zero.
float CBaseBitmapFont::PercentageScale() const {
  if (!m_ScaleAsPercentage) return 1.0f;
  const Game* game = Game::Instance();
  if (!game || game->m_UIData.m_DesignedScreenHeight == 0) return 1.0f;
  return game->m_UIData.m_CalcPixelHeight / static_cast<float>(game->m_UIData.m_DesignedScreenHeight);
}

bool CBaseBitmapFont::ChooseFont() {
  // This mode succeeds even when no image is found; the font is then empty and each character is
  // treated as a missing letter.
  if (IsSpriteAtlasMode(m_TextureFontOverride)) {
    BuildSpriteAtlasFont();
    return true;
  }
  const CFontManager* manager = CFontManager::Instance();
  if (!manager) return false;
  // The record is looked up again when it names another font, has no
  // material, or is no longer registered (the fonts were loaded again).
  const bool stale = !m_FontData || m_FontData->m_Name != m_Settings.m_FontName || !m_FontData->m_Material ||
                     !manager->IsRegistered(m_FontData.get());
  if (stale) {
    std::shared_ptr<CFontData> font = manager->Get(m_Settings.m_FontName);
    // An unknown font name falls back to the first registered font. Its name is written into the
    // settings, so the next call finds record and name in agreement and doesn't search again. With
    // no fonts at all m_FontData ends up null and the caller draws nothing.
    if (!font && !manager->m_Fonts.empty() && manager->m_Fonts.front()) {
      font = manager->m_Fonts.front();
      m_Settings.m_FontName = font->m_Name;
    }
    m_FontData = std::move(font);
  }
  return m_FontData != nullptr;
}

// Clears and refills the same record, so pointers to letters taken before this call are no longer
// valid.
void CBaseBitmapFont::BuildSpriteAtlasFont() {
  if (!m_CustomFontData) m_CustomFontData = std::make_shared<CFontData>();
  if (!m_CustomFontData->m_BaseFontData) m_CustomFontData->m_BaseFontData = std::make_shared<CBaseFontLibraryData>();
  CBaseFontLibraryData& letters = *m_CustomFontData->m_BaseFontData;
  letters.m_LetterData.clear();
  letters.m_Data.m_UsableCharacters.clear();
  const CAtlasManager* atlas = CAtlasManager::Instance();
  std::string name;
  if (atlas) {
    // Codes 0 to 254 are tried, and those without an image are skipped. With the folder "digits/"
    // code 55 asks the atlas for "digits/7.png". The folder is a plain prefix, so a separator must
    // be part of it.
    for (char32_t c = 0; c < 255; ++c) {
      name = m_TextureFontOverride.m_FontFolder;
      bitmapfont::AppendUtf8(c, name);
      name += ".png";
      const std::shared_ptr<CImageData> image = atlas->Get(name);
      if (!image) continue;
      bitmapfont::AppendUtf8(c, letters.m_Data.m_UsableCharacters);
      const CImageMetaData& meta = image->m_MetaData;
      Letter letter;
      letter.m_Code = static_cast<int32_t>(c);
      letter.m_Left = meta.m_UV.x;
      letter.m_Right = meta.m_UV.z;
      letter.m_Top = meta.m_UV.w;
      letter.m_Bottom = meta.m_UV.y;
      letter.m_ActualArea = {meta.m_Position.x, meta.m_Position.y, meta.m_TrimSize.x, meta.m_TrimSize.y};
      letter.m_LetterArea = {0.0f, 0.0f, meta.m_TrimSize.x, meta.m_TrimSize.y};
      letters.m_LetterData.push_back(letter);
      // A font has one material for all its letters, so the images should share a sheet; the last
      // image found that has a sheet decides.
      if (image->m_SheetData) m_CustomFontData->m_Material = image->m_SheetData->m_Material;
    }
  }
  // The record keeps its identity through the rebuild, so the new revision is what tells
  // InputsMatch that the letters were replaced.
  letters.LettersChanged();
}

void CBaseBitmapFont::LogMissingLetter() const {
  Util::Log(this, "[ Error: Cannot Find Letter Or Missing Font ( " + object().name() + " ) ]", &object(),
            Logging::_LogType::Error);
}

void CBaseBitmapFont::Generate() {
  UIQuadObject& quad = m_InternalQuadData;
  quad.m_SceneObject = &object();
  quad.m_BaseGraphic = this;

  const auto drawNothing = [this] {
    DeleteObject();
    // The mesh of an earlier generation would go on showing the old text.
    if (host::MeshHolder* holder = m_Components.m_Filter.get();
        holder && holder->mesh && !holder->mesh->vertices.empty()) {
      holder->mesh->clear();
      holder->mesh->markChanged();
    }
    // Without a key the next Generate takes the full path and fills the mesh again.
    m_LastKey.reset();
  };

  if (!CFontManager::Instance()) {
    Util::Log(this, "[ Missing Font Manager ]", &object(), Logging::_LogType::General);
    // Dropping the record makes ChooseFont look the font up again once a manager exists.
    m_FontData.reset();
    drawNothing();
    return;
  }
  if (!ChooseFont()) {
    Util::Log(this, "[ Missing Font on Object " + object().name() + " ]", &object(), Logging::_LogType::General);
    drawNothing();
    return;
  }
  const CFontData* font = ActiveFont();

  // Translated anew from the unmodified text each time, so a change of language shows at the next
  // generation. This and the percentage scale come before the comparison below because both are
  // part of the key.
  if (!m_Untranslated) Localise(m_Settings.m_UnmodifiedText, m_Settings.m_DefaultText);
  m_PercentageScale = PercentageScale();

  // Same inputs on the mesh this text wrote last: only the placement can
  // have changed.
  if (m_LastKey && Game::Instance() && MeshIsUntouched() && InputsMatch(*m_LastKey)) {
    if (host::MeshDrawer* drawer = m_Components.m_Renderer.get(); drawer && font->m_Material)
      drawer->material = font->m_Material;
    // SetText and ShowUntranslated reset the fit scale to 1, and this path skips the layout that
    // would work it out again. Without the stored value a shrunk text would jump to full size when
    // the same string is set twice.
    m_FitToScaleScale = m_LastFitScale;
    PlaceObject();
    m_Generated = true;
    return;
  }

  // From here the quads are built anew. They must exist before the layout, which fills quads but
  // adds none.
  DeleteObject();
  quad.GetComponents();
  if (host::MeshDrawer* drawer = m_Components.m_Renderer.get(); drawer && font->m_Material)
    drawer->material = font->m_Material;

  // Decoded here just to count the quads, one per code point and not per byte. LayOut decodes
  // again because Text can call it without Generate.
  bitmapfont::DecodeUtf8(m_Settings.m_DefaultText, m_Codes, m_Offsets);
  quad.AddQuads(static_cast<int32_t>(m_Codes.size()));
  if (!m_Settings.m_UnmodifiedText.empty()) Text(m_Settings.m_DefaultText, true);
  else LayOut();  // an empty text: clears the lines and hides every quad
  quad.EnableColourOverride(false, 0);
  m_Generated = true;

  // Placement needs the screen data of the game. Without it the mesh is not rebuilt here, so no
  // key may claim that it was.
  if (!Game::Instance()) {
    m_LastKey.reset();
    return;
  }
  PlaceObject();
  // LayOut returns early for an empty text without marking the quads dirty. Setting the flag here
  // makes the rebuild run in that case too, so the old letters go away.
  quad.m_Dirty = true;
  quad.Rebuild();
  if (quad.m_Dirty) {  // the rebuild refused (and logged why): nothing to keep
    m_LastKey.reset();
    return;
  }

  // Taken only after a successful rebuild, so a key always stands for a mesh that was written. The
  // fit scale follows from the other inputs, so it is kept beside the key and not compared.
  m_LastKey = MakeKey();
  m_LastFitScale = m_FitToScaleScale;
  if (const host::MeshHolder* holder = m_Components.m_Filter.get(); holder && holder->mesh) {
    // The version is read after the rebuild, so later writes to the mesh show up as a difference
    // in MeshIsUntouched.
    m_LastMesh = holder->mesh;
    m_LastMeshVersion = holder->mesh->version();
  } else {
    m_LastKey.reset();
  }
}

void CBaseBitmapFont::LayOut() {
  UIQuadObject& quad = m_InternalQuadData;
  m_PercentageScale = PercentageScale();
  // The letter scale is worked into the quads here, which is why PlaceObject puts only the fit
  // scale on the object.
  const float s = m_Scale * m_PercentageScale;
  m_Dirty = true;

  const std::string& text = m_Settings.m_DefaultText;
  bitmapfont::DecodeUtf8(text, m_Codes, m_Offsets);
  // Nothing to walk: the lines and positions are emptied so that readers don't see those of the
  // previous text.
  if (m_Codes.empty()) {
    m_Strings.clear();
    m_StoredPositions.clear();
    m_StoredSizes.clear();
    for (CSingleQuadData& q : quad.m_Quads) q.m_Enabled = false;
    m_Dirty = false;
    return;
  }

  const CFontData* font = ActiveFont();
  const CBaseFontLibraryData* letters = font ? font->m_BaseFontData.get() : nullptr;
  bitmapfont::WalkSettings walk;
  walk.m_Padding = m_Settings.m_Padding;
  walk.m_SpaceMultiplier = m_Settings.m_SpaceMultiplier;
  walk.m_MaxWordWrapWidth = m_Settings.m_MaxWordWrapWidth;
  walk.m_LetterScaleY = m_Settings.m_LetterScaleY;
  walk.m_FixedAdvance = m_Settings.m_LetterSpacing.x;
  walk.m_SizeScaleX = m_SizeScale.x;
  walk.m_Scale = s;

  // Gives the letter's position in m_LetterData, or -1 when it is missing or there is no font.
  // Since -1 comes back whenever letters is null, code that has checked the index may dereference
  // letters.
  const auto find = [letters](char32_t _code) -> int64_t {
    if (!letters) return -1;
    const Letter* letter = letters->FindLetter(static_cast<int32_t>(_code));
    return letter ? letter - letters->m_LetterData.data() : -1;
  };
  const auto metrics = [letters](int64_t _index) {
    const Letter& letter = letters->m_LetterData[static_cast<size_t>(_index)];
    return bitmapfont::LetterMetrics{letter.m_ActualArea.z, letter.m_ActualArea.w,
                                     static_cast<float>(letter.m_PreviousOverlap),
                                     static_cast<float>(letter.m_OverlapWidth)};
  };
  bitmapfont::WalkLetters(
      m_Codes, walk, find, metrics, [this](size_t) { LogMissingLetter(); }, m_Walk);
  // The walk stopped before the end; what it did lay out is still drawn.
  if (m_Walk.m_LaidOut < m_Codes.size())
    Util::Log(this, "Failed String: " + text, &object(), Logging::_LogType::General);

  // Stored as a copy, because the letter list can be cleared or reloaded while this text lives on.
  if (m_Walk.m_LastLetter >= 0 && letters)
    m_TempLetter = letters->m_LetterData[static_cast<size_t>(m_Walk.m_LastLetter)];
  else m_TempLetter.reset();

  // Lines, reusing the records (and their strings) of the last layout.
  const size_t lineCount = m_Walk.m_Lines.size();
  if (m_Strings.size() < lineCount) m_Strings.resize(lineCount);
  for (size_t j = 0; j < lineCount; ++j) {
    const bitmapfont::WalkLine& line = m_Walk.m_Lines[j];
    CStringData& record = m_Strings[j];
    // Lines count characters while the string counts bytes, so the offsets translate between them.
    // For "aé" they are 0, 1 and 3: a line of two characters takes three bytes. The end of the
    // last line reads the entry after the last character, so the offsets need one more entry than
    // the codes.
    const uint32_t from = m_Offsets[line.m_Start];
    const uint32_t to = m_Offsets[line.m_Start + line.m_Length];
    record.m_Text.assign(text, from, to - from);
    record.m_Length = static_cast<int32_t>(line.m_Length);
    record.m_PixelWidth = line.m_Width;
  }
  // Drops the records left from a longer text: after five lines and now two, records 2 to 4 go.
  m_Strings.resize(lineCount);
  m_StoredPositions.assign(m_Walk.m_Positions.begin(), m_Walk.m_Positions.end());
  m_StoredSizes.assign(m_Walk.m_Sizes.begin(), m_Walk.m_Sizes.end());

  // Quads: character g of the lines (numbered on across lines) is quad g.
  size_t g = 0;
  float widthSum = 0.0f;
  float tallest = 0.0f;
  const size_t quadCount = quad.m_Quads.size();
  for (size_t j = 0; j < lineCount; ++j) {
    const bitmapfont::WalkLine& line = m_Walk.m_Lines[j];
    const float shift = bitmapfont::AlignmentShift(m_Settings.m_Alignment, line.m_Width);
    for (size_t k = 0; k < line.m_Length; ++k, ++g) {
      // Text can run without Generate, so there may be more characters than quads. The surplus is
      // skipped, but g goes on counting so that characters and quads stay paired.
      if (g >= quadCount || g >= m_StoredPositions.size()) continue;
      const int64_t index = find(m_Codes[line.m_Start + k]);
      CSingleQuadData& q = quad.m_Quads[g];
      // A character without a letter hides its quad but still uses up its number, so the ones
      // after it keep their own positions.
      if (index < 0) {
        q.m_Enabled = false;
        continue;
      }
      const Letter& letter = letters->m_LetterData[static_cast<size_t>(index)];
      q.m_Enabled = true;
      const host::Vec3& pen = m_StoredPositions[g];
      const host::Vec2& size = m_StoredSizes[g];
      const auto id = static_cast<int32_t>(g);
      // With a shift of -50, a pen at 20, an overlap of 4 and a scale of 0.5, x is -50 + 20 + 1 =
      // -29. The line distance is not scaled: at -40 the third line, j = 2, lies at y = -80 before
      // the letter's own offset.
      quad.SetQuadPosition(id, {shift + pen.x + 0.5f * static_cast<float>(letter.m_PreviousOverlap) * s,
                                static_cast<float>(j) * m_Settings.m_LetterSpacing.y + letter.m_Offset.y * s, 0.0f});
      quad.SetUV(id, static_cast<float>(letter.m_Left), static_cast<float>(letter.m_Top),
                 static_cast<float>(letter.m_Right), static_cast<float>(letter.m_Bottom));
      quad.SetQuadSizeLetter(id, size.x, size.y * 0.5f);
      widthSum += shift + pen.x;
      tallest = std::max(tallest, size.y);
    }
  }
  // Quads of line breaks, and of anything past the laid-out characters,
  // draw nothing.
  for (size_t i = g; i < quadCount; ++i) quad.m_Quads[i].m_Enabled = false;
  quad.m_RenderedSize = {widthSum, tallest};
  quad.m_Dirty = true;
  m_Dirty = false;

  // The first line alone decides the scale of the whole text. In other cases the old value stays,
  // which is why a new text resets it to 1 first.
  if (m_Settings.m_ScaleToFit && lineCount > 0)
    m_FitToScaleScale = bitmapfont::FitScale(m_Settings.m_MaxWordWrapWidth, m_Walk.m_Lines[0].m_Width);
}

void CBaseBitmapFont::PlaceObject() {
  const Game* game = Game::Instance();
  if (!game) return;
  const CUIData& ui = game->m_UIData;
  host::SceneObject& self = object();

  host::Vec3 offset = m_Offset;
  // These anchors don't take the offset scaling below; Inherited scales its result further down
  // instead, with the plain pixel sizes.
  const bool fixedAnchor =
      m_Anchor == _ORIGIN::WorldSpace || m_Anchor == _ORIGIN::Inherited || m_Anchor == _ORIGIN::Parent;
  if (!fixedAnchor && m_PositionAsPercentage) {
    // An offset of 100 on a calculated width of 960 against a designed 1920 becomes 50. A designed
    // size of zero leaves the offset as it is, which avoids dividing by zero.
    if (ui.m_DesignedScreenWidth != 0) offset.x *= ui.m_CalcPixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
    if (ui.m_DesignedScreenHeight != 0)
      offset.y *= ui.m_CalcPixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
  }
  host::Vec3 position{0.0f};
  if (m_Anchor != _ORIGIN::Parent) {
    host::Vec3 camera{0.0f};
    if (!game->m_2DCameraArray.empty())
      if (const host::Camera* c = game->m_2DCameraArray[0].get()) camera = c->object().position();
    m_InternalQuadData.CalcAnchorPosition(position, offset, camera);
  }
  // WorldSpace and Parent leave the object where it is and take only the scale below. Inherited
  // writes a position relative to the parent, while the other anchors write a world position.
  switch (m_Anchor) {
    case _ORIGIN::Center: self.setPosition(position + m_Offset); break;
    case _ORIGIN::WorldSpace:
    case _ORIGIN::Parent: break;
    case _ORIGIN::Inherited:
      if (m_PositionAsPercentage) {
        if (ui.m_DesignedScreenWidth != 0) position.x *= ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
        if (ui.m_DesignedScreenHeight != 0)
          position.y *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
      }
      self.setLocalPosition(position);
      break;
    default: self.setPosition(position); break;
  }
  // Written for every anchor, replacing any local scale set from elsewhere.
  self.setLocalScale({m_FitToScaleScale, m_FitToScaleScale, 1.0f});
}

// Moves and rescales the object only; a changed text or setting shows after the next Generate.
void CBaseBitmapFont::UpdateObjectFromInspector(bool /*_checkforresource*/) { PlaceObject(); }
