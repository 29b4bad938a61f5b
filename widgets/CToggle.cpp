/*
 * Switches between on and off by sliding a knob, and sends the matching message list and stores
 * the choice as it does so. Toggle starts a slide and stores the new side at once, onFixedStep
 * moves m_InternalTimer towards that side, and Set applies the resting state on arrival. onEnable
 * takes the state from the store, or writes the current one there if nothing is stored. Set may
 * run many times for one state, so its listeners must accept repeats.
 */
#include "widgets/CToggle.h"

#include "core/Util.h"
#include "data/StoredValues.h"
#include "host/prefs.h"
#include "widgets/WidgetSupport.h"

void CToggle::describe(host::TypeBuilder<CToggle>& t) {
  using T = CToggle;
  t.field("m_State", &T::m_State)
      .field("m_Speed", &T::m_Speed)
      .field("m_OnPoint", &T::m_OnPoint)
      .field("m_OffPoint", &T::m_OffPoint)
      .field("m_Toggle", &T::m_Toggle)
      .field("m_SavedSettingVar", &T::m_SavedSettingVar)
      .field("m_OnToggleOnMesages", &T::m_OnToggleOnMesages)
      .field("m_OnToggleOffMesages", &T::m_OnToggleOffMesages)
      .field("m_OnOffDirection", &T::m_OnOffDirection)
      .field("m_InternalTimer", &T::m_InternalTimer)
      .field("m_SetCounter", &T::m_SetCounter)
      .op("Toggle", &T::ToggleAnyArgument)
      .op("Set", &T::SetAnyArgument);
}

void CToggle::Store(const char* _value) const {
  if (!m_SavedSettingVar.empty()) widgets::StoreText(m_SavedSettingVar, _value);
}

// Reports once per object, because Set can run at every fixed step and would fill the log.
bool CToggle::HavePoints() {
  if (m_OnPoint && m_OffPoint) return true;
  if (!m_ReportedMissingPoints) {
    widgets::LogProblem(*this, "needs both an on point and an off point; the knob stays where it is");
    m_ReportedMissingPoints = true;
  }
  return false;
}

void CToggle::Set(std::string /*_arguments*/) {
  // Idle and sliding states have no side to apply, so repeated calls from the step counter do not
  // disturb a slide.
  if (m_State != _State::On && m_State != _State::Off) return;
  // Read before the list goes out, so the knob, store and points all follow one side even if a
  // listener changes m_State.
  const bool on = m_State == _State::On;
  Util::ProcessMessages(on ? m_OnToggleOnMesages : m_OnToggleOffMesages, this);
  const bool points = HavePoints();
  if (host::SceneObject* knob = m_Toggle.get(); knob && points)
    knob->setPosition((on ? m_OnPoint : m_OffPoint)->position());
  Store(on ? "1" : "0");
  if (points) {
    m_OnPoint->setActive(on);
    m_OffPoint->setActive(!on);
  }
}

void CToggle::Toggle(std::string /*_arguments*/) {
  if (m_State == _State::Off) {
    m_State = _State::AnimatingOn;
    // Starts at the off point and runs down to 0; the other branch mirrors it. The choice is
    // stored here, so closing the app during the slide does not lose it.
    m_InternalTimer = 1.0f;
    Util::ProcessMessages(m_OnToggleOnMesages, this);
    Store("1");
  } else if (m_State == _State::On) {
    m_State = _State::AnimatingOff;
    m_InternalTimer = 0.0f;
    Util::ProcessMessages(m_OnToggleOffMesages, this);
    Store("0");
  }
}

void CToggle::onFixedStep() {
  const float step = world().time().fixedStep;
  // A speed that never moves the knob would hold the toggle mid-slide, where it ignores every Toggle.
  const float travel = m_Speed > 0.0f ? step * m_Speed : 1.0f;
  // Taken before the state can change, so that the step that arrives still places the knob.
  const bool animating = m_State == _State::AnimatingOn || m_State == _State::AnimatingOff;
  if (m_State == _State::AnimatingOff) {
    // At speed 4 and a step of 0.02 s each step adds 0.08, so the slide arrives on the thirteenth.
    m_InternalTimer += travel;
    if (m_InternalTimer < 0.0f) m_InternalTimer = 0.0f;
    if (m_InternalTimer >= 1.0f) {
      m_InternalTimer = 1.0f;
      m_State = _State::Off;
      Set({});
    }
  } else if (m_State == _State::AnimatingOn) {
    m_InternalTimer -= travel;
    if (m_InternalTimer > 1.0f) m_InternalTimer = 1.0f;
    if (m_InternalTimer <= 0.0f) {
      m_InternalTimer = 0.0f;
      m_State = _State::On;
      Set({});
    }
  }
  // With the on point at x 40 and the off point at -40 the direction is -80, so a timer of 0.5
  // puts the knob at 0.
  if (animating)
    if (host::SceneObject* knob = m_Toggle.get(); knob && m_OnPoint)
      knob->setPosition(m_OnPoint->position() + m_OnOffDirection * m_InternalTimer);
  // Also counts down during a slide, when Set does nothing. Enabling again does not refill it.
  if (m_SetCounter > 0) {
    --m_SetCounter;
    Set({});
  }
}

void CToggle::onEnable() {
  const std::optional<std::string> stored =
      m_SavedSettingVar.empty() ? std::nullopt : StoredValues::ReadText(host::Preferences::shared(), m_SavedSettingVar);
  if (stored) {
    // Any stored text other than "0" means on. A slide cut short by disabling ends here too, since
    // Toggle had already stored its target.
    m_State = *stored == "0" ? _State::Off : _State::On;
    Set({});
  } else {
    Store(m_State == _State::On ? "1" : "0");
    // Set leaves the knob alone in Idle, so it is placed here first.
    if (host::SceneObject* knob = m_Toggle.get(); knob && HavePoints())
      knob->setPosition((m_State == _State::Off ? m_OffPoint : m_OnPoint)->position());
    Set({});
  }
  if (m_OnPoint && m_OffPoint) m_OnOffDirection = m_OffPoint->position() - m_OnPoint->position();
}
