#pragma once
// The wheel tool: a wheel of N coloured segments that the user flicks; it
// turns by an amount that grows with the length and quickness of the flick,
// eases to a stop along the rotation animator's curve, and the next spin
// starts where the last one ended.
//
// The wheel is drawn with thin strips, children of m_WheelCenter, built once.
// A strip is a thin double wedge through the centre (one wedge pointing up,
// its mirror pointing down), its sharp edge on the strip's own axis, so a
// strip turned by angle a covers [a, a + w] and [a + 180, a + 180 + w]. The
// layout puts count x d strips at equal steps over 180 degrees; each strip
// is widened to its step (and a hair more, so no seam shows), so the wheel
// is whole and every segment appears twice, opposite itself. Segment i
// covers strip angles [a0 + i * div / 2, a0 + (i + 1) * div / 2) on both
// sides; the winner is the segment whose range holds the pointer (the top of
// the wheel).
//
// Sound choices beyond the bare layout: the count is limited to the
// slider's range (and to at least 1) before any division; colours wrap by
// the length of the colour list (white without one); the strip stock grows
// to what the largest count of the slider needs, so no count leaves part of
// the wheel undrawn; a stored count that does not read falls back to the
// slider's authored value (the shell logs and rewrites it).
//
// A fair spin adds a uniform extra turn of 0 to 360 degrees from the seeded
// generator, so the winner is uniform whatever the flick; m_ExactFlick turns
// that off. A release with (almost) no drag is a tap: it spins with a
// random medium flick, as does the Return key.

#include <cstdint>
#include <string>
#include <vector>

#include "animation/CLegacyArrayFade.h"
#include "animation/CRotateTransformAnimate.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBaseApp.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

class CSpinTheWheel : public CBaseApp {
  HOST_COMPONENT(CSpinTheWheel, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CSpinTheWheel>& t);

  enum class _State : int32_t {
    Idle = 0, Load = 1, Dragging = 2, Released = 3, StartSpin = 4, Spinning = 5, StoppingSpin = 6, Loaded = 7
  };

  static constexpr int32_t kStripStock = 100;     // the least stock; more when the slider allows more
  static constexpr float kStripHair = 0.25f;       // degrees a strip reaches past its step
  static constexpr float kStripImageAngle = 2.72631f;  // the strip image's wedge: atan(20 / 420) in degrees
  static constexpr float kTapLength = 10.0f;       // a release shorter than this is a tap

  // One segment count's layout, as UpdateSegments lays it out.
  struct Layout {
    int32_t count = 1;
    float div = 360.0f;        // degrees per segment
    float leftOver = 0.0f;     // div modulo 5
    int32_t stripsPerSegment = 72;
    float step = 2.5f;
    float firstAngle = -87.5f;
  };
  static Layout ComputeLayout(int32_t _count);
  // The speed and scale of a flick of _time seconds over _length units.
  static float FlickSpeed(float _time);
  // The segment (0 .. count - 1) under the pointer for a wheel at _wheelAngle.
  static int32_t SegmentAtPointer(const Layout& _layout, float _wheelAngle);

  // ---- settings (run-time state marked) ----
  host::ObjectRef m_WheelCenter;
  host::ObjectRef m_SegmentPrefab;
  host::Ref<CSlider> m_Slider;
  host::Ref<CSwiper> m_Swiper;
  host::Ref<CLegacyArrayFade> m_FadeComp;
  host::Ref<CRotateTransformAnimate> m_WheelRotationComp;
  host::Ref<CBaseBitmapFont> m_ResultLabel;    // "Segment 7" when the wheel stops; empty while it turns
  host::ObjectRef m_Highlight;                 // shown when the wheel rests on a winner
  host::Color m_NumberColour{1.0f, 1.0f, 1.0f, 1.0f};
  host::Color m_WinnerColour{1.0f, 0.85f, 0.2f, 1.0f};  // the winner's numbers, drawn larger
  host::ObjectRef m_NumberPrefab;              // template of one segment number; carries a CBaseBitmapFont
  std::vector<host::Ref<CBaseBitmapFont>> m_SegmentNumbers;  // run-time: labels near the rim, two per segment
  std::string m_ResultFormat = "Segment {0}";  // a localisation key ("@wheel_segment") or text
  bool m_ExactFlick = false;                   // true: no fair extra turn
  float m_LabelRadius = 380.0f;
  MessageList m_OnWinnerMessages;              // sent with the winner's number when the wheel stops
  MessageList m_OnTickMessages;                // sent as a segment edge passes the pointer
  _State m_WheelState = _State::Idle;          // run-time
  int32_t m_SegmentCount = 4;                  // run-time
  float m_AngleDivision = 90.0f;               // run-time
  int32_t m_AngleStripCount = 18;              // run-time
  float m_LeftOverAngle = 0.0f;                // run-time
  std::vector<host::Ref<CSprite>> m_Segments;  // run-time
  bool m_HaveWeLoaded = false;                 // run-time
  float m_StartAngle = 0.0f;                   // run-time
  int32_t m_Winner = 0;                        // run-time: 1 .. count; 0 before the first spin

  // ---- operations ----
  void ReleasedSwipe();
  void FinishedSpinning();
  void UpdateSegments();
  void BuildWheelSegments();
  void AppLoaded();
  void FadeAppOff() override;
  // Spins with a random medium flick (a tap, a click, a key).
  void SpinWithRandomFlick();
  // Spins as a flick of _time seconds over _length units would.
  void Spin(float _time, float _length);

  // The count the layout uses now: the slider's whole value, within its range and at least 1.
  int32_t ClampedCount() const;
  // The strips the largest count of the slider needs (at least kStripStock).
  int32_t StripsNeeded() const;

  void onUpdate() override;
  // The scene dump: segment count, resting angle and winner (0 while it turns or before a spin).
  void dumpVisible(host::DumpFields& _out) const override;

 protected:
  std::string BuildSettingsText() const override;
  void ApplySettingsText(const std::string& _settings) override;
  void OnAppShown() override;
  void OnSettingsLoaded() override;
  void OnAppFixedStep() override;

 private:
  void ShowResult(const std::string& _text);
  // The winner's numbers in the winner's colour and larger; -1: none.
  void MarkWinner(int32_t _segment);
  void PlaceNumbers(const Layout& _layout);
  float WheelAngle() const;
  int32_t m_LastTickSegment = -1;
  bool m_LayoutPending = false;  // a count chosen while the wheel turned
};

template <>
struct host::EnumNames<CSpinTheWheel::_State> {
  using E = CSpinTheWheel::_State;
  static constexpr std::array<std::pair<std::string_view, E>, 8> members{{{"Idle", E::Idle},
                                                                           {"Load", E::Load},
                                                                           {"Dragging", E::Dragging},
                                                                           {"Released", E::Released},
                                                                           {"StartSpin", E::StartSpin},
                                                                           {"Spinning", E::Spinning},
                                                                           {"StoppingSpin", E::StoppingSpin},
                                                                           {"Loaded", E::Loaded}}};
};
