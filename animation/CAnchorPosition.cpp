/*
 * Places an object relative to the screen, on the fixed step and on demand. Place reads the
 * measures from Game, Compute turns anchor and offset into coordinates without touching the
 * object, and Place then moves it and remembers the measures used. m_Updated is what holds the
 * fixed step back: enabling, UpdatePosition or changed measures clear it, and Place sets it for a
 * single update.
 */
#include "animation/CAnchorPosition.h"

#include "core/Game.h"

void CAnchorPosition::CPhoneTypeOffset::describe(host::RecordBuilder<CPhoneTypeOffset>& _record) {
  _record.name("CPhoneTypeOffset").field("m_Offset", &CPhoneTypeOffset::m_Offset);
}

void CAnchorPosition::describe(host::TypeBuilder<CAnchorPosition>& t) {
  using S = CAnchorPosition;
  t.field("m_SingleUpdate", &S::m_SingleUpdate)
      .field("m_ResetOnEnable", &S::m_ResetOnEnable)
      .field("m_OffsetPosition", &S::m_OffsetPosition)
      .field("m_Anchor", &S::m_Anchor)
      .field("m_PhoneTypeOffsets", &S::m_PhoneTypeOffsets)
      .field("m_Updated", &S::m_Updated)
      .field("m_PhoneTypeCount", &S::m_PhoneTypeCount)
      .field("m_AnchorPosition", &S::m_AnchorPosition)
      .field("m_TempOffset", &S::m_TempOffset)
      .op("UpdatePosition", &S::UpdatePosition);
}

host::Vec3 CAnchorPosition::Compute(_ORIGIN _anchor, const host::Vec3& t, float w, float o, const host::Vec3& _previous,
                                    const host::Vec3& _own) {
  host::Vec3 p = _previous;
  const float half = w * 0.5f;
  switch (_anchor) {
    case _ORIGIN::TopLeft:
      // With w 800, o 300 and offset (10, 20) this gives (-390, 280). BottomLeft gives (-390,
      // -320), so a positive y offset moves down there too.
      p.x = -half + t.x;
      p.y = o - t.y;
      break;
    case _ORIGIN::TopRight:
      p.x = half - t.x;
      p.y = o - t.y;
      break;
    case _ORIGIN::BottomLeft:
      p.x = -half + t.x;
      p.y = -(o + t.y);
      break;
    case _ORIGIN::BottomRight:
      p.x = half + t.x;
      p.y = -(o + t.y);
      break;
    case _ORIGIN::BottomCenter:
      p.x = 2.0f * t.x;
      p.y = -o + t.y;
      // Each placement adds t.z to the last result: from zero, an offset z of 2 gives 2, then 4,
      // then 6.
      p.z = _previous.z + t.z;
      break;
    case _ORIGIN::TopCenter:
      p.x = -t.x;
      p.y = o - t.y;
      break;
    case _ORIGIN::RightCenter:
      p.x = half - t.x;
      p.y = -t.y;
      break;
    case _ORIGIN::LeftCenter:
      p.x = -half + t.x;
      p.y = -t.y;
      break;
    case _ORIGIN::ScreenPosition: p = _own + t; break;
    case _ORIGIN::WorldSpace: p = _own; break;
    default: break;
  }
  return p;
}

void CAnchorPosition::onEnable() {
  m_Updated = false;
  m_PhoneTypeCount = static_cast<int32_t>(m_PhoneTypeOffsets.size());
}

void CAnchorPosition::onFixedStep() {
  const Game* game = Game::Instance();
  if (m_Updated && game) {
    // A placement made for another screen is made again for this one.
    const host::Vec2 screen{game->m_UIData.m_CalcPixelWidth, game->m_UIData.m_OrthographicSize};
    // Place records (0, 0) when there is no Game, so the first step that finds Game with real
    // measures sees a difference and places again.
    if (screen != m_PlacedScreen) m_Updated = false;
  }
  if (!m_Updated) Place();
}

void CAnchorPosition::UpdatePosition() {
  m_Updated = false;
  Place();
}

void CAnchorPosition::Place() {
  const Game* game = Game::Instance();
  const float w = game ? game->m_UIData.m_CalcPixelWidth : 0.0f;
  const float o = game ? game->m_UIData.m_OrthographicSize : 0.0f;
  m_TempOffset = m_OffsetPosition;
  // The z the bottom-centre anchor grows from is the last computed one.
  const host::Vec3 own = object().position();
  host::Vec3 previous = m_AnchorPosition;
  m_AnchorPosition = Compute(m_Anchor, m_TempOffset, w, o, previous, own);
  object().setPosition(m_AnchorPosition);
  m_PlacedScreen = {w, o};
  if (m_SingleUpdate) m_Updated = true;
}
