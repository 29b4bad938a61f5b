#pragma once
// The common part of every graphic (sprites, bitmap-font texts): where it is
// anchored and which point of it is the pivot, mirroring, offset, scale,
// rotation, draw depth, colour with a maximum alpha, its quad mesh
// (UIQuadObject) and its quad modifiers. It answers the click hit test with
// the world box of its mesh (IMeshBounds).
//
// Class chain: CSprite / CBaseBitmapFont -> CBaseGraphic -> CBaseComponent
// (core) -> host::Component. Virtual operations in slot order: PreRun
// (CBaseComponent), Generate, UpdateObjectFromInspector, ForceUpdate; all do
// nothing here.

#include <memory>
#include <string>
#include <vector>

#include "core/Bounds.h"
#include "core/ComponentMessenger.h"
#include "graphics/GraphicsEnums.h"
#include "graphics/UIQuadObject.h"
#include "host/math.h"
#include "host/mesh.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CQuadModifiers;

class CBaseGraphic : public CBaseComponent, public IMeshBounds {
  HOST_COMPONENT(CBaseGraphic, CBaseComponent)

 public:
  static void describe(host::TypeBuilder<CBaseGraphic>& t);

  // The mesh holder and drawer of the scene object, filled by UIQuadObject::GetComponents.
  struct CComponents {
    host::Ref<host::MeshHolder> m_Filter;
    host::Ref<host::MeshDrawer> m_Renderer;
  };

  struct CSpriteColourAndMaterial {
    host::Color m_Colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<host::Material> m_MaterialOverride;
    float m_MaxAlpha = 1.0f;
  };

  CBaseGraphic() = default;
  CBaseGraphic(const CBaseGraphic&) = default;
  CBaseGraphic& operator=(const CBaseGraphic&) = delete;
  ~CBaseGraphic() override = default;

  // ---- settings ----
  _ORIGIN m_Anchor = _ORIGIN::WorldSpace;
  _ORIGIN m_Origin = _ORIGIN::Center;
  _Flip m_Flip = _Flip::None;
  bool m_LockedVertexArray = false;
  host::Vec3 m_Offset{0.0f};
  float m_Scale = 1.0f;
  float m_Rotation = 0.0f;  // degrees, clockwise
  float m_ZOrder = 0.0f;
  bool m_PositionAsPercentage = false;
  bool m_ScaleAsPercentage = false;
  bool m_UseCalculatedPosition = false;
  bool m_UseCalculatedScale = false;
  CComponents m_Components;
  CSpriteColourAndMaterial m_ColourAndMaterial;
  UIQuadObject m_InternalQuadData;
  std::vector<host::Ref<CQuadModifiers>> m_Modifiers;
  // ---- run-time ----
  host::Vec3 m_OriginOffset{0.0f};

  UIQuadObject& InternalQuadData() { return m_InternalQuadData; }
  const UIQuadObject& InternalQuadData() const { return m_InternalQuadData; }

  // ---- virtual operations ----
  virtual void Generate() {}
  virtual void UpdateObjectFromInspector(bool /*_checkforresource*/) {}
  virtual void ForceUpdate() {}

  // ---- operations ----
  void SetAlpha(float _alpha);
  // Named-message form: the text is a decimal number.
  void SetAlpha(std::string _arguments);
  void SetMaxAlpha(float _alpha);
  // _alpha -1 keeps the colour's own alpha.
  void SetColour(const host::Color& _colour, float _alpha);
  // _maxAlpha is not read: the graphic's own m_MaxAlpha bounds the alpha.
  void ModifyColourAndAlpha(float _alpha, float _maxAlpha);
  // The drawer gets a copy of its own, so a material shared by a sheet is never changed through it.
  void SetMaterial(const std::shared_ptr<host::Material>& _material);
  // "show" activates the scene object, "hide" deactivates it; anything else does nothing.
  void Show(std::string _arguments);
  void DeleteObject();
  // Every graphic of the scene: Generate, then UpdateObjectFromInspector(true).
  void RegenerateAll();
  // Writes the origin offset for m_Origin and the rendered size into every quad.
  void CalculateAnchorPosition();

  // IMeshBounds: the world box of the mesh drawer's mesh.
  bool GetWorldBounds(host::Vec3& _min, host::Vec3& _max) const override;

  // The origin offset of an origin for a rendered size (W, H).
  static host::Vec3 OriginOffset(_ORIGIN _origin, const host::Vec2& _size);
};
