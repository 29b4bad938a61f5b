#pragma once
// The pass/fail checks of a benchmark run. A benchmark that misses one is
// marked failed (SkipWithError, so its line says why) and the run exits
// non-zero at the end (bench/bench_main.cpp): a named message that
// allocates, an idle frame that rebuilds a mesh, 300 sprites of one sheet
// that take more than one draw call. Times are printed, never judged.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

// Marks the benchmark failed with `why` unless `ok`; returns ok.
bool check(benchmark::State& state, bool ok, const std::string& why);

// Checks that an iteration made no heap allocation; `what` names an
// iteration in the message ("a named message send").
bool checkNoAllocations(benchmark::State& state, double perIteration, const std::string& what);

// Every failure so far, in order.
const std::vector<std::string>& failures();

}  // namespace bench
