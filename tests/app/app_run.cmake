# Shared by the whole-app test scripts: runs the app (APP) with the given
# arguments and fails the test when it exits with an error, logs an error,
# or a sanitizer speaks; with NO_WARNINGS a logged warning fails it too.
# Leaves the run's output in APP_OUT and APP_ERR.
function(run_app)
  cmake_parse_arguments(RUN "NO_WARNINGS" "" "" ${ARGN})
  execute_process(COMMAND ${APP} ${RUN_UNPARSED_ARGUMENTS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(bad "\\[error\\]|runtime error|Sanitizer")
  if(RUN_NO_WARNINGS)
    set(bad "\\[(error|warning)\\]|runtime error|Sanitizer")
  endif()
  if(NOT rc EQUAL 0 OR err MATCHES "${bad}")
    message(FATAL_ERROR "the app failed (${rc}) on ${RUN_UNPARSED_ARGUMENTS}:\n${out}\n${err}")
  endif()
  set(APP_OUT "${out}" PARENT_SCOPE)
  set(APP_ERR "${err}" PARENT_SCOPE)
endfunction()
