#pragma once
// The on-screen keyboard: what an edit box opens to let the user type. The
// system draws its own text, so it needs only three things of a keyboard:
// open one pre-filled with a text, read its status, read its text.
//
// On the desktop the keyboard is the window's text input: while a keyboard
// is open the window (host/window.h) turns SDL's text input on and reports
// typed text, Backspace, Return (done) and Escape (cancel) here. Tests and
// scripted runs drive it through the same calls.
//
// Without a window nothing reports here, so whoever holds the open keyboard
// feeds it once a frame from the frame's Input (feed): that is how a headless
// scripted run ("type TEXT", "key return") types into an edit box.
//
//   KeyboardStatus   visible, done, cancelled, or focus lost
//   KeyboardSession  one opened keyboard: its text and status (the handle an
//                    edit box keeps)
//   Keyboard         the process's keyboard: open, what is open, and the
//                    platform's reports

#include <memory>
#include <string>
#include <string_view>

namespace host {

class Input;

enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };

class KeyboardSession {
 public:
  const std::string& text() const { return text_; }
  KeyboardStatus status() const { return status_; }
  bool visible() const { return status_ == KeyboardStatus::Visible; }

 private:
  friend class Keyboard;
  std::string text_;
  KeyboardStatus status_ = KeyboardStatus::Visible;
};

class Keyboard {
 public:
  static Keyboard& shared();

  // Opens a keyboard showing text. One keyboard is on screen at a time: one
  // still open is closed as cancelled first.
  std::shared_ptr<KeyboardSession> open(std::string text);
  bool visible() const { return current_ != nullptr; }
  // The open keyboard, or null.
  const std::shared_ptr<KeyboardSession>& current() const { return current_; }

  // ---- what the platform reports; each does nothing while no keyboard is open ----
  void type(std::string_view utf8);
  // Removes the last character (a whole UTF-8 sequence, not one byte).
  void backspace();
  void submit();     // the user is done: status Done, keyboard closed
  void cancel();     // the user backed out: status Canceled, keyboard closed
  void loseFocus();  // the keyboard was taken away: status LostFocus, keyboard closed
  // Closes an open keyboard as cancelled (a test's clean start).
  void reset() { cancel(); }

  // ---- runs without a window ----
  // Takes one frame's typed text and keys from its Input: the text is typed,
  // Backspace deletes, then Return submits or Back (Escape) cancels. Called
  // once a frame by whoever holds the open keyboard; does nothing while none
  // is open. A window reports to the keyboard itself and also puts its text
  // into the Input, so a frame in which the platform has reported anything
  // since the last feed is skipped: nothing is ever typed twice.
  void feed(const Input& input);

 private:
  void close(KeyboardStatus status);
  void noteReport() { reportedSinceFeed_ = true; }
  std::shared_ptr<KeyboardSession> current_;
  bool reportedSinceFeed_ = false;
};

}  // namespace host
