# Runs the app headless with the software renderer on a small screen for a
# fixed number of frames and compares its screenshot with the reference in
# tests/app/golden/: a pixel is off when a channel differs by more than
# CHANNEL_TOLERANCE, and at most MAX_FRACTION of the pixels may be off.
# With RANDOMISER_UPDATE_GOLDEN=1 in the environment it writes the reference
# instead (look at it before keeping it).
#
# Expects APP, COMPARE (golden_compare), REFERENCE, WORK, SIZE, FRAMES,
# CHANNEL_TOLERANCE and MAX_FRACTION; SCRIPT (a script that ends with quit,
# run instead of FRAMES frames), IGNORE ("X,Y,W,H": a rectangle left out
# of the comparison) and TOOLS (the tool files to load, as --tools takes
# them: a tool's picture then does not move as other tools arrive) are
# optional.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ACTUAL ${WORK}/actual.png)
if(DEFINED SCRIPT)
  set(run --script ${SCRIPT})
else()
  set(run --frames ${FRAMES})
endif()
if(DEFINED TOOLS)
  list(APPEND run --tools ${TOOLS})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)
run_app(--headless --renderer software --size ${SIZE} --seed 7 ${run} --screenshot ${ACTUAL} --data-dir ${WORK}/data)

if(DEFINED ENV{RANDOMISER_UPDATE_GOLDEN} AND NOT "$ENV{RANDOMISER_UPDATE_GOLDEN}" STREQUAL "")
  get_filename_component(folder ${REFERENCE} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${ACTUAL} ${REFERENCE})
  message(STATUS "wrote ${REFERENCE}; look at it before keeping it")
  return()
endif()

execute_process(COMMAND ${COMPARE} ${ACTUAL} ${REFERENCE} ${CHANNEL_TOLERANCE} ${MAX_FRACTION} ${WORK}/diff.png ${IGNORE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the screenshot does not match ${REFERENCE}:\n${out}${err}the picture drawn is ${ACTUAL}")
endif()
message(STATUS "${out}")
