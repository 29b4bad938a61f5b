#pragma once
// The number set tool: up to 36 whole numbers at once, between the minimum
// and the maximum typed into its edit boxes, shown in a grid of tiles
// (CRandomNumberPrefab). The slider sets how many tiles show; the
// duplicates box whether a number may come up twice. Every draw and every
// change of a setting draws a new set.
//
// With duplicates, all 36 tiles get a number uniform over the range and the
// first n show. Without, the set holds exactly min(n, size of the range)
// distinct numbers in random order (sampling without replacement,
// tools::DrawDistinct); shown tiles beyond them keep "-".
//
// The grid is built once, at the first load: 36 copies of m_Prefab under
// m_PrefabParent at scale 0.85, from (0, 0) stepping m_GridOffsets.x; a row
// ends when x reaches 2180, and the next starts m_GridOffsets.y (times the
// screen's height over the designed height) lower.
//
// Settings: "duplicates,minimum,maximum,count" ("0,1,49,6"), read field by
// field; the count must lie within the slider's range.

#include <cstdint>
#include <string>
#include <vector>

#include "animation/CLegacyArrayFade.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBaseApp.h"
#include "tools/CPrefabValue.h"
#include "widgets/CCheckBox.h"
#include "widgets/CEditBox.h"
#include "widgets/CSlider.h"

class CRandomNumberSet : public CBaseApp {
  HOST_COMPONENT(CRandomNumberSet, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CRandomNumberSet>& t);

  static constexpr int32_t kTiles = 36;
  static constexpr float kRowEnd = 2180.0f;
  static constexpr float kTileScale = 0.85f;

  // ---- settings (run-time state marked); m_State is CBaseApp's ----
  host::Vec2 m_GridOffsets{0.0f, 0.0f};
  host::ObjectRef m_Prefab;  // template of one tile; carries a CRandomNumberPrefab
  host::ObjectRef m_PrefabParent;
  host::Ref<CLegacyArrayFade> m_FadeComp;
  host::Ref<CSlider> m_SliderComp;
  host::Ref<CEditBox> m_MinimumValue;
  host::Ref<CEditBox> m_MaximumValue;
  host::Ref<CCheckBox> m_AllowDuplicates;
  std::vector<host::Ref<CRandomNumberPrefab>> m_Prefabs;  // run-time: the tiles in grid order
  std::vector<int32_t> m_Values;                          // run-time: the latest set

  // ---- operations ----
  // Draws a new set, shows it, then stores the settings.
  void ShowPrefabValues();
  // The number of tiles a set shows: the slider's whole value within 0 to 36.
  int32_t SetSize() const;

 protected:
  std::string BuildSettingsText() const override;
  void ApplySettingsText(const std::string& _settings) override;
  void OnAppShown() override;
  void OnSettingsLoaded() override;

 private:
  void BuildGrid();
  bool DuplicatesAllowed() const;
  std::string m_AuthoredSettings;
};
