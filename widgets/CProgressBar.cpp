/*
 * Drives three value displays: a sprite bar sized to a value, a disc of a left and a right bar
 * that counts down, and an object turned like a needle. Calls from outside mostly change numbers
 * and set a flag; the fixed step turns those numbers into sizes, angles and messages. CProgressBar
 * redraws when m_Dirty is set or its timer is enabled, CDiscTimer when it is running or
 * m_ForceUpdate is set, and CRotationTimer while its shown value is away from its target. The sent
 * flags hold each end message back after one send until something rearms them.
 */
#include "widgets/CProgressBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Game.h"
#include "core/Util.h"
#include "graphics/CAtlasManager.h"
#include "host/text.h"

namespace {

// Null without an atlas, so callers test the result before they read sizes or UVs from it.
std::shared_ptr<CImageData> ImageOf(const CSprite& _sprite) {
  const CAtlasManager* atlas = CAtlasManager::Instance();
  if (!atlas) return nullptr;
  return atlas->GetImageDataFromID(atlas->GetImageIDFromFilename(_sprite.m_Misc.m_Filename));
}

bool GamePaused() {
  const Game* game = Game::Instance();
  return game && game->IsGamePaused();
}

// Cuts towards zero instead of rounding: 59.9 shows as "59", and the last 0.9 of a second already
// shows as "0".
std::string WholeNumber(float _value) { return std::to_string(static_cast<int64_t>(std::trunc(_value))); }

}  // namespace

// ---- CProgressBar ----------------------------------------------------------

void CProgressBar::CTimerSettings::describe(host::RecordBuilder<CTimerSettings>& r) {
  r.name("CTimerSettings")
      .field("m_Enabled", &CTimerSettings::m_Enabled)
      .field("m_Time", &CTimerSettings::m_Time)
      .field("m_InternalTime", &CTimerSettings::m_InternalTime);
}

void CProgressBar::describe(host::TypeBuilder<CProgressBar>& t) {
  using P = CProgressBar;
  t.field("m_Direction", &P::m_Direction)
      .field("m_Bar", &P::m_Bar)
      .field("m_Label", &P::m_Label)
      .field("m_Value", &P::m_Value)
      .field("m_UpdateTimerGraphic", &P::m_UpdateTimerGraphic)
      .field("m_Paused", &P::m_Paused)
      .field("m_AutoDeductTime", &P::m_AutoDeductTime)
      .field("m_UVCutting", &P::m_UVCutting)
      .field("m_MinMaxValues", &P::m_MinMaxValues)
      .field("m_TimerSettings", &P::m_TimerSettings)
      .field("m_OnMinValueReached", &P::m_OnMinValueReached)
      .field("m_OnMaxValueReached", &P::m_OnMaxValueReached)
      .op("Set", &P::Set)
      .op("Add", &P::Add)
      .op("Deduct", static_cast<void (P::*)(std::string)>(&P::Deduct))
      .op("SetLabel", &P::SetLabel)
      .op("SetValueAndMinMaxValues", static_cast<void (P::*)(std::string)>(&P::SetValueAndMinMaxValues))
      .op("ResetValue", &P::ResetValue)
      .op("Reset", &P::Reset)
      .op("ResetTimer", &P::ResetTimer)
      .op("Paused", &P::Paused)
      .op("Enabled", &P::Enabled);
}

void CProgressBar::Set(std::string _arguments) { SetValue(host::toFloat(_arguments)); }

// Takes the value as it is; the next fixed step limits it to the range and redraws the bar.
void CProgressBar::SetValue(float _value) {
  m_Value = _value;
  m_Dirty = true;
}

void CProgressBar::Add(std::string _arguments) {
  const float n = host::toFloat(_arguments);
  m_Value = std::clamp(m_Value + n, m_MinMaxValues.x, m_MinMaxValues.y);
  m_Dirty = true;
}

void CProgressBar::Deduct(std::string _arguments) { Deduct(host::toFloat(_arguments)); }

// May go below the minimum for now. The next fixed step lifts the value back to the minimum and,
// if not yet sent, sends the minimum list.
void CProgressBar::Deduct(float _value) {
  m_Value -= _value;
  m_Dirty = true;
}

void CProgressBar::ShowLabel(const std::string& _text) {
  if (CBaseBitmapFont* label = m_Label.get()) label->SetText(_text);
}

void CProgressBar::SetLabel(std::string _arguments) {
  ShowLabel(_arguments);
  m_Dirty = true;
}

void CProgressBar::SetValueAndMinMaxValues(std::string _arguments) {
  const std::vector<std::string> f = host::split(_arguments, ',');
  if (f.size() != 3) throw host::ParseError("\"" + _arguments + "\" is not three numbers: value, min, max");
  // All three numbers are read before any is stored, so a bad one throws and leaves the bar
  // unchanged.
  const float value = host::toFloat(f[0]);
  const float min = host::toFloat(f[1]);
  const float max = host::toFloat(f[2]);
  m_Value = value;
  m_MinMaxValues = {min, max};
  // Shows the caller's own text, not the parsed numbers: "30, 0, 100" gives "30 / 100".
  ShowLabel(std::string(host::trim(f[0])) + " / " + std::string(host::trim(f[2])));
  m_Dirty = true;
}

// Also sets the timer's length, but not the time left: a running countdown goes on from where it
// is until ResetTimer or onEnable copies m_Time. The label is not touched.
void CProgressBar::SetValueAndMinMaxValues(float _value, float _min, float _max) {
  m_Value = _value;
  m_MinMaxValues = {_min, _max};
  m_TimerSettings.m_Time = _value;
  m_Dirty = true;
}

void CProgressBar::ResetValue(std::string /*_arguments*/) {
  m_Value = m_MinMaxValues.y;
  m_SentMinMessages = false;
  m_Dirty = true;
  m_Initialised = false;
}

// Both sent flags are cleared and the value sits at the maximum, so an initialised bar whose timer
// is off reports its maximum again on the next fixed step.
void CProgressBar::Reset() {
  m_Value = m_MinMaxValues.y;
  m_Dirty = true;
  Resize();
  m_SentMinMessages = false;
  m_SentMaxMessages = false;
}

void CProgressBar::ResetTimer() {
  m_TimerSettings.m_InternalTime = m_TimerSettings.m_Time;
  m_SentMinMessages = false;
  m_SentMaxMessages = false;
}

void CProgressBar::Paused(std::string _arguments) {
  if (_arguments == "0") m_Paused = false;
  if (_arguments == "1") m_Paused = true;
}

void CProgressBar::Enabled(std::string _arguments) {
  if (_arguments == "0") m_TimerSettings.m_Enabled = false;
  if (_arguments == "1") m_TimerSettings.m_Enabled = true;
}

// Keeps the uncut UV rectangle from the atlas. Resize works out each cut from this copy; starting
// from the sprite's override would cut an already cut rectangle again.
void CProgressBar::TakeOriginalUV() {
  const CSprite* bar = m_Bar.get();
  if (!bar) return;
  if (std::shared_ptr<CImageData> image = ImageOf(*bar)) m_OriginalUV = image->m_MetaData.m_UV;
}

// A zero m_OriginalOffset means not taken yet, so the first offset that is not zero is kept and
// later changes are ignored.
void CProgressBar::TakeOffset() {
  const CSprite* bar = m_Bar.get();
  if (bar && m_OriginalOffset == host::Vec3(0.0f)) m_OriginalOffset = bar->m_Offset;
}

// Size per unit of value: 200 wide with a maximum of 50 gives 4, so a value of 25 draws 100. The
// minimum plays no part, so with a range of 10 to 50 the bar is still 40 wide at its minimum.
void CProgressBar::RecalcDivide() {
  const float full = m_Direction == _DIRECTION::Vertical ? m_MaxSize.y : m_MaxSize.x;
  // A range whose maximum is 0 has no size per unit: the bar stays empty
  // instead of dividing by zero.
  m_BarDivide = m_MinMaxValues.y != 0.0f ? full / m_MinMaxValues.y : 0.0f;
}

// std::clamp needs its low end not above its high end. The inner max ensures that: a range of 10
// to 5 is treated as 10 to 10.
void CProgressBar::Clamp() {
  m_Value = std::clamp(m_Value, m_MinMaxValues.x, std::max(m_MinMaxValues.x, m_MinMaxValues.y));
}

// Turns m_Value into the sprite's size and, with m_UVCutting, into a matching cut of its texture,
// so the picture is cropped instead of squeezed. It relies on m_MaxSize, m_BarDivide and
// m_OriginalUV having been taken before.
void CProgressBar::Resize() {
  if (m_Value < 0.0f) m_Value = 0.0f;
  m_NewSize = m_MaxSize;
  m_CalculatedUV = m_OriginalUV;
  const float fraction = m_MinMaxValues.y != 0.0f ? m_Value / m_MinMaxValues.y : 0.0f;
  CSprite* bar = m_Bar.get();
  // The sprite's UV override keeps its top V negated, as the sprite reads it.
  if (m_Direction == _DIRECTION::Vertical) {
    m_NewSize.y = m_Value * m_BarDivide;
    if (m_UVCutting) {
      // With V from 0.2 to 0.6 and half the value, the cut lies at 0.4 and is stored as -0.4.
      m_CalculatedUV.w = -(m_OriginalUV.y + (m_OriginalUV.w - m_OriginalUV.y) * fraction);
      if (bar) bar->m_UVSettings.m_Override = m_CalculatedUV;
    }
  } else if (m_Direction == _DIRECTION::Horizontal) {
    m_NewSize.x = m_Value * m_BarDivide;
    if (m_UVCutting) {
      // With U from 0.1 to 0.5 and a quarter of the value, the right edge moves to 0.2. V is not
      // cut here, but w still has to be negated for the override.
      m_CalculatedUV.z = m_OriginalUV.x + (m_OriginalUV.z - m_OriginalUV.x) * fraction;
      m_CalculatedUV.w = -m_OriginalUV.w;
      if (bar) bar->m_UVSettings.m_Override = m_CalculatedUV;
    }
  }
  if (bar) {
    // With this flag on, m_AddToSize is the whole size and no longer an addition to the image's
    // trimmed size.
    bar->m_Misc.m_SetAsActualSize = true;
    bar->m_Misc.m_AddToSize = m_NewSize;
    // When off, the new size and UV are still written to the sprite, but it is not rebuilt here.
    if (m_UpdateTimerGraphic) {
      bar->UpdateSize(true);
      bar->Generate();
      bar->UpdateObjectFromInspector(false);
    }
  }
  m_PreviousSize = m_Value;
}

void CProgressBar::onStart() { TakeOriginalUV(); }

// Restarts the countdown and rearms the minimum list only; a maximum already reported stays
// reported.
void CProgressBar::onEnable() {
  m_SentMinMessages = false;
  m_TimerSettings.m_InternalTime = m_TimerSettings.m_Time;
}

void CProgressBar::onFixedStep() {
  CSprite* bar = m_Bar.get();
  if (!bar) return;
  // The first step with a bar only measures and draws it. It clears m_Dirty and returns before the
  // message checks, so with the timer off a bar that starts at its maximum sends nothing until it
  // is changed.
  if (!m_Initialised) {
    if (bar->m_Misc.m_SetAsActualSize) {
      m_MaxSize = bar->m_Misc.m_AddToSize;
    } else if (std::shared_ptr<CImageData> image = ImageOf(*bar)) {
      m_MaxSize = image->m_MetaData.m_TrimSize + bar->m_Misc.m_AddToSize;
    }
    RecalcDivide();
    TakeOffset();
    Clamp();
    Resize();
    m_Initialised = true;
    m_Dirty = false;
    return;
  }
  if (m_TimerSettings.m_Enabled) {
    if (!GamePaused()) {
      // m_Paused stops only the count, and the value is still worked out from the time left below.
      // A paused game stops both.
      if (!m_Paused) {
        float& remaining = m_TimerSettings.m_InternalTime;
        remaining = std::max(0.0f, remaining - world().time().fixedStep);
        ShowLabel(WholeNumber(remaining));
      }
      // The value becomes the percentage of time left: 5 of 20 seconds gives 100 / 20 * 5 = 25. A
      // maximum of 100 therefore makes a fresh timer fill the bar.
      if (m_TimerSettings.m_Time > 0.0f) m_Value = 100.0f / m_TimerSettings.m_Time * m_TimerSettings.m_InternalTime;
    }
    m_Dirty = true;
  } else if (!m_Dirty) {
    return;
  }
  // The size per unit must be renewed before Resize uses it, since the range may have changed, and
  // Clamp must come before the end checks below compare the value.
  TakeOffset();
  RecalcDivide();
  Clamp();
  Resize();
  if (!m_SentMaxMessages && m_Value >= m_MinMaxValues.y) {
    // Set before the list goes out, so a receiver that calls Reset or ResetTimer leaves it
    // cleared. Falling below the maximum does not clear it.
    m_SentMaxMessages = true;
    Util::ProcessMessages(m_OnMaxValueReached, this);
  }
  if (m_Value <= m_MinMaxValues.x && !m_SentMinMessages) {
    Resize();
    m_SentMinMessages = true;
    Util::ProcessMessages(m_OnMinValueReached, this);
  }
  m_Dirty = false;
}

void CProgressBar::dumpVisible(host::DumpFields& out) const {
  out.push_back({"value", static_cast<double>(m_Value)});
  out.push_back({"barSize", static_cast<double>(m_Direction == _DIRECTION::Vertical ? m_NewSize.y : m_NewSize.x)});
}

// ---- CDiscTimer ------------------------------------------------------------

void CDiscTimer::CTimerSettings::describe(host::RecordBuilder<CTimerSettings>& r) {
  // CProgressBar registers its own CTimerSettings under that name, so this record goes by a
  // different one.
  r.name("CDiscTimerSettings")
      .field("m_Enabled", &CTimerSettings::m_Enabled)
      .field("m_Paused", &CTimerSettings::m_Paused)
      .field("m_Loop", &CTimerSettings::m_Loop)
      .field("m_EnableOnShow", &CTimerSettings::m_EnableOnShow)
      .field("m_DisableOnHide", &CTimerSettings::m_DisableOnHide)
      .field("m_Time", &CTimerSettings::m_Time)
      .field("m_InternalTime", &CTimerSettings::m_InternalTime);
}

void CDiscTimer::describe(host::TypeBuilder<CDiscTimer>& t) {
  using D = CDiscTimer;
  t.field("m_InitialValue", &D::m_InitialValue)
      .field("m_AutoUpdate", &D::m_AutoUpdate)
      .field("m_ShowAsPercentage", &D::m_ShowAsPercentage)
      .field("m_ObjectToRotate", &D::m_ObjectToRotate)
      .field("m_Overlay", &D::m_Overlay)
      .field("m_LeftBar", &D::m_LeftBar)
      .field("m_LeftOverlay", &D::m_LeftOverlay)
      .field("m_RightBar", &D::m_RightBar)
      .field("m_RightOverlay", &D::m_RightOverlay)
      .field("m_ValueLabel", &D::m_ValueLabel)
      .field("m_TimerSettings", &D::m_TimerSettings)
      .field("m_OnEnableMessages", &D::m_OnEnableMessages)
      .field("m_OnFinishMessages", &D::m_OnFinishMessages)
      .op("Reset", &D::Reset)
      .op("SetTime", static_cast<void (D::*)(std::string)>(&D::SetTime))
      .op("StartTimer", &D::StartTimer)
      .op("Restart", &D::Restart)
      .op("HideOverlayBars", &D::HideOverlayBars)
      .op("Paused", &D::Paused);
}

namespace {
// An unset sprite is passed over, so each bar and overlay is optional.
void ShowSprite(const host::Ref<CSprite>& _sprite, bool _on) {
  if (CSprite* s = _sprite.get()) s->object().setActive(_on);
}
void TurnSprite(const host::Ref<CSprite>& _sprite, float _degrees) {
  if (CSprite* s = _sprite.get()) s->object().setLocalEulerAngles({0.0f, 0.0f, _degrees});
}
// "name:a:b" fields after the name, as numbers.
float FieldAt(const std::vector<std::string>& _fields, size_t _i, const std::string& _part) {
  // For "values:5:20" the fields are "values", "5" and "20"; "values:5" has no index 2 and throws.
  if (_i >= _fields.size()) throw host::ParseError("\"" + _part + "\" lacks its number");
  return host::toFloat(_fields[_i]);
}
}  // namespace

// The inner max keeps the range valid when m_Time is negative; the time left is then 0.
void CDiscTimer::ClampRemaining() {
  m_TimerSettings.m_InternalTime =
      std::clamp(m_TimerSettings.m_InternalTime, 0.0f, std::max(0.0f, m_TimerSettings.m_Time));
}

// Refills the time left, applies the comma-separated parts from left to right and rearms the
// finish list. It can disable the timer but never enables it.
void CDiscTimer::Reset(std::string _arguments) {
  CTimerSettings& s = m_TimerSettings;
  // Every number is read before anything changes, so a bad text changes nothing.
  CTimerSettings next = s;
  bool force = false;
  bool overlays = false;
  next.m_InternalTime = next.m_Time;
  for (const std::string& raw : host::split(host::toLower(_arguments), ',')) {
    const std::string part(host::trim(raw));
    if (part.empty()) continue;
    const std::vector<std::string> f = host::split(part, ':');
    if (part == "disabled") {
      next.m_Enabled = false;
    } else if (part.find("values") != std::string::npos) {
      next.m_InternalTime = FieldAt(f, 1, part);
      next.m_Time = FieldAt(f, 2, part);
      next.m_InternalTime = std::clamp(next.m_InternalTime, 0.0f, std::max(0.0f, next.m_Time));
      force = true;
    } else if (part.find("maxtime") != std::string::npos) {
      next.m_Time = FieldAt(f, 1, part);
      force = true;
    } else if (part.find("initialvalue") != std::string::npos) {
      // Limited by the time known so far, so the order of parts matters. With an old time of 10,
      // "maxtime:20,initialvalue:15" gives 15 of 20, while the reverse order gives 10 of 20.
      next.m_InternalTime = std::clamp(FieldAt(f, 1, part), 0.0f, std::max(0.0f, next.m_Time));
      force = true;
    } else if (part == "showoverlays") {
      overlays = true;
    }
  }
  s = next;
  // Lets the next fixed step draw the new numbers even when the timer is disabled or paused. An
  // empty text does not ask for this.
  if (force) m_ForceUpdate = true;
  // Degrees for each second left: 20 seconds give 18. A time of zero or less gives 0, so the disc
  // is drawn empty.
  m_RotateDiv = s.m_Time > 0.0f ? 360.0f / s.m_Time : 0.0f;
  m_SentFinish = false;
  ShowSprite(m_LeftBar, true);
  ShowSprite(m_RightBar, true);
  ShowSprite(m_LeftOverlay, overlays);
  ShowSprite(m_RightOverlay, overlays);
}

void CDiscTimer::SetTime(std::string _arguments) {
  m_TimerSettings.m_Time = host::toFloat(_arguments);
  Reset("");
}

// Passing false turns the timer off, but true only leaves m_Enabled as it was; StartTimer turns it
// on.
void CDiscTimer::SetTime(float _time, bool _enabled) {
  m_TimerSettings.m_Time = _time;
  Reset(_enabled ? "" : "disabled");
}

// Moves the disc without Reset, so a finish already sent is not rearmed and the overlays stay as
// they are. Without _updateNow a stopped disc keeps its old picture.
void CDiscTimer::SetTimeAndValue(float _current, float _total, bool _updateNow) {
  m_TimerSettings.m_Time = _total;
  m_TimerSettings.m_InternalTime = _current;
  ClampRemaining();
  m_RotateDiv = _total > 0.0f ? 360.0f / _total : 0.0f;
  if (_updateNow) m_ForceUpdate = true;
}

void CDiscTimer::SetValues(float _value, float _total, float _initial) {
  m_TimerSettings.m_InternalTime = _value;
  m_TimerSettings.m_Time = _total;
  // An _initial of -1 means keep the present m_InitialValue; the small tolerance allows for float
  // error.
  if (std::fabs(_initial + 1.0f) > 0.0001f) m_InitialValue = _initial;
  ClampRemaining();
  m_RotateDiv = _total > 0.0f ? 360.0f / _total : 0.0f;
  m_ForceUpdate = true;
}

// Goes on from the time that is left. After a finish, Reset or Restart has to come first, or there
// is nothing to count and no second finish message.
void CDiscTimer::StartTimer() {
  m_TimerSettings.m_Enabled = true;
  m_TimerSettings.m_Paused = false;
}

// Goes back to m_InitialValue, dropping a time set since through SetTime. Reset runs first for its
// flags and sprites, and its numbers are then replaced. m_Enabled is left alone, so a stopped
// timer also needs StartTimer.
void CDiscTimer::Restart() {
  Reset("");
  m_TimerSettings.m_Time = m_InitialValue;
  m_TimerSettings.m_InternalTime = m_InitialValue;
  m_RotateDiv = m_InitialValue > 0.0f ? 360.0f / m_InitialValue : 0.0f;
  // The pose of a full disc, set directly because a stopped timer may not be drawn. The fixed step
  // gets the same at 360 degrees: left 180, right 180 - 360 = -180.
  TurnSprite(m_LeftBar, 180.0f);
  TurnSprite(m_RightBar, 180.0f);
  ShowSprite(m_LeftBar, true);
  ShowSprite(m_RightBar, true);
}

void CDiscTimer::HideOverlayBars() {
  ShowSprite(m_LeftOverlay, false);
  ShowSprite(m_RightOverlay, false);
}

void CDiscTimer::Paused(std::string _arguments) { m_TimerSettings.m_Paused = Util::ParseBool(_arguments); }

void CDiscTimer::onEnable() {
  Reset("");
  SetTime(m_InitialValue, true);
  // Must follow SetTime, whose true does not start anything; m_EnableOnShow alone decides. The
  // messages go last, so a receiver can still call StartTimer or change the time.
  m_TimerSettings.m_Enabled = m_TimerSettings.m_EnableOnShow;
  Util::ProcessMessages(m_OnEnableMessages, this);
}

void CDiscTimer::onDisable() {
  if (m_TimerSettings.m_DisableOnHide) m_TimerSettings.m_Enabled = false;
}

void CDiscTimer::onFixedStep() {
  CTimerSettings& s = m_TimerSettings;
  if (!((s.m_Enabled && !s.m_Paused) || m_ForceUpdate)) return;
  TurnSprite(m_LeftBar, 0.0f);
  TurnSprite(m_RightBar, 0.0f);
  // With m_AutoUpdate off the owner supplies the time, for example through SetTimeAndValue, and
  // this step still draws it and reports the finish.
  if (m_AutoUpdate && !GamePaused()) {
    s.m_InternalTime -= world().time().fixedStep;
    ClampRemaining();
  }
  if (s.m_InternalTime <= 0.0f) {
    if (s.m_Loop) {
      // A looping timer refills and is drawn full in this same step; it sends no finish messages.
      Reset("");
    } else if (!m_SentFinish) {
      m_SentFinish = true;
      // Stopped before the list goes out, so a receiver that calls Restart and StartTimer is not
      // switched off again afterwards. The drawing below reads the time as the receivers left it.
      s.m_Enabled = false;
      Util::ProcessMessages(m_OnFinishMessages, this);
    }
  }
  const float a = s.m_InternalTime * m_RotateDiv;
  const float p = s.m_Time > 0.0f ? s.m_InternalTime / s.m_Time * 100.0f : 0.0f;
  // Nothing left: both bars are hidden, since a bar turned by 0 degrees would still be seen.
  if (a <= 0.0f) {
    ShowSprite(m_LeftBar, false);
    ShowSprite(m_RightBar, false);
  } else if (p <= 50.0f) {
    // Up to half, only the left bar shows. With 5 of 20 seconds left, a is 90 and the left bar
    // turns to -90 beside the left overlay.
    ShowSprite(m_LeftOverlay, true);
    ShowSprite(m_RightOverlay, false);
    TurnSprite(m_LeftBar, -a);
    ShowSprite(m_LeftBar, true);
    TurnSprite(m_RightBar, 180.0f);
    ShowSprite(m_RightBar, false);
  } else {
    ShowSprite(m_LeftOverlay, false);
    ShowSprite(m_RightOverlay, false);
    // Above half, the left bar stays at 180 and the right one moves: 15 of 20 seconds give a = 270
    // and a right bar at -90. At exactly half the other branch turns the left bar to -180, the
    // same pose, so the change does not jump.
    TurnSprite(m_LeftBar, 180.0f);
    ShowSprite(m_LeftBar, true);
    TurnSprite(m_RightBar, 180.0f - a);
    ShowSprite(m_RightBar, true);
  }
  if (host::SceneObject* turn = m_ObjectToRotate.get()) turn->setEulerAngles({0.0f, 0.0f, 360.0f - a});
  if (m_ShowAsPercentage)
    if (CBaseBitmapFont* label = m_ValueLabel.get()) label->SetText(WholeNumber(p) + "%");
  // A redraw asked for by a finish receiver is used up here too, as the drawing above already had
  // its numbers.
  m_ForceUpdate = false;
}

void CDiscTimer::dumpVisible(host::DumpFields& out) const {
  out.push_back({"remaining", static_cast<double>(m_TimerSettings.m_InternalTime)});
}

// ---- CRotationTimer --------------------------------------------------------

void CRotationTimer::describe(host::TypeBuilder<CRotationTimer>& t) {
  using R = CRotationTimer;
  t.field("m_AnimateToValue", &R::m_AnimateToValue)
      .field("m_AnimateSpeed", &R::m_AnimateSpeed)
      .field("m_CurrentValue", &R::m_CurrentValue)
      .field("m_minMaxAngles", &R::m_minMaxAngles)
      .field("m_MinMaxValues", &R::m_MinMaxValues)
      .field("m_ObjectToRotate", &R::m_ObjectToRotate)
      .op("SetValue", &R::SetValueText)
      .op("Recalc", &R::Recalc)
      .op("Zero", &R::Zero);
}

float CRotationTimer::AngleFor(float _value) const {
  if (m_MinMaxValues.y == 0.0f) return m_minMaxAngles.x;
  return m_minMaxAngles.x - m_AngleDiv / m_MinMaxValues.y * _value;
}

void CRotationTimer::Recalc() {
  m_AngleDiv = std::fabs(m_minMaxAngles.y - m_minMaxAngles.x);
  m_ValueDiv = std::fabs(m_MinMaxValues.y - m_MinMaxValues.x);
  if (host::SceneObject* o = m_ObjectToRotate.get()) o->setLocalEulerAngles({0.0f, 0.0f, AngleFor(m_CurrentValue)});
}

// Draws the value the animation has reached, where Recalc draws the target itself.
void CRotationTimer::UpdateUI() {
  m_AngleDiv = std::fabs(m_minMaxAngles.y - m_minMaxAngles.x);
  if (host::SceneObject* o = m_ObjectToRotate.get()) o->setLocalEulerAngles({0.0f, 0.0f, AngleFor(m_AnimateValue)});
}

void CRotationTimer::SetValue(float _value, bool _resetAll) {
  // _resetAll makes the start equal to the target, so the object jumps there; otherwise it moves
  // from the previous target.
  const float start = _resetAll ? _value : m_CurrentValue;
  m_CurrentValue = _value;
  if (!m_AnimateToValue) {
    m_AnimateValue = _value;
    Recalc();
    return;
  }
  m_AnimateValue = start;
  // A thousandth of the distance. With the factors in onFixedStep the trip takes 100 /
  // m_AnimateSpeed seconds whatever its length: at speed 100, going from 0 to 50 takes one second.
  m_AnimateValueDiv = (_value - start) * 0.001f;
  UpdateUI();
}

void CRotationTimer::SetValueText(std::string _arguments) {
  const std::vector<std::string> f = host::split(_arguments, ',');
  const float value = host::toFloat(f[0]);
  const bool reset = f.size() > 1 && Util::ParseBool(std::string(host::trim(f[1])));
  SetValue(value, reset);
}

// Neither setter redraws; the new limits show at the next Recalc or UpdateUI.
void CRotationTimer::SetMinMaxValue(float _min, float _max) { m_MinMaxValues = {_min, _max}; }
void CRotationTimer::SetMinMaxAngles(float _min, float _max) { m_minMaxAngles = {_min, _max}; }

void CRotationTimer::onFixedStep() {
  if (!m_AnimateToValue || std::fabs(m_AnimateValue - m_CurrentValue) < 0.001f) return;
  const float before = m_AnimateValue;
  m_AnimateValue += m_AnimateValueDiv * world().time().fixedStep * m_AnimateSpeed * 10.0f;
  // A step can jump over the target: from 49.9 to 50.4 with a target of 50 the side changes, and
  // the value is set to 50 instead of running on. A zero step could never arrive, so it goes
  // straight to the target as well.
  const bool passed = (before < m_CurrentValue) != (m_AnimateValue < m_CurrentValue);
  if (std::fabs(m_AnimateValue - m_CurrentValue) < 0.001f || passed || m_AnimateValueDiv == 0.0f)
    m_AnimateValue = m_CurrentValue;
  UpdateUI();
}
