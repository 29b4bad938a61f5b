/*
 * Draws a set of whole numbers and shows them on a grid of tiles that is made once and then
 * reused. OnAppShown keeps the authored settings as the fallback, ApplySettingsText puts stored
 * ones into the widgets, and OnSettingsLoaded builds the grid and draws the first set. From then
 * on each draw and each save reads the widgets afresh. Value i of m_Values belongs to tile i of
 * m_Prefabs, and a tile may have no value.
 */
#include "tools/CRandomNumberSet.h"

#include <cmath>

#include "core/Game.h"
#include "host/text.h"
#include "tools/NumberDraws.h"
#include "tools/NumberTool.h"
#include "tools/SettingsFields.h"
#include "widgets/WidgetSupport.h"

void CRandomNumberSet::describe(host::TypeBuilder<CRandomNumberSet>& t) {
  using R = CRandomNumberSet;
  t.field("m_GridOffsets", &R::m_GridOffsets)
      .field("m_Prefab", &R::m_Prefab)
      .field("m_PrefabParent", &R::m_PrefabParent)
      .field("m_FadeComp", &R::m_FadeComp)
      .field("m_SliderComp", &R::m_SliderComp)
      .field("m_MinimumValue", &R::m_MinimumValue)
      .field("m_MaximumValue", &R::m_MaximumValue)
      .field("m_AllowDuplicates", &R::m_AllowDuplicates)
      .field("m_Prefabs", &R::m_Prefabs)
      .field("m_Values", &R::m_Values)
      .op("ShowPrefabValues", &R::ShowPrefabValues);
}

bool CRandomNumberSet::DuplicatesAllowed() const {
  const CCheckBox* box = m_AllowDuplicates.get();
  return box && box->Checked();
}

// The fraction is cut off, so a slider at 6.9 gives 6. The limit is tested before the cast because
// converting a float too large for int32_t is undefined.
int32_t CRandomNumberSet::SetSize() const {
  const CSlider* slider = m_SliderComp.get();
  if (!slider) return 0;
  const float value = slider->Value();
  // Written so that a value that is no number gives no tiles.
  if (!(value >= 0.0f)) return 0;
  if (value >= static_cast<float>(kTiles)) return kTiles;
  return static_cast<int32_t>(value);
}

// ---- drawing ------------------------------------------------------------------

void CRandomNumberSet::ShowPrefabValues() {
  const int32_t count = SetSize();
  const tools::NumberRange range = tools::ReadRange(*this, m_MinimumValue, m_MaximumValue);
  // The range is read before this, so if reading it throws, the last set and its tiles stay as
  // they were.
  m_Values.clear();
  if (DuplicatesAllowed()) {
    for (int32_t i = 0; i < kTiles; ++i) m_Values.push_back(tools::DrawInRange(range));
  } else {
    tools::DrawDistinct(range, static_cast<uint32_t>(count), m_Values);
  }
  for (size_t i = 0; i < m_Prefabs.size(); ++i) {
    CRandomNumberPrefab* tile = m_Prefabs[i].get();
    if (!tile) continue;
    // Distinct draws can run out: with a range of 1 to 3 and a slider at 6, tiles 0 to 2 get
    // numbers, tiles 3 to 5 show a dash, and the rest are hidden.
    if (i < m_Values.size()) tile->SetValue(m_Values[i]);
    else tile->SetText("-");
    tile->object().setActive(static_cast<int32_t>(i) < count);
  }
  CheckAndSaveSavedSettings();
}

void CRandomNumberSet::BuildGrid() {
  if (!m_Prefabs.empty()) return;
  host::SceneObject* tileTemplate = m_Prefab.get();
  host::SceneObject* parent = m_PrefabParent.get();
  if (!tileTemplate || !parent) {
    widgets::LogProblem(*this, std::string("[ Missing Grid Reference ] ") +
                                   (!tileTemplate ? "m_Prefab" : "m_PrefabParent") + " is none; no tiles are made");
    return;
  }
  // Only the row step follows the screen: an offset of 200 at a height of 2400 against a designed
  // 1920 becomes 250. Without a Game it stays as authored.
  float rowStep = m_GridOffsets.y;
  if (const Game* game = Game::Instance();
      game && game->m_UIData.m_DesignedScreenHeight > 0 && game->m_UIData.m_CalcPixelHeight > 0.0f)
    rowStep *= game->m_UIData.m_CalcPixelHeight / static_cast<float>(game->m_UIData.m_DesignedScreenHeight);
  host::Vec3 position(0.0f);
  for (int32_t i = 0; i < kTiles; ++i) {
    host::SceneObject& copy = world().instantiate(*tileTemplate, parent);
    CRandomNumberPrefab* tile = copy.getComponent<CRandomNumberPrefab>();
    if (!tile) {
      widgets::LogProblem(*this, "[ Missing Tile Component ] the template " + tileTemplate->path() +
                                     " has no CRandomNumberPrefab; no tiles are made");
      world().destroy(copy);
      // All tiles or none: a partly filled list would make the next BuildGrid return early and
      // keep the short grid.
      for (const host::Ref<CRandomNumberPrefab>& made : m_Prefabs)
        if (CRandomNumberPrefab* t = made.get()) world().destroy(t->object());
      m_Prefabs.clear();
      return;
    }
    copy.setLocalPosition(position);
    copy.setLocalScale({kTileScale, kTileScale, 1.0f});
    copy.setActive(true);
    m_Prefabs.push_back(tile);
    if (CLegacyArrayFade* fade = m_FadeComp.get()) tile->AddToFadeComp(*fade);
    position.x += m_GridOffsets.x;
    // Tested after the step, so no tile starts at 2180 or beyond. With a step of 240 the tenth
    // tile sits at 2160, the next x would be 2400, and the row ends.
    if (position.x >= kRowEnd) {
      position.x = 0.0f;
      position.y -= rowStep;
    }
  }
}

// ---- showing ----------------------------------------------------------------------

void CRandomNumberSet::OnAppShown() {
  // Taken once, before stored settings overwrite the authored widget values.
  if (m_AuthoredSettings.empty()) m_AuthoredSettings = BuildSettingsText();
}

void CRandomNumberSet::OnSettingsLoaded() {
  BuildGrid();
  ShowPrefabValues();  // still in Load: the first set stores nothing
}

// ---- settings ---------------------------------------------------------------------

std::string CRandomNumberSet::BuildSettingsText() const {
  return std::string(DuplicatesAllowed() ? "1" : "0") + "," + tools::BoxText(m_MinimumValue) + "," +
         tools::BoxText(m_MaximumValue) + "," + std::to_string(SetSize());
}

void CRandomNumberSet::ApplySettingsText(const std::string& _settings) {
  tools::SettingsFields fields(*this, m_SavedSettingVar, _settings, m_AuthoredSettings);
  const bool duplicates = fields.Flag(0);
  const std::string minimum = fields.WholeNumberText(1);
  const std::string maximum = fields.WholeNumberText(2);
  int32_t low = 0;
  int32_t high = kTiles;
  if (const CSlider* slider = m_SliderComp.get()) {
    // Rounded inwards, so a whole count stays inside the slider's limits: 0.5 to 10.7 allows 1 to
    // 10.
    low = static_cast<int32_t>(std::ceil(std::max(0.0f, slider->m_MinMaxValues.x)));
    high = static_cast<int32_t>(std::floor(std::min(static_cast<float>(kTiles), slider->m_MinMaxValues.y)));
  }
  const int32_t count = fields.WholeNumber(3, low, high);
  if (CCheckBox* box = m_AllowDuplicates.get()) box->SetToggle(duplicates ? "1" : "0");
  tools::SetBoxText(m_MinimumValue, minimum);
  tools::SetBoxText(m_MaximumValue, maximum);
  if (CSlider* slider = m_SliderComp.get()) slider->SetValue(static_cast<float>(count));
  // BuildSettingsText reads the widgets, so the corrected text can be stored only after they are
  // set.
  if (fields.FellBack()) widgets::StoreText(m_SavedSettingVar, BuildSettingsText());
}
