/*
 * Runs a tool that spawns numbered balls on a timer and files each picked number in a history
 * strip. OnAppFixedStep counts time while the tool is loaded, calls AddBall when the slider's
 * interval is up, then removes the balls marked with m_Delete. NextValue supplies the numbers, by
 * a plain draw when duplicates are allowed and otherwise from m_Pool, which m_PoolReady marks as
 * usable. Showing the tool, loading its settings and changing them each lead to RebuildValueList,
 * so the pool follows the range boxes.
 */
#include "tools/CWhackABall.h"

#include <cmath>
#include <cstddef>
#include <exception>

#include "core/Util.h"
#include "data/CLocalization.h"
#include "host/text.h"
#include "tools/CBallPrefab.h"
#include "tools/CDrawnBallPrefab.h"
#include "tools/NumberTool.h"
#include "tools/SettingsFields.h"
#include "widgets/WidgetSupport.h"

void CWhackABall::CLanguageColors::describe(host::RecordBuilder<CLanguageColors>& _record) {
  _record.name("CLanguageColors")
      .field("m_ISOCode", &CLanguageColors::m_ISOCode)
      .field("m_Colours", &CLanguageColors::m_Colours);
}

void CWhackABall::describe(host::TypeBuilder<CWhackABall>& t) {
  using W = CWhackABall;
  // m_State, FadeAppOff and CheckAndSaveSavedSettings come from CBaseApp.
  t.field("m_MaxBallsAllowed", &W::m_MaxBallsAllowed)
      .field("m_ClickedObject", &W::m_ClickedObject)
      .field("m_CirclePrefab", &W::m_CirclePrefab)
      .field("m_BallParent", &W::m_BallParent)
      .field("m_SwipeParent", &W::m_SwipeParent)
      .field("m_Swipe", &W::m_Swipe)
      .field("m_Slider", &W::m_Slider)
      .field("m_MinimumValue", &W::m_MinimumValue)
      .field("m_MaximumValue", &W::m_MaximumValue)
      .field("m_DuplicatesCheckBox", &W::m_DuplicatesCheckBox)
      .field("m_BallClickList", &W::m_BallClickList)
      .field("m_LanguageColours", &W::m_LanguageColours)
      .field("m_BallPrefabs", &W::m_BallPrefabs)
      .field("m_InternalTimer", &W::m_InternalTimer)
      .field("m_SpeedValue", &W::m_SpeedValue)
      .field("m_PrefabOffset", &W::m_PrefabOffset)
      .field("m_PickCount", &W::m_PickCount)
      .op("AddBall", &W::AddBall)
      .op("ClearBalls", &W::ClearBalls);
}

// ---- numbers ----------------------------------------------------------------

void CWhackABall::RebuildValueList() {
  try {
    const tools::NumberRange range = tools::ReadRange(*this, m_MinimumValue, m_MaximumValue);
    // A missing check box counts as unticked, here as in NextValue and BuildSettingsText, so the
    // numbers then come from the pool.
    const CCheckBox* box = m_DuplicatesCheckBox.get();
    const bool duplicates = box && box->Checked();
    // Balls in flight carry numbers of the old range or cycle, which the new
    // cycle would hand out again: they go, the history stays.
    if (m_PoolReady && (range != m_Pool.Range() || duplicates != m_PoolDuplicates)) ClearBallsInFlight();
    m_Pool.Reset(range);
    m_PoolDuplicates = duplicates;
    m_PoolReady = true;
  } catch (const std::exception& _error) {
    // With the pool marked as not ready, NextValue resets it as soon as the boxes can be read
    // again, even if the range is the same as before.
    m_PoolReady = false;
    widgets::LogProblem(*this, std::string("[ Range Unreadable ] ") + _error.what());
  }
}

int32_t CWhackABall::NextValue() {
  // Throws (host::ParseError) when a box holds no whole number: no ball then.
  const tools::NumberRange range = tools::ReadRange(*this, m_MinimumValue, m_MaximumValue);
  const CCheckBox* duplicates = m_DuplicatesCheckBox.get();
  // A plain draw leaves the pool untouched, so it takes nothing out of the current cycle.
  if (duplicates && duplicates->Checked()) return tools::DrawInRange(range);
  // A range changed without a change message still starts its own cycle.
  if (!m_PoolReady || m_Pool.Range() != range) {
    m_Pool.Reset(range);
    m_PoolReady = true;
  }
  return m_Pool.Draw();
}

// ---- colours ----------------------------------------------------------------

const CWhackABall::CLanguageColors* CWhackABall::GetColoursFor(const std::string& _code) const {
  if (m_LanguageColours.empty()) return nullptr;
  // The code only has to occur somewhere in m_ISOCode, whatever the case: "EN" finds a set marked
  // "en-gb". The first match wins, and the first set of all is used when none matches, so null
  // comes back only when there are no sets.
  const std::string code = host::toLower(_code);
  if (!code.empty())
    for (const CLanguageColors& set : m_LanguageColours)
      if (host::toLower(set.m_ISOCode).find(code) != std::string::npos) return &set;
  return &m_LanguageColours.front();
}

const CWhackABall::CLanguageColors* CWhackABall::GetColours() const {
  // Stays empty when there is no localisation, which makes GetColoursFor choose the first set.
  std::string code;
  if (const CLocalization* localization = CLocalization::Instance())
    code = localization->GetAbbreviationCodeFromLanguage(localization->GetCurrentLanguage());
  return GetColoursFor(code);
}

// ---- balls ------------------------------------------------------------------

void CWhackABall::AddBall() {
  host::SceneObject* parent = m_BallParent.get();
  host::SceneObject* ballTemplate = m_CirclePrefab.get();
  if (!parent || !ballTemplate) {
    widgets::LogProblem(*this, std::string("[ Missing Ball Reference ] ") +
                                   (!parent ? "m_BallParent" : "m_CirclePrefab") + " is none; no ball is added");
    return;
  }
  // The limit counts the parent's children, not m_BallPrefabs. The signed comparison makes a limit
  // of 0 or less stop all balls, and testing before NextValue means a full field uses up no
  // number.
  if (static_cast<int64_t>(parent->childCount()) >= m_MaxBallsAllowed) return;
  int32_t value = 0;
  // The number is drawn before the copy is made, so an unreadable box leaves no half-made ball
  // under the parent.
  try {
    value = NextValue();
  } catch (const std::exception& _error) {
    widgets::LogProblem(*this, std::string("[ Range Unreadable ] ") + _error.what() + "; no ball is added");
    return;
  }
  host::SceneObject& copy = world().instantiate(*ballTemplate, parent);
  CBallPrefab* ball = copy.getComponent<CBallPrefab>();
  if (!ball) {
    widgets::LogProblem(*this, "[ Missing Ball Component ] the template " + ballTemplate->path() +
                                   " has no CBallPrefab; no ball is added");
    // The copy already hangs under the parent and would count towards m_MaxBallsAllowed if it were
    // left there.
    world().destroy(copy);
    return;
  }
  ball->m_AppComp = this;
  ball->m_Delete = false;
  // The child count already includes this copy: the first ball gets 0, the third -4. Owner, depth
  // and value are set before setActive, so a template authored switched off comes on complete.
  ball->m_ZOrder = -2.0f * static_cast<float>(parent->childCount() - 1);
  ball->SetValue(value);
  copy.setActive(true);
  if (CGenericClickList* clicks = m_BallClickList.get()) clicks->Add(&copy);
  m_BallPrefabs.push_back(ball);
  // Depth by place among the children: the newest ball is in front.
  for (size_t k = 0; k < parent->childCount(); ++k)
    if (host::SceneObject* child = parent->child(k))
      if (CBallPrefab* each = child->getComponent<CBallPrefab>()) {
        // All balls are renumbered because removals shift the places. Of three balls at 0, -2 and
        // -4, losing the first moves the others to places 0 and 1; left alone, the last would keep
        // -4, the depth a new third ball gets.
        each->m_ZOrder = -2.0f * static_cast<float>(k);
        each->m_Position.z = each->m_ZOrder;
        host::Vec3 p = child->localPosition();
        p.z = each->m_ZOrder;
        child->setLocalPosition(p);
      }
}

// Returns the shown ball with the smallest depth that holds the point, or null. Of depths 0, -4
// and -2 it picks -4; on equal depths the later entry wins, which is the newer ball.
CBallPrefab* CWhackABall::FrontBallAt(const host::Vec3& _point, float _margin) const {
  CBallPrefab* front = nullptr;
  float frontDepth = 0.0f;
  for (const host::Ref<CBallPrefab>& ref : m_BallPrefabs) {
    CBallPrefab* ball = ref.get();
    if (!ball || !ball->object().activeInHierarchy() || !ball->HoldsPoint(_point, _margin)) continue;
    const float depth = ball->DrawDepth();
    if (!front || depth <= frontDepth) {
      front = ball;
      frontDepth = depth;
    }
  }
  return front;
}

void CWhackABall::RemoveMarkedBalls() {
  // Runs from the end because erase moves the later entries down, and a forward loop would skip
  // one. Entries whose ball no longer exists are erased too.
  for (size_t i = m_BallPrefabs.size(); i > 0; --i) {
    CBallPrefab* ball = m_BallPrefabs[i - 1].get();
    if (ball && !ball->m_Delete) continue;
    if (ball) {
      // Taken off the click list first, while the object can still be named.
      if (CGenericClickList* clicks = m_BallClickList.get()) clicks->Remove(&ball->object());
      ball->object().setActive(false);
      world().destroy(ball->object());
    }
    m_BallPrefabs.erase(m_BallPrefabs.begin() + static_cast<std::ptrdiff_t>(i - 1));
  }
}

void CWhackABall::OnAppFixedStep() {
  if (m_State != CBaseApp::_State::Loaded) return;
  if (m_LoadedThisStep) {
    // Spawning starts at the step after the settings were loaded.
    m_LoadedThisStep = false;
    return;
  }
  m_InternalTimer += world().time().fixedStep;
  const CSlider* slider = m_Slider.get();
  // Worked out anew in each step, so moving the slider changes the wait already running. Without a
  // slider the value counts as 1.
  m_SpeedValue = (slider ? slider->Value() : 1.0f) * kSpawnSecondsPerStep;
  if (m_InternalTimer >= m_SpeedValue) {
    AddBall();
    // Starts from zero instead of carrying the excess over, and does so even if AddBall added
    // nothing: a full field is tried again only after another whole interval.
    m_InternalTimer = 0.0f;
  }
  // Comes after the spawn, so a ball marked in this step still takes up a place when AddBall
  // checks the limit.
  RemoveMarkedBalls();
}

// ---- the history strip --------------------------------------------------------

void CWhackABall::BallClicked(CBallPrefab* _ball) {
  if (!_ball) return;
  host::SceneObject* entryTemplate = m_ClickedObject.get();
  host::SceneObject* parent = m_SwipeParent.get();
  // A missing reference costs only the strip entry; the pick is still counted and spoken below.
  if (!entryTemplate || !parent) {
    widgets::LogProblem(*this, std::string("[ Missing History Reference ] ") +
                                   (!entryTemplate ? "m_ClickedObject" : "m_SwipeParent") +
                                   " is none; the pick is not filed");
  } else {
    host::SceneObject& copy = world().instantiate(*entryTemplate, parent);
    const float x = m_PrefabOffset;
    copy.setLocalPosition({x, 0.0f, 0.0f});
    copy.setActive(true);
    if (CDrawnBallPrefab* entry = copy.getComponent<CDrawnBallPrefab>())
      entry->SetValue(_ball->m_Color, _ball->m_ActualValue);
    else
      widgets::LogProblem(
          *this, "[ Missing Entry Component ] the template " + entryTemplate->path() + " has no CDrawnBallPrefab");
    m_PrefabOffset += kEntrySpacing;
    // x is this entry's own place, taken before m_PrefabOffset moved on. The offset kScrollView -
    // x cancels it, so every entry from the threshold on comes to rest at kScrollView, and the
    // swiper's minimum moves along with it.
    if (x >= kScrollThreshold) {
      if (CSwiper* swiper = m_Swipe.get()) {
        const host::Vec3 position{kScrollView - x, 0.0f, 0.0f};
        swiper->m_MinPosition = position;
        swiper->SetOffsetPosition(position);
      }
    }
  }
  ++m_PickCount;
  tools::SpeakNumber(_ball->m_ActualValue);
}

void CWhackABall::PlaceStripAtStart() {
  const host::Vec3 start{kStripStart, 0.0f, 0.0f};
  // The swiper's limit and offset are reset together, undoing what BallClicked set. The strip
  // itself is placed as well, so this also works without a swiper.
  if (CSwiper* swiper = m_Swipe.get()) {
    swiper->m_MinPosition = start;
    swiper->SetOffsetPosition(start);
  }
  if (host::SceneObject* strip = m_SwipeParent.get()) strip->setLocalPosition(start);
}

// Counts down so that the index holds whether or not destroy takes the child out of the parent at
// once. The click list is emptied whole, so anything else put into it would go as well.
void CWhackABall::ClearBallsInFlight() {
  if (host::SceneObject* parent = m_BallParent.get())
    for (size_t i = parent->childCount(); i > 0; --i)
      if (host::SceneObject* child = parent->child(i - 1)) {
        child->setActive(false);
        world().destroy(*child);
      }
  m_BallPrefabs.clear();
  if (CGenericClickList* clicks = m_BallClickList.get()) clicks->Clear();
}

// Clears the history along with the balls: strip position, entry offset and pick count go back to
// the start together, so the next entry is placed at 0. The pool is left alone.
void CWhackABall::ClearBalls() {
  for (host::ObjectRef ref : {m_BallParent, m_SwipeParent})
    if (host::SceneObject* parent = ref.get())
      for (size_t i = parent->childCount(); i > 0; --i)
        if (host::SceneObject* child = parent->child(i - 1)) {
          child->setActive(false);
          world().destroy(*child);
        }
  m_BallPrefabs.clear();
  if (CGenericClickList* clicks = m_BallClickList.get()) clicks->Clear();
  PlaceStripAtStart();
  m_PrefabOffset = 0.0f;
  m_PickCount = 0;
}

// ---- showing and hiding ---------------------------------------------------------

void CWhackABall::OnAppShown() {
  // Taken once, on the first show, so that values set later do not replace the fallback
  // ApplySettingsText relies on. The text always contains commas, so empty reliably means not yet
  // taken.
  if (m_AuthoredSettings.empty()) m_AuthoredSettings = BuildSettingsText();
  m_InternalTimer = 0.0f;
  m_LoadedThisStep = false;
  RebuildValueList();
  ClearBalls();
}

void CWhackABall::OnSettingsLoaded() {
  // A swiper first shown with the tool starts after the tool's enable; the
  // strip is placed again once every start has run.
  PlaceStripAtStart();
  // The boxes may now hold another range than when OnAppShown built the pool.
  RebuildValueList();
  m_LoadedThisStep = true;
}

void CWhackABall::FadeAppOff() {
  CBaseApp::FadeAppOff();
  ClearBalls();
  // ClearBalls does not touch the pool, so it is marked here; the next use then starts a new
  // cycle.
  m_PoolReady = false;
}

// ---- settings ---------------------------------------------------------------------

void CWhackABall::CheckAndSaveSavedSettings() {
  CBaseApp::CheckAndSaveSavedSettings();
  RebuildValueList();
}

// The order of the fields must match the indexes 0 to 3 in ApplySettingsText. A slider at 3, boxes
// 1 and 49 and no duplicates give "3,1,49,0"; a slider at 2.5 is rounded to 3.
std::string CWhackABall::BuildSettingsText() const {
  const CSlider* slider = m_Slider.get();
  const CCheckBox* duplicates = m_DuplicatesCheckBox.get();
  const std::string value = slider ? std::to_string(static_cast<int64_t>(std::lround(slider->Value()))) : "1";
  return value + "," + tools::BoxText(m_MinimumValue) + "," + tools::BoxText(m_MaximumValue) + "," +
         (duplicates && duplicates->Checked() ? "1" : "0");
}

void CWhackABall::ApplySettingsText(const std::string& _settings) {
  tools::SettingsFields fields(*this, m_SavedSettingVar, _settings, m_AuthoredSettings);
  CSlider* slider = m_Slider.get();
  // Rounding inwards keeps the whole numbers inside the slider's limits: 0.5 to 9.5 allows 1 to 9.
  // Limits of 1.2 to 1.8 give low 2 and high 1, which the max below turns into the valid range 2
  // to 2.
  const int32_t low = slider ? static_cast<int32_t>(std::ceil(slider->m_MinMaxValues.x)) : 1;
  const int32_t high = slider ? static_cast<int32_t>(std::floor(slider->m_MinMaxValues.y)) : 1;
  const int32_t value = fields.WholeNumber(0, low, std::max(low, high));
  const std::string minimum = fields.WholeNumberText(1);
  const std::string maximum = fields.WholeNumberText(2);
  const bool duplicates = fields.Flag(3);
  if (slider) slider->SetValue(static_cast<float>(value));
  tools::SetBoxText(m_MinimumValue, minimum);
  tools::SetBoxText(m_MaximumValue, maximum);
  if (CCheckBox* box = m_DuplicatesCheckBox.get()) box->SetToggle(duplicates ? "1" : "0");
  // Must come after the controls are set, since BuildSettingsText reads them: the stored text with
  // the bad field is replaced by what is now in use.
  if (fields.FellBack()) widgets::StoreText(m_SavedSettingVar, BuildSettingsText());
}
