#!/usr/bin/env bash
# Sets up, builds (release) and runs every benchmark: the Google Benchmark
# programs (build/release/bench/randomiser_bench) and the frame comparison
# with SDL's testsprite2 (build/release/bench/randomiser_bench_testsprite).
# Arguments go to randomiser_bench (for example --benchmark_filter=Render).
# Exits non-zero when a benchmark misses one of its checks (a named message,
# a message list or an idle frame that allocates, an idle frame that
# rebuilds a mesh, 300 sprites of one sheet in more than one draw call; see
# bench/bench_check.h), the frame target is missed or the session peaks
# above 60 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/setup.sh
quietly cmake --preset release
quietly cmake --build --preset release --target randomiser randomiser_bench randomiser_bench_testsprite \
  -j "$(nproc 2>/dev/null || echo 2)"
# Every part runs whatever the one before it says; the status tells at the end.
status=0
echo "== the app: a scripted session visiting every tool (bench/session.script), headless 1080 x 1920, software renderer"
session="$(mktemp -d)"
trap 'rm -rf "$session"' EXIT
summary=$(SDL_AUDIODRIVER=dummy build/release/app/randomiser --headless --script bench/session.script \
  --data-dir "$session" | tail -n 1)
echo "$summary"
peak=$(sed -n 's/.*peak memory \([0-9.]*\) MiB.*/\1/p' <<<"$summary")
startup=$(SDL_AUDIODRIVER=dummy build/release/bench/randomiser_bench --benchmark_filter=BM_StartupToFirstTitleFrame \
  --benchmark_format=csv 2>/dev/null | sed -n 's/^"BM_StartupToFirstTitleFrame[^"]*",[0-9]*,\([0-9.e+]*\),.*/\1/p' || true)
tools=$(ls content/scenes/tools/*.json 2>/dev/null | wc -l)
echo "start-up to the first title frame with ${tools} tools: ${startup:-?} ms (target 100 ms; wall time, so a busy machine reads high)"
echo "peak memory of the session: ${peak:-?} MiB (target 60 MiB)"
if [[ -z "$peak" ]] || awk -v p="$peak" 'BEGIN { exit !(p > 60) }'; then
  echo "the session's peak memory is over its target" >&2
  status=1
fi
echo
echo "== build/release/bench/randomiser_bench"
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" build/release/bench/randomiser_bench "$@" || status=1
echo
echo "== build/release/bench/randomiser_bench_testsprite"
build/release/bench/randomiser_bench_testsprite || status=1
echo
echo "== build/release/bench/randomiser_bench_testsprite --lottery"
# Three rounds, judged by their median: on a shared machine one round of the
# rasteriser's threads can be several times slower than the next.
build/release/bench/randomiser_bench_testsprite --lottery --rounds 3 || status=1
exit "$status"
