#pragma once
// The lottery tool: a machine of one hundred numbered balls (0-99), of
// which those in the user's range tumble in a globe or a box; each draw
// takes a number not yet drawn in this game, shows it large, speaks it,
// marks it on the board and files the previous ball in a swipeable strip.
// When the range is used up the draw control is refused and the reset
// control lights up.
//
// The stored settings are "min,max,machine,caller": the range (0-99), the
// machine (0 globe, 1 box) and whether the caller's line shows under the
// drawn ball (1) or not (0). A stored text from before the machine and the
// caller existed ("min,max") keeps their authored values. Each field that
// does not read falls back to its authored value with a log line, a range
// outside 0-99 is clamped, and the repaired text is written back.
//
// The range is read from the edit boxes: clamped to 0-99, and a minimum
// above the maximum draws from the range between them. A box text that
// does not parse (the boxes refuse such texts, so only content can hold
// one) leaves the last good range in force, with a log line.
//
// The caller's lines are English sayings: the caller switch shows, and the
// line appears, only while the app speaks English.

#include <cstdint>
#include <string>

#include "data/CLocalization.h"
#include "graphics/CBaseBitmapFont.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBallManager.h"
#include "tools/CBaseApp.h"
#include "tools/CBingoLingo.h"
#include "tools/CDrawnBalls.h"
#include "widgets/CEditBox.h"
#include "widgets/CSwiper.h"
#include "widgets/CToggle.h"

class CGlobalStyleLottery : public CBaseApp, public ILocalizationListener {
  HOST_COMPONENT(CGlobalStyleLottery, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CGlobalStyleLottery>& t);

  static constexpr int32_t kLowest = 0;
  static constexpr int32_t kHighest = 99;
  // The strip's resting place and its scrolling, in local units.
  static constexpr float kStripStart = -1000.0f;
  static constexpr float kScrollThreshold = 2000.0f;
  static constexpr float kScrollView = 1000.0f;
  static constexpr const char* kCallerLanguage = "English";

  // ---- settings (run-time state marked); m_State is CBaseApp's ----
  int32_t m_PreviousBallId = -1;  // run-time: the latest drawn number; -1 before the first
  host::Ref<CBallManager> m_BallManager;
  host::Ref<CDrawnBalls> m_DrawnBallsComp;
  host::Ref<CEditBox> m_MinimumEditBox;
  host::Ref<CEditBox> m_MaximumEditBox;
  host::Ref<CSwiper> m_SwipeComp;
  host::ObjectRef m_DrawBallOnButton;
  host::ObjectRef m_DrawBallOffButton;
  host::ObjectRef m_ResetButtonOn;
  host::ObjectRef m_ResetButtonOff;
  // The machine and the caller: their switches, the caller's line and table.
  host::Ref<CToggle> m_MachineToggle;  // on: the box
  host::Ref<CToggle> m_CallerToggle;   // on: the caller's line shows
  host::ObjectRef m_CallerSwitch;      // the caller switch and its label; hidden outside English
  host::Ref<CBaseBitmapFont> m_CallerLabel;
  host::Ref<CBingoLingo> m_BingoLingo;
  CBallManager::_Type m_MachineType = CBallManager::_Type::Globe;
  bool m_CallerOn = false;
  host::Vec2 m_LastRange{1.0f, 90.0f};  // run-time: the last range that read

  // ---- operations ----
  // The draw control's rule: passes while numbers are left; refuses while
  // the machine is still filling; with none left it refuses and lights the
  // reset control.
  void IsButtonAllowed();
  void SpeakBallNumber();
  // Stores the settings (when Loaded) and shows the balls of the range.
  void CheckAndSaveSavedSettings() override;
  void ResetUIAfterReset();
  void UpdateDrawnBallUI(int32_t _ballId);
  // (minimum, maximum), clamped to 0-99 and ordered.
  host::Vec2 GetMinMaxBallValues();
  // The strip emptied and back at its start.
  void ResetStrip();
  // The machine switch: "1" or "Bounce" the box, anything else the globe.
  void SetMachine(std::string _arguments);
  // The caller switch: "1" shows the caller's line.
  void SetCaller(std::string _arguments);
  void FadeAppOff() override;

  // Whether the caller's line is shown now (switch on, English).
  bool CallerShown() const;
  // ILocalizationListener: the caller switch follows the language.
  void CheckAndUpdateLocalizedObjects() override { UpdateCallerUI(); }

 protected:
  std::string BuildSettingsText() const override;
  void ApplySettingsText(const std::string& _settings) override;
  void OnAppShown() override;
  void OnSettingsLoaded() override;

 private:
  void UpdateCallerUI();
  void ShowCallerLine(int32_t _ballId);
  static bool EnglishNow();
  void SetActive(const host::ObjectRef& _object, bool _active, const char* _field);
  bool m_RewriteSettings = false;
  std::string m_ReportedRange;  // the bad range texts already logged
};
