#pragma once
// The dice tool: rolls one to N six-sided dice, shows their faces and sum,
// keeps a running total since the tool was shown, and lays every earlier
// roll out left to right in a history strip that a swiper scrolls.
//
// The slider chooses the number of dice; m_DiceGroups[i] is the group with
// i + 1 dice. A roll first moves the previous roll into the strip (the new
// roll may reuse that group and overwrite its faces), then hides every group
// and shows the chosen one, which rolls as it is enabled.
//
// The stored setting is the slider value in decimal ("3"). A slider value
// outside 1 to the number of groups (a stored one, an authored one, or one
// set later) is clamped into that range when rolling, and a stored one is
// clamped when it is loaded, so a store or slider range that does not match
// the scene's groups never picks a group that is not there.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/CBaseBitmapFont.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBaseApp.h"
#include "tools/CDiceGroup.h"
#include "tools/HistoryStrip.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

class CRollTheDice : public CBaseApp {
  HOST_COMPONENT(CRollTheDice, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CRollTheDice>& t);

  // ---- settings (run-time state marked); m_State is CBaseApp's ----
  host::ObjectRef m_DrawnDicePrefab;    // template of one history entry; carries a CRollDicePrefab
  host::ObjectRef m_SwipeObjectParent;  // parent of the history entries; the swiper moves it
  host::Ref<CSlider> m_Slider;
  host::Ref<CBaseBitmapFont> m_FinalValue;
  host::Ref<CBaseBitmapFont> m_TotalRolledValueLabel;
  host::Ref<CSwiper> m_Swiper;
  std::vector<host::Ref<CDiceGroup>> m_DiceGroups;  // entry i has i + 1 dice
  int32_t m_TotalRolledValue = 0;                   // run-time: all roll sums since shown
  host::Ref<CDiceGroup> m_PreviousDiceGroup;        // run-time: the latest roll's group; none before the first
  float m_PrefabOffset = 0.0f;                      // run-time: local x of the next history entry

  // ---- operations ----
  // Moves the previous roll into the strip, then rolls the slider's number of dice.
  void RollDice();
  void FadeAppOff() override;
  // Adds the previous roll to the strip and scrolls to it when it ends past view.
  void BuildDiceUIBeforeNextRoll();
  void ClearUIDiceObjects();

  // The number of dice a roll uses now: the slider's whole value, limited
  // to 1 .. the number of groups; 0 without groups or a slider.
  int32_t DiceCount() const;

 protected:
  std::string BuildSettingsText() const override;
  void ApplySettingsText(const std::string& _settings) override;
  void OnAppShown() override;
  void OnSettingsLoaded() override;

 private:
  void ShowValue(const host::Ref<CBaseBitmapFont>& _label, const char* _field, int32_t _value);
  // Every group hidden; each one's disable list runs.
  void DisableAllGroups();
  // The strip and its swiper at the start of the strip.
  void PlaceStripAtStart(bool _logMissing);
};
