/*
 * Brings a stored count within the number of groups, logging the correction, before it reaches the
 * slider.
 */
#include "tools/GroupCount.h"

#include "host/text.h"
#include "widgets/WidgetSupport.h"

namespace tools {

void SetStoredGroupCount(const host::Component& _tool, CSlider& _slider, float _count, size_t _groups,
                         std::string_view _what, const std::string& _stored, const std::string& _key) {
  const auto groups = static_cast<float>(_groups);
  // Without groups the count passes unchanged. With 3 groups, 5 becomes 3 and 0 becomes 1; 2.5
  // stays, as GroupCountFromSlider cuts the fraction.
  if (groups >= 1.0f && (_count < 1.0f || _count > groups)) {
    const float clamped = _count < 1.0f ? 1.0f : groups;
    widgets::LogProblem(_tool, "[ " + std::string(_what) + " Count Out Of Range ] stored \"" + _stored + "\" under \"" +
                                   _key + "\" is outside 1.." + host::formatShortest(groups) + "; using " +
                                   host::formatShortest(clamped));
    _count = clamped;
  }
  _slider.SetValue(_count);
}

}  // namespace tools
