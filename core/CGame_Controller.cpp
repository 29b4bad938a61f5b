/*
 * Turns polled touches and mouse state into slot states that last exactly one pass where clients
 * need to see an edge. onUpdate lets each source pick a slot and call back into Pressing,
 * PressingWithDirection or Released, then counts the slots that are down and steps every slot's
 * state machine. The sources and the controller share m_BaseTouch and m_TouchError. onStart has to
 * build the slots and the touch callbacks before a pass can report anything.
 */
#include "core/CGame_Controller.h"

#include <cmath>
#include <exception>
#include <limits>

#include "host/log.h"

namespace {

using _STATE = CGame_Controller::_STATE;

// Platform positions are floats of any size; the slots keep whole pixels.
// A value outside int's range (or not a number) must not reach a plain
// float-to-int conversion, which would be undefined.
int TruncatePixel(float _value) {
  // NaN would fail both comparisons below and reach the cast. Infinities also become 0 here, not
  // an int limit; ordinary values lose their fraction, so 12.9 gives 12 and -12.9 gives -12.
  if (!std::isfinite(_value)) return 0;
  constexpr float kMax = 2147483520.0f;  // the largest float below INT_MAX
  if (_value >= kMax) return std::numeric_limits<int>::max();
  if (_value <= -kMax) return std::numeric_limits<int>::min();
  return static_cast<int>(_value);
}

bool IsDown(_STATE _state) { return _state == _STATE::Pressing || _state == _STATE::Swiping; }

void MarkFailed(ControllerTouch* _slot, const char* _source, const char* _what) {
  // The slot can be null when reading the touch list fails before a finger has been matched to
  // one.
  if (_slot) _slot->m_bError = true;
  host::logError(std::string("[ Input Error ] ") + _source + ": " + _what);
}

}  // namespace

// ---- TouchInput -------------------------------------------------------------

void TouchInput::CheckForInput(ControllerTouch*& touchcheck, std::vector<ControllerTouch>& touches, bool allowswipe) {
  // The try encloses the whole loop, so one failing callback ends the pass for the remaining
  // fingers too.
  try {
    for (const host::PlatformTouch& platform : m_Input->touches()) {
      const int32_t id = platform.fingerId;
      // Only ids that name a slot are tracked; others (a tenth finger and
      // beyond, or a bogus negative id) are not ours to index with.
      if (id < 0 || id >= CGame_Controller::kSlotCount || static_cast<size_t>(id) >= touches.size()) continue;
      ControllerTouch& slot = touches[static_cast<size_t>(id)];
      touchcheck = &slot;

      const int x = TruncatePixel(platform.position.x);
      const int y = TruncatePixel(platform.position.y);
      switch (platform.phase) {
        case host::TouchPhase::Began:
          // A slot that is already down ignores a second Began. Released is accepted, so a finger
          // that ends and begins again within one pass starts a new press.
          if (slot.m_State == _STATE::None || slot.m_State == _STATE::Released)
            pressDelegate.Invoke(touchcheck, x, y, allowswipe);
          break;
        case host::TouchPhase::Moved:
        case host::TouchPhase::Stationary:
          // With swiping off, a moving finger reports nothing and its slot keeps the position
          // where the press began.
          if (allowswipe && IsDown(slot.m_State)) {
            pressWithDirectionDelegate.Invoke(touchcheck, platform.deltaPosition, x, y);
            // Replaces the Pressing that the callback has just stored. Left as Pressing, the slot
            // would have its start position reset by onUpdate every frame, and the swipe distance
            // would never grow.
            slot.m_State = _STATE::Swiping;
          }
          break;
        case host::TouchPhase::Ended:
        // The platform gives up on a cancelled finger and never ends it, so a
        // cancel is a release: otherwise the slot would stay down for good.
        case host::TouchPhase::Canceled:
          if (IsDown(slot.m_State)) releasedDelegate.Invoke(touchcheck, platform.tapCount);
          break;
      }
    }
    touchcheck = nullptr;
  } catch (const std::exception& e) {
    MarkFailed(touchcheck, "touch", e.what());
  } catch (...) {
    MarkFailed(touchcheck, "touch", "unknown failure");
  }
}

// ---- MouseInput -------------------------------------------------------------

void MouseInput::CheckForInput(ControllerTouch*& touchcheck, std::vector<ControllerTouch>& touches, bool allowswipe) {
  if (touches.empty()) return;
  touchcheck = &touches[0];
  try {
    if (m_Input->mouseButton(0)) {
      const host::Vec2 p = m_Input->mousePosition();
      pressDelegate.Invoke(touchcheck, TruncatePixel(p.x), TruncatePixel(p.y), allowswipe);
    }
    // Tested after the press, so if both are reported in one frame the slot ends up Released.
    if (m_Input->mouseButtonUp(0)) releasedDelegate.Invoke(touchcheck, 0);
    touchcheck = nullptr;
  } catch (const std::exception& e) {
    MarkFailed(touchcheck, "mouse", e.what());
  } catch (...) {
    MarkFailed(touchcheck, "mouse", "unknown failure");
  }
}

// ---- CGame_Controller -------------------------------------------------------

void CGame_Controller::describe(host::TypeBuilder<CGame_Controller>& t) {
  // Game reads the slots in its own update, so the slots must be current first.
  t.updateOrder(-100)
      .field("m_AllowSwipe", &CGame_Controller::m_AllowSwipe)
      .field("m_InputEnabled", &CGame_Controller::m_InputEnabled)
      .op("Enable", &CGame_Controller::Enable);
}

CGame_Controller::~CGame_Controller() = default;

void CGame_Controller::onStart() {
  StartSingleton();

  m_ClickedPosition.fill(host::Vec2(0.0f));
  m_ConvertedPos.fill(host::Vec3(0.0f));
  m_BaseTouch.clear();
  m_BaseTouch.reserve(kSlotCount);
  for (int32_t i = 0; i < kSlotCount; ++i) {
    CTouch touch;
    // The id equals the index, which is what lets a finger id or TouchData's argument index the
    // list directly.
    touch.m_iID = i;
    m_BaseTouch.push_back(touch);
  }
  m_TouchIndex = -1;
  m_TouchError = nullptr;

  m_pTouchInput = std::make_unique<TouchInput>(world().input());
  // The callbacks capture this; the controller owns the source and cannot be copied, so they stay
  // tied to the right object.
  m_pTouchInput->AddPressDelegate([this](CTouch*& t, int x, int y, bool s) { Pressing(t, x, y, s); });
  m_pTouchInput->AddPressWithDirectionDelegate(
      [this](CTouch*& t, host::Vec2 d, int x, int y) { PressingWithDirection(t, d, x, y); });
  m_pTouchInput->AddReleasedDelegate([this](CTouch*& t, int taps) { Released(t, taps); });
}

void CGame_Controller::SetupMouseInput() {
  // A second call replaces the source together with its callbacks, so reports are not doubled.
  m_pMouseInput = std::make_unique<MouseInput>(world().input());
  m_pMouseInput->AddPressDelegate([this](CTouch*& t, int x, int y, bool s) { Pressing(t, x, y, s); });
  m_pMouseInput->AddReleasedDelegate([this](CTouch*& t, int taps) { Released(t, taps); });
}

void CGame_Controller::onUpdate() {
  m_TouchError = nullptr;
  // Leaves before the state pass, so while input is disabled the slots keep the states they had.
  if (!m_InputEnabled) return;

  // The mouse goes first and shares slot 0 with finger 0, so touch has the last word on that slot.
  if (m_pMouseInput) m_pMouseInput->CheckForInput(m_TouchError, m_BaseTouch, m_AllowSwipe);
  if (m_pTouchInput) m_pTouchInput->CheckForInput(m_TouchError, m_BaseTouch, m_AllowSwipe);

  m_iTouchCount = HowManyTouches();

  // Game rewrites only the entries of the slots that are down; an entry left
  // over from a finger that has gone would otherwise still hit-test as a
  // click, so everything past the active count is cleared here.
  for (size_t i = static_cast<size_t>(m_iTouchCount); i < m_ClickedPosition.size(); ++i)
    m_ClickedPosition[i] = host::Vec2(0.0f);
  for (size_t i = static_cast<size_t>(m_iTouchCount); i < m_ConvertedPos.size(); ++i)
    m_ConvertedPos[i] = host::Vec3(0.0f);

  for (CTouch& touch : m_BaseTouch) {
    // Saved before the step below, so clients see the state the sources reported. A tap held for
    // three frames reads Pressing, Swiping, Swiping, then Released for one pass and None after
    // that.
    touch.m_PrevState = touch.m_State;
    switch (touch.m_State) {
      case _STATE::Released:
        touch.m_State = _STATE::None;
        touch.m_fDistance = 0.0f;
        break;
      case _STATE::Pressing:
        touch.m_State = _STATE::Swiping;
        // Anchors the swipe where the press landed. Distance is the straight line from here, not
        // the path travelled: from (100, 100) to (103, 104) it is 5.
        touch.m_StartPosition = touch.m_vPosition;
        break;
      case _STATE::Swiping: touch.m_fDistance = glm::distance(touch.m_StartPosition, touch.m_vPosition); break;
      case _STATE::Started:
      case _STATE::None: break;
    }
  }

  Touch(GetFirstTouch());
}

CGame_Controller::CTouch* CGame_Controller::Touch() {
  if (m_TouchIndex < 0 || static_cast<size_t>(m_TouchIndex) >= m_BaseTouch.size()) return nullptr;
  return &m_BaseTouch[static_cast<size_t>(m_TouchIndex)];
}

void CGame_Controller::Touch(CTouch* _touch) {
  m_TouchIndex = -1;
  if (!_touch) return;
  for (size_t i = 0; i < m_BaseTouch.size(); ++i)
    if (&m_BaseTouch[i] == _touch) {
      m_TouchIndex = static_cast<int32_t>(i);
      return;
    }
}

CGame_Controller::CTouch* CGame_Controller::TouchData(int32_t _id) {
  if (_id < 0 || static_cast<size_t>(_id) >= m_BaseTouch.size()) return nullptr;
  return &m_BaseTouch[static_cast<size_t>(_id)];
}

bool CGame_Controller::GetPosition(int32_t _id, host::Vec2& _position) {
  const CTouch* touch = TouchData(_id);
  if (!touch) return false;
  _position = touch->m_vPosition;
  return true;
}

CGame_Controller::CTouch* CGame_Controller::GetFirstTouch() {
  for (CTouch& touch : m_BaseTouch)
    if (touch.IsDown()) return &touch;
  return nullptr;
}

int32_t CGame_Controller::HowManyTouches() {
  int32_t count = 0;
  for (const CTouch& touch : m_BaseTouch)
    if (touch.IsDown()) ++count;
  return count;
}

bool CGame_Controller::HaveWeAnyTouches() { return GetFirstTouch() != nullptr; }

// Marks the slot Released, not None, so the next pass still shows clients a release before the
// slot goes idle.
void CGame_Controller::ClearTouch(CTouch& _touch) { _touch.m_State = _STATE::Released; }

// Drops each slot straight to None, so clients see no release. A finger still on the screen stays
// ignored until it begins again, since movement counts only for a slot that is down.
// m_InputEnabled is not changed.
void CGame_Controller::ClearAndDisable(float /*_timer*/) {
  m_TouchIndex = -1;
  for (CTouch& touch : m_BaseTouch) {
    touch.m_State = _STATE::None;
    touch.m_PrevState = _STATE::None;
  }
}

// Only the exact text "0" disables; an empty argument enables.
void CGame_Controller::Enable(std::string _arguments) { m_InputEnabled = _arguments != "0"; }

void CGame_Controller::Pressing(CTouch*& touch, int x, int y, bool /*allowswipe*/) {
  if (!touch) return;
  // The mouse reports a press on every held frame, so a slot already down must become Swiping;
  // otherwise each frame would look like a new press.
  touch->m_State = touch->IsDown() ? _STATE::Swiping : _STATE::Pressing;
  touch->m_fHeldFor = 0.0f;
  touch->m_vPosition = host::Vec2(static_cast<float>(x), static_cast<float>(y));
}

void CGame_Controller::PressingWithDirection(CTouch*& touch, host::Vec2 direction, int x, int y) {
  if (!touch) return;
  touch->m_State = _STATE::Pressing;  // the touch pass makes it Swiping right after
  touch->m_fHeldFor += world().time().deltaTime();
  touch->m_vDirection = direction;
  touch->m_vPosition = host::Vec2(static_cast<float>(x), static_cast<float>(y));
}

void CGame_Controller::Released(CTouch*& touch, int tapcount) {
  if (!touch) return;
  // The position is left alone, so during the release clients still read the last place reported
  // while down.
  touch->m_State = _STATE::Released;
  touch->m_fHeldFor = 0.0f;
  touch->m_iTapCount = tapcount;
  // Stays set across frames until TouchReleased(false) is called.
  m_Released = true;
}
