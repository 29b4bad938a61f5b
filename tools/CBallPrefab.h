#pragma once
// One bouncing ball of the whack-a-ball tool: a coloured disc with a hidden
// number. Each fixed step gravity pulls it down; it bounces on the floor
// line (m_BottomLine, less its radius) and off walls at local x = +-1000.
// A slow fall (vertical direction -25 or more when it reaches the floor)
// leaves the floor with a random upward direction of 25 to 50, so a ball
// never comes to rest; a faster one bounces back with its direction
// reversed.
//
// Taps: the ball sits in the tool's ball click list. On a touch that starts
// this frame, it takes the tap when its drawn disc (the background's bounds
// as drawn now, grown by m_TapMargin design units) holds the touch and no
// ball in front of it does, so one tap picks one ball.

#include <cstdint>

#include "core/ComponentMessenger.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CWhackABall;

class CBallPrefab : public host::Component {
  HOST_COMPONENT(CBallPrefab, host::Component)

 public:
  static void describe(host::TypeBuilder<CBallPrefab>& t);

  static constexpr float kRadiusPerScale = 165.0f;
  static constexpr float kWall = 1000.0f;
  static constexpr float kSlowFall = -25.0f;

  // ---- settings (run-time state marked) ----
  host::Ref<CWhackABall> m_AppComp;  // run-time: the tool that made it
  host::Ref<CSprite> m_Background;
  host::Ref<CBaseBitmapFont> m_Value;
  host::ObjectRef m_BottomLine;
  host::Vec2 m_MinMaxScale{1.0f, 1.0f};
  host::Vec2 m_BallSpeed{1.0f, 1.0f};
  float m_Gravity = 1.0f;
  float m_InitialStartHeight = 500.0f;
  float m_TapMargin = 30.0f;
  MessageList m_OnClickedMessages;  // sent on each tap that hits it (the pop sound)
  int32_t m_ActualValue = 0;        // run-time
  bool m_Delete = false;            // run-time: tapped; the tool removes it at its next step
  float m_ZOrder = 0.0f;            // run-time
  host::Color m_Color{1.0f, 1.0f, 1.0f, 1.0f};
  float m_BallScale = 0.6f;  // run-time
  float m_Speed = 1.0f;      // run-time
  host::Vec3 m_Direction{0.0f};
  host::Vec3 m_Position{0.0f};

  // ---- operations ----
  void SetValue(int32_t _value);
  // The tap: files the pick once, shows the pop-up, marks the ball.
  void Clicked();
  void ProcessGenericClicks(bool _doubleClicked);
  // One step of motion of _step seconds.
  void Move(float _step);
  // Whether the disc as drawn now, grown by _margin, holds the world point.
  bool HoldsPoint(const host::Vec3& _point, float _margin) const;
  // The depth it is drawn at (smaller is nearer).
  float DrawDepth() const;

  void onFixedStep() override;
};
