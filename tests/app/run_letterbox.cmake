# A headless run at 800 x 600 shows the whole design screen letterboxed, as a
# window of that size does, and scripted taps reach its controls in design
# and in screen coordinates (letterbox.script).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
script_with_dumps(${SCRIPT} "OPEN;CLOSED")
run_app(NO_WARNINGS --headless --size 800x600 --seed 7 --script ${SCRIPT_COPY} --data-dir ${WORK}/data)
read_dump(${WORK}/OPEN.json OPEN)
read_dump(${WORK}/CLOSED.json CLOSED)
if(NOT OPEN_Settings_Panel_Title STREQUAL "Settings")
  message(FATAL_ERROR "a tap on the settings control at 800 x 600 did not open the settings page (${WORK}/OPEN.json)")
endif()
if("Settings/Panel" IN_LIST CLOSED_PATHS OR NOT "Title/Art/Header/Settings" IN_LIST CLOSED_PATHS)
  message(FATAL_ERROR "a tap on the close control in screen coordinates did not close the settings page (${WORK}/CLOSED.json)")
endif()
message(STATUS "at 800 x 600 the settings page opened from design coordinates and closed from screen coordinates")
