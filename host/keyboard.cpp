#include "host/keyboard.h"

namespace host {

Keyboard& Keyboard::shared() {
  static Keyboard keyboard;
  return keyboard;
}

std::shared_ptr<KeyboardSession> Keyboard::open(std::string text) {
  close(KeyboardStatus::Canceled);
  current_ = std::make_shared<KeyboardSession>();
  current_->text_ = std::move(text);
  return current_;
}

void Keyboard::type(std::string_view utf8) {
  if (current_) current_->text_.append(utf8);
}

void Keyboard::backspace() {
  if (!current_ || current_->text_.empty()) return;
  std::string& t = current_->text_;
  // Continuation bytes are 10xxxxxx: step back over them to the lead byte.
  size_t end = t.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
  t.erase(end);
}

void Keyboard::submit() { close(KeyboardStatus::Done); }
void Keyboard::cancel() { close(KeyboardStatus::Canceled); }
void Keyboard::loseFocus() { close(KeyboardStatus::LostFocus); }

void Keyboard::close(KeyboardStatus status) {
  if (!current_) return;
  current_->status_ = status;
  current_.reset();
}

}  // namespace host
