/*
 * Keeps per-frame input state and replays scripted events into it. Held buttons and keys last
 * across frames, while touches, typed text and the down and up marks last until beginFrame clears
 * them. ScriptedInput queues events in call order, and pump applies as many as fit in one frame,
 * then reports the fingers still on the screen. Call beginFrame before each pump, because pump
 * appends touches to the list.
 */
#include "host/input.h"

#include <set>

namespace host {

namespace {
// Button 2 gives the mask 4. A button outside 0 to 31 gives 0, so queries on it are false and
// presses change nothing.
uint32_t bit(int button) { return button >= 0 && button < 32 ? (1u << button) : 0u; }
}  // namespace

bool Input::mouseButton(int button) const { return (mouseHeld_ & bit(button)) != 0; }
bool Input::mouseButtonDown(int button) const { return (mouseDown_ & bit(button)) != 0; }
bool Input::mouseButtonUp(int button) const { return (mouseUp_ & bit(button)) != 0; }

void Input::beginFrame() {
  touches_.clear();
  mouseDown_ = mouseUp_ = 0;
  keysDown_.clear();
  keysUp_.clear();
  typed_.clear();
}

void Input::pressMouse(int button) {
  mouseHeld_ |= bit(button);
  mouseDown_ |= bit(button);
}

void Input::releaseMouse(int button) {
  // Tested before the held bit is cleared, so releasing a button that was not held leaves no up
  // mark.
  if (mouseHeld_ & bit(button)) mouseUp_ |= bit(button);
  mouseHeld_ &= ~bit(button);
}

void Input::pressKey(Key k) {
  // insert reports whether the key was newly added, so repeated presses of a held key do not mark
  // it down again.
  if (keysHeld_.insert(k).second) keysDown_.insert(k);
}

void Input::releaseKey(Key k) {
  if (keysHeld_.erase(k) != 0) keysUp_.insert(k);
}

void ScriptedInput::press(int32_t finger, Vec2 position) { events_.push_back({Kind::Press, finger, position}); }
void ScriptedInput::move(int32_t finger, Vec2 position) { events_.push_back({Kind::Move, finger, position}); }
// The event's value field carries the tap count here and the button number in mouse events.
void ScriptedInput::release(int32_t finger, int32_t tapCount) {
  events_.push_back({Kind::Release, finger, {}, tapCount});
}
void ScriptedInput::cancel(int32_t finger) { events_.push_back({Kind::Cancel, finger}); }
void ScriptedInput::mouseDown(int button, Vec2 position) { events_.push_back({Kind::MouseDown, 0, position, button}); }
void ScriptedInput::mouseMove(Vec2 position) { events_.push_back({Kind::MouseMove, 0, position}); }
void ScriptedInput::mouseUp(int button) { events_.push_back({Kind::MouseUp, 0, {}, button}); }
void ScriptedInput::keyDown(Key k) { events_.push_back({Kind::KeyDown, 0, {}, 0, k}); }
void ScriptedInput::keyUp(Key k) { events_.push_back({Kind::KeyUp, 0, {}, 0, k}); }
// Key::Back only fills the key field, which pump does not read for typed text.
void ScriptedInput::type(const std::string& text) { events_.push_back({Kind::Type, 0, {}, 0, Key::Back, text}); }

void ScriptedInput::pump(Input& input) {
  // Each finger, the mouse and each key change at most once per frame; the
  // first event that would change one a second time waits for the next frame.
  std::set<int32_t> touched;
  std::set<Key> keysTouched;
  bool mouseTouched = false;
  // ending and began cover this call only, while fingers_ keeps the pressed fingers from one call
  // to the next.
  std::map<int32_t, TouchPhase> ending;
  std::set<int32_t> began;

  while (!events_.empty()) {
    const Event& e = events_.front();
    const bool isTouch =
        e.kind == Kind::Press || e.kind == Kind::Move || e.kind == Kind::Release || e.kind == Kind::Cancel;
    const bool isMouse = e.kind == Kind::MouseDown || e.kind == Kind::MouseMove || e.kind == Kind::MouseUp;
    const bool isKey = e.kind == Kind::KeyDown || e.kind == Kind::KeyUp;
    // Stopping here also holds back every event behind this one, which keeps the script's order.
    // Press, move and release of one finger therefore take three frames, while presses of two
    // different fingers can share one.
    if (isTouch && touched.count(e.finger)) break;
    if (isMouse && mouseTouched) break;
    if (isKey && keysTouched.count(e.key)) break;

    switch (e.kind) {
      case Kind::Press:
        // Both positions start equal, so the first report has a zero delta.
        fingers_[e.finger] = Finger{e.position, e.position, false, 1};
        began.insert(e.finger);
        break;
      case Kind::Move:
        if (auto it = fingers_.find(e.finger); it != fingers_.end()) it->second.position = e.position;
        break;
      case Kind::Release:
        // The finger stays in the map so that the loop below can report its end at its last
        // position. A release without a matching press has no effect.
        if (auto it = fingers_.find(e.finger); it != fingers_.end()) {
          it->second.tapCount = e.value;
          ending[e.finger] = TouchPhase::Ended;
        }
        break;
      case Kind::Cancel:
        if (fingers_.count(e.finger)) ending[e.finger] = TouchPhase::Canceled;
        break;
      case Kind::MouseDown:
        input.setMousePresent(true);
        input.setMousePosition(e.position);
        input.pressMouse(e.value);
        break;
      case Kind::MouseMove:
        input.setMousePresent(true);
        input.setMousePosition(e.position);
        break;
      case Kind::MouseUp: input.releaseMouse(e.value); break;
      case Kind::KeyDown: input.pressKey(e.key); break;
      case Kind::KeyUp: input.releaseKey(e.key); break;
      case Kind::Type: input.addText(e.text); break;
    }
    if (isTouch) touched.insert(e.finger);
    if (isMouse) mouseTouched = true;
    if (isKey) keysTouched.insert(e.key);
    // Popped last, because e refers to the front element until here.
    events_.pop_front();
  }

  auto& touches = input.mutableTouches();
  // Reports each pressed finger even when it had no event this frame. From (10, 10) to (13, 14)
  // the delta is (3, 4); without a further move the next frame gives zero and Stationary.
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    Finger& f = it->second;
    PlatformTouch t;
    t.fingerId = it->first;
    t.position = f.position;
    t.deltaPosition = f.position - f.lastReported;
    t.tapCount = f.tapCount;
    if (began.count(it->first)) t.phase = TouchPhase::Began;
    else if (auto end = ending.find(it->first); end != ending.end()) t.phase = end->second;
    else t.phase = t.deltaPosition == Vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
    f.lastReported = f.position;
    touches.push_back(t);
    // Removed only after its final phase was copied into the list; erase returns the next
    // position, so the loop must not advance again.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) it = fingers_.erase(it);
    else ++it;
  }
}

}  // namespace host
