/*
 * Turns the text of edit boxes into range bounds and passes values back to boxes and speech, where
 * ReadRange throws before a range is built if either box fails, while the other helpers tolerate a
 * missing box or speech object.
 */
#include "tools/NumberTool.h"

#include "audio/CNumberValue.h"
#include "host/text.h"

namespace tools {

namespace {

int32_t ReadBox(const host::Component& _tool, const host::Ref<CEditBox>& _box, const char* _which) {
  const CEditBox* box = _box.get();
  if (!box) throw host::ParseError(std::string("the ") + _which + " box is none");
  if (const std::optional<int32_t> value = host::parseInt32(box->Value())) return *value;
  throw host::ParseError(std::string("the ") + _which + " box " + box->object().path() + " holds \"" + box->Value() +
                         "\", not a whole 32-bit number; " + _tool.object().path() + " draws nothing");
}

}  // namespace

NumberRange ReadRange(const host::Component& _tool, const host::Ref<CEditBox>& _minimum,
                      const host::Ref<CEditBox>& _maximum) {
  // The minimum is read first, so when both boxes are bad the exception names that one. A box that
  // held "5" still reads as 5 while its keyboard is open, because Value() skips the blank text of
  // an edit in progress.
  const int32_t low = ReadBox(_tool, _minimum, "minimum");
  const int32_t high = ReadBox(_tool, _maximum, "maximum");
  return NumberRange::Between(low, high);
}

std::string BoxText(const host::Ref<CEditBox>& _box) {
  const CEditBox* box = _box.get();
  return box ? box->Value() : std::string();
}

void SetBoxText(const host::Ref<CEditBox>& _box, const std::string& _text) {
  if (CEditBox* box = _box.get()) box->SetText(_text);
}

void SpeakNumber(int32_t _value) {
  if (CNumberValue* speech = CNumberValue::Instance()) speech->SpeakNumber(_value);
}

}  // namespace tools
