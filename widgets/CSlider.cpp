#include "widgets/CSlider.h"

#include <algorithm>
#include <cmath>

#include "core/CGame_Controller.h"
#include "core/Game.h"
#include "core/Util.h"
#include "data/StoredValues.h"
#include "host/prefs.h"
#include "host/text.h"
#include "widgets/WidgetSupport.h"

namespace {
constexpr int32_t kInitialiseSteps = 5;

bool IsFalse(const std::string& _lower) { return _lower == "0" || _lower == "false"; }
}  // namespace

void CSlider::describe(host::TypeBuilder<CSlider>& t) {
  using S = CSlider;
  t.field("m_Axis", &S::m_Axis)
      .field("m_SavedSettingVar", &S::m_SavedSettingVar)
      .field("m_WholeNumbers", &S::m_WholeNumbers)
      .field("m_Snap", &S::m_Snap)
      .field("m_Visible", &S::m_Visible)
      .field("m_SliderEnabled", &S::m_SliderEnabled)
      .field("m_ActualValue", &S::m_ActualValue)
      .field("m_SliderPadding", &S::m_SliderPadding)
      .field("m_MinMaxValues", &S::m_MinMaxValues)
      .field("m_SliderBar", &S::m_SliderBar)
      .field("m_SliderDisc", &S::m_SliderDisc)
      .field("m_Label", &S::m_Label)
      .field("m_SliderObjects", &S::m_SliderObjects)
      .field("m_OnSliderRules", &S::m_OnSliderRules)
      .field("m_OnValueChangeMessages", &S::m_OnValueChangeMessages)
      .field("m_OriginalPosition", &S::m_OriginalPosition)
      .field("m_InitialiseCounter", &S::m_InitialiseCounter)
      .field("m_PreviousValue", &S::m_PreviousValue)
      .op("SetValue", static_cast<void (S::*)(std::string)>(&S::SetValue))
      .op("Show", &S::Show)
      .op("Enable", &S::Enable)
      .op("ProcessGenericClicks", &S::ProcessGenericClicks)
      .op("UpdateSliderDisc", static_cast<void (S::*)()>(&S::Redraw))
      .op("UpdateDoubleClickVar", &S::UpdateDoubleClickVarAnyArgument)
      .op("UpdateVarSettings", &S::UpdateVarSettings);
}

float CSlider::Clamped(float _value) const {
  // Below the minimum wins, so a range authored the wrong way round still
  // gives a defined value.
  if (_value < m_MinMaxValues.x) return m_MinMaxValues.x;
  if (_value > m_MinMaxValues.y) return m_MinMaxValues.y;
  // Truncating a small negative value gives -0, which would show and store as "-0".
  return _value == 0.0f ? 0.0f : _value;
}

float CSlider::Limited(float _value) const { return Clamped(m_WholeNumbers ? std::trunc(_value) : _value); }

// ---- operations -------------------------------------------------------------------

void CSlider::SetValue(std::string _arguments) {
  // Kept in range too: a stored or passed value from outside the range
  // would put the disc off the bar and the double-click time out of reach.
  m_ActualValue = Limited(host::toFloat(_arguments));
  UpdateDoubleClickVar({});
  Redraw();
}

void CSlider::SetValue(float _value) { m_ActualValue = Limited(_value); }

void CSlider::Show(std::string _arguments) {
  const bool show = !IsFalse(host::toLower(_arguments));
  for (size_t i = 0; i < m_SliderObjects.size(); ++i)
    if (host::SceneObject* o = m_SliderObjects[i].get()) o->setActive(show);
}

void CSlider::Enable(std::string _arguments) {
  const std::string lower = host::toLower(_arguments);
  if (IsFalse(lower)) m_SliderEnabled = false;
  else if (lower == "1" || lower == "true") m_SliderEnabled = true;
}

void CSlider::ProcessGenericClicks(bool /*_doubleClicked*/) {
  if (!m_SliderEnabled) return;
  CGame_Controller* controller = CGame_Controller::Instance();
  CSprite* bar = m_SliderBar.get();
  // Game also calls on the release, when the controller has already cleared
  // its positions to zero; a zero point on a bar across the origin would set
  // the value there. The last frame the finger was down has set it already.
  if (!controller || !bar || !controller->Touch()) return;
  const host::Vec3 point = controller->m_ConvertedPos[0];
  if (bar->m_InternalQuadData.IsClickWithinArea(point, m_SliderPadding)) OffsetPosition(point.x, point.y);
}

void CSlider::OffsetPosition(float _x, float /*_y*/) {
  CSprite* bar = m_SliderBar.get();
  if (!bar) return;
  const float w = bar->m_InternalQuadData.m_RenderedSize.x;
  if (!(w > 0.0f)) {
    widgets::LogProblem(*this, "the bar has no width; the touch is ignored");
    return;
  }
  const float min = m_MinMaxValues.x;
  const float max = m_MinMaxValues.y;
  const float bx = bar->object().position().x;
  // The span is max + 1 - min, so the bar's last stretch reads as the maximum.
  m_ActualValue = Limited(min + (_x + 0.5f * w - bx) / w * (max + 1.0f - min));
  Redraw();
  UpdateDoubleClickVar({});
}

void CSlider::UpdateSliderDisc(float /*_x*/, float /*_y*/) {
  if (CSprite* disc = m_SliderDisc.get()) {
    const CSprite* bar = m_SliderBar.get();
    const float w = bar ? bar->m_InternalQuadData.m_RenderedSize.x : 0.0f;
    const float span = m_MinMaxValues.y - m_MinMaxValues.x;
    // An empty range has one place, the left end.
    const float f = m_Snap && span != 0.0f ? (m_ActualValue - m_MinMaxValues.x) / span : 0.0f;
    m_DrawnBarY = bar ? bar->object().position().y : 0.0f;
    const float moved = bar ? m_DrawnBarY - m_BarStartY : 0.0f;
    disc->m_Offset = {w * (f - 0.5f), m_OriginalPosition.y + moved, 0.0f};
    disc->UpdateObjectFromInspector(false);
  }
  if (CBaseBitmapFont* label = m_Label.get()) label->SetText(host::formatShortest(m_ActualValue));
  if (m_ActualValue != m_PreviousValue) {
    m_PreviousValue = m_ActualValue;
    Util::ProcessMessages(m_OnValueChangeMessages, this);
  }
}

void CSlider::UpdateDoubleClickVar(std::string /*_arguments*/) {
  if (!m_SavedSettingVar.empty()) widgets::StoreText(m_SavedSettingVar, host::formatShortest(m_ActualValue));
  UpdateVarSettings();
}

void CSlider::UpdateVarSettings() {
  if (m_SavedSettingVar.empty()) return;
  Game* game = Game::Instance();
  const std::optional<std::string> stored = StoredValues::ReadText(host::Preferences::shared(), m_SavedSettingVar);
  if (!game || !stored) return;
  const float x = host::toFloat(*stored);
  // A value past 113 would give a negative time, which would end every
  // click state at once.
  game->m_ClickSettings.m_DoubleClickTimer = std::max(0.0f, 1.25f - x * 0.011f);
}

// ---- lifecycle -----------------------------------------------------------------------

void CSlider::onEnable() {
  if (const CSprite* disc = m_SliderDisc.get()) m_OriginalPosition = disc->object().localPosition();
  if (const CSprite* bar = m_SliderBar.get()) m_BarStartY = bar->object().position().y;
  m_InitialiseCounter = kInitialiseSteps;
  Show(m_Visible ? "true" : "false");
  Enable(m_SliderEnabled ? "true" : "false");
}

void CSlider::onFixedStep() {
  const CSprite* bar = m_SliderBar.get();
  // A bar that moved (the screen was laid out again) takes its disc along.
  if (m_InitialiseCounter <= 0) {
    if (bar && bar->object().position().y != m_DrawnBarY) Redraw();
    return;
  }
  if (!bar || bar->m_InternalQuadData.QuadCount() == 0) return;
  --m_InitialiseCounter;
  if (!m_SavedSettingVar.empty()) {
    host::Preferences& prefs = host::Preferences::shared();
    if (const std::optional<std::string> stored = StoredValues::ReadText(prefs, m_SavedSettingVar)) {
      if (const std::optional<float> value = host::parseFloat(*stored)) {
        m_ActualValue = *value;
      } else {
        // The store below writes the current value over the bad text.
        widgets::LogProblem(*this, "stored value \"" + *stored + "\" under \"" + m_SavedSettingVar +
                                       "\" is not a number; keeping " + host::formatShortest(m_ActualValue));
      }
    } else {
      widgets::StoreText(m_SavedSettingVar, host::formatShortest(m_ActualValue));
    }
  }
  m_ActualValue = Clamped(m_ActualValue);
  UpdateDoubleClickVar({});
  Redraw();
}
