# Runs the app headless on a script whose ${DUMP} is a dump file in WORK,
# then checks the dump shows the test screen's art.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(DUMP ${WORK}/scene.json)
file(READ ${SCRIPT} text)
string(REPLACE "\${DUMP}" "${DUMP}" text "${text}")
file(WRITE ${WORK}/run.script "${text}")
execute_process(COMMAND ${APP} --headless --seed 7 --script ${WORK}/run.script --data-dir ${WORK}/data
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the app failed (${rc}):\n${out}\n${err}")
endif()
file(READ ${DUMP} dump)
foreach(expected "\"path\": \"TestScreen/Background\"" "\"image\": \"background/background.png\""
                 "\"image\": \"icons/tool_dice.png\"" "\"image\": \"balls/47.png\""
                 "\"text\": \"Lottery Machine\"" "\"text\": \"Draw\"")
  string(FIND "${dump}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the dump lacks ${expected}:\n${dump}")
  endif()
endforeach()
# The tap on Draw drew a new number: the large ball no longer shows the 42 it starts with.
string(FIND "${dump}" "\"image\": \"balls/42.png\"" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the tap on Draw drew nothing:\n${dump}")
endif()
if(err MATCHES "\\[error\\]")
  message(FATAL_ERROR "the run logged errors:\n${err}")
endif()
