#pragma once
// What the three number tools share: reading the range from their minimum
// and maximum edit boxes, and speaking a drawn number.

#include <string>

#include "host/ref.h"
#include "host/scene.h"
#include "tools/NumberDraws.h"
#include "widgets/CEditBox.h"

namespace tools {

// The range the two boxes hold now, in either order. A box that is none or
// holds no whole 32-bit number (an authoring fault: the boxes refuse such
// texts) throws host::ParseError naming the box, which ends the draw with a
// logged failure and leaves the screen as it was.
NumberRange ReadRange(const host::Component& _tool, const host::Ref<CEditBox>& _minimum,
                      const host::Ref<CEditBox>& _maximum);

// The value of a box (while it is being edited, the one from before), "" for none.
std::string BoxText(const host::Ref<CEditBox>& _box);
// Sets a box's value (shown, not sent) when there is a box.
void SetBoxText(const host::Ref<CEditBox>& _box, const std::string& _text);

// Speaks the number through the scene's number speech, if there is one.
void SpeakNumber(int32_t _value);

}  // namespace tools
