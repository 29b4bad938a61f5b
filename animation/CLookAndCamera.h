#pragma once
// Components that change how things look or where a camera stands:
// CColourLerp cycles the colour of a group of graphics through timed colour
// nodes; CCameraLookAt orbits a camera around a pivot (optionally turned by
// a curve) and moves its trackers with it; FaceCamera and CFaceCamera are
// billboards that turn with Game's first 3D camera; COnHover reports the
// pointer entering, staying over and leaving a sprite.
//
// The renderer has no fog and no particle systems, so the fog switch and the
// particle utilities have nothing to drive here and are not built.

#include <cstdint>
#include <vector>

#include "core/ComponentMessenger.h"
#include "core/Game.h"
#include "graphics/CBaseGraphic.h"
#include "graphics/CSprite.h"
#include "host/camera.h"
#include "host/curve.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CColourLerp : public host::Component {
  HOST_COMPONENT(CColourLerp, host::Component)

 public:
  static void describe(host::TypeBuilder<CColourLerp>& t);

  struct CColourNode {
    float m_Time = 0.0f;
    host::Color m_Colour{1.0f, 1.0f, 1.0f, 1.0f};
    static void describe(host::RecordBuilder<CColourNode>& r);
  };

  bool m_StartOnEnable = true;
  float m_Speed = 1.0f;
  std::vector<CColourNode> m_ColourNodes;
  std::vector<host::Ref<CBaseGraphic>> m_GraphicObjects;
  bool m_Started = false;
  int32_t m_NodeCount = 0;
  int32_t m_ObjectCount = 0;
  float m_MaxTime = 0.0f;
  float m_InternalTimer = 0.0f;
  float m_LerpTime = 0.0f;
  host::Color m_SourceColour{1.0f, 1.0f, 1.0f, 1.0f};
  host::Color m_DestinationColour{1.0f, 1.0f, 1.0f, 1.0f};
  host::Color m_CalculatedColour{1.0f, 1.0f, 1.0f, 1.0f};

  void Play();

  void onEnable() override;
  void onFixedStep() override;
};

class CCameraTracker : public host::Component {
  HOST_COMPONENT(CCameraTracker, host::Component)

 public:
  static void describe(host::TypeBuilder<CCameraTracker>& t);

  bool m_FaceCamera = false;
  float m_OffsetFromCamera = 0.0f;
  host::Vec3 m_Offset{0.0f};
  host::Vec3 m_InternalOffset{0.0f};
  host::Vec3 m_LookDirection{0.0f};

  void UpdateTransform(host::Camera* _camera, const host::Vec3& _cameraPosition, const host::Vec3& _lookAt);
};

class CCameraLookAt : public host::Component {
  HOST_COMPONENT(CCameraLookAt, host::Component)

 public:
  static void describe(host::TypeBuilder<CCameraLookAt>& t);

  struct CAnim {
    bool m_UseAnim = false;
    float m_Speed = 1.0f;
    float m_Scale = 1.0f;
    host::Curve m_Anim;
    float m_Timer = 0.0f;
    float m_MaxTime = 0.0f;
    float Timer() const { return m_Timer; }
    float MaxTime() const { return m_MaxTime; }
    static void describe(host::RecordBuilder<CAnim>& r);
  };
  struct CZoomAnim {  // not read
    host::Curve m_Dolly;
    host::Curve m_Height;
    static void describe(host::RecordBuilder<CZoomAnim>& r);
  };

  host::Ref<Game> m_GameComp;
  host::Ref<host::Camera> m_Camera;
  host::ObjectRef m_TrackPosition;
  bool m_ModifyDistanceUsingApect = false;
  float m_Distance = 100.0f;
  float m_CurrentAngle = 0.0f;
  float m_CurrentHeight = 100.0f;
  host::Vec3 m_PositionOffset{0.0f};
  CAnim m_Anim;
  CZoomAnim m_ZoomAnim;
  std::vector<host::Ref<CCameraTracker>> m_ObjectsToUpdate;

  void onStart() override;
  void onFixedStep() override;
  void onUpdate() override;
};

// Turns its object to look along Game's first 3D camera's forward direction.
class FaceCamera : public host::Component {
  HOST_COMPONENT(FaceCamera, host::Component)

 public:
  static void describe(host::TypeBuilder<FaceCamera>& t);

  host::Ref<CCameraLookAt> m_LookAtPosition;
  host::Vec3 m_Offset{0.0f};          // not read
  host::Vec3 m_InternalOffset{0.0f};  // not read

  // Turns _object like the camera; false without Game or a 3D camera.
  static bool Face(host::SceneObject& _object);

  void onUpdate() override;
};

// Stands where its camera stands and turns like it.
class CFaceCamera : public host::Component {
  HOST_COMPONENT(CFaceCamera, host::Component)

 public:
  static void describe(host::TypeBuilder<CFaceCamera>& t);

  host::Ref<host::Camera> m_3DCamera;

  void onUpdate() override;
};

class COnHover : public host::Component {
  HOST_COMPONENT(COnHover, host::Component)

 public:
  static void describe(host::TypeBuilder<COnHover>& t);

  enum class _State : int32_t { Outside = 0, Inside = 1 };

  bool m_TouchOnly = false;
  float m_SendMessageEvery = 0.0f;
  host::Ref<CSprite> m_Sprite;
  MessageList m_OnEnteredAreaMessages;
  MessageList m_OnHoverMessages;
  MessageList m_OnExistedAreaMessages;
  _State m_State = _State::Outside;
  float m_InternalTimer = 0.0f;
  host::Vec3 m_MousePosition{0.0f};
  int32_t m_CurrentTouch = -1;

  int32_t CurrentTouch() const { return m_CurrentTouch; }

  void onUpdate() override;
  void onFixedStep() override;
  void dumpVisible(host::DumpFields& out) const override;

 private:
  void Send(MessageList& _list);
};

template <>
struct host::EnumNames<COnHover::_State> {
  using E = COnHover::_State;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{
      {{"Outside", E::Outside}, {"Inside", E::Inside}}};
};
