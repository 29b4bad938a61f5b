/*
 * Lays out the copies of a sprite's image, or resizes the sprite between two objects. The grid and
 * the circle fill m_QuadData with one entry per copy and then tell the sprite's quad object how
 * many quads to add; the resize writes the sprite's extra size and offset instead. Each Process
 * does nothing without a sprite or when UpdateCheck refuses. Running one again does not pile up
 * entries, since the list is cleared first, and the resize remembers its last shift.
 */
#include "graphics/CQuadModifiers.h"

#include <cmath>

#include "core/Util.h"
#include "graphics/CSprite.h"

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

void CQuadModifiers::describe(host::TypeBuilder<CQuadModifiers>& t) {
  t.field("m_Type", &CQuadModifiers::m_Type)
      .field("m_ModifierEnabled", &CQuadModifiers::m_ModifierEnabled)
      .field("m_RefreshOnRun", &CQuadModifiers::m_RefreshOnRun)
      .field("m_TransformModifier", &CQuadModifiers::m_TransformModifier);
}

void CGridModifier::describe(host::TypeBuilder<CGridModifier>& t) {
  t.field("m_GridSize", &CGridModifier::m_GridSize).field("m_Padding", &CGridModifier::m_Padding);
}

void CCircleArray::describe(host::TypeBuilder<CCircleArray>& t) {
  t.field("m_StartAngle", &CCircleArray::m_StartAngle)
      .field("m_EndAngle", &CCircleArray::m_EndAngle)
      .field("m_Amount", &CCircleArray::m_Amount)
      .field("m_Radius", &CCircleArray::m_Radius)
      .field("m_RotateQuads", &CCircleArray::m_RotateQuads)
      .field("m_LastQuadIsStartAngle", &CCircleArray::m_LastQuadIsStartAngle)
      .field("m_AngleDiv", &CCircleArray::m_AngleDiv);
}

void CResizeUsingAspect::describe(host::TypeBuilder<CResizeUsingAspect>& t) {
  t.field("m_BaseObject", &CResizeUsingAspect::m_BaseObject)
      .field("m_ScalePoint", &CResizeUsingAspect::m_ScalePoint)
      .field("m_OriginalSize", &CResizeUsingAspect::m_OriginalSize);
}

void CGridModifier::Process(CSprite* _spriteComp) {
  if (!_spriteComp || !UpdateCheck()) return;
  UIQuadObject& quad = _spriteComp->m_InternalQuadData;
  // Cells are the image's size; a sprite without an atlas image uses its drawn size.
  const host::Vec2 size = quad.m_AtlasData ? quad.m_AtlasData->m_MetaData.m_TrimSize : quad.m_RenderedSize;
  const float w = size.x;
  const float h = size.y;
  m_QuadData.clear();
  // The comparison is made in floats, so 2.5 columns give 3, and a size of 0 or less gives no
  // entries.
  for (int r = 0; static_cast<float>(r) < m_GridSize.y; ++r)
    for (int c = 0; static_cast<float>(c) < m_GridSize.x; ++c) {
      CQuadData entry;
      // Without padding, a 100 x 50 image in 2 columns and 2 rows gets x = 50 and 150, y = -25 and
      // 25.
      entry.m_Position = {w / 2 + w * (static_cast<float>(c) + m_Padding.x),
                          h * (static_cast<float>(r) + m_Padding.y) - h / 2, 0.0f};
      m_QuadData.push_back(entry);
    }
  quad.AddQuads(static_cast<int32_t>(m_QuadData.size()));
}

void CCircleArray::Process(CSprite* _spriteComp) {
  if (!_spriteComp || !UpdateCheck()) return;
  if (m_Amount <= 0) {
    Util::Log(this, "[ Circle needs at least one copy ] " + object().name(), &object(), Logging::_LogType::Sprite);
    return;
  }
  // From 0 to 360 with 4 copies the step is 90 and the last copy sits at 270. With the flag set, 0
  // to 180 gives 180 / 3 = 60, and the last copy lands on 180 itself.
  const int32_t divisor = m_LastQuadIsStartAngle ? m_Amount - 1 : m_Amount;
  // One copy that also ends the circle has no step: it sits at the start angle.
  m_AngleDiv = divisor > 0 ? static_cast<float>(m_EndAngle - m_StartAngle) / static_cast<float>(divisor) : 0.0f;
  m_QuadData.clear();
  for (int32_t i = 0; i < m_Amount; ++i) {
    const float a = static_cast<float>(m_StartAngle) + m_AngleDiv * static_cast<float>(i);
    CQuadData entry;
    if (m_RotateQuads) {
      // All copies get the same point and differ only in rotation, so the rotation has to turn the
      // position too for them to form a circle.
      entry.m_Position = {m_Radius, 0.0f, 0.0f};
      entry.m_Rotation = a + 90.0f;
    } else {
      // Sine for x and cosine for y put angle 0 at the top: with radius 100, 0 degrees is (0, 100)
      // and 90 degrees is (100, 0).
      entry.m_Position = {m_Radius * std::sin(a * kDegToRad), m_Radius * std::cos(a * kDegToRad), 0.0f};
    }
    m_QuadData.push_back(entry);
  }
  _spriteComp->m_InternalQuadData.AddQuads(m_Amount);
}

void CResizeUsingAspect::Process(CSprite* _spriteComp) {
  if (!_spriteComp || !UpdateCheck()) return;
  const host::SceneObject* base = m_BaseObject.get();
  const host::SceneObject* point = m_ScalePoint.get();
  if (!base || !point) return;
  const float d = glm::distance(base->position(), point->position());
  _spriteComp->m_Misc.m_AddToSize = {m_OriginalSize.x, d};
  // The shift replaces the one made last time: a builder runs transform
  // modifiers more than once per generation, and each generation again.
  const float shift = -(d - m_OriginalSize.y) / 2.0f;
  // With an original height of 100, a distance of 300 shifts by -100. If the distance then drops
  // to 200 the shift is -50, so the offset moves by +50.
  _spriteComp->m_Offset.y += shift - m_AppliedShift;
  m_AppliedShift = shift;
}
