#pragma once
// Fixes the process generator for one test and lets it go again afterwards,
// whatever the test's outcome:
//
//   const host::test::FixedSeed seed(7);
//   ... every draw of host::Random now follows seed 7 ...

#include <cstdint>
#include <optional>

#include "host/random.h"

namespace host::test {

struct FixedSeed {
  explicit FixedSeed(uint64_t _seed) { host::Random::fixSeed(_seed); }
  ~FixedSeed() { host::Random::fixSeed(std::nullopt); }
  FixedSeed(const FixedSeed&) = delete;
  FixedSeed& operator=(const FixedSeed&) = delete;
};

}  // namespace host::test
