#pragma once
// The quad mesh of one graphic (a sprite or a text): a list of quads, each
// with four corners and four UVs, written into the scene object's mesh as
// four vertices and six indices per enabled quad.
//
//   CSingleQuadData  one quad: corners, UVs, offset, scale, enabled
//   UIQuadObject     the list, corner and UV layout (plain, nine-slice, padding),
//                    rotation and colours, the rebuild into the mesh
//
// Corner slots. The n-th enabled quad owns vertices 4n..4n+3; vertex k (slot
// k) takes its UV from m_SingleUVs[k] but its position from the stored corner
// kSlotCorner[k] (1, 0, 3, 2). Triangles are (4n, 4n+1, 4n+3) and
// (4n+1, 4n+2, 4n+3). Layout code below writes slots through SlotCorner();
// SetQuadSizeLetter, SetUV and the sprite's UV override write stored corners.
//
// Rebuilding is gated by m_Dirty and reuses the arrays' capacity, so a frame
// in which nothing changes writes nothing and allocates nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/AtlasRecords.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/scene.h"

class CBaseGraphic;

class CSingleQuadData {
 public:
  bool m_Enabled = true;
  float m_QuadScale = 1.0f;
  host::Vec3 m_Offset{0.0f};
  std::array<host::Vec3, 4> m_SingleVerts{};
  std::array<host::Vec2, 4> m_SingleUVs{};
  // The UV padding currently added to m_SingleUVs. Kept so that a layout
  // pass that keeps the UVs (an override, a letter, a scrolling rectangle)
  // replaces the padding instead of adding it once more on every pass.
  host::Vec4 m_AppliedUVPadding{0.0f};
};

class UIQuadObject {
 public:
  // Stored corner that each slot takes its position from.
  static constexpr std::array<int, 4> kSlotCorner{1, 0, 3, 2};
  static host::Vec3& SlotCorner(CSingleQuadData& _quad, int _slot) {
    return _quad.m_SingleVerts[static_cast<size_t>(kSlotCorner[static_cast<size_t>(_slot)])];
  }

  host::ObjectRef m_SceneObject;
  host::Ref<CBaseGraphic> m_BaseGraphic;
  std::vector<host::Vec3> m_Vertices;
  std::vector<host::Vec2> m_UV;
  std::vector<host::Color> m_Colours;
  std::vector<int32_t> m_Indices;
  bool m_ColourOverride = false;
  float m_Sin = 0.0f;
  float m_Cos = 0.0f;
  host::Vec3 m_BlankVector{0.0f};
  host::Vec3 m_QuadPos{0.0f};
  host::Vec3 m_TempPos{0.0f};
  host::Vec3 m_ScrOffset{0.0f};
  std::vector<host::Color> m_ColourOverrideArray;
  bool m_Dirty = true;
  bool m_UpdateUV = true;
  host::Vec4 m_UVPadding{0.0f};
  host::Vec3 m_Position{0.0f};
  float m_GlobalScale = 1.0f;
  host::Vec2 m_RenderedSize{32.0f, 32.0f};
  bool m_AllowScreenPositionCalculation = true;
  float m_RotationOffset = 0.0f;
  float m_SliceCornerSize = 0.0f;
  bool m_ScaleAsPercetage = false;
  std::shared_ptr<CImageData> m_AtlasData;
  bool m_UseActualScreenSize = false;
  std::vector<CSingleQuadData> m_Quads;
  std::vector<host::Vec3> m_SlicedPositions;
  std::vector<host::Vec4> m_UVSlices;

  // ---- quads ----
  void AddQuadData();
  void AddQuads(int32_t _count);
  void ClearQuads() { m_Quads.clear(); }
  void Destroy();
  void Clear() { Destroy(); }
  size_t QuadCount() const { return m_Quads.size(); }
  size_t EnabledQuadCount() const;

  // Makes sure the scene object carries a mesh drawer and a mesh holder, gives
  // the holder a new empty mesh and tells the graphic about both.
  void GetComponents();

  void SetQuadSizeLetter(int32_t _id, float _width, float _height);
  // Changes quad _id's UVs only; the shared atlas image record is never written.
  void SetUV(int32_t _id, float _left, float _top, float _right, float _bottom);
  void SetQuadPosition(int32_t _id, const host::Vec3& _offset);

  void CalcQuadArrays(bool _updateUV, float _sliceCornerSize);
  void RebuildMesh(bool _updateUV, bool _dirty);
  void Rebuild();

  // ---- colours ----
  void EnableColourOverride(bool _value, int32_t _amount);
  void UpdateQuadColour(int32_t _id, const host::Color& _colour);
  void SetAlpha(float _alpha);
  void SetColour(const host::Color& _color);
  void ModifyColourAndAlpha(float _maxalpha);

  // ---- properties ----
  void GlobalScale(float _value);
  float GlobalScale() const { return m_GlobalScale; }
  void Dirty(bool _value) { m_Dirty = _value; }
  bool Dirty() const { return m_Dirty; }
  void AllowScreenPositionCalculation(bool _value) { m_AllowScreenPositionCalculation = _value; }

  void Show();
  void Hide();

  // Two-dimensional test against the world box of the object's mesh drawer.
  bool IsClickWithinArea(const host::Vec3& _worldpoint) const;
  bool IsClickWithinArea(const host::Vec3& _worldpoint, const host::Vec2& _boundspadding) const;

  // Anchors: moves _position to the graphic's anchor point for the (already
  // scaled) offset _offset and the 2D camera position _objectPosition.
  void CalcAnchorPosition(host::Vec3& _position, const host::Vec3& _offset, const host::Vec3& _objectPosition);

  // The owning graphic (found on the scene object when not yet set), or null.
  CBaseGraphic* Graphic();

 private:
  void CalcNineSlice(float _sliceCornerSize);
  host::Mesh* TargetMesh();
  bool SamplesOnlyOpaqueArt() const;
};
