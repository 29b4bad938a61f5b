#pragma once
// Value displays: CProgressBar sizes a bar sprite in proportion to a value in
// a range (optionally cutting its texture instead of stretching it, and
// optionally counting a timer down); CDiscTimer shows a countdown as a disc
// of two half-disc sprites that turn; CRotationTimer turns a value into the
// angle of a needle between two angles, optionally easing to a new value.
//
// Text arguments are decimal numbers read the same in every locale; a text
// that is no number fails the named call with a log line and changes nothing.

#include <cstdint>
#include <string>

#include "core/ComponentMessenger.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "graphics/GraphicsEnums.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CProgressBar : public host::Component {
  HOST_COMPONENT(CProgressBar, host::Component)

 public:
  static void describe(host::TypeBuilder<CProgressBar>& t);

  struct CTimerSettings {
    bool m_Enabled = false;
    float m_Time = 60.0f;
    float m_InternalTime = 0.0f;
    float InternalTime() const { return m_InternalTime; }
    static void describe(host::RecordBuilder<CTimerSettings>& r);
  };

  _DIRECTION m_Direction = _DIRECTION::Horizontal;
  host::Ref<CSprite> m_Bar;
  host::Ref<CBaseBitmapFont> m_Label;
  float m_Value = 0.0f;
  bool m_UpdateTimerGraphic = true;
  bool m_Paused = false;
  bool m_AutoDeductTime = false;  // not read
  bool m_UVCutting = false;
  host::Vec2 m_MinMaxValues{0.0f, 100.0f};
  host::Vec2 m_MaxSize{0.0f};
  CTimerSettings m_TimerSettings;
  MessageList m_OnMinValueReached;
  MessageList m_OnMaxValueReached;
  float m_BarDivide = 0.0f;
  host::Vec4 m_OriginalUV{0.0f};
  host::Vec4 m_CalculatedUV{0.0f};
  host::Vec3 m_OriginalOffset{0.0f};
  host::Vec2 m_NewSize{0.0f};
  bool m_SentMinMessages = false;
  bool m_SentMaxMessages = false;
  bool m_Dirty = true;
  bool m_Initialised = false;
  float m_PreviousSize = 0.0f;

  host::Vec2 NewSize() const { return m_NewSize; }
  host::Vec2 MaxSize() const { return m_MaxSize; }

  void Set(std::string _arguments);
  void SetValue(float _value);
  void Add(std::string _arguments);
  void Deduct(std::string _arguments);
  void Deduct(float _value);
  void SetLabel(std::string _arguments);
  void SetValueAndMinMaxValues(std::string _arguments);
  void SetValueAndMinMaxValues(float _value, float _min, float _max);
  void ResetValue(std::string _arguments);
  void Reset();
  void ResetTimer();
  void Paused(std::string _arguments);
  void Enabled(std::string _arguments);

  void onStart() override;
  void onEnable() override;
  void onFixedStep() override;
  void dumpVisible(host::DumpFields& out) const override;

 private:
  void TakeOriginalUV();
  void TakeOffset();
  void RecalcDivide();
  void Clamp();
  void Resize();
  void ShowLabel(const std::string& _text);
};

class CDiscTimer : public host::Component {
  HOST_COMPONENT(CDiscTimer, host::Component)

 public:
  static void describe(host::TypeBuilder<CDiscTimer>& t);

  struct CTimerSettings {
    bool m_Enabled = true;
    bool m_Paused = false;
    bool m_Loop = false;
    bool m_EnableOnShow = false;
    bool m_DisableOnHide = false;
    float m_Time = 60.0f;
    float m_InternalTime = 0.0f;
    static void describe(host::RecordBuilder<CTimerSettings>& r);
  };

  float m_InitialValue = 0.01f;
  bool m_AutoUpdate = true;
  bool m_ShowAsPercentage = false;
  host::ObjectRef m_ObjectToRotate;
  host::Ref<CSprite> m_Overlay;  // not read
  host::Ref<CSprite> m_LeftBar;
  host::Ref<CSprite> m_LeftOverlay;
  host::Ref<CSprite> m_RightBar;
  host::Ref<CSprite> m_RightOverlay;
  host::Ref<CBaseBitmapFont> m_ValueLabel;
  CTimerSettings m_TimerSettings;
  MessageList m_OnEnableMessages;
  MessageList m_OnFinishMessages;
  bool m_ForceUpdate = false;
  float m_RotateDiv = 6.0f;

  void Reset(std::string _arguments);
  void SetTime(std::string _arguments);
  void SetTime(float _time, bool _enabled);
  void SetTimeAndValue(float _current, float _total, bool _updateNow);
  void SetValues(float _value, float _total, float _initial);
  void StartTimer();
  void Restart();
  void HideOverlayBars();
  void Paused(std::string _arguments);
  float GetCurrentValue() const { return m_TimerSettings.m_InternalTime; }

  void onEnable() override;
  void onDisable() override;
  void onFixedStep() override;
  void dumpVisible(host::DumpFields& out) const override;

 private:
  void ClampRemaining();
  bool m_SentFinish = false;
};

class CRotationTimer : public host::Component {
  HOST_COMPONENT(CRotationTimer, host::Component)

 public:
  static void describe(host::TypeBuilder<CRotationTimer>& t);

  bool m_AnimateToValue = false;
  float m_AnimateSpeed = 1.0f;
  float m_CurrentValue = 0.0f;
  host::Vec2 m_minMaxAngles{0.0f};
  host::Vec2 m_MinMaxValues{0.0f};
  host::ObjectRef m_ObjectToRotate;
  float m_AngleDiv = 0.0f;
  float m_ValueDiv = 0.0f;
  float m_AnimateValue = 0.0f;
  float m_AnimateValueDiv = 0.0f;

  void SetValue(float _value, bool _resetAll);
  // Named-message form: "value" or "value,reset" (reset "1" or "true").
  void SetValueText(std::string _arguments);
  void SetMinMaxValue(float _min, float _max);
  void SetMinMaxAngles(float _min, float _max);
  void Recalc();
  void UpdateUI();
  void Zero() { SetValue(0.0f, true); }

  void onFixedStep() override;

 private:
  float AngleFor(float _value) const;
};
