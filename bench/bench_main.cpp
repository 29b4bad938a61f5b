// The benchmark program's main: Google Benchmark's own, then the verdict of
// the checks (bench/bench_check.h): exit status 1 when any failed.

#include <cstdio>
#include <mutex>
#include <sstream>

#include "bench_check.h"

namespace bench {
namespace {
// Failed checks are gathered in one process-wide list while the benchmarks run, each also marking
// its own benchmark as errored, and main prints the list to stderr at the end. Appending takes the
// mutex because a benchmark may run on several threads. failures() hands the list out unlocked, so
// it may be read only when no benchmark is running.
std::mutex g_mutex;
std::vector<std::string> g_failures;
}  // namespace

bool check(benchmark::State& state, bool ok, const std::string& why) {
  if (ok) return true;
  {
    std::lock_guard lock(g_mutex);
    g_failures.push_back(why);
  }
  // The first error stands: a later failed check in the same run is still listed but leaves the
  // reported message alone.
  if (!state.error_occurred()) state.SkipWithError(why.c_str());
  return false;
}

bool checkNoAllocations(benchmark::State& state, double perIteration, const std::string& what) {
  if (perIteration == 0.0) return true;
  std::ostringstream why;
  why << what << " allocated (" << perIteration << " allocations each)";
  return check(state, false, why.str());
}

const std::vector<std::string>& failures() { return g_failures; }

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& failed = bench::failures();
  if (failed.empty()) return 0;
  std::fprintf(stderr, "randomiser_bench: %zu check(s) failed:\n", failed.size());
  for (const std::string& f : failed) std::fprintf(stderr, "  %s\n", f.c_str());
  return 1;
}
