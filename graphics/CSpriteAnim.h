#pragma once
// Components that animate sprites without touching their objects'
// transforms: CSpriteAnim plays a flip-book of atlas images, keeping trimmed
// frames aligned; CSpriteUVManipulation scrolls a sprite's UV rectangle (or
// its material's texture offset) along two keyframe curves; CUVModifier
// scrolls a drawer's texture offset with the position of an object;
// CSetMaxAlpha sets the maximum alpha of sprites and texts when it is enabled
// or disabled; CSetSpriteQuadInfo resets position, rotation, scale and alpha
// of a list of sprites on request.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "graphics/AtlasRecords.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/curve.h"
#include "host/math.h"
#include "host/mesh.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CSpriteAnim : public host::Component {
  HOST_COMPONENT(CSpriteAnim, host::Component)

 public:
  static void describe(host::TypeBuilder<CSpriteAnim>& t);

  struct CFrameData {
    std::string m_Resource;
    host::Vec2 m_Offset{0.0f};
    std::shared_ptr<CImageData> m_ImageData;
    static void describe(host::RecordBuilder<CFrameData>& r);
  };

  host::Ref<CSprite> m_SpriteQuad;
  bool m_Loop = true;
  bool m_StartOnEnable = true;
  bool m_ResetOnEnable = false;
  float m_FrameTime = 0.0f;
  std::vector<CFrameData> m_FrameData;
  MessageList m_OnFinishMessages;
  bool m_Initialised = false;
  bool m_Started = false;
  float m_InternalTimer = 0.0f;
  int32_t m_FrameID = 0;
  int32_t m_ActualFrameCount = 0;
  host::Vec3 m_OriginalPosition{0.0f};

  void Play();
  // Frame 0; "n" shows frame n, "n,play" also runs from there.
  void Reset(std::string _arguments);
  // "enable" pauses, "disable" resumes (any letter case).
  void Pause(std::string _arguments);

  void onEnable() override;
  void onFixedStep() override;
  void onUpdate() override;
  void dumpVisible(host::DumpFields& out) const override;

 private:
  void Initialise();
  void ShowFrame();
};

class CSpriteUVManipulation : public host::Component {
  HOST_COMPONENT(CSpriteUVManipulation, host::Component)

 public:
  static void describe(host::TypeBuilder<CSpriteUVManipulation>& t);

  host::Ref<CSprite> m_Quad;
  host::Curve m_UAnimate;
  host::Curve m_VAnimate;
  bool m_Loop = false;
  bool m_RunOnCreate = false;
  bool m_RunOnEnable = false;
  bool m_PlayBackwards = false;
  bool m_UseTextureOffset = false;
  float m_Speed = 1.0f;
  float m_Scale = 1.0f;
  host::Vec4 m_StartUV{0.0f, 0.0f, 1.0f, 1.0f};  // left, bottom, right, top
  // The start rectangle and the curve values as fractions of the sprite's
  // atlas image (0, 0, 1, 1: the whole image) instead of the sheet, so a
  // window can pan across one image without reaching its neighbours.
  bool m_ImageRelative = false;
  float m_MaxHorizontalTime = 0.0f;
  float m_MaxVerticalTime = 0.0f;
  float m_TimerThroughHorizontalAnim = 0.0f;
  float m_TimerThroughVerticalAnim = 0.0f;
  bool m_AnimStarted = false;
  host::Vec4 m_UV{0.0f, 0.0f, 1.0f, 1.0f};
  MessageList m_OnFinishedMessages;

  // "reset" restarts from the start rectangle, "back" runs backwards from the ends.
  void Play(std::string _arguments);
  void Reset(std::string _arguments);
  void Pause(std::string _arguments);
  float GetMaxTime() const { return m_MaxHorizontalTime > m_MaxVerticalTime ? m_MaxHorizontalTime : m_MaxVerticalTime; }

  void onStart() override;
  void onEnable() override;
  void onFixedStep() override;

 private:
  void ComputeLengths();
  void Apply();
  bool m_OwnMaterial = false;
};

class CUVModifier : public host::Component {
  HOST_COMPONENT(CUVModifier, host::Component)

 public:
  static void describe(host::TypeBuilder<CUVModifier>& t);

  host::ObjectRef m_ObjectToTrack;
  host::Vec2 m_OffsetMultiplier{0.0f};
  // The drawer whose material's texture offset moves; it gets a material of
  // its own at the first move, so a sheet's shared material is untouched.
  host::Ref<host::MeshDrawer> m_Material;
  host::Vec3 m_UVOffsetPosition{0.0f};

  void onEnable() override;
  void onUpdate() override;

 private:
  void SetOffset(const host::Vec2& _offset);
  bool m_OwnMaterial = false;
};

class CSetMaxAlpha : public host::Component {
  HOST_COMPONENT(CSetMaxAlpha, host::Component)

 public:
  static void describe(host::TypeBuilder<CSetMaxAlpha>& t);

  std::vector<host::Ref<CSprite>> m_Quads;
  std::vector<host::Ref<CBaseBitmapFont>> m_Fonts;
  float m_OnEnableValue = 0.0f;  // -1 or below: nothing on enable
  float m_OnDisableValue = 0.0f;

  void SetAlpha(float _value);
  void SetAlphaText(std::string _arguments);

  void onEnable() override;
  void onDisable() override;
};

class CSetSpriteQuadInfo : public host::Component {
  HOST_COMPONENT(CSetSpriteQuadInfo, host::Component)

 public:
  static void describe(host::TypeBuilder<CSetSpriteQuadInfo>& t);

  std::vector<host::Ref<CSprite>> m_QuadList;
  bool m_SetTransformPos = true;
  host::Vec3 m_Position{0.0f};
  bool m_ResetRotation = true;
  float m_Rotation = 0.0f;
  bool m_ResetScale = true;
  float m_Scale = 1.0f;
  bool m_ResetAlpha = true;
  float m_Alpha = 1.0f;

  void Reset();
};
