/*
 * Pushes a graphic's colour, alpha, material and pivot into its quads and its mesh drawer. The
 * colour setters write m_ColourAndMaterial first and then the quad data, so the two stay in step.
 * The pivot becomes one offset, derived from the rendered size, that is written into the quads.
 * RegenerateAll rebuilds the scene's graphics through the virtual Generate and
 * UpdateObjectFromInspector, which do nothing until a derived class overrides them.
 */
#include "graphics/CBaseGraphic.h"

#include "core/Util.h"
#include "graphics/RegistryFields.h"
#include "host/text.h"

void CBaseGraphic::describe(host::TypeBuilder<CBaseGraphic>& t) {
  using G = CBaseGraphic;
  t.field("m_Anchor", &G::m_Anchor)
      .field("m_Origin", &G::m_Origin)
      .field("m_Flip", &G::m_Flip)
      .field("m_LockedVertexArray", &G::m_LockedVertexArray)
      .field("m_Offset", &G::m_Offset)
      .field("m_Scale", &G::m_Scale)
      .field("m_Rotation", &G::m_Rotation)
      .field("m_ZOrder", &G::m_ZOrder)
      .field("m_PositionAsPercentage", &G::m_PositionAsPercentage)
      .field("m_ScaleAsPercentage", &G::m_ScaleAsPercentage)
      .field("m_UseCalculatedPosition", &G::m_UseCalculatedPosition)
      .field("m_UseCalculatedScale", &G::m_UseCalculatedScale)
      .field("m_OriginOffset", &G::m_OriginOffset)
      .op("SetAlpha", static_cast<void (G::*)(std::string)>(&G::SetAlpha))
      .op("SetMaxAlpha", &G::SetMaxAlpha)
      .op("Show", &G::Show)
      .op("DeleteObject", &G::DeleteObject)
      .op("RegenerateAll", &G::RegenerateAll)
      .op("CalculateAnchorPosition", &G::CalculateAnchorPosition)
      .op("Generate", &G::Generate)
      .op("ForceUpdate", &G::ForceUpdate)
      .op("PreRun", &G::PreRun);
  graphics_fields::nested(t, "m_ColourAndMaterial.m_Colour", &G::m_ColourAndMaterial,
                          &CSpriteColourAndMaterial::m_Colour);
  graphics_fields::nested(t, "m_ColourAndMaterial.m_MaxAlpha", &G::m_ColourAndMaterial,
                          &CSpriteColourAndMaterial::m_MaxAlpha);
}

void CBaseGraphic::SetAlpha(float _alpha) {
  m_ColourAndMaterial.m_Colour.a = _alpha;
  m_InternalQuadData.SetAlpha(_alpha);
}

void CBaseGraphic::SetAlpha(std::string _arguments) { SetAlpha(host::toFloat(_arguments)); }

// Stores the limit without touching the quads; ModifyColourAndAlpha hands it to them on its next
// call.
void CBaseGraphic::SetMaxAlpha(float _alpha) { m_ColourAndMaterial.m_MaxAlpha = _alpha; }

void CBaseGraphic::SetColour(const host::Color& _colour, float _alpha) {
  m_ColourAndMaterial.m_Colour = _colour;
  // -1 is an exact marker, not a range: -0.5 would be stored as the alpha.
  if (_alpha != -1.0f) m_ColourAndMaterial.m_Colour.a = _alpha;
  m_InternalQuadData.SetColour(m_ColourAndMaterial.m_Colour);
}

void CBaseGraphic::ModifyColourAndAlpha(float _alpha, float /*_maxAlpha*/) {
  m_ColourAndMaterial.m_Colour.a = _alpha;
  m_InternalQuadData.ModifyColourAndAlpha(m_ColourAndMaterial.m_MaxAlpha);
}

// Prefers the drawer kept in m_Components and falls back to a lookup on the scene object. A null
// material clears the drawer's material; without a drawer the call does nothing.
void CBaseGraphic::SetMaterial(const std::shared_ptr<host::Material>& _material) {
  host::MeshDrawer* drawer = m_Components.m_Renderer.get();
  if (!drawer) drawer = object().getComponent<host::MeshDrawer>();
  if (!drawer) return;
  drawer->material = _material ? _material->clone() : nullptr;
}

void CBaseGraphic::Show(std::string _arguments) {
  if (_arguments == "show") object().setActive(true);
  else if (_arguments == "hide") object().setActive(false);
}

void CBaseGraphic::DeleteObject() {
  if (!m_InternalQuadData.m_SceneObject) return;
  m_InternalQuadData.ClearQuads();
  m_InternalQuadData.Destroy();
}

void CBaseGraphic::RegenerateAll() {
  // Collected first: generating may add or remove components.
  const std::vector<CBaseGraphic*> graphics = world().findAll<CBaseGraphic>();
  // The references let the loop notice a graphic that an earlier Generate removed, where a raw
  // pointer would dangle.
  std::vector<host::Ref<CBaseGraphic>> refs(graphics.begin(), graphics.end());
  for (const host::Ref<CBaseGraphic>& ref : refs) {
    CBaseGraphic* graphic = ref.get();
    if (!graphic || graphic->isBeingDestroyed()) continue;
    graphic->Generate();
    graphic->UpdateObjectFromInspector(true);
  }
}

// Gives the shift of the quad's centre that puts the chosen origin on the pivot, with y pointing
// up. For a size of 200 x 100, TopLeft gives (100, -50): the centre lies to the right of and below
// the pivot. Origins not listed give no shift.
host::Vec3 CBaseGraphic::OriginOffset(_ORIGIN _origin, const host::Vec2& _size) {
  const float w = _size.x * 0.5f;
  const float h = _size.y * 0.5f;
  switch (_origin) {
    case _ORIGIN::TopLeft: return {w, -h, 0.0f};
    case _ORIGIN::TopRight: return {-w, -h, 0.0f};
    case _ORIGIN::BottomLeft: return {w, h, 0.0f};
    case _ORIGIN::BottomRight: return {-w, h, 0.0f};
    case _ORIGIN::BottomCenter: return {0.0f, h, 0.0f};
    case _ORIGIN::TopCenter: return {0.0f, -h, 0.0f};
    case _ORIGIN::RightCenter: return {-w, 0.0f, 0.0f};
    case _ORIGIN::LeftCenter: return {w, 0.0f, 0.0f};
    default: return {0.0f, 0.0f, 0.0f};
  }
}

// Needs m_RenderedSize to be up to date, so call it again after the size or m_Origin changes.
// Offsets are replaced, not added to, so repeated calls do not accumulate.
void CBaseGraphic::CalculateAnchorPosition() {
  m_OriginOffset = OriginOffset(m_Origin, m_InternalQuadData.m_RenderedSize);
  for (CSingleQuadData& quad : m_InternalQuadData.m_Quads) quad.m_Offset = m_OriginOffset;
}

// The outputs are written only on success; without a drawer, or with an empty box, they keep the
// caller's values.
bool CBaseGraphic::GetWorldBounds(host::Vec3& _min, host::Vec3& _max) const {
  const host::MeshDrawer* drawer = m_Components.m_Renderer.get();
  if (!drawer) drawer = object().getComponent<host::MeshDrawer>();
  if (!drawer) return false;
  const host::Bounds bounds = drawer->worldBounds();
  if (bounds.empty) return false;
  _min = bounds.min;
  _max = bounds.max;
  return true;
}
