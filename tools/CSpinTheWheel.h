#pragma once
// The wheel tool: a wheel of N coloured segments that the user flicks; it
// turns by an amount that grows with the length and quickness of the flick,
// eases to a stop along the rotation animator's curve, and the next spin
// starts where the last one ended.
//
// The wheel is drawn with thin strips, children of m_WheelCenter, built once.
// A sprite builds its mesh already turned by its object's world angle at the
// time (the quad's rotation offset), and the object's own turn comes on top,
// so a strip whose object stands at angle a is drawn at about 2a. The layout
// relies on that: its count x d strip angles span 180 degrees in steps of
// half a strip, so the drawn strips go once round the wheel in steps of a
// whole strip, and segment i is drawn once, centred near i x div.
//
// A strip is one thin wedge whose apex is the image's centre: its left edge
// is the drawn axis and it opens clockwise, so a strip drawn at angle t
// (anticlockwise from the wheel's up) covers [t - w, t]. Each strip is sized
// to its step (the drawn pitch div / d) and a hair more, except the first
// strip of each segment, which is exact, so every segment edge is where
// SegmentAtPointer puts it and the hair only ever overlaps the segment's own
// strips. Segments run anticlockwise from the edge FirstEdge() returns.
//
// Strips are built at once when they are laid out, so all of them take the
// same wheel angle into their mesh; FirstEdge() reads the drawn angle back
// from the first strip's mesh turn, so the winner and the numbers follow what
// is drawn even after the strips were rebuilt at another wheel angle.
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
// random medium flick, as do the space and Return keys.

#include <cstdint>
#include <string>
#include <vector>

#include "animation/CLegacyArrayFade.h"
#include "animation/CRotateTransformAnimate.h"
#include "audio/CAudioLibrary.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "tools/CBaseApp.h"
#include "widgets/CCheckBox.h"
#include "widgets/CSlider.h"
#include "widgets/CSwiper.h"

class CSpinTheWheel : public CBaseApp {
  HOST_COMPONENT(CSpinTheWheel, CBaseApp)

 public:
  static void describe(host::TypeBuilder<CSpinTheWheel>& t);

  enum class _State : int32_t {
    Idle = 0,
    Load = 1,
    Dragging = 2,
    Released = 3,
    StartSpin = 4,
    Spinning = 5,
    StoppingSpin = 6,
    Loaded = 7
  };

  static constexpr int32_t kStripStock = 100;  // the least stock; more when the slider allows more
  static constexpr float kStripHair = 1.5f;    // degrees a strip reaches back over its neighbour in the segment
  static constexpr float kTapLength = 10.0f;   // a release shorter than this is a tap

  // One segment count's layout, as UpdateSegments lays it out.
  struct Layout {
    int32_t count = 1;
    float div = 360.0f;     // degrees per segment
    float leftOver = 0.0f;  // div modulo 5
    int32_t stripsPerSegment = 72;
    float step = 2.5f;
    float firstAngle = -87.5f;
  };
  static Layout ComputeLayout(int32_t _count);
  // The speed and scale of a flick of _time seconds over _length units.
  static float FlickSpeed(float _time);
  // The segment (0 .. count - 1) under the pointer (the wheel's up) when the
  // first segment's starting edge is drawn at _firstEdge degrees,
  // anticlockwise from the pointer; segments follow it anticlockwise.
  static int32_t SegmentAtPointer(const Layout& _layout, float _firstEdge);
  // Where the first segment's starting edge is drawn now (degrees,
  // anticlockwise from the wheel's up), read from the first strip's mesh turn
  // and its object's angle.
  float FirstEdge() const;

  // ---- settings (run-time state marked) ----
  host::ObjectRef m_WheelCenter;
  host::ObjectRef m_SegmentPrefab;
  host::Ref<CSlider> m_Slider;
  host::Ref<CSwiper> m_Swiper;
  host::Ref<CLegacyArrayFade> m_FadeComp;
  host::Ref<CRotateTransformAnimate> m_WheelRotationComp;
  host::Ref<CBaseBitmapFont> m_ResultLabel;  // "Segment 7" when the wheel stops; empty while it turns
  host::ObjectRef m_Highlight;               // shown when the wheel rests on a winner
  host::Color m_NumberColour{1.0f, 1.0f, 1.0f, 1.0f};
  host::Color m_WinnerColour{1.0f, 0.85f, 0.2f, 1.0f};  // the winner's number, drawn larger
  // The same two on light segments (white, yellow, cyan), where white and
  // yellow would not read.
  host::Color m_NumberOnLightColour{0.14f, 0.12f, 0.31f, 1.0f};
  host::Color m_WinnerOnLightColour{0.75f, 0.0f, 0.2f, 1.0f};
  host::ObjectRef m_NumberPrefab;  // template of one segment number; carries a CBaseBitmapFont
  std::vector<host::Ref<CBaseBitmapFont>> m_SegmentNumbers;  // run-time: a label near the rim per segment
  std::string m_ResultFormat = "Segment {0}";                // a localisation key ("@wheel_segment") or text
  bool m_ExactFlick = false;                  // true: no fair extra turn (follows m_ExactFlickCheckBox when set)
  host::Ref<CCheckBox> m_ExactFlickCheckBox;  // the user's exact-flick switch, stored after the count
  float m_LabelRadius = 380.0f;
  float m_StripRadius = 420.0f;                // the strips' length from the centre
  host::Ref<CAudioLibrary> m_TickAudio;        // plays m_TickSound as a segment edge passes the pointer
  std::string m_TickSound = "wheel,0,1,0.5";   // Play arguments; its pitch rises with the wheel's speed
  MessageList m_OnWinnerMessages;              // sent with the winner's number when the wheel stops
  MessageList m_OnTickMessages;                // sent as a segment edge passes the pointer (after the tick)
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
  // The exact-flick box was toggled: follow it and store it.
  void ExactFlickChanged();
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
  // The colour of segment _segment's number.
  host::Color NumberColour(int32_t _segment, bool _winner) const;
  float WheelAngle() const;
  int32_t m_LastTickSegment = -1;
  float m_LastTickAngle = 0.0f;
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
