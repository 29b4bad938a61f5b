#!/usr/bin/env bash
# Sets up, builds (release) and runs the app. Arguments go to the app;
# try --help.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target randomiser -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
exec build/release/app/randomiser "$@"
