#pragma once
// CToggle: a sliding on/off switch. Its knob moves between an on point and
// an off point; the point of the current side is shown. The state is kept in
// the preference store under m_SavedSettingVar as "1" or "0".
//
// States: Off -(Toggle)-> AnimatingOn -(knob arrives)-> On, and the mirror.
// A Toggle during a slide, or in Idle, does nothing. Each side's list goes
// out twice: when the slide begins and when it ends (Set). For its first ten
// fixed steps the toggle re-applies its state (Set) at every step, so late
// listeners hear it.
//
// The toggle needs both points; without them it still changes state, stores
// and sends, and only the knob and the points are left alone.

#include <cstdint>
#include <string>

#include "core/ComponentMessenger.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CToggle : public host::Component {
  HOST_COMPONENT(CToggle, host::Component)

 public:
  static void describe(host::TypeBuilder<CToggle>& t);

  // Values are stored in scenes: never renumber.
  enum class _State : int32_t { Idle = 0, On = 1, Off = 2, AnimatingOn = 3, AnimatingOff = 4 };

  _State m_State = _State::Idle;
  float m_Speed = 1.0f;  // knob travel per second, as a fraction of the whole way; 0 or less: at once
  host::ObjectRef m_OnPoint;
  host::ObjectRef m_OffPoint;
  host::ObjectRef m_Toggle;  // the knob
  // Preference key of the state. Empty keeps the state in memory only: an
  // empty key shared by every unkeyed toggle would make them switch each other.
  std::string m_SavedSettingVar;
  MessageList m_OnToggleOnMesages;
  MessageList m_OnToggleOffMesages;
  host::Vec3 m_OnOffDirection{0.0f};  // off point - on point (world), taken when enabled
  float m_InternalTimer = 0.0f;       // knob travel: 0 at the on point, 1 at the off point
  int32_t m_SetCounter = 10;          // fixed steps that still re-apply the state

  // ---- operations ----
  void Toggle(std::string _arguments);
  // Applies the state: sends its list, places the knob, stores, shows its point.
  void Set(std::string _arguments);

  // ---- lifecycle ----
  void onEnable() override;
  void onFixedStep() override;

 private:
  // Named-message forms: the argument is not read, so they run whatever a
  // list sends, the sender's object included.
  void ToggleAnyArgument() { Toggle({}); }
  void SetAnyArgument() { Set({}); }
  void Store(const char* _value) const;
  bool HavePoints();
  bool m_ReportedMissingPoints = false;
};

template <>
struct host::EnumNames<CToggle::_State> {
  using E = CToggle::_State;
  static constexpr std::array<std::pair<std::string_view, E>, 5> members{{{"Idle", E::Idle},
                                                                          {"On", E::On},
                                                                          {"Off", E::Off},
                                                                          {"AnimatingOn", E::AnimatingOn},
                                                                          {"AnimatingOff", E::AnimatingOff}}};
};
