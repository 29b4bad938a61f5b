#pragma once
// The whack-a-ball tool: coloured balls with hidden numbers drop into a
// bounded play area at a steady rate and bounce under gravity; a tap picks
// the front ball under the finger: its number pops up where it was
// (CClickedBall, from the pool group "clickedBall"), is spoken, and is filed
// in a history strip of tiles (CDrawnBallPrefab) that a swiper scrolls.
//
// - A ball is added each time m_InternalTimer reaches the slider value x
//   0.3 s, while fewer than m_MaxBallsAllowed balls are up; child k of the
//   ball parent sits at depth -2k, so the newest ball is in front.
// - Numbers: the range of the two edit boxes, in either order. With the
//   duplicates switch on, each ball is a uniform draw; off, balls take the
//   numbers of a shuffled cycle of the range (tools::NoRepeatDraws: uniform
//   over every order, and its cost grows with the draws, not the range),
//   and a used-up cycle starts a fresh one. Any change of a setting starts a
//   fresh cycle; a change of the range or the repeats switch also takes the
//   balls in flight away, as their numbers belong to the old cycle.
// - History: entry n sits at local x = 240 n on the swipe parent; from the
//   entry at x >= 2000 (the tenth) on, the strip scrolls to keep the newest
//   entry in view.
// - Stored setting: "slider,minimum,maximum,duplicates" ("2,1,90,0"), read
//   field by field (tools/SettingsFields.h); a field that does not read
//   takes the authored control's value and the store is rewritten.
// - Colour sets by language: the first m_LanguageColours entry whose
//   m_ISOCode contains the current language's code (ignoring case), else
//   entry 0; a set without colours gives white balls.

#include <cstdint>
#include <string>
#include <vector>

#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBaseApp.h"
#include "tools/NumberDraws.h"
#include "widgets/CCheckBox.h"
#include "widgets/CEditBox.h"
#include "widgets/CGenericClickList.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

class CBallPrefab;

class CWhackABall : public CBaseApp {
  HOST_COMPONENT(CWhackABall, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CWhackABall>& t);

  struct CLanguageColors {
    std::string m_ISOCode;  // one or more language codes ("de_DE", "en_UK en_US")
    std::vector<host::Color> m_Colours;
    static void describe(host::RecordBuilder<CLanguageColors>& _record);
  };

  static constexpr float kSpawnSecondsPerStep = 0.3f;  // slider value x this: seconds between balls
  static constexpr float kEntrySpacing = 240.0f;
  static constexpr float kScrollThreshold = 2000.0f;
  static constexpr float kScrollView = 1000.0f;
  static constexpr float kStripStart = -1000.0f;

  // ---- settings (run-time state marked); m_State is CBaseApp's ----
  int32_t m_MaxBallsAllowed = 10;
  host::ObjectRef m_ClickedObject;  // template of one history entry; carries a CDrawnBallPrefab
  host::ObjectRef m_CirclePrefab;   // template of one ball; carries a CBallPrefab
  host::ObjectRef m_BallParent;
  host::ObjectRef m_SwipeParent;
  host::Ref<CSwiper> m_Swipe;
  host::Ref<CSlider> m_Slider;
  host::Ref<CEditBox> m_MinimumValue;
  host::Ref<CEditBox> m_MaximumValue;
  host::Ref<CCheckBox> m_DuplicatesCheckBox;
  host::Ref<CGenericClickList> m_BallClickList;
  std::vector<CLanguageColors> m_LanguageColours;
  std::vector<host::Ref<CBallPrefab>> m_BallPrefabs;  // run-time: the balls alive
  float m_InternalTimer = 0.0f;                       // run-time
  float m_SpeedValue = 0.0f;                          // run-time
  float m_PrefabOffset = 0.0f;                        // run-time
  int32_t m_PickCount = 0;                            // run-time: picks since shown

  // ---- operations ----
  void AddBall();
  // Files a picked ball in the strip and speaks its number.
  void BallClicked(CBallPrefab* _ball);
  void CheckAndSaveSavedSettings() override;
  void FadeAppOff() override;
  void ClearBalls();
  // The balls in flight go (the history stays).
  void ClearBallsInFlight();
  // Starts a fresh cycle of the range the boxes hold now.
  void RebuildValueList();
  // The colour set of the current language (entry 0 when none matches); none without sets.
  const CLanguageColors* GetColours() const;
  // The colour set whose m_ISOCode holds the code, else entry 0; none without sets.
  const CLanguageColors* GetColoursFor(const std::string& _code) const;

  // The next ball's number.
  int32_t NextValue();
  // The front ball (least depth) whose drawn disc, grown by _margin, holds the
  // world point; none when no ball does.
  CBallPrefab* FrontBallAt(const host::Vec3& _point, float _margin) const;
  const tools::NoRepeatDraws& Pool() const { return m_Pool; }

 protected:
  void OnAppFixedStep() override;
  std::string BuildSettingsText() const override;
  void ApplySettingsText(const std::string& _settings) override;
  void OnAppShown() override;
  void OnSettingsLoaded() override;

 private:
  void RemoveMarkedBalls();
  void PlaceStripAtStart();
  tools::NoRepeatDraws m_Pool;
  bool m_PoolReady = false;
  bool m_PoolDuplicates = false;
  bool m_LoadedThisStep = false;
  std::string m_AuthoredSettings;
};
