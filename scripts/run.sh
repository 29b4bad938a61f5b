#!/usr/bin/env bash
# Sets up, builds (release) and runs the app. Arguments go to the app;
# try --help.
#
# With no arguments on a machine without a display, it runs the headless
# demo instead (scripts/demo.script: the title, the dice tool, three rolls,
# back) and prints the folder its screenshots went to.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/setup.sh
quietly cmake --preset release
quietly cmake --build --preset release --target randomiser -j "$(nproc 2>/dev/null || echo 2)"
app=build/release/app/randomiser
if [[ $# -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  out="$PWD/build/demo"
  rm -rf "$out"
  mkdir -p "$out"
  sed "s|@OUT@|$out|g" scripts/demo.script >"$out/demo.script"
  echo "randomiser: no display here; running the headless demo (title, dice, three rolls, back)"
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$app" --headless --script "$out/demo.script" \
    --data-dir "$out/data"
  echo "randomiser: the demo's screenshots are in $out:"
  ls -1 "$out"/*.png
  exit 0
fi
exec "$app" "$@"
