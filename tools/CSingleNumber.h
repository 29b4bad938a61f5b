#pragma once
// The single number tool: one whole number between the minimum and the
// maximum typed into its edit boxes, shown in large text. Optionally it
// flicks through random values at a slowing pace before it settles, and
// optionally a bounce list plays on the final value. Each final value is
// spoken and added to a strip of earlier results that a swiper scrolls.
//
// The flick: GenerateNumber starts a flick clock that runs at step time x
// m_CycleTimerMultiplier. Whenever it reaches the current interval (0.1 s at
// first) it starts again and the interval grows by m_NextValueTimeMultiplier;
// while the new interval is below m_TimerToCycle an intermediate value is
// shown, else the final one. With the defaults (1.5, 10, speed 1) that is
// eleven intermediate values and the final one after about 25.7 s of flick
// clock; the scene's speed factor shortens it.
//
// The strip: tile n (from 0) is a copy of m_PreviousNumbersPrefab under
// m_ActualParent at local x = m_PreviousNumbersOffset x n - 90; the strip
// (m_SwipePrefabParent) rests at x = -designed width / 2, inside the object
// the swiper moves. Once the newest tile's x reaches the designed width
// (with the spacing 150 and width 1080: from the eighth tile on) the
// swiper's minimum becomes width - spacing x count, which brings the
// newest tile's end to the screen's edge, and the strip moves there.
//
// Range: the boxes are read as whole 32-bit numbers at every draw; a
// minimum above the maximum draws from the numbers between them.
//
// Settings: "flick,bounce,minimum,maximum" ("1,0,1,100"), read field by
// field (tools/SettingsFields.h). Only stored while Loaded and not flicking.

#include <cstdint>
#include <string>
#include <vector>

#include "animation/CLegacyArrayFade.h"
#include "core/ComponentMessenger.h"
#include "graphics/CBaseBitmapFont.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBaseApp.h"
#include "tools/CPrefabValue.h"
#include "widgets/CCheckBox.h"
#include "widgets/CEditBox.h"
#include "widgets/CSwiper.h"

class CSingleNumber : public CBaseApp {
  HOST_COMPONENT(CSingleNumber, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CSingleNumber>& t);

  // The tool's state as the shell's m_State and the flick together make it.
  enum class _State : int32_t { Idle = 0, Load = 1, CycleValues = 2, Loaded = 3 };

  static constexpr float kFirstInterval = 0.1f;
  static constexpr float kTileStart = -90.0f;  // local x of the first tile, less the spacing per tile
  static constexpr float kStripY = -13.0f;

  // ---- settings (run-time state marked) ----
  host::Ref<CBaseBitmapFont> m_LargeNumber;
  host::Ref<CCheckBox> m_FlickNumbersCheckBox;
  host::Ref<CCheckBox> m_BounceValueCheckBox;
  host::Ref<CEditBox> m_MinimumValueLabel;
  host::Ref<CEditBox> m_MaximumValueLabel;
  host::ObjectRef m_PreviousNumbersPrefab;  // template of one history tile; carries a CPrefabValue
  host::ObjectRef m_SwipePrefabParent;      // the strip
  host::ObjectRef m_ActualParent;           // parent of the tiles
  host::Ref<CSwiper> m_Swiper;
  float m_PreviousNumbersOffset = 0.0f;
  float m_CycleTimerMultiplier = 1.0f;
  float m_TimerToCycle = 10.0f;
  float m_NextValueTimeMultiplier = 1.5f;
  host::Ref<CLegacyArrayFade> m_PreviousNumberFadeComp;
  std::vector<host::Ref<CPrefabValue>> m_PreviousValues;  // run-time
  MessageList m_OnSetFinalValueMessages;
  float m_InternalCycleTimer = 0.0f;    // run-time
  float m_NextValueUpdateTimer = 0.0f;  // run-time
  bool m_Cycling = false;               // run-time: flicking
  int32_t m_LastValue = 0;              // run-time: the value shown last

  // ---- operations ----
  void GenerateNumber();
  // Draws and shows one value; the final one is also bounced, kept and spoken.
  void ShowFinalNumber(bool _finalValue);
  void CheckAndSaveSavedSettings() override;
  void FadeAppOff() override;
  void AddPrefabValueToList(int32_t _value);

  _State State() const;

 protected:
  // The flick clock.
  void OnAppFixedStep() override;
  std::string BuildSettingsText() const override;
  void ApplySettingsText(const std::string& _settings) override;
  void OnAppShown() override;
  void OnSettingsLoaded() override;

 private:
  float DesignedWidth() const;
  std::string m_AuthoredSettings;  // the controls' settings when first shown
};

template <>
struct host::EnumNames<CSingleNumber::_State> {
  using E = CSingleNumber::_State;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{
      {{"Idle", E::Idle}, {"Load", E::Load}, {"CycleValues", E::CycleValues}, {"Loaded", E::Loaded}}};
};
