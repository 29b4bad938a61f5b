# Runs the app headless with the software renderer at SIZE on seams.script
# and checks each screenshot with seam_check (CHECK): no one-pixel line where
# rectangles meet.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${SCRIPT} text)
string(REPLACE "\${OUT}" "${WORK}" text "${text}")
file(WRITE ${WORK}/run.script "${text}")
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)
run_app(--headless --renderer software --size ${SIZE} --seed 7 --tools dice --script ${WORK}/run.script --data-dir ${WORK}/data)
foreach(shot title dice)
  execute_process(COMMAND ${CHECK} ${WORK}/${shot}.png RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${shot} at ${SIZE}: ${out}${err}the picture is ${WORK}/${shot}.png")
  endif()
  message(STATUS "${out}")
endforeach()
