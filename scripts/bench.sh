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
echo "== the app: a scripted session (title, dice, ten rolls, back), headless 1080 x 1920, software renderer"
session="$(mktemp -d)"
trap 'rm -rf "$session"' EXIT
SDL_AUDIODRIVER=dummy build/release/app/randomiser --headless --script bench/session.script \
  --data-dir "$session" | tail -n 1
echo
echo "== build/release/bench/randomiser_bench"
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" build/release/bench/randomiser_bench "$@"
echo
echo "== build/release/bench/randomiser_bench_testsprite"
build/release/bench/randomiser_bench_testsprite
