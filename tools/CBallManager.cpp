/*
 * Runs the lottery machine: it fills it with pooled balls one at a time, moves them with simple
 * hand-made physics and takes one out at each draw. The fixed step drives the states: Loading
 * waits for the metadata and the pool, Spawning releases the balls in number order, and Playing
 * begins once all are in. m_BallItems is what the steps share: Spawn appends to it, MoveBalls
 * moves its enabled entries, and the show, hide and draw methods switch them. CDrawnBalls keeps
 * the numbers already drawn, and the current lottery tool supplies the allowed range.
 */
#include "tools/CBallManager.h"

#include <algorithm>
#include <cmath>

#include "core/CPoolManager.h"
#include "core/Game.h"
#include "core/Util.h"
#include "data/CMetaData.h"
#include "host/prefs.h"
#include "host/random.h"
#include "host/text.h"
#include "tools/CDrawnBalls.h"
#include "tools/CGameManager.h"
#include "tools/CGlobalStyleLottery.h"
#include "widgets/WidgetSupport.h"

void CBallManager::C3DBallData::describe(host::RecordBuilder<C3DBallData>& _record) {
  _record.name("C3DBallData")
      .field("m_3DBallPrefab", &C3DBallData::m_3DBallPrefab)
      .field("m_BallMaterial", &C3DBallData::m_BallMaterial)
      .field("m_NumberMaterial", &C3DBallData::m_NumberMaterial)
      .field("m_Value", &C3DBallData::m_Value)
      .field("m_BallLook", &C3DBallData::m_BallLook)
      .field("m_LargeBall", &C3DBallData::m_LargeBall);
}

void CBallManager::CTypeData::describe(host::RecordBuilder<CTypeData>& _record) {
  _record.name("CTypeData")
      .field("m_Type", &CTypeData::m_Type)
      .field("m_SpawnPoint", &CTypeData::m_SpawnPoint)
      .field("m_CenterPoint", &CTypeData::m_CenterPoint)
      .field("m_3DDarkOverlay", &CTypeData::m_3DDarkOverlay)
      .field("m_RadiusOrFloor", &CTypeData::m_RadiusOrFloor)
      .field("m_BounceMultiplier", &CTypeData::m_BounceMultiplier)
      .field("m_Speed", &CTypeData::m_Speed)
      .field("m_3DBallData", &CTypeData::m_3DBallData);
}

void CBallManager::CBallData::describe(host::RecordBuilder<CBallData>& _record) {
  _record.name("CBallData")
      .field("m_Value", &CBallData::m_Value)
      .field("m_Position", &CBallData::m_Position)
      .field("m_Direction", &CBallData::m_Direction)
      .field("m_Rotation", &CBallData::m_Rotation)
      .field("m_Speed", &CBallData::m_Speed)
      .field("m_BallComp", &CBallData::m_BallComp)
      .field("m_Ball", &CBallData::m_Ball)
      .field("m_PoolItem", &CBallData::m_PoolItem)
      .field("m_WithinSelectedTube", &CBallData::m_WithinSelectedTube)
      .field("m_Enabled", &CBallData::m_Enabled);
}

// The ops are what messages can call by name; SetState and SetType receive their argument as text.
void CBallManager::describe(host::TypeBuilder<CBallManager>& t) {
  using M = CBallManager;
  t.field("m_BallId", &M::m_BallId)
      .field("m_InternalReleaseTimer", &M::m_InternalReleaseTimer)
      .field("m_InternalDirection", &M::m_InternalDirection)
      .field("m_AudioAllowed", &M::m_AudioAllowed)
      .field("m_State", &M::m_State)
      .field("m_Type", &M::m_Type)
      .field("m_ReleaseTimer", &M::m_ReleaseTimer)
      .field("m_SavedSettingVarToUse", &M::m_SavedSettingVarToUse)
      .field("m_GameType", &M::m_GameType)
      .field("m_BallPrefab", &M::m_BallPrefab)
      .field("m_TypeData", &M::m_TypeData)
      .field("m_OnEnableMessages", &M::m_OnEnableMessages)
      .field("m_OnFinishSpawnMessages", &M::m_OnFinishSpawnMessages)
      .field("m_OnDrawBallMessages", &M::m_OnDrawBallMessages)
      .field("m_OnAllBallsDrawnMessages", &M::m_OnAllBallsDrawnMessages)
      .field("m_BallItems", &M::m_BallItems)
      .field("m_CurrentGameTypeData", &M::m_CurrentGameTypeData)
      .op("Reset", &M::Reset)
      .op("SetState", &M::SetState)
      .op("SetType", &M::SetType)
      .op("InitDrawBallAnim", &M::InitDrawBallAnim)
      .op("Show3DBall", &M::Show3DBall)
      .op("ResetBallsAfterMinMaxUpdate", &M::ResetBallsAfterMinMaxUpdate)
      .op("HideBalls", &M::HideBalls)
      .op("SlowToStop", &M::SlowToStop)
      .op("ShowAllowedBalls", &M::ShowAllowedBalls)
      .op("EnableDrawButton", &M::EnableDrawButton);
}

// ---- states -------------------------------------------------------------------

void CBallManager::Reset() { m_State = _State::Loading; }

// Changes the state and nothing else. Only a pass through Loading empties m_BallItems and starts
// again from ball 0.
void CBallManager::SetState(std::string _state) { m_State = Util::CheckAndReturnEnum<_State>(_state); }

// Takes a type's name or its number from 0 to 2. The text is fully checked before a member
// changes, so a bad one leaves the running machine as it was.
void CBallManager::SetType(std::string _arguments) {
  const std::string_view text = host::trim(_arguments);
  _Type type = _Type::Globe;
  if (auto byName = host::enumFromName<_Type>(text)) {
    type = *byName;
  } else {
    const int32_t n = host::toInt32(text);
    if (n < 0 || n > 2) throw host::ParseError("machine type " + std::string(text) + " is not 0, 1 or 2");
    type = static_cast<_Type>(n);
  }
  // Choosing the same machine again must not refill it. An index of -1 means no entry has been
  // picked yet, so the load goes ahead even for an equal type.
  if (type == m_Type && m_CurrentGameTypeData >= 0) return;
  m_Type = type;
  Hide3DBalls();
  for (const CTypeData& data : m_TypeData)
    if (host::SceneObject* overlay = data.m_3DDarkOverlay.get()) overlay->setActive(false);
  m_State = _State::Loading;
}

// The pointer leads into m_TypeData and holds only while that list is unchanged. The index is -1
// when there is no entry to use.
const CBallManager::CTypeData* CBallManager::CurrentTypeData() const {
  if (m_CurrentGameTypeData < 0 || static_cast<size_t>(m_CurrentGameTypeData) >= m_TypeData.size()) return nullptr;
  return &m_TypeData[static_cast<size_t>(m_CurrentGameTypeData)];
}

// Returns false, leaving both outputs untouched, when the current tool is not the lottery.
// Fractions in the range are cut off.
bool CBallManager::LotteryRange(int32_t& _min, int32_t& _max) const {
  CGameManager* gm = CGameManager::Instance();
  auto* lottery = gm ? dynamic_cast<CGlobalStyleLottery*>(gm->m_CurrentApp.get()) : nullptr;
  if (!lottery) return false;
  const host::Vec2 range = lottery->GetMinMaxBallValues();
  _min = static_cast<int32_t>(range.x);
  _max = static_cast<int32_t>(range.y);
  return true;
}

// ---- the step ---------------------------------------------------------------

void CBallManager::onEnable() { Util::ProcessMessages(m_OnEnableMessages, this); }

void CBallManager::onFixedStep() {
  int32_t min = 0;
  int32_t max = 0;
  // Only while the lottery is the current tool: its range is the one that
  // counts, and no other tool pays for the machine.
  if (!LotteryRange(min, max)) return;
  const float dt = world().time().fixedStep;

  // Tested before Loading, so a machine that finishes loading releases nothing until a later step.
  if (m_State == _State::Spawning && CurrentTypeData() && CurrentTypeData()->m_SpawnPoint) Spawn(dt, min, max);

  if (m_State == _State::Loading) {
    const CMetaData* metaData = CMetaData::Instance();
    CPoolManager* pool = CPoolManager::Instance();
    // The first entry stands in when none matches m_Type; the motion then follows that entry's own
    // type.
    m_CurrentGameTypeData = m_TypeData.empty() ? -1 : 0;
    for (size_t i = 0; i < m_TypeData.size(); ++i)
      if (m_TypeData[i].m_Type == m_Type) {
        m_CurrentGameTypeData = static_cast<int32_t>(i);
        break;
      }
    // Until the data and the pool group are there, the state stays Loading and each step tries
    // again.
    if (metaData && metaData->IsDataLoaded() && pool && pool->FindGroup("ball")) {
      // The balls of an earlier fill would otherwise hang where they stopped.
      pool->HideAll("ball");
      // The list and the counter restart together, because a ball's number is also its pool copy
      // and its place in the list.
      m_BallItems.clear();
      m_BallId = 0;
      m_InternalReleaseTimer = 0.0f;
      m_AudioAllowed = host::Preferences::shared().getInt("audioAllowed", 1) != 0;
      m_State = _State::Spawning;
    }
  }

  // Runs in every state, so balls already released move while the others are still coming.
  MoveBalls(dt);
}

void CBallManager::Spawn(float _dt, int32_t _min, int32_t _max) {
  // The timer restarts from zero and drops any excess: a release time of 0.05 s with steps of 0.02
  // s gives a ball every third step, 0.06 s apart. No step releases more than one.
  m_InternalReleaseTimer += _dt;
  if (m_InternalReleaseTimer < m_ReleaseTimer) return;
  m_InternalReleaseTimer = 0.0f;

  // onFixedStep has already checked both the entry and its spawn point.
  const CTypeData& type = *CurrentTypeData();
  CPoolManager* pool = CPoolManager::Instance();
  CPoolItem* item = pool ? pool->GetAvailableItemUsingArrayId("ball", m_BallId) : nullptr;
  host::SceneObject* ballObject = item ? item->m_Object.get() : nullptr;
  // Without this copy the fill can't go on. The machine goes Idle, the finish messages are not
  // sent, and the balls already out keep moving.
  if (!ballObject) {
    widgets::LogProblem(
        *this, "[ Missing Ball ] the pool group \"ball\" has no copy " + std::to_string(m_BallId) + "; spawning stops");
    m_State = _State::Idle;
    return;
  }
  CBallData data;
  data.m_Value = m_BallId;
  data.m_Speed = type.m_Speed;
  data.m_Position = type.m_SpawnPoint->position();
  data.m_Ball = ballObject;
  data.m_PoolItem = m_BallId;
  data.m_BallComp = ballObject->getComponent<CBall>();
  if (CBall* look = data.m_BallComp.get()) look->UpdateValue(m_BallId);

  switch (type.m_Type) {
    case _Type::Globe: data.m_Direction.x = host::Random::range(-10.0f, 10.0f); break;
    case _Type::Bounce:
      // A coin toss picks the side, and the speed is at least 1, so no ball drops straight down.
      data.m_Direction.x =
          host::Random::range(0, 100) < 50 ? host::Random::range(1.0f, 8.0f) : host::Random::range(-8.0f, -1.0f);
      break;
    case _Type::Pachinko: data.m_Direction.x = 0.0f; break;
  }
  // Mostly upwards: the balls are thrown into the machine before gravity takes them.
  data.m_Direction.y = host::Random::range(-1.0f, 15.0f);
  data.m_Direction.z = 0.0f;

  // A ball outside the range joins the list too, hidden and still, so a later change of range can
  // show it without a refill. With a range of 1 to 49, ball 0 is such a ball.
  const bool inRange = _min <= m_BallId && m_BallId <= _max;
  data.m_Enabled = inRange;
  // Placed before it is enabled, so it never shows where its last use left it.
  ballObject->setPosition(data.m_Position);
  pool->EnableItem(item, inRange);
  m_BallItems.push_back(data);
  ++m_BallId;

  if (m_BallId >= kBallCount) {
    // Set before the messages go out, since EnableSelectedBalls does nothing in any other state.
    m_State = _State::Playing;
    // A full machine starts a new game: the drawn list goes too, so a refill
    // in the middle of a game (another machine chosen) never draws a number
    // twice in one game.
    ResetBallsAfterMinMaxUpdate();
    Util::ProcessMessages(m_OnFinishSpawnMessages, this);
  }
}

// ---- motion -----------------------------------------------------------------

void CBallManager::MoveBalls(float _dt) {
  const CTypeData* type = CurrentTypeData();
  if (!type) return;
  const Game* game = Game::Instance();
  // The ratio of real to designed height scales gravity: 960 pixels on a design of 1920 give 0.5.
  // Without usable sizes it stays 1.
  float s = 1.0f;
  if (game && game->m_UIData.m_DesignedScreenHeight > 0 && game->m_UIData.m_PixelHeight > 0.0f)
    s = game->m_UIData.m_PixelHeight / static_cast<float>(game->m_UIData.m_DesignedScreenHeight);

  for (CBallData& ball : m_BallItems) {
    if (!ball.m_Enabled) continue;
    host::SceneObject* o = ball.m_Ball.get();
    if (!o) continue;
    // m_Direction is the distance moved per step, not per second, so only gravity is multiplied by
    // the step time. The clamp below keeps a long fall from exceeding 100 units a step.
    ball.m_Direction.y -= s * _dt * ball.m_Speed;
    ball.m_Direction.y = std::clamp(ball.m_Direction.y, -100.0f, 100.0f);
    // The object holds the live position; m_Position keeps the spawn point. The new place is only
    // written back after the walls have corrected it.
    host::Vec3 position = o->position() + ball.m_Direction;
    // Sideways travel adds up to the roll, which turns the number alone; the background and the
    // shine stay upright.
    ball.m_Rotation += ball.m_Direction.x;
    if (CBall* look = ball.m_BallComp.get())
      if (CSprite* number = look->m_Number.get()) number->object().setLocalEulerAngles({0.0f, 0.0f, -ball.m_Rotation});
    if (type->m_Type == _Type::Bounce) MoveBox(ball, position, *type, s);
    else if (type->m_Type == _Type::Globe) MoveGlobe(ball, position, *type, s);
    o->setPosition(position);
  }
}

// Keeps a ball inside a circle around the centre point. Inside it the ball flies freely; at the
// rim it gets a new speed and is put back on the line.
void CBallManager::MoveGlobe(CBallData& _ball, host::Vec3& _position, const CTypeData& _type, float _s) {
  const host::SceneObject* centreObject = _type.m_CenterPoint.get();
  if (!centreObject) return;
  const host::Vec3 centre = centreObject->position();
  const host::Vec3 offset = centre - _position;
  const float d = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
  // n points from the ball to the centre. A ball right at the centre has no direction and gets
  // zero instead of a division by zero.
  const host::Vec3 n = d > 0.00001f ? offset / d : host::Vec3(0.0f);
  m_InternalDirection = n;
  // Drawn even for balls that don't touch the rim, so moving this line changes the sequence of
  // random numbers for every ball after it.
  const float k = host::Random::range(0.85f, _type.m_BounceMultiplier);
  if (d < _type.m_RadiusOrFloor) return;

  float m = _s;
  if (const Game* game = Game::Instance()) {
    const CUIData& ui = game->m_UIData;
    // The inverse of _s, cut down for narrow screens: 480 by 800 pixels on a design height of 1920
    // give 2.4 * 0.1 = 0.24.
    const float heightRatio =
        ui.m_PixelHeight > 0.0f ? static_cast<float>(ui.m_DesignedScreenHeight) / ui.m_PixelHeight : 1.0f;
    if (ui.m_PixelWidth < 500.0f) m = heightRatio * 0.1f;
    else if (ui.m_PixelWidth < 800.0f) m = heightRatio * 0.18f;
  }
  host::Vec3& v = _ball.m_Direction;
  // A ball with hardly any sideways speed gets a random kick to either side; a faster one is sent
  // towards the centre by the sign of n.x.
  if (std::fabs(v.x) < 1.0f) v.x = m * host::Random::range(-60.0f, 60.0f);
  else v.x = n.x * host::Random::range(5.0f, m * 30.0f);
  // A nearly spent ball is turned round and strongly boosted: -1 becomes 25 to 55 at m = 1, before
  // k is applied. Otherwise it would settle at the rim.
  if (std::fabs(v.y) < 1.5f) v.y = -v.y * host::Random::range(25.0f, 55.0f) * m;
  else v.y = -v.y;
  v.y *= k;
  v.z = 0.0f;
  // Since n points inwards, the rim lies at centre minus radius times n. With the centre at 0 and
  // a radius of 300, a ball at x = 310 has n.x = -1 and returns to 300.
  _position.x = centre.x - _type.m_RadiusOrFloor * n.x;
  _position.y = centre.y - _type.m_RadiusOrFloor * n.y;
}

// Here the centre point marks the floor, and m_RadiusOrFloor is not read.
void CBallManager::MoveBox(CBallData& _ball, host::Vec3& _position, const CTypeData& _type, float _s) {
  const host::SceneObject* floorObject = _type.m_CenterPoint.get();
  if (!floorObject) return;
  const float floorY = floorObject->position().y;
  const float bounce = _type.m_BounceMultiplier;
  host::Vec3& v = _ball.m_Direction;
  const float dt = world().time().fixedStep;
  if (_position.y < floorY + 38.0f) {
    // Turns a fall into a rise with between half and all of the bounce: -10 at a bounce of 0.8 and
    // a scale of 1 gives 4 to 8.
    v.y = host::Random::range(0.5f * bounce, bounce) * -(v.y * _s);
    _position.y = floorY + 32.0f;
    // There is no ceiling in this machine, so this limit on the rebound is what bounds the height.
    if (v.y >= 20.0f) v.y = host::Random::range(10.0f, 20.0f);
  } else {
    v.y -= dt * 0.1f;
  }
  const Game* game = Game::Instance();
  const float w = game ? game->m_UIData.m_CalcPixelWidth : 1080.0f;
  // The side walls lie evenly around x = 0: a width of 1080 puts them at -508 and 508.
  const float h = w * 0.5f - 32.0f;
  if (_position.x < -h) {
    // Despite its name this keeps its sign, and the next line turns it: -6 arriving at the left
    // wall leaves as 2.4 to 9.
    const float speed = v.x > 1.0f ? host::Random::range(0.5f, 1.0f) : v.x * host::Random::range(0.4f, 1.5f);
    v.x = -speed;
    // Exactly on the wall no longer counts as outside, so the next step starts from a valid place.
    _position.x = -h;
  }
  if (_position.x > h) {
    const float speed = v.x < -1.0f ? host::Random::range(-1.0f, -0.5f) : v.x * host::Random::range(0.4f, 1.5f);
    v.x = -speed;
    _position.x = h;
  }
}

// ---- showing balls ------------------------------------------------------------

void CBallManager::ShowAllowedBalls() {
  int32_t min = 0;
  int32_t max = 0;
  if (!LotteryRange(min, max)) return;
  const CDrawnBalls* drawn = CDrawnBalls::Instance();
  for (CBallData& ball : m_BallItems) {
    if (ball.m_Value >= kBallCount) continue;
    const bool inRange = min <= ball.m_Value && ball.m_Value <= max;
    // Follows the range alone: a ball already drawn stays enabled and goes on moving out of sight.
    ball.m_Enabled = inRange;
    // A ball drawn in this game stays out of sight until the game is reset.
    if (host::SceneObject* o = ball.m_Ball.get()) o->setActive(inRange && !(drawn && drawn->WasDrawn(ball.m_Value)));
  }
}

// Works only once the machine is full, and shows balls by the given range alone without asking
// CDrawnBalls.
void CBallManager::EnableSelectedBalls(int32_t _start, int32_t _end) {
  if (m_State != _State::Playing) return;
  for (CBallData& ball : m_BallItems) {
    if (ball.m_Value >= kBallCount) continue;
    const bool inRange = _start <= ball.m_Value && ball.m_Value <= _end;
    ball.m_Enabled = inRange;
    if (host::SceneObject* o = ball.m_Ball.get()) o->setActive(inRange);
  }
}

void CBallManager::HideBalls() {
  for (size_t i = 0; i < m_BallItems.size() && i < static_cast<size_t>(kBallCount); ++i) {
    // Stops the ball as well as hiding it, unlike SlowToStop, which leaves the flag and so the
    // motion.
    m_BallItems[i].m_Enabled = false;
    if (host::SceneObject* o = m_BallItems[i].m_Ball.get()) o->setActive(false);
  }
}

void CBallManager::SlowToStop() {
  Hide3DBalls();
  for (CBallData& ball : m_BallItems)
    if (host::SceneObject* o = ball.m_Ball.get()) o->setActive(false);
}

// Counts the enabled flags, not the active objects, so a ball hidden by a draw is still included.
int32_t CBallManager::VisibleBalls() const {
  int32_t count = 0;
  for (const CBallData& ball : m_BallItems)
    if (ball.m_Enabled) ++count;
  return count;
}

void CBallManager::Hide3DBalls() {
  for (const CTypeData& data : m_TypeData)
    if (host::SceneObject* ball = data.m_3DBallData.m_3DBallPrefab.get()) ball->setActive(false);
}

// ---- the draw -----------------------------------------------------------------

void CBallManager::InitDrawBallAnim() {
  // Only darkens the scene; no number is drawn here. The overlay stays until a reset or a change
  // of machine.
  if (const CTypeData* type = CurrentTypeData())
    if (host::SceneObject* overlay = type->m_3DDarkOverlay.get()) overlay->setActive(true);
}

void CBallManager::Show3DBall() {
  CDrawnBalls* drawn = CDrawnBalls::Instance();
  if (!drawn) {
    widgets::LogProblem(*this, "[ No Drawn Balls ] there is no CDrawnBalls; nothing is drawn");
    return;
  }
  // The draw control's rule keeps an empty game from getting here; a
  // message that comes anyway draws nothing and changes nothing.
  if (!drawn->AnyUsableBallsLeft()) return;
  const CTypeData* type = CurrentTypeData();
  host::SceneObject* bigBall = type ? type->m_3DBallData.m_3DBallPrefab.get() : nullptr;
  if (bigBall) {
    // Off and on again, so a ball still up from the last draw is switched on afresh.
    bigBall->setActive(false);
    bigBall->setActive(true);
  }

  const int32_t n = drawn->GetUsableBall();
  // Recorded before asking what is left, so the draw of the last number is the one that sends the
  // all-drawn messages.
  drawn->UpdateDrawnBall(n);
  if (!drawn->AnyUsableBallsLeft()) Util::ProcessMessages(m_OnAllBallsDrawnMessages, this);

  // Without a machine entry only the big ball is skipped: the number is still recorded, its small
  // ball hidden and the tool informed.
  if (type) {
    const C3DBallData& look = type->m_3DBallData;
    const CGameManager* gm = CGameManager::Instance();
    const host::Color colour = gm ? gm->GetColourFromNumber(n) : host::Color{};
    if (CBaseGraphic* body = look.m_BallMaterial.get()) body->SetColour(colour, 1.0f);
    if (CLargeBall* large = look.m_LargeBall.get()) large->ShowValueWithColour(n, colour);
    if (CSprite* number = look.m_NumberMaterial.get()) number->UpdateResource(CBall::NumberImage(n));
    if (CBaseBitmapFont* value = look.m_Value.get()) value->SetText(std::to_string(n));
    if (CBall* ball = look.m_BallLook.get()) ball->UpdateValue(n);
  }

  for (CBallData& ball : m_BallItems)
    if (ball.m_Value == n) {
      // Numbers are unique in the list, so the search ends at the first match.
      if (host::SceneObject* o = ball.m_Ball.get()) o->setActive(false);
      break;
    }

  CGameManager* gm = CGameManager::Instance();
  if (auto* lottery = gm ? dynamic_cast<CGlobalStyleLottery*>(gm->m_CurrentApp.get()) : nullptr)
    lottery->UpdateDrawnBallUI(n);
}

void CBallManager::ResetBallsAfterMinMaxUpdate() {
  CDrawnBalls* drawn = CDrawnBalls::Instance();
  // The old game's numbers go first, before the allowed numbers are rebuilt and the initial
  // display is made. Without a current lottery there is no range, and the allowed numbers stay as
  // they are.
  if (drawn) drawn->m_InGameDrawnBalls.clear();
  int32_t min = 0;
  int32_t max = 0;
  const bool haveRange = LotteryRange(min, max);
  if (drawn && haveRange) drawn->ResetBallsAllowedArray(min, max);
  if (drawn) drawn->SetAndShowInitialDrawnBalls();
  // The big balls and overlays of all machines are cleared, not just the current one's. The small
  // balls are not switched here; ShowAllowedBalls brings back those that had been drawn.
  Hide3DBalls();
  for (const CTypeData& data : m_TypeData)
    if (host::SceneObject* overlay = data.m_3DDarkOverlay.get()) overlay->setActive(false);
  CGameManager* gm = CGameManager::Instance();
  if (auto* lottery = gm ? dynamic_cast<CGlobalStyleLottery*>(gm->m_CurrentApp.get()) : nullptr)
    lottery->ResetUIAfterReset();
}
