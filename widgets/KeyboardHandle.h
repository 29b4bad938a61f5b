#pragma once
// The handle a widget keeps to the keyboard it opened. A copy of the widget
// (a template copy) starts without one: two widgets must never wait on the
// same keyboard.

#include <memory>

#include "host/keyboard.h"

namespace widgets {

class KeyboardHandle {
 public:
  KeyboardHandle() = default;
  KeyboardHandle(const KeyboardHandle&) {}
  KeyboardHandle& operator=(const KeyboardHandle&) {
    m_Session.reset();
    return *this;
  }

  void Open(std::string _text) { m_Session = host::Keyboard::shared().open(std::move(_text)); }
  void Close() { m_Session.reset(); }
  bool IsOpen() const { return m_Session != nullptr; }
  host::KeyboardSession* Session() const { return m_Session.get(); }

  // Feeds the keyboard from the frame's input when it is still the one on
  // screen (runs without a window, see host/keyboard.h), then tells what it
  // reports.
  host::KeyboardStatus Poll(const host::Input& _input) const {
    host::Keyboard& keyboard = host::Keyboard::shared();
    if (m_Session && keyboard.current() == m_Session) keyboard.feed(_input);
    return m_Session ? m_Session->status() : host::KeyboardStatus::Canceled;
  }

 private:
  std::shared_ptr<host::KeyboardSession> m_Session;
};

}  // namespace widgets
