#pragma once
// The count slider of a tool that shows one of several groups (dice, cards):
// how many groups it picks, and setting it to a stored count.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/scene.h"
#include "widgets/CSlider.h"

namespace tools {

// Its value cut to a whole number within 1 to the number of groups; 0
// without groups or a slider. A value that is no number gives 1.
inline int32_t GroupCountFromSlider(const CSlider* _slider, int32_t _groups) {
  if (_groups <= 0 || !_slider) return 0;
  const float value = _slider->Value();
  if (!(value >= 1.0f)) return 1;
  if (value >= static_cast<float>(_groups)) return _groups;
  return static_cast<int32_t>(value);
}

// Sets the slider to a stored count. With groups, a count outside 1 to their
// number is brought to the nearer end, and _tool logs "[ <_what> Count Out
// Of Range ]" with the stored text and its key.
void SetStoredGroupCount(const host::Component& _tool, CSlider& _slider, float _count, size_t _groups,
                         std::string_view _what, const std::string& _stored, const std::string& _key);

}  // namespace tools
