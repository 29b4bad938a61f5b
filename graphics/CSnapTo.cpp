/*
 * Keeps the follower sprite on the leader at each fixed step. The target starts as the leader's
 * position, takes the centre of its bounds when it has any, is then adjusted for the snap mode,
 * and gets the offset last.
 */
#include "graphics/CSnapTo.h"

void CSnapTo::describe(host::TypeBuilder<CSnapTo>& t) {
  t.field("m_Type", &CSnapTo::m_Type)
      .field("m_Offset", &CSnapTo::m_Offset)
      .field("m_Origin", &CSnapTo::m_Origin)
      .field("m_SpriteToUpdate", &CSnapTo::m_SpriteToUpdate)
      .field("m_SnapTo", &CSnapTo::m_SnapTo)
      .field("m_Sprite", &CSnapTo::m_Sprite)
      .field("m_SourcePosition", &CSnapTo::m_SourcePosition)
      .field("m_SourceSize", &CSnapTo::m_SourceSize)
      .field("m_OriginalZOffset", &CSnapTo::m_OriginalZOffset);
}

// The follower's depth is read here only, so a later change of its m_ZOrder counts after the next
// enable.
void CSnapTo::onEnable() {
  if (const CSprite* follower = m_SpriteToUpdate.get()) m_OriginalZOffset = follower->m_ZOrder;
}

void CSnapTo::onFixedStep() {
  CSprite* follower = m_SpriteToUpdate.get();
  const CSprite* leader = m_Sprite.get();
  if (!follower || !leader) return;
  m_SourcePosition = leader->object().position();
  host::Vec3 min{0.0f}, max{0.0f};
  if (leader->GetWorldBounds(min, max)) {
    const host::Vec3 centre = (min + max) * 0.5f;
    m_SourcePosition.x = centre.x;
    m_SourcePosition.y = centre.y;
  }
  m_SourceSize = leader->m_InternalQuadData.m_RenderedSize;
  if (m_SnapTo == _ORIGIN::Center || m_SnapTo == _ORIGIN::TopCenter) m_SourcePosition.z = m_OriginalZOffset;
  // A centre at y = 100 and a drawn height of 40 give 120.
  if (m_SnapTo == _ORIGIN::TopCenter) m_SourcePosition.y += m_SourceSize.y / 2.0f;
  follower->object().setPosition(m_SourcePosition + m_Offset);
}
