#!/usr/bin/env bash
# Sets up, builds and runs every test, in the AddressSanitizer +
# UndefinedBehaviorSanitizer build. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" "$@"
