# Runs the widget gallery headless on a script whose ${DUMP} is a dump file and
# ${SHOT} a screenshot in WORK, then checks that the dump shows every widget
# the script worked in its changed state.
file(REMOVE_RECURSE ${WORK})
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${WORK})
set(DUMP ${WORK}/scene.json)
set(SHOT ${WORK}/after.png)
set(DUMP2 ${WORK}/motion.json)
set(DUMP3 ${WORK}/motion_opened.json)
set(SHOT2 ${WORK}/motion.png)
file(READ ${SCRIPT} text)
string(REPLACE "\${DUMP}" "${DUMP}" text "${text}")
string(REPLACE "\${SHOT}" "${SHOT}" text "${text}")
string(REPLACE "\${DUMP2}" "${DUMP2}" text "${text}")
string(REPLACE "\${DUMP3}" "${DUMP3}" text "${text}")
string(REPLACE "\${SHOT2}" "${SHOT2}" text "${text}")
file(WRITE ${WORK}/run.script "${text}")
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)
run_app(--headless --gallery --seed 7 --script ${WORK}/run.script --data-dir ${WORK}/data)
if(NOT EXISTS ${SHOT})
  message(FATAL_ERROR "the run saved no screenshot")
endif()
file(READ ${DUMP} dump)

# The dump lists only objects active in the hierarchy: a shown tick or toggle
# side is there, a hidden one is not.
foreach(expected
    "\"text\": \"Widget gallery\""
    "\"path\": \"Options/Sound/Tick\""            # the tapped check box is checked
    "\"path\": \"Options/Vibration/Tick\""        # ... the other one left as it was
    "\"path\": \"Options/Difficulty/Hard/Tick\""  # the tapped radio button is selected
    "\"path\": \"Controls/DarkMode/On\""          # the toggle slid on
    "\"text\": \"On\""                            # ... and told its state label
    "\"text\": \"85\""                            # the slider's value after the drag
    "\"text\": \"Hello\""                         # the typed name
    "\"image\": \"widgets/toggle_on.png\"")
  string(FIND "${dump}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the dump lacks ${expected}:\n${dump}")
  endif()
endforeach()
foreach(unexpected
    "\"path\": \"Options/Difficulty/Normal/Tick\""  # a radio group keeps one selected
    "\"path\": \"Controls/DarkMode/Off\""
    "\"text\": \"Player\""
    "\"text\": \"50\"")
  string(FIND "${dump}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the dump still shows ${unexpected}:\n${dump}")
  endif()
endforeach()

# Positions: the page strip snapped to the second page (x -1080), and the
# slider's knob moved right of the track's centre.
string(JSON count LENGTH "${dump}" objects)
math(EXPR last "${count} - 1")
set(strip "")
set(knob "")
foreach(i RANGE ${last})
  string(JSON path GET "${dump}" objects ${i} path)
  if(path STREQUAL "PageStrip")
    string(JSON strip GET "${dump}" objects ${i} position 0)
  elseif(path STREQUAL "VolumeKnob")
    string(JSON knob GET "${dump}" objects ${i} position 0)
  endif()
endforeach()
if(strip STREQUAL "" OR NOT strip EQUAL -1080)
  message(FATAL_ERROR "the page strip is at x ${strip}, not on the second page (-1080)")
endif()
if(knob STREQUAL "" OR NOT knob GREATER 100)
  message(FATAL_ERROR "the slider's knob is at x ${knob}, not where the drag left it")
endif()

# The second page, about 4 s after it opened: the page-one panels are gone, the
# countdown bar has shrunk, the movers have left
# their starts, the scroll list was dragged past its first row, and the Buzz
# button's pattern reached the vibrator.
if(NOT EXISTS ${SHOT2})
  message(FATAL_ERROR "the run saved no screenshot of the second page")
endif()
file(READ ${DUMP2} motion)
string(JSON count LENGTH "${motion}" objects)
math(EXPR last "${count} - 1")
set(seen "")
foreach(i RANGE ${last})
  string(JSON path GET "${motion}" objects ${i} path)
  list(APPEND seen "${path}")
  if(path STREQUAL "Motion/Timers/Bar")
    string(JSON barValue GET "${motion}" objects ${i} shows value)
  elseif(path STREQUAL "Motion/Movers/PingPong")
    string(JSON pingX GET "${motion}" objects ${i} position 0)
  elseif(path STREQUAL "Motion/Movers/PathBall")
    string(JSON pathX GET "${motion}" objects ${i} position 0)
  elseif(path STREQUAL "Motion/Sprites/Scroll/Rows")
    string(JSON listY GET "${motion}" objects ${i} position 1)
  elseif(path STREQUAL "Vibrate")
    string(JSON buzz GET "${motion}" objects ${i} shows lastVibration)
  endif()
endforeach()
# The flip-book, 0.4 s after the page opened (0.25 s a frame): on its second frame.
file(READ ${DUMP3} opened)
string(JSON count LENGTH "${opened}" objects)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON path GET "${opened}" objects ${i} path)
  if(path STREQUAL "Motion/Sprites/FlipBook")
    string(JSON frame GET "${opened}" objects ${i} shows frame)
    string(JSON frameImage GET "${opened}" objects ${i} shows image)
  endif()
endforeach()
if(NOT frame EQUAL 1 OR NOT frameImage STREQUAL "balls/ball_aqua.png")
  message(FATAL_ERROR "0.4 s in, the flip-book shows frame ${frame} (${frameImage}), not its second frame")
endif()
foreach(gone "Options" "Controls" "Pages" "PageStrip" "PlayButton")
  if(gone IN_LIST seen)
    message(FATAL_ERROR "the second page still shows ${gone}")
  endif()
endforeach()
if(NOT barValue LESS 90 OR NOT barValue GREATER 50)
  message(FATAL_ERROR "the countdown bar holds ${barValue} after about 4 s of a 10 s countdown")
endif()
if(NOT pingX GREATER -380 OR pathX EQUAL -300)
  message(FATAL_ERROR "the movers stand still: ping-pong x ${pingX}, path x ${pathX}")
endif()
if(NOT listY GREATER -519)  # the list hangs from y -520 when not scrolled
  message(FATAL_ERROR "the scroll list is at ${listY}, not dragged up")
endif()
if(NOT buzz STREQUAL "pattern 0,40,60,40 repeat -1")
  message(FATAL_ERROR "the Buzz button's pattern did not reach the vibrator: ${buzz}")
endif()
