#pragma once
// The scene's one input component. Once per frame, before Game, it turns the
// platform's touch list (and, when wired, the mouse) into ten fixed touch
// slots, each with a small press / swipe / release state machine. Everything
// else reads input only through these slots: Game records their positions
// and dispatches clicks, buttons, sliders and swipers read each slot's
// previous state. The sources (TouchInput, MouseInput) report to the
// controller through three callbacks that receive the slot being read.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CSingleton.h"
#include "host/input.h"
#include "host/math.h"
#include "host/registry.h"
#include "host/scene.h"

class CGame_Controller;
class TouchInput;
class MouseInput;

namespace detail_controller {
// An ordered list of callbacks that can be added and removed one by one; the
// id returned by Add is what Remove takes.
template <class... Args>
class CallbackList {
 public:
  using Callback = std::function<void(Args...)>;

  int32_t Add(Callback _callback) {
    const int32_t id = m_NextId++;
    m_Entries.emplace_back(id, std::move(_callback));
    return id;
  }
  bool Remove(int32_t _id) {
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
      if (it->first == _id) {
        m_Entries.erase(it);
        return true;
      }
    return false;
  }
  // Calls a snapshot, so a callback that adds or removes callbacks cannot
  // invalidate the walk.
  template <class... CallArgs>
  void Invoke(CallArgs&&... _args) const {
    const auto entries = m_Entries;
    for (const auto& entry : entries)
      if (entry.second) entry.second(_args...);
  }
  size_t Count() const { return m_Entries.size(); }

 private:
  std::vector<std::pair<int32_t, Callback>> m_Entries;
  int32_t m_NextId = 1;
};
}  // namespace detail_controller

class CGame_Controller : public CSingleton<CGame_Controller> {
  HOST_COMPONENT(CGame_Controller, CSingleton<CGame_Controller>)

 public:
  static void describe(host::TypeBuilder<CGame_Controller>& t);

  // Started is part of the enumeration but no slot ever enters it.
  enum class _STATE : int32_t { Pressing = 0, Released = 1, Started = 2, Swiping = 3, None = 4 };

  static constexpr int32_t kSlotCount = 10;

  struct CTouch {
    int32_t m_iID = 0;
    host::Vec2 m_vPosition{0.0f};  // whole pixels, stored as floats
    float m_fLife = 0.0f;
    _STATE m_State = _STATE::None;
    _STATE m_PrevState = _STATE::None;  // what clients read: the state the last pass left
    bool m_bError = false;
    float m_fHeldFor = 0.0f;
    float m_fDistance = 0.0f;
    host::Vec2 m_vDirection{0.0f};
    int32_t m_iTapCount = 0;
    host::Vec2 m_StartPosition{0.0f};

    bool IsDown() const { return m_State == _STATE::Pressing || m_State == _STATE::Swiping; }
  };

  CGame_Controller() = default;
  ~CGame_Controller() override;
  CGame_Controller(const CGame_Controller&) = delete;
  CGame_Controller& operator=(const CGame_Controller&) = delete;

  // ---- state ----
  int32_t m_iTouchCount = 0;
  bool m_AllowSwipe = true;
  std::unique_ptr<MouseInput> m_pMouseInput;
  std::unique_ptr<TouchInput> m_pTouchInput;
  // Filled with the ten slots when the controller starts and never resized
  // afterwards, so pointers into it stay valid for the controller's life.
  std::vector<CTouch> m_BaseTouch;
  bool m_InputEnabled = true;
  std::array<host::Vec2, 10> m_ClickedPosition{};
  std::array<host::Vec3, 10> m_ConvertedPos{};
  // The slot variable the sources write through during a pass.
  CTouch* m_TouchError = nullptr;
  bool m_Released = false;

  // ---- accessors ----
  int32_t TouchCount() const { return m_iTouchCount; }
  bool AllowSwipe() const { return m_AllowSwipe; }
  void AllowSwipe(bool _allow) { m_AllowSwipe = _allow; }
  std::array<host::Vec2, 10>& ClickedPosition() { return m_ClickedPosition; }
  std::array<host::Vec3, 10>& ConvertedPos() { return m_ConvertedPos; }
  // The first slot down after the latest pass, or none.
  CTouch* Touch();
  // Takes a slot of this controller or none; any other pointer reads as none.
  void Touch(CTouch* _touch);
  bool TouchReleased() const { return m_Released; }
  void TouchReleased(bool _released) { m_Released = _released; }
  CTouch* TouchError() const { return m_TouchError; }

  // ---- operations ----
  CTouch* TouchData(int32_t _id);
  bool GetPosition(int32_t _id, host::Vec2& _position);
  CTouch* GetFirstTouch();
  int32_t HowManyTouches();
  bool HaveWeAnyTouches();
  void ClearTouch(CTouch& _touch);
  void ClearAndDisable(float _timer);
  void Enable(std::string _arguments);

  // ---- the sources' callbacks ----
  void Pressing(CTouch*& touch, int x, int y, bool allowswipe);
  void PressingWithDirection(CTouch*& touch, host::Vec2 direction, int x, int y);
  void Released(CTouch*& touch, int tapcount);

  // Wires the mouse as a second source beside touch (a desktop build does).
  void SetupMouseInput();

  // ---- lifecycle ----
  void onStart() override;
  void onUpdate() override;

 private:
  int32_t m_TouchIndex = -1;  // m_Touch, kept as a slot index
};

using ControllerTouch = CGame_Controller::CTouch;

namespace detail_controller {
// The slot is passed by reference to the controller's slot variable.
using PressCallbacks = CallbackList<ControllerTouch*&, int, int, bool>;                     // slot, x, y, allowswipe
using PressWithDirectionCallbacks = CallbackList<ControllerTouch*&, host::Vec2, int, int>;  // slot, direction, x, y
using ReleasedCallbacks = CallbackList<ControllerTouch*&, int>;                             // slot, tapcount
}  // namespace detail_controller

// Reads the platform's touch list. Finger id n drives slot n; ids outside
// the slots are ignored.
class TouchInput {
 public:
  using PressCallbacks = detail_controller::PressCallbacks;
  using PressWithDirectionCallbacks = detail_controller::PressWithDirectionCallbacks;
  using ReleasedCallbacks = detail_controller::ReleasedCallbacks;

  explicit TouchInput(const host::Input& _input) : m_Input(&_input) {}

  int32_t AddPressDelegate(PressCallbacks::Callback _cb) { return pressDelegate.Add(std::move(_cb)); }
  bool RemovePressDelegate(int32_t _id) { return pressDelegate.Remove(_id); }
  int32_t AddPressWithDirectionDelegate(PressWithDirectionCallbacks::Callback _cb) {
    return pressWithDirectionDelegate.Add(std::move(_cb));
  }
  bool RemovePressWithDirectionDelegate(int32_t _id) { return pressWithDirectionDelegate.Remove(_id); }
  int32_t AddReleasedDelegate(ReleasedCallbacks::Callback _cb) { return releasedDelegate.Add(std::move(_cb)); }
  bool RemoveReleasedDelegate(int32_t _id) { return releasedDelegate.Remove(_id); }

  // One pass over this frame's touches. `touchcheck` is the slot being
  // read; after a clean pass it is none, after a failed one it stays on
  // the slot that failed (which is marked m_bError).
  void CheckForInput(ControllerTouch*& touchcheck, std::vector<ControllerTouch>& touches, bool allowswipe);

  PressCallbacks pressDelegate;
  PressWithDirectionCallbacks pressWithDirectionDelegate;
  ReleasedCallbacks releasedDelegate;

 private:
  const host::Input* m_Input;
};

// Reads mouse button 0 into slot 0: a press report every frame it is held,
// a release (tap count 0) in the frame it goes up.
class MouseInput {
 public:
  using PressCallbacks = detail_controller::PressCallbacks;
  using ReleasedCallbacks = detail_controller::ReleasedCallbacks;

  explicit MouseInput(const host::Input& _input) : m_Input(&_input) {}

  int32_t AddPressDelegate(PressCallbacks::Callback _cb) { return pressDelegate.Add(std::move(_cb)); }
  bool RemovePressDelegate(int32_t _id) { return pressDelegate.Remove(_id); }
  int32_t AddReleasedDelegate(ReleasedCallbacks::Callback _cb) { return releasedDelegate.Add(std::move(_cb)); }
  bool RemoveReleasedDelegate(int32_t _id) { return releasedDelegate.Remove(_id); }

  void CheckForInput(ControllerTouch*& touchcheck, std::vector<ControllerTouch>& touches, bool allowswipe);

  PressCallbacks pressDelegate;
  ReleasedCallbacks releasedDelegate;

 private:
  const host::Input* m_Input;
};

template <>
struct host::EnumNames<CGame_Controller::_STATE> {
  using E = CGame_Controller::_STATE;
  static constexpr std::array<std::pair<std::string_view, E>, 5> members{{{"Pressing", E::Pressing},
                                                                          {"Released", E::Released},
                                                                          {"Started", E::Started},
                                                                          {"Swiping", E::Swiping},
                                                                          {"None", E::None}}};
};
