# Shared by the scripts (sourced): run a build step quietly, and when it
# fails show everything it printed, so a build error is never lost.
quietly() {
  local log status
  log="$(mktemp)"
  if "$@" >"$log" 2>&1; then
    rm -f "$log"
    return 0
  else
    status=$?
  fi
  cat "$log" >&2
  rm -f "$log"
  echo "$(basename "$0"): failed (exit $status): $*" >&2
  return "$status"
}
