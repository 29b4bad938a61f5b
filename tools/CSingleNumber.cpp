/*
 * Draws one whole number, at once or after a run of flicked numbers, and keeps the final ones in a
 * swipeable strip. GenerateNumber either calls ShowFinalNumber directly or starts the cycle, which
 * OnAppFixedStep carries on until its last call to ShowFinalNumber. Only that last number goes on
 * to the bounce, the strip and the speech. m_PreviousValues and the children of m_ActualParent go
 * together: OnAppShown empties both, and the list's size gives the place of the next tile.
 */
#include "tools/CSingleNumber.h"

#include "core/Game.h"
#include "core/Util.h"
#include "host/text.h"
#include "tools/NumberTool.h"
#include "tools/SettingsFields.h"
#include "widgets/WidgetSupport.h"

void CSingleNumber::describe(host::TypeBuilder<CSingleNumber>& t) {
  using S = CSingleNumber;
  t.field("m_LargeNumber", &S::m_LargeNumber)
      .field("m_FlickNumbersCheckBox", &S::m_FlickNumbersCheckBox)
      .field("m_BounceValueCheckBox", &S::m_BounceValueCheckBox)
      .field("m_MinimumValueLabel", &S::m_MinimumValueLabel)
      .field("m_MaximumValueLabel", &S::m_MaximumValueLabel)
      .field("m_PreviousNumbersPrefab", &S::m_PreviousNumbersPrefab)
      .field("m_SwipePrefabParent", &S::m_SwipePrefabParent)
      .field("m_ActualParent", &S::m_ActualParent)
      .field("m_Swiper", &S::m_Swiper)
      .field("m_PreviousNumbersOffset", &S::m_PreviousNumbersOffset)
      .field("m_CycleTimerMultiplier", &S::m_CycleTimerMultiplier)
      .field("m_TimerToCycle", &S::m_TimerToCycle)
      .field("m_NextValueTimeMultiplier", &S::m_NextValueTimeMultiplier)
      .field("m_PreviousNumberFadeComp", &S::m_PreviousNumberFadeComp)
      .field("m_PreviousValues", &S::m_PreviousValues)
      .field("m_OnSetFinalValueMessages", &S::m_OnSetFinalValueMessages)
      .field("m_InternalCycleTimer", &S::m_InternalCycleTimer)
      .field("m_NextValueUpdateTimer", &S::m_NextValueUpdateTimer)
      .field("m_Cycling", &S::m_Cycling)
      .op("GenerateNumber", &S::GenerateNumber)
      .op("CheckAndSaveSavedSettings", &S::CheckAndSaveSavedSettings);
}

// Flicking is a stage of Loaded: m_Cycling counts only there, while Idle and Load pass through as
// they are.
CSingleNumber::_State CSingleNumber::State() const {
  switch (m_State) {
    case CBaseApp::_State::Idle: return _State::Idle;
    case CBaseApp::_State::Load: return _State::Load;
    case CBaseApp::_State::Loaded: break;
  }
  return m_Cycling ? _State::CycleValues : _State::Loaded;
}

float CSingleNumber::DesignedWidth() const {
  const Game* game = Game::Instance();
  return game ? static_cast<float>(game->m_UIData.m_DesignedScreenWidth) : 1080.0f;
}

// ---- drawing ----------------------------------------------------------------

void CSingleNumber::GenerateNumber() {
  // Read first: a range that does not read starts nothing.
  tools::ReadRange(*this, m_MinimumValueLabel, m_MaximumValueLabel);
  // Hidden since OnAppShown, so that no old number shows before the first draw.
  if (CBaseBitmapFont* number = m_LargeNumber.get()) number->object().setActive(true);
  const CCheckBox* flick = m_FlickNumbersCheckBox.get();
  if (!flick || !flick->Checked()) {
    // Ends a cycle still running from an earlier call, which would otherwise bring a second final
    // number.
    m_Cycling = false;
    ShowFinalNumber(true);
    return;
  }
  // A call during a cycle starts it over, so both calls together give one final number.
  m_InternalCycleTimer = 0.0f;
  m_NextValueUpdateTimer = kFirstInterval;
  m_Cycling = true;
}

void CSingleNumber::ShowFinalNumber(bool _finalValue) {
  // Read for each number, so edits made while the numbers flick count at once. The final number is
  // a fresh draw, not the last one flicked.
  const tools::NumberRange range = tools::ReadRange(*this, m_MinimumValueLabel, m_MaximumValueLabel);
  m_LastValue = tools::DrawInRange(range);
  if (CBaseBitmapFont* number = m_LargeNumber.get()) number->SetText(std::to_string(m_LastValue));
  else widgets::LogProblem(*this, "[ Missing Label ] m_LargeNumber is none");
  if (!_finalValue) return;
  if (const CCheckBox* bounce = m_BounceValueCheckBox.get(); bounce && bounce->Checked())
    Util::ProcessMessages(m_OnSetFinalValueMessages, static_cast<host::Component*>(nullptr));
  AddPrefabValueToList(m_LastValue);
  tools::SpeakNumber(m_LastValue);
}

void CSingleNumber::OnAppFixedStep() {
  if (!m_Cycling || m_State != CBaseApp::_State::Loaded) return;
  m_InternalCycleTimer += world().time().fixedStep * m_CycleTimerMultiplier;
  if (m_InternalCycleTimer < m_NextValueUpdateTimer) return;
  m_InternalCycleTimer = 0.0f;
  // The test below uses the next interval, not the one just ended. With a first interval of 0.1, a
  // multiplier of 1.5 and m_TimerToCycle at 0.3, numbers flick after 0.1 and another 0.15, and the
  // final one follows 0.225 later because 0.3375 passes the limit. The multiplier has to be above
  // 1 for a first interval below the limit ever to reach it.
  m_NextValueUpdateTimer *= m_NextValueTimeMultiplier;
  if (m_NextValueUpdateTimer < m_TimerToCycle) {
    ShowFinalNumber(false);
  } else {
    // Loaded again before the final value goes out, so a failed draw never
    // leaves the tool flicking for good.
    m_Cycling = false;
    ShowFinalNumber(true);
  }
}

// ---- the history strip ------------------------------------------------------

void CSingleNumber::AddPrefabValueToList(int32_t _value) {
  host::SceneObject* tileTemplate = m_PreviousNumbersPrefab.get();
  host::SceneObject* parent = m_ActualParent.get();
  if (!tileTemplate || !parent) {
    widgets::LogProblem(*this, std::string("[ Missing History Reference ] ") +
                                   (!tileTemplate ? "m_PreviousNumbersPrefab" : "m_ActualParent") +
                                   " is none; the value is not added to the strip");
    return;
  }
  // Taken before the new tile is listed: with 3 tiles and an offset of 200, the fourth goes to 600
  // plus kTileStart.
  const auto before = static_cast<float>(m_PreviousValues.size());
  host::SceneObject& copy = world().instantiate(*tileTemplate, parent);
  CPrefabValue* tile = copy.getComponent<CPrefabValue>();
  if (!tile) {
    widgets::LogProblem(*this, "[ Missing Tile Component ] the template " + tileTemplate->path() +
                                   " has no CPrefabValue; the value is not added to the strip");
    // The list is not yet touched, so a failed copy leaves no gap in the strip.
    world().destroy(copy);
    return;
  }
  copy.setLocalPosition({m_PreviousNumbersOffset * before + kTileStart, 0.0f, 0.0f});
  tile->SetValue(_value);
  m_PreviousValues.push_back(tile);
  copy.setActive(true);

  const float count = before + 1.0f;
  const float width = DesignedWidth();
  if (m_PreviousNumbersOffset * count + kTileStart < width) return;
  CSwiper* swiper = m_Swiper.get();
  if (!swiper) {
    widgets::LogProblem(*this, "[ Missing Swiper ] m_Swiper is none; the strip is not scrolled to the new tile");
    return;
  }
  // The newest tile's end comes to the screen's edge, and the user can swipe
  // no further than that.
  const host::Vec3 position{width - m_PreviousNumbersOffset * count, 0.0f, 0.0f};
  // Limit and offset get the same place. With an offset of 200 and a width of 1080, the eighth
  // tile puts both at 1080 - 1600 = -520.
  swiper->m_MinPosition = position;
  swiper->SetOffsetPosition(position);
}

// ---- showing and hiding -------------------------------------------------------

void CSingleNumber::OnAppShown() {
  if (m_AuthoredSettings.empty()) m_AuthoredSettings = BuildSettingsText();
  m_Cycling = false;
  if (host::SceneObject* parent = m_ActualParent.get()) {
    // From the last child to the first, so a removal does not shift those still to come.
    // Everything under m_ActualParent goes, so nothing lasting can be placed there.
    for (size_t i = parent->childCount(); i > 0; --i)
      if (host::SceneObject* child = parent->child(i - 1)) world().destroy(*child);
  }
  m_PreviousValues.clear();
  if (CLegacyArrayFade* fade = m_PreviousNumberFadeComp.get()) fade->ClearArray();
  if (CBaseBitmapFont* number = m_LargeNumber.get()) number->object().setActive(false);
}

void CSingleNumber::OnSettingsLoaded() {
  if (CSwiper* swiper = m_Swiper.get()) {
    // Takes back the limit that AddPrefabValueToList may have set for an earlier, longer strip.
    swiper->m_MinPosition = host::Vec3(0.0f);
    swiper->SetOffsetPosition(host::Vec3(0.0f));
  }
  // Moves the strip's zero to the left edge of a view centred on 0, at x = -540 for a width of
  // 1080.
  if (host::SceneObject* strip = m_SwipePrefabParent.get())
    strip->setLocalPosition({-DesignedWidth() * 0.5f, kStripY, 0.0f});
}

void CSingleNumber::FadeAppOff() {
  // Cleared first, so no later fixed step draws another number while the tool fades.
  m_Cycling = false;
  if (CLegacyArrayFade* fade = m_PreviousNumberFadeComp.get())
    fade->ClearAndScan(CLegacyArrayFade::_FadeTypeOnEnable::FadeOff);
  CBaseApp::FadeAppOff();
}

// ---- settings -------------------------------------------------------------------

void CSingleNumber::CheckAndSaveSavedSettings() {
  // A save asked for while numbers flick is dropped, not put off until the final one.
  if (m_Cycling) return;
  CBaseApp::CheckAndSaveSavedSettings();
}

// The order here is the order of the indexes in ApplySettingsText: "1,0,1,100" is flicking on,
// bounce off, 1 to 100. A missing checkbox counts as off.
std::string CSingleNumber::BuildSettingsText() const {
  const auto flag = [](const host::Ref<CCheckBox>& _box) { return _box && _box->Checked() ? "1" : "0"; };
  return std::string(flag(m_FlickNumbersCheckBox)) + "," + flag(m_BounceValueCheckBox) + "," +
         tools::BoxText(m_MinimumValueLabel) + "," + tools::BoxText(m_MaximumValueLabel);
}

void CSingleNumber::ApplySettingsText(const std::string& _settings) {
  tools::SettingsFields fields(*this, m_SavedSettingVar, _settings, m_AuthoredSettings);
  const bool flick = fields.Flag(0);
  const bool bounce = fields.Flag(1);
  const std::string minimum = fields.WholeNumberText(2);
  const std::string maximum = fields.WholeNumberText(3);
  if (CCheckBox* box = m_FlickNumbersCheckBox.get()) box->SetToggle(flick ? "1" : "0");
  if (CCheckBox* box = m_BounceValueCheckBox.get()) box->SetToggle(bounce ? "1" : "0");
  tools::SetBoxText(m_MinimumValueLabel, minimum);
  tools::SetBoxText(m_MaximumValueLabel, maximum);
  // Has to come after the setters, as the text is read back from the widgets.
  if (fields.FellBack()) widgets::StoreText(m_SavedSettingVar, BuildSettingsText());
}
