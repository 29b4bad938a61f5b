#!/usr/bin/env bash
# Kill trials of the user lists file: the app (headless, the lists tool
# alone) makes lists and types entries into them on one data folder, and is
# killed (SIGKILL) at a random moment of each trial, once its writes have
# begun. After every kill a
# fresh run reads the folder (scripts/list_kill_check.cmake): it must load
# the file without an error, no file may have been moved aside as damaged,
# every list seen after an earlier trial must still be there, and each
# list's entries must be the ones typed, in order, with none missing in
# between (a list is always one whole version: the old or the new).
#
#   scripts/list_kill_trials.sh APP [TRIALS [WORK [MOST]]]
#
# APP is the randomiser binary (build/asan/app/randomiser); TRIALS defaults
# to 200; WORK (a scratch folder, emptied first) to a temporary one, removed
# afterwards; each kill comes after 0 to MOST (20) more entries were written.
# The test suite runs a short form.
set -euo pipefail
app="$1"
trials="${2:-200}"
work="${3:-}"
most="${4:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
cleanup=""
if [[ -z "$work" ]]; then
  work="$(mktemp -d)"
  cleanup="$work"
fi
rm -rf "$work"
mkdir -p "$work/data"
: >"$work/known.txt"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# The writer: opens the tool (the only one, shown large), then makes lists of
# five entries each (controls as content/scenes/tools/lists.json places them).
writer() {
  local trial="$1" j e
  printf 'wait 30\ntap 540 780\nwait 0.6s\n'
  for j in $(seq 1 40); do
    printf 'tap 710 610\nwait 0.4s\ntype T%s_L%s\nkey return\nwait 0.4s\n' "$trial" "$j"
    for e in 1 2 3 4 5; do
      printf 'tap 700 1345\nwait 0.4s\ntype e%s\nkey return\nwait 0.4s\n' "$e"
    done
  done
  printf 'quit\n'
}

killed_midway=0
for trial in $(seq 1 "$trials"); do
  writer "$trial" >"$work/writer.script"
  "$app" --headless --seed "$trial" --tools lists --script "$work/writer.script" --data-dir "$work/data" \
    >"$work/writer.log" 2>&1 &
  pid=$!
  # Once this trial's first list and a random number (0 to MOST) of its
  # entries are in the file, and up to half a second more: the kill lands
  # among the writes however slowly the app runs (the sanitizer build on a
  # busy machine starts slowly).
  items_before="$(grep -c '<item' "$work/data/randomListsExternal.xml" 2>/dev/null || true)"
  target=$((${items_before:-0} + RANDOM % (most + 1)))
  for _ in $(seq 1 3000); do
    if grep -q "T${trial}_L1" "$work/data/randomListsExternal.xml" 2>/dev/null &&
       [[ "$(grep -c '<item' "$work/data/randomListsExternal.xml" 2>/dev/null || true)" -ge "$target" ]]; then break; fi
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.5 * r / 32767 }')"
  if kill -9 "$pid" 2>/dev/null; then killed_midway=$((killed_midway + 1)); fi
  wait "$pid" 2>/dev/null || true
  if ! cmake -DAPP="$app" -DWORK="$work" -DTRIAL="$trial" -P "$here/list_kill_check.cmake" >"$work/check.log" 2>&1; then
    cat "$work/check.log" >&2
    echo "list kill trials: trial $trial failed; the folder is kept in $work" >&2
    exit 1
  fi
  tail -n 1 "$work/check.log"
done
lists="$(wc -l <"$work/known.txt")"
if [[ "$lists" -eq 0 || $((killed_midway * 2)) -lt "$trials" ]]; then
  echo "list kill trials: $lists lists written, $killed_midway of $trials runs killed: the trials tested nothing" >&2
  exit 1
fi
echo "list kill trials: $trials trials ($killed_midway killed while running), $lists lists kept whole"
if [[ -n "$cleanup" ]]; then rm -rf "$cleanup"; fi
