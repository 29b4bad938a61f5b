/*
 * Draws one whole number, either independently or from a cycle without repeats, and hands it to
 * the ball. DrawBall keeps the number in m_LastDrawnValue, and SpeakBallNumber reads it from there
 * later. The cycle follows the range in the edit boxes, so showing, loading and saving each start
 * it over through RebuildValues.
 */
#include "tools/CSingleLargeBall.h"

#include <exception>

#include "core/Util.h"
#include "tools/NumberTool.h"
#include "tools/SettingsFields.h"
#include "widgets/WidgetSupport.h"

void CSingleLargeBall::describe(host::TypeBuilder<CSingleLargeBall>& t) {
  using B = CSingleLargeBall;
  t.field("m_LargeBall", &B::m_LargeBall)
      .field("m_DarkOverlay", &B::m_DarkOverlay)
      .field("m_DuplicatesCheckBox", &B::m_DuplicatesCheckBox)
      .field("m_MinimumValueLabel", &B::m_MinimumValueLabel)
      .field("m_MaximumValueLabel", &B::m_MaximumValueLabel)
      .field("m_LastDrawnValue", &B::m_LastDrawnValue)
      .op("DrawBall", &B::DrawBall)
      .op("SpeakBallNumber", &B::SpeakBallNumber)
      .op("CheckAndSaveSavedSettings", &B::CheckAndSaveSavedSettings);
}

bool CSingleLargeBall::DuplicatesAllowed() const {
  const CCheckBox* box = m_DuplicatesCheckBox.get();
  return box && box->Checked();
}

void CSingleLargeBall::RebuildValues() {
  // Showing, loading and saving go on when the range cannot be read. DrawBall has no such catch,
  // so there the exception reaches the caller and the last number stays.
  try {
    m_Values.Reset(tools::ReadRange(*this, m_MinimumValueLabel, m_MaximumValueLabel));
    m_ValuesBuilt = true;
  } catch (const std::exception& e) {
    widgets::LogProblem(*this, std::string("[ Bad Range ] ") + e.what());
  }
}

void CSingleLargeBall::DrawBall() {
  const tools::NumberRange range = tools::ReadRange(*this, m_MinimumValueLabel, m_MaximumValueLabel);
  int32_t value = 0;
  if (DuplicatesAllowed()) {
    value = tools::DrawInRange(range);
  } else {
    // A cycle over another range than the boxes show would hand out numbers
    // the user did not ask for.
    if (!m_ValuesBuilt || m_Values.Range() != range) {
      // After a cycle over 1 to 100, boxes that now say 1 to 6 start a new cycle here, without
      // waiting for a save.
      m_Values.Reset(range);
      m_ValuesBuilt = true;
    }
    value = m_Values.Draw();
  }
  // Stored before the ball starts its entry, as the end of that entry speaks this value.
  m_LastDrawnValue = value;
  if (CLargeBall* ball = m_LargeBall.get()) ball->ShowValue(value);
  else widgets::LogProblem(*this, "[ Missing Ball ] m_LargeBall is none; " + std::to_string(value) + " is not shown");
}

void CSingleLargeBall::SpeakBallNumber() { tools::SpeakNumber(m_LastDrawnValue); }

void CSingleLargeBall::CheckAndSaveSavedSettings() {
  CBaseApp::CheckAndSaveSavedSettings();
  // Runs even when no setting changed, so a save makes numbers already drawn possible again.
  RebuildValues();
}

void CSingleLargeBall::OnAppShown() {
  if (m_AuthoredSettings.empty()) m_AuthoredSettings = BuildSettingsText();
  if (CLargeBall* ball = m_LargeBall.get()) ball->Hide();
  RebuildValues();
}

// The boxes may hold other limits than in OnAppShown, since ApplySettingsText can have changed
// them.
void CSingleLargeBall::OnSettingsLoaded() { RebuildValues(); }

void CSingleLargeBall::FadeAppOff() {
  CBaseApp::FadeAppOff();
  if (CLargeBall* ball = m_LargeBall.get()) ball->Hide();
  Util::ProcessMessages(m_OnHideMessages, static_cast<host::Component*>(nullptr));
}

std::string CSingleLargeBall::BuildSettingsText() const {
  return std::string(DuplicatesAllowed() ? "1" : "0") + "," + tools::BoxText(m_MinimumValueLabel) + "," +
         tools::BoxText(m_MaximumValueLabel);
}

void CSingleLargeBall::ApplySettingsText(const std::string& _settings) {
  tools::SettingsFields fields(*this, m_SavedSettingVar, _settings, m_AuthoredSettings);
  const bool duplicates = fields.Flag(0);
  const std::string minimum = fields.WholeNumberText(1);
  const std::string maximum = fields.WholeNumberText(2);
  if (CCheckBox* box = m_DuplicatesCheckBox.get()) box->SetToggle(duplicates ? "1" : "0");
  tools::SetBoxText(m_MinimumValueLabel, minimum);
  tools::SetBoxText(m_MaximumValueLabel, maximum);
  // Built from the widgets, so it has to follow the setters above.
  if (fields.FellBack()) widgets::StoreText(m_SavedSettingVar, BuildSettingsText());
}
