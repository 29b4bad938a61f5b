// The number tools' draws: a set of 36 numbers (distinct, and with repeats)
// and a no-repeat draw, each over ranges from a few numbers to
// -2,000,000,000..2,000,000,000, so that a cost that grew with the size of
// the range would show.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/random.h"
#include "tools/NumberDraws.h"

namespace {

// Range arguments: half-widths, the range being -w..w (0 means 1..36).
tools::NumberRange RangeOf(int64_t _halfWidth) {
  if (_halfWidth == 0) return {1, 36};
  return {static_cast<int32_t>(-_halfWidth), static_cast<int32_t>(_halfWidth)};
}

void BM_NumberSetDraw36Distinct(benchmark::State& state) {
  host::Random::seed(1);
  const tools::NumberRange range = RangeOf(state.range(0));
  std::vector<int32_t> set;
  set.reserve(36);
  for (auto _ : state) {
    set.clear();
    tools::DrawDistinct(range, 36, set);
    benchmark::DoNotOptimize(set.data());
  }
  state.counters["range size"] = static_cast<double>(range.Size());
}
BENCHMARK(BM_NumberSetDraw36Distinct)->Arg(0)->Arg(1000)->Arg(2000000000)->Unit(benchmark::kMicrosecond);

void BM_NumberSetDraw36WithRepeats(benchmark::State& state) {
  host::Random::seed(1);
  const tools::NumberRange range = RangeOf(state.range(0));
  std::vector<int32_t> set;
  set.reserve(36);
  for (auto _ : state) {
    set.clear();
    for (int i = 0; i < 36; ++i) set.push_back(tools::DrawInRange(range));
    benchmark::DoNotOptimize(set.data());
  }
}
BENCHMARK(BM_NumberSetDraw36WithRepeats)->Arg(0)->Arg(2000000000)->Unit(benchmark::kMicrosecond);

// One large-ball draw without repeats. The cycle keeps what it has drawn, so
// it is started over every 10,000 draws (a user would need hours of tapping
// to get that far); the start-over is part of the time.
void BM_LargeBallNoRepeatDraw(benchmark::State& state) {
  host::Random::seed(1);
  const tools::NumberRange range = RangeOf(state.range(0));
  tools::NoRepeatDraws draws;
  draws.Reset(range);
  int64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(draws.Draw());
    if (++n % 10000 == 0) draws.Reset(range);
  }
  state.counters["range size"] = static_cast<double>(range.Size());
}
BENCHMARK(BM_LargeBallNoRepeatDraw)->Arg(1000)->Arg(2000000000)->Unit(benchmark::kMicrosecond);

}  // namespace
