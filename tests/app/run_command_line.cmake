# The command line and the folders it names, through the real binary: what
# must be refused is refused with one clear line and a non-zero status, and
# an unusable default data folder still runs, saying once that settings will
# not be kept.
#
# Expects APP and WORK.
cmake_minimum_required(VERSION 3.20)  # IN_LIST
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder)
file(WRITE ${WORK}/a-file "")

# Each case: a name, the status wanted, a pattern its stderr must match, then
# the arguments. Every refusal is one line (two with the --help hint).
function(refused name status pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=RANDOMISER_DATA_DIR ${APP} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines count)
  if(NOT rc EQUAL status OR NOT err MATCHES "${pattern}" OR count GREATER 2)
    message(SEND_ERROR "${name}: status ${rc} (wanted ${status}), stderr:\n${err}\nstdout:\n${out}")
  endif()
endfunction()

refused("--version with an unknown option" 2 "unknown option --bogus" --version --bogus)
refused("--help with an unknown option" 2 "unknown option --bogus" --bogus --help)
refused("--gallery and --scene" 2 "--scene main conflicts with the earlier --gallery" --gallery --scene main)
refused("a size too large" 2 "--size wants WIDTHxHEIGHT, each from 16 to 4096 pixels, got 16384x100"
        --headless --size 16384x100)
refused("frames out of range" 2 "--frames wants a whole number from 0 to [0-9]+, got 99999999999999999999"
        --frames 99999999999999999999)
refused("a script that is a folder" 1 "the script ${WORK}/folder is a folder, not a file"
        --headless --script ${WORK}/folder --data-dir ${WORK}/data)
refused("a script that is a device" 1 "the script /dev/zero is not a regular file"
        --headless --script /dev/zero --data-dir ${WORK}/data)
refused("a data folder that is a device" 1
        "^randomiser: cannot use the data folder /dev/null \\(given by --data-dir\\): it is not a folder\n$"
        --headless --frames 1 --data-dir /dev/null)
refused("a data folder that is a file" 1 "cannot use the data folder ${WORK}/a-file \\(given by --data-dir\\): it is not a folder"
        --headless --frames 1 --data-dir ${WORK}/a-file)
refused("a data folder below a file" 1 "cannot use the data folder ${WORK}/a-file/data \\(given by --data-dir\\): it cannot be created"
        --headless --frames 1 --data-dir ${WORK}/a-file/data)
execute_process(COMMAND ${CMAKE_COMMAND} -E env RANDOMISER_DATA_DIR=/dev/null ${APP} --headless --frames 1
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot use the data folder /dev/null \\(given by RANDOMISER_DATA_DIR\\)")
  message(SEND_ERROR "RANDOMISER_DATA_DIR=/dev/null: status ${rc}:\n${err}")
endif()

# The default folder unusable: the run goes on, with the one warning and no
# other complaint (no component reports a failed save, though the settings
# page's language is changed), and the settings page says that settings are
# not kept, in the language chosen on it.
file(WRITE ${WORK}/settings.script "wait 30\ntap 980 110\nwait 0.5s\ntap 540 1213\nwait 0.5s\ndump ${WORK}/settings.json\nquit\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=RANDOMISER_DATA_DIR XDG_DATA_HOME=${WORK}/a-file/share
                        ${APP} --headless --size 270x480 --script ${WORK}/settings.script
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
string(REGEX MATCHALL "\\[(warning|error)\\][^\n]*" complaints "${err}")
if(NOT rc EQUAL 0 OR NOT complaints MATCHES "^\\[warning\\] randomiser: cannot use the data folder ${WORK}/a-file/share/randomiser-toolbox \\(it cannot be created: [^)]*\\); settings will not be kept after this run$")
  message(SEND_ERROR "an unusable default data folder: status ${rc}:\n${err}\n${out}")
endif()
read_dump(${WORK}/settings.json NOT_KEPT)
if(NOT NOT_KEPT_Settings_Panel_StorageNotice MATCHES "^Einstellungen können auf diesem Gerät nicht gespeichert werden")
  message(SEND_ERROR "the settings page shows \"${NOT_KEPT_Settings_Panel_StorageNotice}\" as its note")
endif()

# With a data folder, the page shows no such note.
file(WRITE ${WORK}/kept.script "wait 30\ntap 980 110\nwait 0.5s\ndump ${WORK}/kept.json\nquit\n")
run_app(NO_WARNINGS --headless --size 270x480 --script ${WORK}/kept.script --data-dir ${WORK}/data)
read_dump(${WORK}/kept.json KEPT)
if(NOT "Settings/Panel/Title" IN_LIST KEPT_PATHS OR "Settings/Panel/StorageNotice" IN_LIST KEPT_PATHS)
  message(SEND_ERROR "with a data folder the settings page shows: ${KEPT_PATHS}")
endif()
# The summary names the screen drawn on: a window opened at half the size
# given (SDL's dummy video driver: no display needed).
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy ${APP} --frames 3 --size 400x800
                        --data-dir ${WORK}/data
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT out MATCHES "ran 3 frames, [0-9]+ fixed steps on a 200x400 screen")
  message(SEND_ERROR "a window of 200x400: status ${rc}:\n${out}\n${err}")
endif()

message(STATUS "refusals are one line each; an unusable default data folder runs with one warning")
