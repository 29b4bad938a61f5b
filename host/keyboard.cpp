#include "host/keyboard.h"

#include "host/input.h"

namespace host {

Keyboard& Keyboard::shared() {
  static Keyboard keyboard;
  return keyboard;
}

std::shared_ptr<KeyboardSession> Keyboard::open(std::string text) {
  close(KeyboardStatus::Canceled);
  reportedSinceFeed_ = false;  // reports before this keyboard were for another one
  current_ = std::make_shared<KeyboardSession>();
  current_->text_ = std::move(text);
  return current_;
}

void Keyboard::type(std::string_view utf8) {
  noteReport();
  if (current_) current_->text_.append(utf8);
}

void Keyboard::backspace() {
  noteReport();
  if (!current_ || current_->text_.empty()) return;
  std::string& t = current_->text_;
  // Continuation bytes are 10xxxxxx: step back over them to the lead byte.
  size_t end = t.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
  t.erase(end);
}

void Keyboard::submit() {
  noteReport();
  close(KeyboardStatus::Done);
}
void Keyboard::cancel() {
  noteReport();
  close(KeyboardStatus::Canceled);
}
void Keyboard::loseFocus() {
  noteReport();
  close(KeyboardStatus::LostFocus);
}

void Keyboard::feed(const Input& input) {
  if (reportedSinceFeed_) {
    reportedSinceFeed_ = false;
    return;
  }
  if (!current_) return;
  // The calls below are reports too; they must not make the next frame skip.
  if (!input.typedText().empty()) type(input.typedText());
  if (input.keyDown(Key::Backspace)) backspace();
  if (input.keyDown(Key::Return)) submit();
  else if (input.keyDown(Key::Back)) cancel();
  reportedSinceFeed_ = false;
}

void Keyboard::close(KeyboardStatus status) {
  if (!current_) return;
  current_->status_ = status;
  current_.reset();
}

}  // namespace host
