#pragma once
// CSlider: a horizontal value slider. A bar sprite, a disc sprite that marks
// the value along the bar, an optional bitmap-font label that shows it, and
// a range. Touching the bar sets the value (dragging along it follows the
// finger); the value can be kept in the preference store, and a change sends
// a message list. A slider that stores its value also sets Game's
// double-click time from it: 1.25 - value x 0.011 seconds, never below 0.
//
// For five fixed steps after it is created or enabled (and once the bar has
// its quad mesh) the slider loads its stored value and draws itself, so
// stored values and late-built sprites are picked up.
//
// Values are written and read in the "C" form ("12.5", never "12,5"): a
// stored value reads back the same on every device.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "graphics/GraphicsEnums.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CSlider : public host::Component {
  HOST_COMPONENT(CSlider, host::Component)

 public:
  static void describe(host::TypeBuilder<CSlider>& t);

  _DIRECTION m_Axis = _DIRECTION::Horizontal;  // not read: the slider works along its bar's x axis
  std::string m_SavedSettingVar;               // preference key of the value; empty: not stored
  bool m_WholeNumbers = true;                  // every set value is truncated toward zero
  bool m_Snap = true;                          // the disc sits at the value's place; clear: at the bar's left end
  bool m_Visible = true;                       // shown state applied when enabled
  bool m_SliderEnabled = true;                 // accepts touches
  float m_ActualValue = 0.0f;
  host::Vec2 m_SliderPadding{0.0f};         // margin around the bar in which a touch still counts
  host::Vec2 m_MinMaxValues{0.0f, 100.0f};  // minimum, maximum
  host::Ref<CSprite> m_SliderBar;
  host::Ref<CSprite> m_SliderDisc;
  host::Ref<CBaseBitmapFont> m_Label;
  std::vector<host::ObjectRef> m_SliderObjects;  // shown and hidden by Show
  MessageList m_OnSliderRules;                   // not read
  MessageList m_OnValueChangeMessages;           // sent when the shown value changes
  host::Vec3 m_OriginalPosition{0.0f};           // the disc's local position when enabled
  int32_t m_InitialiseCounter = 5;
  float m_PreviousValue = 0.0f;  // the value last reported

  // ---- operations ----
  // The text as a decimal number (a text that is none fails the call and
  // changes nothing); stores it and redraws.
  void SetValue(std::string _arguments);
  // Sets the value only; it is drawn, stored and reported at the next redraw.
  void SetValue(float _value);
  void Show(std::string _arguments);
  void Enable(std::string _arguments);
  void ProcessGenericClicks(bool _doubleClicked);
  // The value at a world point of the bar.
  void OffsetPosition(float _x, float _y);
  void UpdateSliderDisc(float _x, float _y);
  // Stores the value, then sets the double-click time from it.
  void UpdateDoubleClickVar(std::string _arguments);
  void UpdateVarSettings();

  float Value() const { return m_ActualValue; }

  // ---- lifecycle ----
  void onEnable() override;
  void onFixedStep() override;

 private:
  // The bar's world y when enabled: a bar moved since (an anchored layout)
  // takes the disc along.
  float m_BarStartY = 0.0f;
  float m_DrawnBarY = 0.0f;  // the bar's world y when the disc was last placed

  float Clamped(float _value) const;
  // Truncated when whole numbers are asked for, then clamped.
  float Limited(float _value) const;
  // Named-message forms: the arguments are not read, so they run whatever a
  // list sends, the sender's object included.
  void Redraw() { UpdateSliderDisc(0.0f, 0.0f); }
  void UpdateDoubleClickVarAnyArgument() { UpdateDoubleClickVar({}); }
};
