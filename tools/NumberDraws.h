#pragma once
// The number tools' draws: whole numbers between a minimum and a maximum
// that the user typed, from the one process generator (host::Random), so a
// seeded run reproduces every draw.
//
// - A range is its two ends in either order: a minimum above the maximum
//   draws from the numbers between them. Its size is counted in 64 bits, so
//   the whole 32-bit range (2^32 numbers) and "maximum + 1" never overflow.
// - DrawInRange is uniform over the range, both ends included.
// - NoRepeatDraws hands out the numbers of a range in a uniformly random
//   order, each once per cycle, then starts a new cycle. It is a
//   Fisher-Yates shuffle run lazily over a virtual list of the range: only
//   the positions a draw has moved are kept (in a hash map), so a draw costs
//   the same for the range 1..3 as for -2,000,000,000..2,000,000,000, and
//   memory grows with the draws made, never with the size of the range.
// - DrawDistinct takes min(count, range size) distinct numbers in random
//   order (sampling without replacement, with the same structure).

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tools {

struct NumberRange {
  int32_t low = 0;
  int32_t high = 0;

  // The range between two ends in either order.
  static NumberRange Between(int32_t _a, int32_t _b);
  // How many numbers it holds: 1 to 2^32.
  uint64_t Size() const { return static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1u; }
  bool Contains(int64_t _value) const { return low <= _value && _value <= high; }
  // The number at offset _offset (0 .. Size() - 1) from the low end.
  int32_t At(uint64_t _offset) const {
    return static_cast<int32_t>(static_cast<int64_t>(low) + static_cast<int64_t>(_offset));
  }
  bool operator==(const NumberRange&) const = default;
};

// Uniform in [0, _bound) from the process generator, for bounds up to 2^32;
// a bound of 0 gives 0.
uint64_t DrawBelow(uint64_t _bound);
// Uniform over the range, both ends included.
int32_t DrawInRange(const NumberRange& _range);

class NoRepeatDraws {
 public:
  // Starts a new cycle over the range.
  void Reset(const NumberRange& _range);
  // The next number of the cycle; a cycle that has handed out every number
  // of its range starts again first, so a draw always has a number to give.
  int32_t Draw();
  const NumberRange& Range() const { return m_Range; }
  // Numbers of the range not yet drawn in this cycle.
  uint64_t Remaining() const { return m_Remaining; }
  // Positions the cycle has moved so far: the memory it holds.
  size_t Moved() const { return m_Moved.size(); }

 private:
  uint64_t ValueAt(uint64_t _position) const;

  NumberRange m_Range;
  uint64_t m_Remaining = 1;  // the default range 0..0 holds one number
  // Position -> the offset from the low end now standing there; a position
  // not in the map holds its own offset.
  std::unordered_map<uint64_t, uint64_t> m_Moved;
};

// Appends min(_count, range size) distinct numbers of the range to _out in
// random order (every order and every subset equally likely).
void DrawDistinct(const NumberRange& _range, uint32_t _count, std::vector<int32_t>& _out);

}  // namespace tools
