#pragma once
// How many groups (dice, cards) a count slider picks: its value cut to a
// whole number within 1 to the number of groups; 0 without groups or a
// slider. A value that is no number gives 1.

#include <cstdint>

#include "widgets/CSlider.h"

namespace tools {

inline int32_t GroupCountFromSlider(const CSlider* _slider, int32_t _groups) {
  if (_groups <= 0 || !_slider) return 0;
  const float value = _slider->Value();
  if (!(value >= 1.0f)) return 1;
  if (value >= static_cast<float>(_groups)) return _groups;
  return static_cast<int32_t>(value);
}

}  // namespace tools
