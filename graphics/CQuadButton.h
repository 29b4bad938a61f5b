#pragma once
// CQuadButton: what a touch on a sprite does. Every sprite carries one; the
// sprite hit-tests the touch and calls Click, and the button applies its
// timers and rules, sends its message lists and plays its click sound
// through the audio library. The double-click and drag state it reads and
// writes is shared by every button and lives in Game's click settings.

#include <cstdint>
#include <string>

#include "core/ComponentMessenger.h"
#include "host/ref.h"
#include "host/registry.h"

class CSprite;

class CQuadButton {
 public:
  // Values are stored in scenes: never renumber.
  enum class _ButtonType : int32_t {
    None = 0,
    Single = 1,
    RemoteClickOnly = 2,
    UIBlocker = 3,
    DoubleClick = 4,
    Swipe = 5,
    Continuous = 6,
  };

  struct CAudioSettings {
    std::string m_Audio;  // audio-library item; empty keeps the button silent
    float m_Volume = 0.3f;
  };

  _ButtonType m_ButtonType = _ButtonType::None;
  CAudioSettings m_AudioSettings;
  bool m_RulesExpanded = false;
  int32_t m_RuleCount = 0;
  // Seconds during which a further click is refused after a click.
  float m_MaxClickTime = 0.25f;
  MessageList m_Rules;
  MessageList m_OnClick;
  MessageList m_OnRelease;
  // The owning sprite: the sender of the messages, set when it is generated.
  host::Ref<CSprite> m_Quad;
  // Presses are refused while above 0; the sprite arms it when enabled.
  float m_DisableClickTimer = 0.0f;
  // Debounce; the sprite counts it down at each fixed step.
  float m_InternalClickTime = 0.0f;
  bool m_ClickEnabled = true;

  // Handles one click; true when it was accepted. The argument is not read.
  bool Click(bool _doubleClicked);
  // Sends m_OnClick with no sender, for every type that clicks.
  void ForceClickMessages();
  // Lowers the debounce timer by `_seconds`, to no less than 0.
  void CountDownClickTime(float _seconds);

  float InternalClickTime() const { return m_InternalClickTime; }
  void InternalClickTime(float _value) { m_InternalClickTime = _value; }

  // The audio library's Play request for the click sound ("click,0,1,0.3"),
  // empty when the button is silent.
  std::string ClickSoundCommand() const;
  // Plays the click sound when there is an item and an audio library.
  void PlayClickSound() const;

 private:
  bool PassesRules();
  void RecordDragStart() const;
};

template <>
struct host::EnumNames<CQuadButton::_ButtonType> {
  using E = CQuadButton::_ButtonType;
  static constexpr std::array<std::pair<std::string_view, E>, 7> members{{{"None", E::None},
                                                                          {"Single", E::Single},
                                                                          {"RemoteClickOnly", E::RemoteClickOnly},
                                                                          {"UIBlocker", E::UIBlocker},
                                                                          {"DoubleClick", E::DoubleClick},
                                                                          {"Swipe", E::Swipe},
                                                                          {"Continuous", E::Continuous}}};
};
