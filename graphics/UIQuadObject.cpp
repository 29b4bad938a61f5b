/*
 * Holds a graphic's quads and turns them into mesh data. CalcQuadArrays lays out corners and UVs,
 * plain or nine-sliced, then calls Rebuild, which moves, scales, rotates and colours the enabled
 * quads into flat arrays and copies those to the mesh. Rebuild acts only while m_Dirty is raised,
 * and GetComponents has to supply a mesh first for the result to be seen. The flat arrays hold
 * enabled quads only, packed without gaps, so an index into them differs from one into m_Quads
 * once a quad is disabled. SetColour and ModifyColourAndAlpha write colours straight to the mesh
 * without a rebuild.
 */
#include "graphics/UIQuadObject.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/Game.h"
#include "core/Util.h"
#include "graphics/CBaseGraphic.h"
#include "graphics/CQuadModifiers.h"
#include "host/mesh.h"

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// For log messages, which must still work after the object has gone.
std::string NameOf(const host::ObjectRef& _object) {
  const host::SceneObject* o = _object.get();
  return o ? o->name() : std::string("(no object)");
}

}  // namespace

// ---- quads --------------------------------------------------------------------

void UIQuadObject::AddQuadData() {
  // A lone quad is kept with its UVs, offset and enabled state; with any other number the list is
  // replaced by one default quad.
  if (m_Quads.size() == 1) return;
  m_Quads.clear();
  m_Quads.emplace_back();
}

void UIQuadObject::AddQuads(int32_t _count) {
  const size_t count = _count > 0 ? static_cast<size_t>(_count) : 0;
  if (m_Quads.size() == count) return;
  // Cleared before resizing so that a changed count starts from default quads. Growing from one to
  // nine by resize alone would carry the old first quad along.
  m_Quads.clear();
  m_Quads.resize(count);
}

void UIQuadObject::Destroy() {
  // Emptied, not released: the next rebuild reuses the capacity.
  m_Vertices.clear();
  m_UV.clear();
  m_Colours.clear();
  m_Indices.clear();
}

size_t UIQuadObject::EnabledQuadCount() const {
  return static_cast<size_t>(
      std::count_if(m_Quads.begin(), m_Quads.end(), [](const CSingleQuadData& q) { return q.m_Enabled; }));
}

CBaseGraphic* UIQuadObject::Graphic() {
  // The cached reference is tried first; when it is empty the object is searched and the result
  // cached again.
  if (CBaseGraphic* g = m_BaseGraphic.get()) return g;
  if (host::SceneObject* o = m_SceneObject.get())
    if (CBaseGraphic* g = o->getComponent<CBaseGraphic>()) {
      m_BaseGraphic = g;
      return g;
    }
  return nullptr;
}

// The holder cached on the graphic wins over one found on the object. Null when there is no holder
// or it has no mesh, so each caller tests the result.
host::Mesh* UIQuadObject::TargetMesh() {
  host::MeshHolder* holder = nullptr;
  if (CBaseGraphic* g = Graphic()) holder = g->m_Components.m_Filter.get();
  if (!holder)
    if (host::SceneObject* o = m_SceneObject.get()) holder = o->getComponent<host::MeshHolder>();
  return holder ? holder->mesh.get() : nullptr;
}

void UIQuadObject::GetComponents() {
  host::SceneObject* object = m_SceneObject.get();
  if (!object) return;
  host::MeshDrawer* drawer = object->getComponent<host::MeshDrawer>();
  if (!drawer) drawer = &object->addComponent<host::MeshDrawer>();
  drawer->castShadows = false;
  drawer->receiveShadows = false;
  host::MeshHolder* holder = object->getComponent<host::MeshHolder>();
  if (!holder) holder = &object->addComponent<host::MeshHolder>();
  // A new mesh rather than clearing the old one: a copied template shares
  // its holder's mesh with the original until it is given one of its own.
  holder->mesh = std::make_shared<host::Mesh>();

  CBaseGraphic* graphic = Graphic();
  // The arrays described the mesh just replaced, so they are emptied too, unless the graphic locks
  // its vertex array.
  if (!graphic || !graphic->m_LockedVertexArray) Destroy();
  if (graphic) {
    graphic->m_Components.m_Filter = holder;
    graphic->m_Components.m_Renderer = drawer;
  }
}

// Letter corners start at the quad's origin instead of being centred on it, and _height is half
// the full height: width 10 and height 8 give a box 10 wide and 16 high. Each corner keeps its z.
// m_Dirty is not raised here, and CalcQuadArrays would overwrite these corners of an enabled quad
// from m_RenderedSize.
void UIQuadObject::SetQuadSizeLetter(int32_t _id, float _width, float _height) {
  if (_id < 0 || static_cast<size_t>(_id) >= m_Quads.size()) return;
  auto& v = m_Quads[static_cast<size_t>(_id)].m_SingleVerts;
  v[0] = {_width, 0.0f, v[0].z};
  v[1] = {0.0f, 0.0f, v[1].z};
  v[2] = {0.0f, 2.0f * _height, v[2].z};
  v[3] = {_width, 2.0f * _height, v[3].z};
}

void UIQuadObject::SetUV(int32_t _id, float _left, float _top, float _right, float _bottom) {
  // The image record stays as loaded: it is shared by every sprite showing
  // the image, and writing one quad's rectangle into it would move theirs.
  if (_id < 0 || static_cast<size_t>(_id) >= m_Quads.size()) return;
  CSingleQuadData& quad = m_Quads[static_cast<size_t>(_id)];
  // The first corner of a plain quad is its top left, so _bottom receives the V of the image's
  // upper edge and _top that of its lower edge. Callers therefore pass an atlas rectangle stored
  // as left, bottom, right, top in that same order.
  quad.m_SingleUVs[0] = {_left, _bottom};
  quad.m_SingleUVs[1] = {_right, _bottom};
  quad.m_SingleUVs[2] = {_right, _top};
  quad.m_SingleUVs[3] = {_left, _top};
  // Fresh UVs carry no padding yet, so the next CalcQuadArrays must add the whole of it.
  quad.m_AppliedUVPadding = host::Vec4(0.0f);
  m_Dirty = true;
}

// Stores an offset that Rebuild adds after scaling and rotation, so neither affects it. m_Dirty is
// not raised here.
void UIQuadObject::SetQuadPosition(int32_t _id, const host::Vec3& _offset) {
  if (_id < 0 || static_cast<size_t>(_id) >= m_Quads.size()) return;
  m_Quads[static_cast<size_t>(_id)].m_Offset = _offset;
}

// ---- layout -------------------------------------------------------------------

void UIQuadObject::CalcNineSlice(float _sliceCornerSize) {
  const float W = m_RenderedSize.x;
  const float H = m_RenderedSize.y;
  const float A = W * 0.5f;
  const float B = H * 0.5f;
  const float s = m_Quads[0].m_QuadScale;
  const float cornerUV = s * _sliceCornerSize;  // the UV corner ignores the screen ratio
  float c = cornerUV;
  // The drawn corner follows the ratio of real to designed screen size, on the axis the scale type
  // fits. A pixel height of 1440 over a designed 720 doubles a corner of 10 to 20, while its UVs
  // still cover 10 pixels of the image. A designed size of zero leaves the corner unscaled.
  if (m_ScaleAsPercetage)
    if (const Game* game = Game::Instance()) {
      const CUIData& ui = game->m_UIData;
      if (ui.m_ScaleType == CUIData::_ScaleType::ScaleToFitHeight) {
        if (ui.m_DesignedScreenHeight != 0) c *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
      } else if (ui.m_DesignedScreenWidth != 0) {
        c *= ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
      }
    }

  // x and y are the section's upper-left corner; h extends downwards from there.
  struct Section {
    float x, y, w, h;
  };
  const Section sections[9] = {
      {-A * s, B * s, c, c},                             // top-left corner
      {s * (A - c), B * s, c, c},                        // top-right corner
      {-A * s, s * (c - B), c, c},                       // bottom-left corner
      {s * (A - c), s * (c - B), c, c},                  // bottom-right corner
      {s * (c - A), B * s, W - 2 * c, c},                // top edge
      {s * (c - A), s * (c - B), W - 2 * c, c},          // bottom edge
      {-A * s, s * (B - c), c, H - 2 * c},               // left edge
      {s * (A - c), s * (B - c), c, H - 2 * c},          // right edge
      {s * (c - A), s * (B - c), W - 2 * c, H - 2 * c},  // centre
  };
  // Four corners for each of nine sections, clockwise from the upper left. CalcQuadArrays finds
  // section i at 4 * i.
  m_SlicedPositions.resize(36);
  for (size_t i = 0; i < 9; ++i) {
    const Section& q = sections[i];
    m_SlicedPositions[4 * i + 0] = {q.x, q.y, 0.0f};
    m_SlicedPositions[4 * i + 1] = {q.x + q.w, q.y, 0.0f};
    m_SlicedPositions[4 * i + 2] = {q.x + q.w, q.y - q.h, 0.0f};
    m_SlicedPositions[4 * i + 3] = {q.x, q.y - q.h, 0.0f};
  }

  float L = 0.0f, Bv = 0.0f, R = 1.0f, T = 1.0f;
  // UV distance per image pixel. Without an atlas image the whole texture is assumed to be
  // m_RenderedSize large; with one, the image's rectangle is divided by its trimmed size. U from
  // 0.25 to 0.5 over 100 pixels gives 0.0025, so a corner of 10 spans 0.025. A zero size gives 0
  // rather than a division by zero.
  float du = W != 0.0f ? 1.0f / W : 0.0f;
  float dv = H != 0.0f ? 1.0f / H : 0.0f;
  if (m_AtlasData) {
    const CImageMetaData& meta = m_AtlasData->m_MetaData;
    L = meta.m_UV.x;
    Bv = meta.m_UV.y;
    R = meta.m_UV.z;
    T = meta.m_UV.w;
    du = meta.m_TrimSize.x != 0.0f ? (R - L) / meta.m_TrimSize.x : 0.0f;
    dv = meta.m_TrimSize.y != 0.0f ? (T - Bv) / meta.m_TrimSize.y : 0.0f;
  }
  const float cu = du * cornerUV;
  const float cv = dv * cornerUV;
  // U range x V range per section, stored as (right U, bottom V, left U, top V).
  auto rect = [](float u0, float u1, float v0, float v1) { return host::Vec4(u1, v0, u0, v1); };
  m_UVSlices.resize(9);
  // These indices must stay in step with the sections table above, because one index selects both
  // the position and the UVs of a quad.
  m_UVSlices[0] = rect(L, L + cu, T - cv, T);
  m_UVSlices[1] = rect(R - cu, R, T - cv, T);
  m_UVSlices[2] = rect(L, L + cu, Bv, Bv + cv);
  m_UVSlices[3] = rect(R - cu, R, Bv, Bv + cv);
  m_UVSlices[4] = rect(L + cu, R - cu, T - cv, T);
  m_UVSlices[5] = rect(L + cu, R - cu, Bv, Bv + cv);
  m_UVSlices[6] = rect(L, L + cu, Bv + cv, T - cv);
  m_UVSlices[7] = rect(R - cu, R, Bv + cv, T - cv);
  m_UVSlices[8] = rect(L + cu, R - cu, Bv + cv, T - cv);
}

void UIQuadObject::CalcQuadArrays(bool _updateUV, float _sliceCornerSize) {
  // A negative corner size lays out a plain quad: there are no slice
  // positions to take corners from.
  const bool sliced = _sliceCornerSize > 0.0f;
  if (sliced && !m_Quads.empty()) CalcNineSlice(_sliceCornerSize);

  const float a = m_RenderedSize.x * 0.5f;
  const float b = m_RenderedSize.y * 0.5f;
  // Without a sheet material the quad keeps the UVs it was given, even when an image is set.
  const bool atlasUV = m_AtlasData && m_AtlasData->m_SheetData && m_AtlasData->m_SheetData->m_Material;
  bool reportedExtra = false;
  for (size_t i = 0; i < m_Quads.size(); ++i) {
    CSingleQuadData& quad = m_Quads[i];
    if (!quad.m_Enabled) continue;
    bool uvWritten = false;
    if (sliced) {
      // The section is chosen by the index in m_Quads, disabled quads included, so disabling quad
      // 4 removes the top edge and shifts no other section. A quad past the ninth has no section:
      // it keeps its old corners, and the log gets one message per pass.
      if (i >= 9) {
        if (!reportedExtra)
          Util::Log(this, "[ Nine-slice has more than nine quads ] " + NameOf(m_SceneObject), m_SceneObject.get(),
                    Logging::_LogType::Sprite);
        reportedExtra = true;
        continue;
      }
      for (size_t k = 0; k < 4; ++k) quad.m_SingleVerts[k] = m_SlicedPositions[4 * i + k];
      if (_updateUV) {
        const host::Vec4& r = m_UVSlices[i];
        quad.m_SingleUVs[0] = {r.x, r.w};
        quad.m_SingleUVs[1] = {r.z, r.w};
        quad.m_SingleUVs[2] = {r.z, r.y};
        quad.m_SingleUVs[3] = {r.x, r.y};
        uvWritten = true;
      }
    } else {
      // A plain quad is centred on its origin: a rendered size of 100 x 60 at scale 0.5 reaches
      // from -25 to 25 and from -15 to 15. Corners go through SlotCorner because Rebuild reads
      // them back through it.
      const float s = quad.m_QuadScale;
      const float z = m_Position.z;
      SlotCorner(quad, 0) = {-a * s, b * s, z};
      SlotCorner(quad, 1) = {a * s, b * s, z};
      SlotCorner(quad, 2) = {a * s, -b * s, z};
      SlotCorner(quad, 3) = {-a * s, -b * s, z};
      if (_updateUV && atlasUV) {
        const host::Vec4& uv = m_AtlasData->m_MetaData.m_UV;  // left, bottom, right, top
        quad.m_SingleUVs[0] = {uv.x, uv.w};
        quad.m_SingleUVs[1] = {uv.z, uv.w};
        quad.m_SingleUVs[2] = {uv.z, uv.y};
        quad.m_SingleUVs[3] = {uv.x, uv.y};
        uvWritten = true;
      }
    }

    // UVs kept from before still carry the padding of the last pass: take
    // it off before adding the current one.
    const host::Vec4 old = uvWritten ? host::Vec4(0.0f) : quad.m_AppliedUVPadding;
    const host::Vec4& p = m_UVPadding;
    // Only the difference to the last pass is added, so repeated layouts do not shrink the picture
    // step by step: going from a left padding of 0.01 to 0.03 adds 0.02, whereas rewritten UVs get
    // the full 0.03. On a plain quad x, y, z and w move the left, bottom, right and top edges
    // inwards.
    quad.m_SingleUVs[0] += host::Vec2(p.x - old.x, -(p.w - old.w));
    quad.m_SingleUVs[1] += host::Vec2(-(p.z - old.z), -(p.w - old.w));
    quad.m_SingleUVs[2] += host::Vec2(-(p.z - old.z), p.y - old.y);
    quad.m_SingleUVs[3] += host::Vec2(p.x - old.x, p.y - old.y);
    quad.m_AppliedUVPadding = p;
  }
  Rebuild();
}

void UIQuadObject::RebuildMesh(bool _updateUV, bool _dirty) {
  // The flag is replaced, not merged, and before the layout runs. With false the quads' corners
  // and UVs are recomputed, but Rebuild returns at once and the mesh stays as it is.
  m_Dirty = _dirty;
  CalcQuadArrays(_updateUV, m_SliceCornerSize);
}

// ---- rebuild ------------------------------------------------------------------

void UIQuadObject::Rebuild() {
  // Packs the enabled quads into the flat arrays and hands them to the mesh. An early return for a
  // missing Game or a short entry or colour list comes before the arrays are cleared, so the
  // previous picture stays and m_Dirty remains raised for the next call.
  if (!m_Dirty) return;
  // Without the central component there are no screen metrics: the mesh
  // keeps what it shows and the request stays raised.
  const Game* game = Game::Instance();
  if (!game) return;

  CBaseGraphic* graphic = Graphic();
  host::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
  float rotation = m_RotationOffset;
  if (graphic) {
    CBaseGraphic::CSpriteColourAndMaterial& cm = graphic->m_ColourAndMaterial;
    // The cap is written back to the graphic, so an alpha above m_MaxAlpha is lost for good and
    // does not return when the limit is raised later.
    if (cm.m_Colour.a >= cm.m_MaxAlpha) cm.m_Colour.a = cm.m_MaxAlpha;
    colour = cm.m_Colour;
    rotation += graphic->m_Rotation;
  }
  // Subtracting from 360 makes a positive rotation turn clockwise: 90 becomes 270 degrees
  // counter-clockwise.
  const float theta = (360.0f - rotation) * kDegToRad;
  m_Sin = std::sin(theta);
  m_Cos = std::cos(theta);
  m_QuadPos = m_BlankVector;
  m_TempPos = m_BlankVector;
  m_ScrOffset = m_BlankVector;

  // Only the first modifier in the list decides where the quads go. It supplies one entry per quad
  // when enabled and filled; a lost reference and a disabled or empty modifier are separate cases
  // because they position the quads differently.
  enum class Source { NoModifiers, Entries, MissingFirst, InactiveFirst };
  Source source = Source::NoModifiers;
  const CQuadModifiers* first = nullptr;
  if (graphic && !graphic->m_Modifiers.empty()) {
    first = graphic->m_Modifiers[0].get();
    if (!first) source = Source::MissingFirst;
    else if (first->IsModifierEnabled() && !first->m_QuadData.empty()) source = Source::Entries;
    else source = Source::InactiveFirst;
  }

  const size_t count = EnabledQuadCount();
  // Entries are read once per enabled quad, so too few would run past the end of the list. Surplus
  // entries are ignored.
  if (source == Source::Entries && first->m_QuadData.size() < count) {
    Util::Log(this,
              "[ Modifier has fewer entries than quads ] " + NameOf(m_SceneObject) + ": " +
                  std::to_string(first->m_QuadData.size()) + " for " + std::to_string(count),
              m_SceneObject.get(), Logging::_LogType::Sprite);
    return;
  }
  if (m_ColourOverride && m_ColourOverrideArray.size() < count) {
    Util::Log(this,
              "[ Colour override has fewer colours than quads ] " + NameOf(m_SceneObject) + ": " +
                  std::to_string(m_ColourOverrideArray.size()) + " for " + std::to_string(count),
              m_SceneObject.get(), Logging::_LogType::Sprite);
    return;
  }

  if (m_AllowScreenPositionCalculation) {
    const CUIData& ui = game->m_UIData;
    // Half the screen, either in real pixels or as designed. In this function only the
    // MissingFirst case reads it.
    m_ScrOffset = m_UseActualScreenSize ? host::Vec3(ui.m_PixelWidth * 0.5f, ui.m_PixelHeight * 0.5f, 0.0f)
                                        : host::Vec3(static_cast<float>(ui.m_DesignedScreenWidth) * 0.5f,
                                                     static_cast<float>(ui.m_DesignedScreenHeight) * 0.5f, 0.0f);
  }

  // Cleared and resized, so the capacity of earlier rebuilds is reused.
  m_Vertices.clear();
  m_UV.clear();
  m_Colours.clear();
  m_Indices.clear();
  m_Vertices.resize(count * 4);
  m_UV.resize(count * 4);
  m_Colours.resize(count * 4);
  m_Indices.resize(count * 6);

  // Counts enabled quads, not positions in m_Quads. With quads 0 and 2 enabled, quad 2 takes
  // modifier entry 1, override colour 1 and vertices 4 to 7.
  size_t n = 0;
  for (CSingleQuadData& quad : m_Quads) {
    if (!quad.m_Enabled) continue;
    float angle = rotation;
    float scale = 1.0f;
    float sinA = m_Sin;
    float cosA = m_Cos;
    switch (source) {
      case Source::Entries: {
        const CQuadModifiers::CQuadData& entry = first->m_QuadData[n];
        m_QuadPos = {entry.m_Position.x, entry.m_Position.y, 0.0f};
        // An entry's rotation replaces that of the graphic for this quad, so the sine and cosine
        // are worked out again.
        angle = entry.m_Rotation;
        scale = entry.m_Scale;
        sinA = std::sin((180.0f - angle) * kDegToRad);
        cosA = std::cos((180.0f - angle) * kDegToRad);
        break;
      }
      case Source::NoModifiers: m_QuadPos = m_BlankVector; break;
      // Turns a position measured from the screen's top left, y down, into one from its centre, y
      // up: on a 1280 x 720 screen (100, 50) becomes (-540, 310).
      case Source::MissingFirst: m_QuadPos = {m_Position.x - m_ScrOffset.x, m_ScrOffset.y - m_Position.y, 0.0f}; break;
      case Source::InactiveFirst: break;  // the position stays as it was
    }

    const size_t base = n * 4;
    for (int slot = 0; slot < 4; ++slot) {
      // The position is added before scaling and rotation, so both act on it as well: corner (-5,
      // 5) at position (10, 0) with scale 2 lands on (10, 10). A turned corner has its z set to 0,
      // while an unturned one keeps it.
      const host::Vec3 q = scale * (SlotCorner(quad, slot) + m_QuadPos);
      if (angle == 0.0f) m_TempPos = q;
      else m_TempPos = {cosA * q.x - sinA * q.y, sinA * q.x + cosA * q.y, 0.0f};
      const size_t v = base + static_cast<size_t>(slot);
      m_Vertices[v] = m_TempPos + quad.m_Offset;
      if (m_ColourOverride) {
        host::Color c = m_ColourOverrideArray[n];
        // An override replaces only the colour; fading still follows the graphic's own alpha.
        c.a = colour.a;
        m_Colours[v] = c;
      } else {
        m_Colours[v] = colour;
      }
      m_UV[v] = quad.m_SingleUVs[static_cast<size_t>(slot)];
    }
    const int32_t i0 = static_cast<int32_t>(base);
    const size_t ib = n * 6;
    // Two triangles sharing the diagonal between the second and fourth corners. The second quad
    // has base 4 and gets 4, 5, 7 and 5, 6, 7.
    m_Indices[ib + 0] = i0;
    m_Indices[ib + 1] = i0 + 1;
    m_Indices[ib + 2] = i0 + 3;
    m_Indices[ib + 3] = i0 + 1;
    m_Indices[ib + 4] = i0 + 2;
    m_Indices[ib + 5] = i0 + 3;
    ++n;
  }

  if (count > 0)
    if (host::Mesh* mesh = TargetMesh()) {
      mesh->clear();
      mesh->vertices = m_Vertices;
      mesh->uv = m_UV;
      mesh->colors = m_Colours;
      mesh->indices = m_Indices;
      // Reads m_UV, so it has to come after the loop that fills it.
      mesh->opaque = SamplesOnlyOpaqueArt();
      mesh->markChanged();
    }
  // Lowered even when no mesh was found, so a mesh supplied later needs a new request.
  m_Dirty = false;
}

// Whether every UV of the quads lies on this quad's atlas image and the image
// is fully opaque. A quad that moved its UVs elsewhere (a letter, a frame of
// a flip-book, an override) is taken as blended.
bool UIQuadObject::SamplesOnlyOpaqueArt() const {
  // The empty check is needed because all_of is true for an empty range, which would report a quad
  // without UVs as opaque.
  if (!m_AtlasData || !m_AtlasData->m_MetaData.m_Opaque || m_UV.empty()) return false;
  const host::Vec4& area = m_AtlasData->m_MetaData.m_UV;  // left, bottom, right, top
  // Adding and removing padding can leave rounding errors, which must not push an edge UV outside
  // the image.
  constexpr float kSlack = 1e-6f;
  return std::all_of(m_UV.begin(), m_UV.end(), [&](const host::Vec2& uv) {
    return uv.x >= area.x - kSlack && uv.x <= area.z + kSlack && uv.y >= area.y - kSlack && uv.y <= area.w + kSlack;
  });
}

// ---- colours ------------------------------------------------------------------

void UIQuadObject::EnableColourOverride(bool _value, int32_t _amount) {
  m_ColourOverride = _value;
  m_ColourOverrideArray.clear();
  // Colours start as black, and Rebuild supplies the alpha, so a quad never given a colour is
  // drawn black rather than hidden. An amount below the number of enabled quads makes Rebuild
  // refuse to run.
  if (_value) m_ColourOverrideArray.assign(_amount > 0 ? static_cast<size_t>(_amount) : 0, host::Color{0, 0, 0, 0});
}

// _id counts enabled quads, as Rebuild does when it reads the array. The new colour shows after
// the next rebuild, and its alpha is not used.
void UIQuadObject::UpdateQuadColour(int32_t _id, const host::Color& _colour) {
  if (_id < 0 || static_cast<size_t>(_id) >= m_ColourOverrideArray.size()) {
    Util::Log(this,
              "[ Colour override index out of range ] " + NameOf(m_SceneObject) + ": " + std::to_string(_id) + " of " +
                  std::to_string(m_ColourOverrideArray.size()),
              m_SceneObject.get(), Logging::_LogType::Sprite);
    return;
  }
  m_ColourOverrideArray[static_cast<size_t>(_id)] = _colour;
}

// Stores the alpha and requests a rebuild, which applies the m_MaxAlpha cap; the mesh is not
// touched here.
void UIQuadObject::SetAlpha(float _alpha) {
  if (CBaseGraphic* g = Graphic()) g->m_ColourAndMaterial.m_Colour.a = _alpha;
  m_Dirty = true;
}

void UIQuadObject::SetColour(const host::Color& _color) {
  // Before the first rebuild there is nothing to colour, and the graphic's colour is left
  // unchanged as well.
  if (m_Vertices.empty()) return;
  CBaseGraphic* graphic = Graphic();
  if (!graphic) return;
  host::Color& colour = graphic->m_ColourAndMaterial.m_Colour;
  colour.r = _color.r;
  colour.g = _color.g;
  colour.b = _color.b;
  // One colour per vertex: the mesh refuses any other count.
  if (m_Colours.size() != m_Vertices.size()) m_Colours.resize(m_Vertices.size());
  // The graphic keeps its own alpha and passes it to each vertex. Override colours are painted
  // over too, until the next rebuild brings them back.
  std::fill(m_Colours.begin(), m_Colours.end(), colour);
  if (host::Mesh* mesh = TargetMesh(); mesh && mesh->vertices.size() == m_Colours.size()) {
    mesh->colors = m_Colours;
    mesh->markChanged();
  }
}

void UIQuadObject::ModifyColourAndAlpha(float _maxalpha) {
  CBaseGraphic* graphic = Graphic();
  if (!graphic) return;
  try {
    host::Color& colour = graphic->m_ColourAndMaterial.m_Colour;
    // A negative limit becomes 0, which also keeps the upper bound from falling below the lower
    // one, as std::clamp requires. With a limit of 0.5 an alpha of 0.8 becomes 0.5 and 0.3 stays.
    colour.a = std::clamp(colour.a, 0.0f, std::max(0.0f, _maxalpha));
    if (m_Colours.empty()) return;
    host::Mesh* mesh = TargetMesh();
    if (mesh && (m_Vertices.size() != m_Colours.size() || m_Colours.size() != mesh->vertices.size())) {
      Util::Log(this, "[ Vertices -> Colour Error ]" + NameOf(m_SceneObject), m_SceneObject.get(),
                Logging::_LogType::General);
      return;
    }
    // Moves on only for enabled quads, matching the packed order that Rebuild wrote.
    size_t next = 0;
    const size_t limit = std::min(m_Quads.size(), m_Colours.size());
    for (size_t i = 0; i < limit; ++i) {
      if (!m_Quads[i].m_Enabled) continue;
      for (size_t k = 0; k < 4 && next < m_Colours.size(); ++k) m_Colours[next++] = colour;
    }
    if (mesh) {
      mesh->colors = m_Colours;
      mesh->markChanged();
    }
  } catch (const std::exception&) {
    Util::Log(this, "[ Error ] ( " + NameOf(m_SceneObject) + " )", m_SceneObject.get(), Logging::_LogType::General);
  }
}

// ---- properties ---------------------------------------------------------------

void UIQuadObject::GlobalScale(float _value) {
  m_GlobalScale = _value;
  m_Dirty = true;
  // Scaled from the image's trimmed size, not from the current size, so calls do not add up: for a
  // 100 x 50 image, 2 gives 200 x 100 and a following 0.5 gives 50 x 25. Without an image the size
  // stays.
  if (m_AtlasData) m_RenderedSize = m_AtlasData->m_MetaData.m_TrimSize * _value;
}

void UIQuadObject::Show() {
  if (host::SceneObject* o = m_SceneObject.get(); o && !o->activeSelf()) o->setActive(true);
}

void UIQuadObject::Hide() {
  if (host::SceneObject* o = m_SceneObject.get(); o && o->activeSelf()) o->setActive(false);
}

bool UIQuadObject::IsClickWithinArea(const host::Vec3& _worldpoint) const {
  return IsClickWithinArea(_worldpoint, host::Vec2(0.0f));
}

// Tests against the drawer's world bounds on x and y only; depth is ignored and the edges count as
// inside. Padding is added on each side, so a half width of 50 with padding 10 accepts points up
// to 60 from the centre.
bool UIQuadObject::IsClickWithinArea(const host::Vec3& _worldpoint, const host::Vec2& _boundspadding) const {
  const host::SceneObject* object = m_SceneObject.get();
  if (!object) return false;
  const host::MeshDrawer* drawer = object->getComponent<host::MeshDrawer>();
  if (!drawer) return false;
  const host::Bounds bounds = drawer->worldBounds();
  if (bounds.empty) return false;
  const host::Vec3 centre = bounds.center();
  const host::Vec3 half = bounds.size() * 0.5f + host::Vec3(_boundspadding, 0.0f);
  return std::abs(_worldpoint.x - centre.x) <= half.x && std::abs(_worldpoint.y - centre.y) <= half.y;
}

// ---- anchors ------------------------------------------------------------------

void UIQuadObject::CalcAnchorPosition(host::Vec3& _position, const host::Vec3& _offset,
                                      const host::Vec3& _objectPosition) {
  CBaseGraphic* graphic = Graphic();
  if (!graphic) return;
  const Game* game = Game::Instance();
  const float W = game ? game->m_UIData.m_CalcPixelWidth : 0.0f;
  const float H = game ? game->m_UIData.m_CalcPixelHeight : 0.0f;
  const host::Vec3& o = _offset;
  const host::Vec3& c = _objectPosition;
  host::Vec3& p = _position;
  // The sign of the offset depends on the anchor, so one value cannot be carried over to another:
  // at a width of 1280, an x offset of 20 gives -660 for TopLeft, -620 for LeftCenter and 620 for
  // BottomRight.
  switch (graphic->m_Anchor) {
    case _ORIGIN::TopLeft:
      p.x = -W / 2 - o.x;
      p.y = H / 2 + o.y;
      break;
    case _ORIGIN::TopCenter:
      p.x = o.x;
      p.y = H / 2 + o.y;
      break;
    case _ORIGIN::TopRight:
      p.x = W / 2 + o.x;
      p.y = H / 2 + o.y;
      break;
    case _ORIGIN::BottomLeft:
      p.x = -W / 2 - o.x;
      p.y = -H / 2 + o.y;
      break;
    case _ORIGIN::BottomRight:
      p.x = W / 2 - o.x;
      p.y = -H / 2 + o.y;
      break;
    case _ORIGIN::BottomCenter:
      p.x = o.x;
      p.y = -H / 2 - o.y;
      break;
    case _ORIGIN::RightCenter:
      p.x = W / 2 - o.x;
      p.y = -o.y;
      break;
    case _ORIGIN::LeftCenter:
      p.x = -W / 2 + o.x;
      p.y = -o.y;
      break;
    case _ORIGIN::ScreenPosition: p = o + c; break;
    case _ORIGIN::WorldSpace: p = c; break;
    case _ORIGIN::Inherited: p = o; break;
    // Other anchors keep the x and y passed in; z is still replaced below.
    default: break;
  }
  p.z = graphic->m_ZOrder;
  // Adds a quarter of the height gained over the designed screen: 800 against 720 moves the
  // graphic up by 20.
  if (graphic->m_UseCalculatedPosition && game)
    p.y += (game->m_UIData.m_CalcPixelHeight - static_cast<float>(game->m_UIData.m_DesignedScreenHeight)) / 4.0f;
}
