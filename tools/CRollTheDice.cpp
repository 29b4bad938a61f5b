#include "tools/CRollTheDice.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Util.h"
#include "host/text.h"
#include "tools/CRollDicePrefab.h"
#include "tools/GroupCount.h"
#include "widgets/WidgetSupport.h"

void CRollTheDice::describe(host::TypeBuilder<CRollTheDice>& t) {
  using D = CRollTheDice;
  // m_State, FadeAppOff and CheckAndSaveSavedSettings come from CBaseApp.
  t.field("m_DrawnDicePrefab", &D::m_DrawnDicePrefab)
      .field("m_SwipeObjectParent", &D::m_SwipeObjectParent)
      .field("m_Slider", &D::m_Slider)
      .field("m_FinalValue", &D::m_FinalValue)
      .field("m_TotalRolledValueLabel", &D::m_TotalRolledValueLabel)
      .field("m_Swiper", &D::m_Swiper)
      .field("m_DiceGroups", &D::m_DiceGroups)
      .field("m_TotalRolledValue", &D::m_TotalRolledValue)
      .field("m_PreviousDiceGroup", &D::m_PreviousDiceGroup)
      .field("m_PrefabOffset", &D::m_PrefabOffset)
      .op("RollDice", &D::RollDice);
}

// ---- rolling ----------------------------------------------------------------

int32_t CRollTheDice::DiceCount() const {
  return tools::GroupCountFromSlider(m_Slider.get(), static_cast<int32_t>(m_DiceGroups.size()));
}

void CRollTheDice::RollDice() {
  // Everything a roll needs is checked before anything changes, so a broken
  // reference leaves the screen, the strip and the totals as they were.
  if (m_DiceGroups.empty()) {
    widgets::LogProblem(*this, "[ No Dice Groups ] m_DiceGroups is empty; nothing to roll");
    return;
  }
  if (!m_Slider) {
    widgets::LogProblem(*this, "[ Missing Slider ] m_Slider is none; nothing to roll");
    return;
  }
  const int32_t count = DiceCount();
  CDiceGroup* group = m_DiceGroups[static_cast<size_t>(count - 1)].get();
  if (!group) {
    widgets::LogProblem(
        *this, "[ Missing Dice Group ] m_DiceGroups[" + std::to_string(count - 1) + "] is none; nothing to roll");
    return;
  }

  BuildDiceUIBeforeNextRoll();
  DisableAllGroups();
  group->object().setActive(true);
  if (!group->isActiveAndEnabled()) {
    // Then it has not rolled, and its faces are the ones of an older roll.
    widgets::LogProblem(*this, "[ Dice Group Not Shown ] " + group->object().path() +
                                   " is not active and enabled after activation; no roll");
    m_PreviousDiceGroup = host::Ref<CDiceGroup>();
    return;
  }
  m_PreviousDiceGroup = group;
  ShowValue(m_FinalValue, "m_FinalValue", group->m_TotalRolledValue);
  // Held at the top of the range rather than overflowing after a very long session.
  const int64_t total = static_cast<int64_t>(m_TotalRolledValue) + group->m_TotalRolledValue;
  m_TotalRolledValue =
      total > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(total);
  ShowValue(m_TotalRolledValueLabel, "m_TotalRolledValueLabel", m_TotalRolledValue);
}

void CRollTheDice::DisableAllGroups() {
  for (const host::Ref<CDiceGroup>& ref : m_DiceGroups)
    if (CDiceGroup* group = ref.get()) group->object().setActive(false);
}

void CRollTheDice::ShowValue(const host::Ref<CBaseBitmapFont>& _label, const char* _field, int32_t _value) {
  if (CBaseBitmapFont* label = _label.get()) label->SetText(std::to_string(_value));
  else widgets::LogProblem(*this, std::string("[ Missing Label ] ") + _field + " is none");
}

// ---- the history strip ----------------------------------------------------

void CRollTheDice::BuildDiceUIBeforeNextRoll() {
  const CDiceGroup* previous = m_PreviousDiceGroup.get();
  if (!previous) return;
  CRollDicePrefab* entry =
      history_strip::CopyEntry<CRollDicePrefab>(*this, m_DrawnDicePrefab, m_SwipeObjectParent, CRollDicePrefab::kWords);
  if (!entry) return;
  m_PrefabOffset = entry->AddToUI(*previous, m_PrefabOffset, m_SwipeObjectParent.get());
  history_strip::ScrollToEntry(*this, entry->object(), entry->m_Size, m_Swiper.get());
}

void CRollTheDice::ClearUIDiceObjects() {
  history_strip::Clear(*this, m_SwipeObjectParent.get(), m_Swiper.get());
  m_PrefabOffset = 0.0f;
}

void CRollTheDice::PlaceStripAtStart(bool _logMissing) {
  history_strip::PlaceAtStart(*this, m_SwipeObjectParent.get(), m_Swiper.get(), _logMissing);
}

// ---- showing and hiding ---------------------------------------------------

void CRollTheDice::OnAppShown() {
  m_TotalRolledValue = 0;
  ShowValue(m_FinalValue, "m_FinalValue", 0);
  ShowValue(m_TotalRolledValueLabel, "m_TotalRolledValueLabel", 0);
  m_PreviousDiceGroup = host::Ref<CDiceGroup>();
  ClearUIDiceObjects();
}

void CRollTheDice::OnSettingsLoaded() {
  // A swiper shown for the first time together with the tool starts after
  // the tool's enable, and its start zeroes the offset the clearing set.
  // Every start has run by the first fixed step, so placing the empty strip
  // again here makes it rest at the same place on every showing.
  if (m_PrefabOffset == 0.0f) PlaceStripAtStart(false);
}

void CRollTheDice::FadeAppOff() {
  CBaseApp::FadeAppOff();
  Util::ProcessMessages(m_OnHideMessages, static_cast<host::Component*>(nullptr));
  DisableAllGroups();
  ClearUIDiceObjects();
}

// ---- the stored setting ---------------------------------------------------

std::string CRollTheDice::BuildSettingsText() const {
  const CSlider* slider = m_Slider.get();
  return slider ? host::formatShortest(slider->Value()) : std::string();
}

void CRollTheDice::ApplySettingsText(const std::string& _settings) {
  const std::vector<std::string> fields = host::split(_settings, ',');
  // Throws on a text that is no number: the shell then falls back to the
  // authored value and rewrites the store.
  const float value = host::toFloat(fields.at(0));
  CSlider* slider = m_Slider.get();
  if (!slider) {
    widgets::LogProblem(
        *this, "[ Missing Slider ] m_Slider is none; the stored setting \"" + _settings + "\" is kept but not shown");
    return;
  }
  tools::SetStoredGroupCount(*this, *slider, value, m_DiceGroups.size(), "Dice", _settings, m_SavedSettingVar);
}
