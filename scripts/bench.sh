#!/usr/bin/env bash
# Sets up, builds (release) and runs every benchmark: the Google Benchmark
# programs (build/release/bench/randomiser_bench) and the frame comparison
# with SDL's testsprite2 (build/release/bench/randomiser_bench_testsprite).
# Arguments go to randomiser_bench (for example --benchmark_filter=Render).
# Exits non-zero when a benchmark fails or the frame target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target randomiser randomiser_bench randomiser_bench_testsprite \
  -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
echo "== the app: a scripted session visiting every tool (bench/session.script), headless 1080 x 1920, software renderer"
session="$(mktemp -d)"
trap 'rm -rf "$session"' EXIT
summary=$(SDL_AUDIODRIVER=dummy build/release/app/randomiser --headless --script bench/session.script \
  --data-dir "$session" | tail -n 1)
echo "$summary"
peak=$(sed -n 's/.*peak memory \([0-9.]*\) MiB.*/\1/p' <<<"$summary")
startup=$(SDL_AUDIODRIVER=dummy build/release/bench/randomiser_bench --benchmark_filter=BM_StartupToFirstTitleFrame \
  --benchmark_format=csv 2>/dev/null | sed -n 's/^"BM_StartupToFirstTitleFrame[^"]*",[0-9]*,\([0-9.e+]*\),.*/\1/p')
tools=$(ls content/scenes/tools/*.json 2>/dev/null | wc -l)
echo "start-up to the first title frame with ${tools} tools: ${startup:-?} ms (target 100 ms; wall time, so a busy machine reads high)"
echo "peak memory of the session: ${peak:-?} MiB (target 60 MiB)"
if [[ -z "$peak" ]] || awk -v p="$peak" 'BEGIN { exit !(p > 60) }'; then
  echo "the session's peak memory is over its target" >&2
  status=1
fi
echo
echo "== build/release/bench/randomiser_bench"
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" build/release/bench/randomiser_bench "$@"
echo
echo "== build/release/bench/randomiser_bench_testsprite"
build/release/bench/randomiser_bench_testsprite || status=$?
echo
echo "== build/release/bench/randomiser_bench_testsprite --lottery"
build/release/bench/randomiser_bench_testsprite --lottery || status=$?
exit "${status:-0}"
