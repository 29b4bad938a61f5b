/*
 * Gives a ball a random size, speed, heading and colour, moves it under gravity between a floor
 * and two walls, and turns a tap into one pick. SetValue prepares the ball and needs the tool
 * reference set first, since the colours come from the tool. After that each fixed step runs Move,
 * which keeps the position in m_Position and copies it to the object. ProcessGenericClicks filters
 * touches and passes a hit to Clicked, which sets m_Delete; from then on the ball stands still and
 * takes no more picks.
 */
#include "tools/CBallPrefab.h"

#include <algorithm>
#include <cmath>

#include "core/CGame_Controller.h"
#include "core/CPoolManager.h"
#include "core/Util.h"
#include "host/random.h"
#include "tools/CClickedBall.h"
#include "tools/CWhackABall.h"

void CBallPrefab::describe(host::TypeBuilder<CBallPrefab>& t) {
  using B = CBallPrefab;
  t.field("m_AppComp", &B::m_AppComp)
      .field("m_Background", &B::m_Background)
      .field("m_Value", &B::m_Value)
      .field("m_BottomLine", &B::m_BottomLine)
      .field("m_MinMaxScale", &B::m_MinMaxScale)
      .field("m_BallSpeed", &B::m_BallSpeed)
      .field("m_Gravity", &B::m_Gravity)
      .field("m_InitialStartHeight", &B::m_InitialStartHeight)
      .field("m_TapMargin", &B::m_TapMargin)
      .field("m_OnClickedMessages", &B::m_OnClickedMessages)
      .field("m_ActualValue", &B::m_ActualValue)
      .field("m_Delete", &B::m_Delete)
      .field("m_ZOrder", &B::m_ZOrder)
      .field("m_Color", &B::m_Color)
      .field("m_BallScale", &B::m_BallScale)
      .field("m_Speed", &B::m_Speed)
      .field("m_Direction", &B::m_Direction)
      .field("m_Position", &B::m_Position)
      .op("Clicked", &B::Clicked)
      .op("ProcessGenericClicks", &B::ProcessGenericClicks);
}

void CBallPrefab::SetValue(int32_t _value) {
  const CWhackABall* app = m_AppComp.get();
  const CWhackABall::CLanguageColors* colours = app ? app->GetColours() : nullptr;
  m_ActualValue = _value;
  // The 0.6 scales both limits: with the default range of 1 to 1 the ball gets scale 0.6, and Move
  // then uses a radius of 0.6 * 165 = 99.
  m_BallScale = host::Random::range(m_MinMaxScale.x, m_MinMaxScale.y) * 0.6f;
  object().setLocalScale({m_BallScale, m_BallScale, 1.0f});
  m_Speed = host::Random::range(m_BallSpeed.x, m_BallSpeed.y);
  float across = host::Random::range(0.4f, 1.0f);
  // The sideways part is drawn from 0.4 to 1.0 and then given a sign, so no ball starts out
  // falling straight down. After the factor of 6 below it lies between 2.4 and 6 either way.
  if (host::Random::range(0, 100) > 50) across = -host::Random::range(0.4f, 1.0f);
  m_Direction = {across * 6.0f, host::Random::range(-0.2f, 1.0f), 0.0f};
  m_Position = {0.0f, m_InitialStartHeight, m_ZOrder};
  object().setLocalPosition(m_Position);
  // A set without colours gives a white ball.
  m_Color = host::Color{1.0f, 1.0f, 1.0f, 1.0f};
  if (colours && !colours->m_Colours.empty()) {
    const auto count = static_cast<int32_t>(colours->m_Colours.size());
    m_Color = colours->m_Colours[static_cast<size_t>(host::Random::range(0, count))];
  }
  if (CSprite* background = m_Background.get()) background->SetColour(m_Color, 1.0f);
  if (CBaseBitmapFont* label = m_Value.get()) {
    label->SetText(std::to_string(_value));
    // The number is written now but kept hidden, so the ball does not give it away; the pop-up in
    // Clicked shows it.
    label->object().setActive(false);
  }
}

void CBallPrefab::Move(float _step) {
  // Gravity is taken off once per call and is not scaled by _step. The limit of -100 keeps a long
  // fall from gaining speed without end.
  m_Direction.y = std::max(m_Direction.y - m_Gravity, -100.0f);
  // The factor 50 makes a step of 0.02 s move the ball by exactly m_Direction * m_Speed: 6 across
  // at speed 1 gives 6 units.
  m_Position += m_Direction * m_Speed * _step * 50.0f;

  // The floor line is placed in the world; the ball moves in its parent's space.
  float floor = m_BallScale * kRadiusPerScale;
  // Without a line the floor is the parent's origin, raised by the ball's radius.
  if (const host::SceneObject* line = m_BottomLine.get()) {
    float lineY = line->position().y;
    if (const host::SceneObject* parent = object().parent())
      lineY = (parent->worldToLocal() * host::Vec4(0.0f, lineY, 0.0f, 1.0f)).y;
    floor += lineY;
  }
  // The ball is put back on the floor before its direction changes, so it does not start the next
  // step below it. Arriving at -25 draws a new upward value; arriving at -26 leaves at 26.
  if (m_Position.y < floor) {
    m_Position.y = floor;
    if (m_Direction.y >= kSlowFall) m_Direction.y = host::Random::range(25.0f, 50.0f);
    else m_Direction.y = -m_Direction.y;
  }
  // The walls limit the ball's centre, not its edge, so up to one radius of the disc can pass x =
  // 1000.
  if (m_Position.x < -kWall) {
    m_Position.x = -kWall;
    m_Direction.x = -m_Direction.x;
  } else if (m_Position.x > kWall) {
    m_Position.x = kWall;
    m_Direction.x = -m_Direction.x;
  }
  m_Position.z = m_ZOrder;
  object().setLocalPosition(m_Position);
}

void CBallPrefab::onFixedStep() {
  if (m_Delete) return;
  Move(world().time().fixedStep);
}

// Only x and y count, so depth is left to the caller. The longer side of the bounds gives the
// radius, and a point exactly on the rim is a hit. A ball with no background, drawer or bounds
// cannot be hit.
bool CBallPrefab::HoldsPoint(const host::Vec3& _point, float _margin) const {
  const CSprite* background = m_Background.get();
  const host::MeshDrawer* drawer = background ? background->object().getComponent<host::MeshDrawer>() : nullptr;
  if (!drawer) return false;
  const host::Bounds bounds = drawer->worldBounds();
  if (bounds.empty) return false;
  const host::Vec3 centre = bounds.center();
  const float radius = std::max(bounds.size().x, bounds.size().y) * 0.5f + _margin;
  const float dx = _point.x - centre.x;
  const float dy = _point.y - centre.y;
  return dx * dx + dy * dy <= radius * radius;
}

float CBallPrefab::DrawDepth() const {
  const CSprite* background = m_Background.get();
  return background ? background->object().position().z : object().position().z;
}

void CBallPrefab::ProcessGenericClicks(bool /*_doubleClicked*/) {
  if (!object().activeInHierarchy()) return;
  CGame_Controller* controller = CGame_Controller::Instance();
  const CWhackABall* app = m_AppComp.get();
  if (!controller || !app || controller->m_BaseTouch.empty()) return;
  // A touch that starts now: a held finger does not go on picking.
  if (controller->m_BaseTouch[0].m_PrevState != CGame_Controller::_STATE::Pressing) return;
  const host::Vec3 point = controller->m_ConvertedPos[0];
  if (app->FrontBallAt(point, m_TapMargin) != this) return;
  // The same touch may be offered again before the tool removes the ball:
  // it popped once, and still shields the balls behind it.
  if (m_Delete) return;
  Clicked();
}

// Also registered as an operation, so it can run without the touch tests above. The pick is filed
// only while m_Delete is false, but a repeated call still sends the messages and asks for a
// pop-up.
void CBallPrefab::Clicked() {
  CWhackABall* app = m_AppComp.get();
  if (!m_Delete && app) app->BallClicked(this);
  Util::ProcessMessages(m_OnClickedMessages, static_cast<host::Component*>(this));
  if (CPoolManager* pool = CPoolManager::Instance()) {
    if (CPoolItem* item = pool->GetNextAvaibleItemFromGroup("clickedBall")) {
      if (host::SceneObject* popup = item->m_Object.get()) {
        // The pop-up is placed and given its number and colour before it is switched on, so it
        // does not appear with the values of its last use.
        popup->setPosition(object().position());
        if (CClickedBall* clicked = popup->getComponent<CClickedBall>()) {
          clicked->SetValue(m_BallScale, m_ActualValue);
          clicked->SetColour(m_Color);
        }
        popup->setActive(true);
      }
    }
  }
  // Set even when no pop-up could be had, and only after BallClicked, which therefore still sees
  // the ball unmarked.
  m_Delete = true;
}
