/*
 * Places, sizes and refreshes sprites and scene objects; the components work independently and
 * share only the two angle helpers. Fixed steps drive stretching, offsets, circle placing and the
 * refresh, enabling drives the height scaling, and the scatter layout runs through Process.
 * References are looked up at each use, and a missing one skips the work that needs it. Some
 * components stop after a set number of steps, while others keep following their source.
 */
#include "animation/LayoutModifiers.h"

#include <cmath>

#include "core/Game.h"
#include "graphics/CBaseGraphic.h"
#include "graphics/CSprite.h"
#include "host/random.h"

namespace {

constexpr float kDegToRad = 0.017453292519943295f;

// Turns v about the z axis and keeps z. Positive angles turn x towards y: (1, 0) by 90 degrees
// gives about (0, 1).
host::Vec3 RotateZ(const host::Vec3& v, float degrees) {
  const float a = degrees * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// An angle in degrees brought into [0, 360).
float Wrap360(float degrees) {
  // fmod keeps the sign of its first argument, so -450 gives -90 here and needs one more turn to
  // become 270.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a;
}

}  // namespace

// ---- CScatter -------------------------------------------------------------------

void CScatter::describe(host::TypeBuilder<CScatter>& t) {
  using S = CScatter;
  t.field("m_Amount", &S::m_Amount)
      .field("m_Radius", &S::m_Radius)
      .field("m_MinMaxScale", &S::m_MinMaxScale)
      .field("m_SizeOfArea", &S::m_SizeOfArea)
      .field("m_AllowOverlap", &S::m_AllowOverlap)
      .field("m_RandomRotation", &S::m_RandomRotation)
      .field("m_DefaultMaxRadius", &S::m_DefaultMaxRadius);
}

// Draws one point per attempt and drops a refused one. Refused points use up random numbers too,
// so changing the draws changes what follows in a seeded run.
void CScatter::Scatter() {
  m_DefaultMaxRadius = m_Radius;
  // Cleared before the amount test, so an amount of zero or less leaves an empty layout, not the
  // previous one.
  m_QuadData.clear();
  if (m_Amount <= 0) return;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const host::Vec3 candidate{host::Random::range(0.0f, m_SizeOfArea.x), host::Random::range(0.0f, m_SizeOfArea.y),
                               0.0f};
    bool allowed = m_AllowOverlap || m_QuadData.empty();
    if (!allowed) {
      allowed = true;
      // Only the placed copy's scale counts, since the candidate has none yet: with radius 50 and
      // a placed scale of 2, a point nearer than 100 is refused.
      for (const CQuadData& copy : m_QuadData)
        if (glm::distance(candidate, copy.m_Position) < m_DefaultMaxRadius * copy.m_Scale) {
          allowed = false;
          break;
        }
    }
    if (!allowed) continue;
    CQuadData copy;
    copy.m_Position = candidate;
    copy.m_Rotation = m_RandomRotation ? host::Random::range(0.0f, 360.0f) : 0.0f;
    copy.m_Scale = host::Random::range(m_MinMaxScale.x, m_MinMaxScale.y);
    m_QuadData.push_back(copy);
    if (static_cast<int32_t>(m_QuadData.size()) >= m_Amount) break;
  }
}

// A failed check keeps the earlier layout. The quad count follows the copies really placed, which
// can be fewer than m_Amount.
void CScatter::Process(CSprite* _spriteComp) {
  if (!UpdateCheck()) return;
  Scatter();
  if (_spriteComp) _spriteComp->m_InternalQuadData.AddQuads(static_cast<int32_t>(m_QuadData.size()));
}

// ---- CScaleToFit ----------------------------------------------------------------

void CScaleToFit::describe(host::TypeBuilder<CScaleToFit>& t) {
  using S = CScaleToFit;
  t.field("m_QuadToScale", &S::m_QuadToScale)
      .field("m_Point1", &S::m_Point1)
      .field("m_Point2", &S::m_Point2)
      .field("m_Initialised", &S::m_Initialised)
      .field("counter", &S::counter);
}

// Sizes the sprite on up to five steps: the flag set on the fifth only stops the sixth. Steps with
// a missing reference count towards the five as well.
void CScaleToFit::onFixedStep() {
  if (m_Initialised) return;
  if (++counter >= 5) m_Initialised = true;
  CSprite* sprite = m_QuadToScale.get();
  const host::SceneObject* p1 = m_Point1.get();
  const host::SceneObject* p2 = m_Point2.get();
  if (!sprite || !p1 || !p2) return;
  sprite->m_Misc.m_AddToSize = {706.0f, p1->position().y - p2->position().y + 10.0f};
  sprite->Generate();
}

// ---- CPercentageTransform -------------------------------------------------------

void CPercentageTransform::describe(host::TypeBuilder<CPercentageTransform>& t) {
  using S = CPercentageTransform;
  t.field("m_PoitionPercentage", &S::m_PoitionPercentage)
      .field("m_ScalePercentage", &S::m_ScalePercentage)
      .field("m_DisableOnFirstUse", &S::m_DisableOnFirstUse);
}

void CPercentageTransform::onEnable() {
  const Game* game = Game::Instance();
  if (m_ScalePercentage && game && game->m_UIData.m_DesignedScreenHeight != 0) {
    // The cast keeps this a float division: 2400 pixels on a design height of 1920 give 1.25. Each
    // run multiplies the scale left by the one before.
    const float f = game->m_UIData.m_PixelHeight / static_cast<float>(game->m_UIData.m_DesignedScreenHeight);
    object().setLocalScale(object().localScale() * f);
  }
  if (m_DisableOnFirstUse) setEnabled(false);
}

// ---- CQuadOffsetTransform -------------------------------------------------------

void CQuadOffsetTransform::describe(host::TypeBuilder<CQuadOffsetTransform>& t) {
  using S = CQuadOffsetTransform;
  t.field("m_SourceQuad", &S::m_SourceQuad)
      .field("m_DestinationQuad", &S::m_DestinationQuad)
      .field("m_OffsetDistance", &S::m_OffsetDistance)
      .field("m_MatchRotation", &S::m_MatchRotation)
      .field("m_ModifyCurrentTransform", &S::m_ModifyCurrentTransform)
      .field("m_RotationOffset", &S::m_RotationOffset)
      .field("m_Angle", &S::m_Angle)
      .field("m_Position", &S::m_Position)
      .field("m_Initialised", &S::m_Initialised);
}

// Runs at each fixed step, so the target follows a moving or turning source. A destination sprite
// is required even when this component's own object is the target.
void CQuadOffsetTransform::Place() {
  CSprite* source = m_SourceQuad.get();
  host::SceneObject* sourceObject = source ? source->m_InternalQuadData.m_SceneObject.get() : nullptr;
  if (!sourceObject) return;  // waits for the source's mesh object
  m_Initialised = true;
  const float a = Wrap360(sourceObject->eulerAngles().z);
  // This is the turned offset, not a world position: (10, 0) with angles adding up to 90 degrees
  // gives about (0, 10).
  m_Position = RotateZ({m_OffsetDistance.x, m_OffsetDistance.y, 0.0f}, a + m_RotationOffset);
  CSprite* destination = m_DestinationQuad.get();
  if (!destination) return;
  host::SceneObject* target =
      m_ModifyCurrentTransform ? &object() : destination->m_InternalQuadData.m_SceneObject.get();
  if (target) target->setPosition(sourceObject->position() + m_Position);
  if (m_MatchRotation) {
    if (target) target->setEulerAngles({m_Angle.x, m_Angle.y, a + m_RotationOffset});
  } else if (!m_ModifyCurrentTransform) {
    // The sprite gets the fixed angle alone, without the source's, and gets it even while its mesh
    // object is missing.
    destination->m_Rotation = m_RotationOffset;
  }
}

// ---- CRadiusOffset --------------------------------------------------------------

void CRadiusOffset::describe(host::TypeBuilder<CRadiusOffset>& t) {
  using S = CRadiusOffset;
  t.field("m_Quad", &S::m_Quad)
      .field("m_RadiusCenter", &S::m_RadiusCenter)
      .field("m_Radius", &S::m_Radius)
      .field("m_MinMaxSize", &S::m_MinMaxSize)
      .field("m_ActualAngle", &S::m_ActualAngle)
      .field("m_AutoUpdate", &S::m_AutoUpdate)
      .field("m_Position", &S::m_Position)
      .field("m_Initialised", &S::m_Initialised)
      .op("UpdateAngle", &S::UpdateAngle);
}

void CRadiusOffset::Place() {
  CSprite* sprite = m_Quad.get();
  if (!sprite) return;
  // m_Radius is a vector to turn, not a pair of half axes: (3, 4) stays at distance 5 from the
  // centre at every angle.
  m_Position = RotateZ({m_Radius.x, m_Radius.y, 0.0f}, m_ActualAngle);
  sprite->m_Offset = m_RadiusCenter + m_Position;
  sprite->UpdateObjectFromInspector(false);
}

void CRadiusOffset::onFixedStep() {
  CSprite* sprite = m_Quad.get();
  if (!sprite) return;
  // The random scale is drawn once, but placing can repeat. With m_AutoUpdate off, later placing
  // happens only through UpdateAngle.
  if (!m_Initialised) {
    m_Initialised = true;
    sprite->SetScale(host::Random::range(m_MinMaxSize.x, m_MinMaxSize.y));
    Place();
  } else if (m_AutoUpdate) {
    Place();
  }
}

void CRadiusOffset::UpdateAngle(float _angle) {
  m_ActualAngle = _angle;
  Place();
}

// ---- CForceObjectRefresh --------------------------------------------------------

void CForceObjectRefresh::describe(host::TypeBuilder<CForceObjectRefresh>& t) {
  t.field("m_GraphicObjects", &CForceObjectRefresh::m_GraphicObjects)
      .field("m_Initialised", &CForceObjectRefresh::m_Initialised);
}

void CForceObjectRefresh::onFixedStep() {
  if (m_Initialised) return;
  // Set before the loop, so a reference that is empty on this step gets no second try.
  m_Initialised = true;
  for (host::Ref<CBaseGraphic>& ref : m_GraphicObjects)
    if (CBaseGraphic* graphic = ref.get()) graphic->UpdateObjectFromInspector(false);
}

// ---- CPassThru ------------------------------------------------------------------

// A marker: nothing to do. Defined here so the type is linked wherever
// scenes are loaded.
void CPassThru::onCreate() {}
