#!/usr/bin/env bash
# The full monkey run: a seeded stream of random touches, drags, two-finger
# touches and back keys (20,000 by default) over the whole app, in the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then a check that the
# preference file it leaves loads with valid settings.
#
#   bash scripts/monkey.sh [COUNT [SEED]]
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-20000}"
seed="${2:-11}"
bash scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan --target randomiser -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
SDL_AUDIODRIVER=dummy cmake -DAPP="$PWD/build/asan/app/randomiser" -DWORK="$PWD/build/monkey" \
  -DCOUNT="$count" -DSEED="$seed" -P tests/app/run_monkey.cmake
echo "monkey: $count actions with seed $seed came through; the settings it left are valid"
