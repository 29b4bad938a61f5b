/*
 * Drives per-frame and fixed-step visual behaviour: colour cycling, an orbiting camera with its
 * trackers, billboards and pointer hover. Timers for colours, the orbit angle and repeated hover
 * messages advance on the fixed step, while placement, facing and pointer tests run on each
 * update. The orbit camera calls its trackers with its current position and pivot before it moves
 * itself. Trackers, billboards and hover tests reach the shared cameras through the Game instance
 * and do nothing while that or the camera they need is absent.
 */
#include "animation/CLookAndCamera.h"

#include <algorithm>
#include <cmath>

#include "core/CGame_Controller.h"
#include "core/Util.h"

// ---- CColourLerp -------------------------------------------------------------

void CColourLerp::CColourNode::describe(host::RecordBuilder<CColourNode>& r) {
  r.name("CColourNode").field("m_Time", &CColourNode::m_Time).field("m_Colour", &CColourNode::m_Colour);
}

void CColourLerp::describe(host::TypeBuilder<CColourLerp>& t) {
  using C = CColourLerp;
  t.field("m_StartOnEnable", &C::m_StartOnEnable)
      .field("m_Speed", &C::m_Speed)
      .field("m_ColourNodes", &C::m_ColourNodes)
      .field("m_GraphicObjects", &C::m_GraphicObjects)
      .op("Play", &C::Play);
}

void CColourLerp::Play() {
  m_MaxTime = 0.0f;
  // The cycle lasts until the latest node time, wherever that node stands in the list.
  for (const CColourNode& n : m_ColourNodes) m_MaxTime = std::max(m_MaxTime, n.m_Time);
  m_InternalTimer = 0.0f;
  m_Started = true;
  // The counts are fixed here, so nodes or graphics appended later are ignored until the next
  // Play.
  m_NodeCount = static_cast<int32_t>(m_ColourNodes.size());
  m_ObjectCount = static_cast<int32_t>(m_GraphicObjects.size());
}

void CColourLerp::onEnable() {
  if (m_StartOnEnable) Play();
}

void CColourLerp::onFixedStep() {
  if (!m_Started) return;
  m_InternalTimer += world().time().fixedStep * m_Speed;
  if (m_InternalTimer >= m_MaxTime) m_InternalTimer = 0.0f;
  // The smaller of the stored count and the present size keeps the index in range if the list has
  // shrunk since Play.
  const size_t nodes = std::min(static_cast<size_t>(std::max(m_NodeCount, 0)), m_ColourNodes.size());
  for (size_t i = 0; i + 1 < nodes; ++i) {
    const CColourNode& a = m_ColourNodes[i];
    const CColourNode& b = m_ColourNodes[i + 1];
    // The interval is half open, so an inner node's time belongs to the segment it starts. Two
    // nodes sharing a time can never match, which keeps the divisor below above zero.
    if (a.m_Time <= m_InternalTimer && m_InternalTimer < b.m_Time) {
      // With nodes at 1 and 3, a timer of 1.5 gives 0.25, a quarter of the way to the second
      // colour.
      m_LerpTime = (m_InternalTimer - a.m_Time) / (b.m_Time - a.m_Time);
      m_SourceColour = a.m_Colour;
      m_DestinationColour = b.m_Colour;
    }
  }
  // When no segment matched, for example before the first node's time, the blend and both colours
  // still hold their last values, so the graphics keep their colour.
  const float f = std::clamp(m_LerpTime, 0.0f, 1.0f);
  auto mix = [f](float a, float b) { return a + (b - a) * f; };
  m_CalculatedColour = {mix(m_SourceColour.r, m_DestinationColour.r), mix(m_SourceColour.g, m_DestinationColour.g),
                        mix(m_SourceColour.b, m_DestinationColour.b), mix(m_SourceColour.a, m_DestinationColour.a)};
  const size_t objects = std::min(static_cast<size_t>(std::max(m_ObjectCount, 0)), m_GraphicObjects.size());
  for (size_t i = 0; i < objects; ++i) {
    CBaseGraphic* g = m_GraphicObjects[i].get();
    if (!g) continue;
    g->SetColour(m_CalculatedColour, -1.0f);
    g->ModifyColourAndAlpha(1.0f, 1.0f);
  }
}

// ---- CCameraTracker ----------------------------------------------------------

void CCameraTracker::describe(host::TypeBuilder<CCameraTracker>& t) {
  t.field("m_FaceCamera", &CCameraTracker::m_FaceCamera)
      .field("m_OffsetFromCamera", &CCameraTracker::m_OffsetFromCamera)
      .field("m_Offset", &CCameraTracker::m_Offset);
}

void CCameraTracker::UpdateTransform(host::Camera* /*_camera*/, const host::Vec3& _cameraPosition,
                                     const host::Vec3& _lookAt) {
  const Game* game = Game::Instance();
  if (!game || game->m_3DCameraArray.empty() || !game->m_3DCameraArray[0]) return;
  if (m_FaceCamera) FaceCamera::Face(object());
  host::Vec3 position;
  // A non-zero offset puts the object on the line from the camera to the pivot. With the camera at
  // (0, 0, -100), the pivot at the origin and an offset of 30, it lands at (0, 0, -70) before
  // m_Offset is added. A zero offset places it at the pivot itself.
  if (m_OffsetFromCamera != 0.0f) {
    const host::Vec3 d = _lookAt - _cameraPosition;
    const float length = glm::length(d);
    // A camera standing on the pivot has no direction to normalise, so zero is used and the object
    // stays at the camera plus m_Offset.
    m_LookDirection = length > 1e-5f ? d / length : host::Vec3(0.0f);
    position = _cameraPosition + m_LookDirection * m_OffsetFromCamera + m_Offset;
  } else {
    position = _lookAt + m_Offset;
  }
  object().setPosition(position);
  m_InternalOffset = position;
}

// ---- CCameraLookAt -----------------------------------------------------------

void CCameraLookAt::CAnim::describe(host::RecordBuilder<CAnim>& r) {
  r.name("CAnim")
      .field("m_UseAnim", &CAnim::m_UseAnim)
      .field("m_Speed", &CAnim::m_Speed)
      .field("m_Scale", &CAnim::m_Scale)
      .field("m_Anim", &CAnim::m_Anim);
}

void CCameraLookAt::CZoomAnim::describe(host::RecordBuilder<CZoomAnim>& r) {
  r.name("CZoomAnim").field("m_Dolly", &CZoomAnim::m_Dolly).field("m_Height", &CZoomAnim::m_Height);
}

void CCameraLookAt::describe(host::TypeBuilder<CCameraLookAt>& t) {
  using C = CCameraLookAt;
  t.field("m_GameComp", &C::m_GameComp)
      .field("m_Camera", &C::m_Camera)
      .field("m_TrackPosition", &C::m_TrackPosition)
      .field("m_ModifyDistanceUsingApect", &C::m_ModifyDistanceUsingApect)
      .field("m_Distance", &C::m_Distance)
      .field("m_CurrentAngle", &C::m_CurrentAngle)
      .field("m_CurrentHeight", &C::m_CurrentHeight)
      .field("m_PositionOffset", &C::m_PositionOffset)
      .field("m_Anim", &C::m_Anim)
      .field("m_ZoomAnim", &C::m_ZoomAnim)
      .field("m_ObjectsToUpdate", &C::m_ObjectsToUpdate);
}

void CCameraLookAt::onStart() { m_Anim.m_MaxTime = Util::GetMaxTime(m_Anim.m_Anim); }

void CCameraLookAt::onFixedStep() {
  // The flag acts as a one-time request. It stays set until m_GameComp resolves and is then
  // cleared, since multiplying on each step would make the distance grow or shrink without end. A
  // 1920 by 1080 view turns a distance of 100 into about 177.8.
  if (m_ModifyDistanceUsingApect)
    if (const Game* game = m_GameComp.get()) {
      if (game->m_UIData.m_PixelHeight != 0.0f)
        m_Distance *= game->m_UIData.m_PixelWidth / game->m_UIData.m_PixelHeight;
      m_ModifyDistanceUsingApect = false;
    }
  if (m_Anim.m_UseAnim) {
    m_Anim.m_Timer += world().time().fixedStep * m_Anim.m_Speed;
    if (m_Anim.m_Timer >= m_Anim.m_MaxTime) m_Anim.m_Timer = 0.0f;
    // While the curve is in use it overwrites m_CurrentAngle on each fixed step, so an angle set
    // elsewhere does not last.
    m_CurrentAngle = m_Anim.m_Anim.evaluate(m_Anim.m_Timer) * m_Anim.m_Scale;
  }
}

void CCameraLookAt::onUpdate() {
  host::Camera* camera = m_Camera.get();
  if (!camera) return;
  const float rad = glm::radians(m_CurrentAngle);
  // Angle 0 lies on the pivot's +Z side and 90 on its +X side. The height is a percentage of the
  // distance, and because the vector is normalised next, it changes the elevation but not the
  // orbit radius. With distance 100, angle 0 and height 100 the vector is (0, 100, 100), which
  // puts the camera about 70.7 up and 70.7 along Z from the pivot.
  host::Vec3 d{m_Distance * std::sin(rad), m_Distance * m_CurrentHeight * 0.01f, m_Distance * std::cos(rad)};
  const float length = glm::length(d);
  d = length > 1e-5f ? d / length : host::Vec3(0.0f);
  if (const host::SceneObject* tracked = m_TrackPosition.get()) {
    const host::Vec3 p = tracked->position();
    // Only x and z follow the tracked object. The pivot keeps its own y, so vertical movement of
    // the object does not lift the camera.
    m_PositionOffset.x = p.x;
    m_PositionOffset.z = p.z;
  }
  host::SceneObject& cam = camera->object();
  const host::Vec3 cameraPosition = cam.position();
  // The trackers get the camera position from before this update's move, together with the pivot
  // already updated.
  for (const host::Ref<CCameraTracker>& ref : m_ObjectsToUpdate)
    if (CCameraTracker* tracker = ref.get()) tracker->UpdateTransform(camera, cameraPosition, m_PositionOffset);
  const host::Vec3 at = m_PositionOffset + d * m_Distance;
  cam.setPosition(at);
  const host::Vec3 look = m_PositionOffset - at;
  // With the camera on the pivot there is no view direction, and normalising a zero vector would
  // give an invalid rotation, so the old one is kept.
  if (glm::dot(look, look) > 1e-10f) cam.setRotation(glm::quatLookAtLH(glm::normalize(look), host::Vec3(0, 1, 0)));
}

// ---- FaceCamera, CFaceCamera -------------------------------------------------

void FaceCamera::describe(host::TypeBuilder<FaceCamera>& t) {
  t.field("m_LookAtPosition", &FaceCamera::m_LookAtPosition)
      .field("m_Offset", &FaceCamera::m_Offset)
      .field("m_InternalOffset", &FaceCamera::m_InternalOffset);
}

bool FaceCamera::Face(host::SceneObject& _object) {
  const Game* game = Game::Instance();
  if (!game || game->m_3DCameraArray.empty()) return false;
  const host::Camera* camera = game->m_3DCameraArray[0].get();
  if (!camera) return false;
  const host::SceneObject& cam = camera->object();
  // The camera's own axes are copied rather than aiming at its position, so objects faced this way
  // stay parallel to the view plane wherever they stand.
  _object.setRotation(glm::quatLookAtLH(cam.forward(), cam.up()));
  return true;
}

void FaceCamera::onUpdate() { Face(object()); }

void CFaceCamera::describe(host::TypeBuilder<CFaceCamera>& t) { t.field("m_3DCamera", &CFaceCamera::m_3DCamera); }

void CFaceCamera::onUpdate() {
  const host::Camera* camera = m_3DCamera.get();
  if (!camera) return;
  object().setPosition(camera->object().position());
  FaceCamera::Face(object());
}

// ---- COnHover ----------------------------------------------------------------

void COnHover::describe(host::TypeBuilder<COnHover>& t) {
  using H = COnHover;
  t.field("m_TouchOnly", &H::m_TouchOnly)
      .field("m_SendMessageEvery", &H::m_SendMessageEvery)
      .field("m_Sprite", &H::m_Sprite)
      .field("m_OnEnteredAreaMessages", &H::m_OnEnteredAreaMessages)
      .field("m_OnHoverMessages", &H::m_OnHoverMessages)
      .field("m_OnExistedAreaMessages", &H::m_OnExistedAreaMessages);
}

// The sprite is the target of the messages when it resolves; otherwise this component is.
void COnHover::Send(MessageList& _list) {
  if (CSprite* sprite = m_Sprite.get()) Util::ProcessMessages(_list, sprite);
  else Util::ProcessMessages(_list, this);
}

void COnHover::onUpdate() {
  const Game* game = Game::Instance();
  CSprite* sprite = m_Sprite.get();
  if (!game || !sprite || game->m_2DCameraArray.empty() || !game->m_2DCameraArray[0]) return;
  const host::Camera& camera = *game->m_2DCameraArray[0];
  host::Vec2 pointer;
  if (m_TouchOnly) {
    CGame_Controller* controller = CGame_Controller::Instance();
    CGame_Controller::CTouch* touch = controller ? controller->GetFirstTouch() : nullptr;
    const bool down = touch && touch->m_State != CGame_Controller::_STATE::None &&
                      touch->m_State != CGame_Controller::_STATE::Released;
    if (!down) {
      // Lifting the finger while inside counts as leaving.
      if (m_State == _State::Inside) {
        m_State = _State::Outside;
        Send(m_OnExistedAreaMessages);
      }
      // -1 marks that no finger is being followed.
      m_CurrentTouch = -1;
      return;
    }
    m_CurrentTouch = touch->m_iID;
    pointer = touch->m_vPosition;
  } else {
    const host::Input& input = world().input();
    if (!input.mousePresent()) return;
    pointer = input.mousePosition();
  }
  m_MousePosition = camera.screenToWorldPoint({pointer.x, pointer.y, 0.0f});
  // The test uses the pointer after conversion to world space through the first 2D camera, not its
  // screen position.
  const bool inside = sprite->m_InternalQuadData.IsClickWithinArea(m_MousePosition);
  if (inside) {
    // The entered messages go out once per visit, while the hover messages go out on each update
    // spent inside, including the one of entry.
    if (m_State == _State::Outside) {
      m_State = _State::Inside;
      Send(m_OnEnteredAreaMessages);
    }
    Send(m_OnHoverMessages);
  } else if (m_State == _State::Inside) {
    m_State = _State::Outside;
    if (!m_TouchOnly) Send(m_OnExistedAreaMessages);
  }
}

void COnHover::onFixedStep() {
  // An interval of zero or less turns the periodic messages off.
  if (m_SendMessageEvery <= 0.0f) return;
  m_InternalTimer += world().time().fixedStep;
  if (m_InternalTimer < m_SendMessageEvery) return;
  m_InternalTimer = 0.0f;
  Send(m_State == _State::Inside ? m_OnEnteredAreaMessages : m_OnExistedAreaMessages);
}

void COnHover::dumpVisible(host::DumpFields& out) const {
  out.push_back({"hover", std::string(m_State == _State::Inside ? "Inside" : "Outside")});
}
