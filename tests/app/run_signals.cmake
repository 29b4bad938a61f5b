# A headless run stopped by SIGTERM or SIGINT ends the way quitting does: the
# summary line, the quit's save of the preferences, and the status 128 + the
# signal (143, 130). The script dumps a file once the app is running, and
# the signal is sent only then; the run would otherwise last a day.
#
# Expects APP and WORK.
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(signal TERM INT)
  set(dir ${WORK}/${signal})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/long.script "wait 1.5s\ndump ${dir}/ready.json\nwait 86400s\n")
  # Job control on, so the background run does not start with SIGINT ignored.
  execute_process(
    COMMAND bash -c [=[
      set -m
      "$0" --headless --size 108x192 --realtime --script "$1/long.script" --data-dir "$1/data" >"$1/out" 2>"$1/err" &
      pid=$!
      for i in $(seq 1200); do [ -f "$1/ready.json" ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done
      kill -s "$2" $pid
      # A run that ignores the signal is killed after 30 s, and fails.
      for i in $(seq 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
      kill -s KILL $pid 2>/dev/null
      wait $pid
      echo $? >"$1/status"
    ]=] ${APP} ${dir} ${signal}
    RESULT_VARIABLE shell)
  file(READ ${dir}/status status)
  string(STRIP "${status}" status)
  file(READ ${dir}/out out)
  file(READ ${dir}/err err)
  if(signal STREQUAL "TERM")
    set(expected 143)
  else()
    set(expected 130)
  endif()
  if(NOT status EQUAL expected OR NOT out MATCHES "stopped by SIG${signal}" OR NOT out MATCHES "randomiser: ran "
     OR err MATCHES "\\[error\\]|runtime error|Sanitizer")
    message(FATAL_ERROR "SIG${signal}: status ${status}, not ${expected}:\n${out}\n${err}")
  endif()
  # Game writes "0" as its time in focus at start and the time itself when
  # the app quits (whole seconds; the script waited 1.5 s first): the quit ran.
  file(READ ${dir}/data/preferences.json prefs)
  string(JSON focus ERROR_VARIABLE missing GET "${prefs}" entries focusAppTimer value)
  if(missing OR focus STREQUAL "0")
    message(FATAL_ERROR "SIG${signal}: the quit did not save the preferences:\n${prefs}")
  endif()
endforeach()
message(STATUS "SIGTERM and SIGINT each ended a headless run as quitting does")
