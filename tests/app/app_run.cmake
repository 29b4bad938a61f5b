# Shared by the whole-app test scripts.

# Runs the app (APP) with the given arguments and fails the test when it
# exits with an error, logs an error, or a sanitizer speaks; with NO_WARNINGS
# a logged warning fails it too. Leaves the run's output in APP_OUT and
# APP_ERR.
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

# Copies the script into WORK with each ${NAME} of NAMES replaced by the dump
# file WORK/NAME.json; SCRIPT_COPY is the copy's path.
function(script_with_dumps script names)
  file(READ ${script} text)
  foreach(name ${names})
    string(REPLACE "\${${name}}" "${WORK}/${name}.json" text "${text}")
  endforeach()
  get_filename_component(base ${script} NAME)
  file(WRITE ${WORK}/${base} "${text}")
  set(SCRIPT_COPY ${WORK}/${base} PARENT_SCOPE)
endfunction()

# Reads a dump into <prefix>_PATHS (the visible objects' paths), <prefix>_SHOWS
# (what each shows, its text or image, or "-"; same order) and
# <prefix>_<path with / as _> = what the last object of that path shows.
function(read_dump file prefix)
  file(READ ${file} json)
  string(JSON count LENGTH "${json}" objects)
  set(paths)
  set(shows)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON path GET "${json}" objects ${i} path)
    list(APPEND paths "${path}")
    string(REPLACE "/" "_" key "${path}")
    string(JSON shown ERROR_VARIABLE none GET "${json}" objects ${i} shows text)
    if(none)
      string(JSON shown ERROR_VARIABLE none GET "${json}" objects ${i} shows image)
    endif()
    if(none)
      set(shown "-")
    endif()
    list(APPEND shows "${shown}")
    set(${prefix}_${key} "${shown}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_PATHS "${paths}" PARENT_SCOPE)
  set(${prefix}_SHOWS "${shows}" PARENT_SCOPE)
endfunction()
