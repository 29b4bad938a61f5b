#include "tools/NumberDraws.h"

#include <algorithm>

#include "host/random.h"

namespace tools {

NumberRange NumberRange::Between(int32_t _a, int32_t _b) {
  return _a <= _b ? NumberRange{_a, _b} : NumberRange{_b, _a};
}

uint64_t DrawBelow(uint64_t _bound) {
  if (_bound <= 1) return 0;
  constexpr uint64_t kWhole32 = uint64_t{1} << 32;
  // The whole 32-bit span: every 32-bit pattern is one number.
  if (_bound >= kWhole32) return host::Random::next64() >> 32;
  return host::boundedDraw([] { return host::Random::next64(); }, static_cast<uint32_t>(_bound));
}

int32_t DrawInRange(const NumberRange& _range) { return _range.At(DrawBelow(_range.Size())); }

// ---- no repeats -----------------------------------------------------------

void NoRepeatDraws::Reset(const NumberRange& _range) {
  m_Range = _range;
  m_Remaining = _range.Size();
  m_Moved.clear();
}

uint64_t NoRepeatDraws::ValueAt(uint64_t _position) const {
  const auto found = m_Moved.find(_position);
  return found == m_Moved.end() ? _position : found->second;
}

int32_t NoRepeatDraws::Draw() {
  if (m_Remaining == 0) Reset(m_Range);
  // One step of Fisher-Yates from the end: pick any of the positions left,
  // take its number, and move the last number left into its place.
  const uint64_t last = m_Remaining - 1;
  const uint64_t pick = DrawBelow(m_Remaining);
  const uint64_t offset = ValueAt(pick);
  if (pick != last) m_Moved[pick] = ValueAt(last);
  m_Moved.erase(last);
  --m_Remaining;
  return m_Range.At(offset);
}

// ---- sets -----------------------------------------------------------------

void DrawDistinct(const NumberRange& _range, uint32_t _count, std::vector<int32_t>& _out) {
  const uint64_t size = _range.Size();
  const uint64_t count = std::min<uint64_t>(_count, size);
  // A set is small (the tools draw at most 36), so the moved positions are a
  // short list searched in place rather than a map.
  struct Move {
    uint64_t position;
    uint64_t offset;
  };
  std::vector<Move> moved;
  moved.reserve(static_cast<size_t>(count));
  const auto valueAt = [&moved](uint64_t _position) {
    for (const Move& m : moved)
      if (m.position == _position) return m.offset;
    return _position;
  };
  const auto set = [&moved](uint64_t _position, uint64_t _offset) {
    for (Move& m : moved)
      if (m.position == _position) {
        m.offset = _offset;
        return;
      }
    moved.push_back({_position, _offset});
  };
  // Fisher-Yates from the front: position i takes a number from the
  // positions i .. size - 1 not yet taken.
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t pick = i + DrawBelow(size - i);
    const uint64_t offset = valueAt(pick);
    set(pick, valueAt(i));
    _out.push_back(_range.At(offset));
  }
}

}  // namespace tools
