#pragma once
// The single large ball tool: one whole number between the minimum and the
// maximum typed into its edit boxes, shown on the large shaded ball
// (CLargeBall) in its decade colour, and spoken when the ball has landed.
//
// With the duplicates box checked each draw is uniform over the range.
// Unchecked, the draws go through the numbers of the range in a uniformly
// random order, each once, and then start a new cycle (tools::NoRepeatDraws:
// the cost of a draw does not grow with the range, so -2,000,000,000 to
// 2,000,000,000 works as well as 1 to 3). The cycle starts over when the
// tool is shown, when its settings are saved, and when a draw finds that
// the boxes now hold another range than the cycle's.
//
// The ball at rest and its entry animation are one object here: a draw
// shows the ball with the new number and restarts its entry (CLargeBall);
// the entry's finish list sends SpeakBallNumber.
//
// Settings: "duplicates,minimum,maximum" ("1,1,100"), read field by field.

#include <cstdint>
#include <string>

#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBaseApp.h"
#include "tools/CLargeBall.h"
#include "tools/NumberDraws.h"
#include "widgets/CCheckBox.h"
#include "widgets/CEditBox.h"

class CSingleLargeBall : public CBaseApp {
  HOST_COMPONENT(CSingleLargeBall, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CSingleLargeBall>& t);

  // ---- settings (run-time state marked); m_State is CBaseApp's ----
  host::Ref<CLargeBall> m_LargeBall;
  host::ObjectRef m_DarkOverlay;  // authored; not switched by code
  host::Ref<CCheckBox> m_DuplicatesCheckBox;
  host::Ref<CEditBox> m_MinimumValueLabel;
  host::Ref<CEditBox> m_MaximumValueLabel;
  int32_t m_LastDrawnValue = 0;  // run-time

  // ---- operations ----
  void DrawBall();
  void SpeakBallNumber();
  // Stores the settings (Loaded only), then starts the no-repeat cycle over.
  void CheckAndSaveSavedSettings() override;
  void FadeAppOff() override;

  const tools::NoRepeatDraws& Cycle() const { return m_Values; }

 protected:
  std::string BuildSettingsText() const override;
  void ApplySettingsText(const std::string& _settings) override;
  void OnAppShown() override;
  void OnSettingsLoaded() override;

 private:
  // A new no-repeat cycle over the boxes' range; a range that does not read
  // is logged and leaves the cycle as it was.
  void RebuildValues();
  bool DuplicatesAllowed() const;

  tools::NoRepeatDraws m_Values;  // the numbers not yet drawn in this cycle
  bool m_ValuesBuilt = false;
  std::string m_AuthoredSettings;
};
