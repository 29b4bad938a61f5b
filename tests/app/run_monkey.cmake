# The monkey run: a seeded stream of COUNT random touches, drags, two-finger
# touches and back keys over the whole app (title, tools, settings and back),
# headless on a small screen. The app must come through without an error in
# its log (a sanitizer report ends the run with a failure of its own), show
# one whole screen whenever it pauses, and leave a preference file that loads
# again with valid settings: a second, short run on the same data folder logs
# no warning about what it reads.
#
# Expects APP, WORK, COUNT and SEED; SIZE (the screen, 108x192 unless
# given) is optional. scripts/monkey.sh runs the full stream.
cmake_minimum_required(VERSION 3.20)  # IN_LIST
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Ten stretches of the stream, each followed by a pause for the fades to
# end and a dump of what is on the screen then.
set(script "")
math(EXPR stretch "${COUNT} / 10")
foreach(i RANGE 1 10)
  math(EXPR seed "${SEED} * 100 + ${i}")
  string(APPEND script "monkey ${stretch} ${seed}\nwait 40\ndump ${WORK}/screen_${i}.json\n")
endforeach()
file(WRITE ${WORK}/monkey.script "${script}quit\n")
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)
if(NOT DEFINED SIZE)
  set(SIZE 108x192)
endif()
run_app(--headless --size ${SIZE} --seed ${SEED} --script ${WORK}/monkey.script --data-dir ${WORK}/data)
message(STATUS "${APP_OUT}")

# Each pause shows one screen, the title or a tool in its frame (the
# settings page may be open over either), never none and never both; and the
# stream reached a tool. (The settings page, a small gear away and
# closed again by any back key, is seldom open at a pause; the settings
# test works it.)
# The tools' objects (content/scenes/tools/*.json).
set(tools Lottery Dice Cards SingleNumber LargeBallTool NumberSet Lists Wheel Whack)
string(REPLACE ";" "|" tool_names "${tools}")
set(seen "")
foreach(i RANGE 1 10)
  read_dump(${WORK}/screen_${i}.json S)
  set(screens "")
  foreach(path ${S_PATHS})
    if(path MATCHES "^(Title|CommonUI|${tool_names}|Settings)(/|$)")
      list(APPEND screens ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES screens)
  list(APPEND seen ${screens})
  set(title OFF)
  set(tool OFF)
  if("Title" IN_LIST screens)
    set(title ON)
  endif()
  foreach(name ${tools})
    if("CommonUI" IN_LIST screens AND name IN_LIST screens)
      set(tool ON)
    endif()
  endforeach()
  if(title STREQUAL tool)
    message(FATAL_ERROR "after stretch ${i} of the monkey the screen shows [${screens}]: "
                        "not the title or a tool alone (${WORK}/screen_${i}.json)")
  endif()
endforeach()
set(tools_seen 0)
foreach(name ${tools})
  if(name IN_LIST seen)
    math(EXPR tools_seen "${tools_seen} + 1")
  endif()
endforeach()
if(tools_seen LESS 2)
  message(FATAL_ERROR "the monkey reached ${tools_seen} of the tools at its pauses (${seen}): it no longer tests the whole app")
endif()
list(REMOVE_DUPLICATES seen)
message(STATUS "screens at the pauses: ${seen}")

file(READ ${WORK}/data/preferences.json prefs)
function(stored key pattern)
  string(JSON value ERROR_VARIABLE missing GET "${prefs}" entries ${key} value)
  if(missing)
    return()  # a key the monkey never made the app write
  endif()
  if(NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "after the monkey, ${key} holds \"${value}\":\n${prefs}")
  endif()
  message(STATUS "${key} = ${value}")
endfunction()
stored(audioenabled "^[01]$")
stored(dice_settings "^[1-6]$")
stored(title_last_tool "^[0-9]$")
# The number tools: flags 0 or 1, whole numbers, a set size of 1 to 36.
set(whole "-?[0-9]+")
stored(single_number_settings "^[01],[01],${whole},${whole}$")
stored(large_ball_settings "^[01],${whole},${whole}$")
stored(number_set_settings "^[01],${whole},${whole},([1-9]|[12][0-9]|3[0-6])$")
stored(lottery_settings "^[0-9]+,[0-9]+,[01],[01]$")
stored(balls0 "^[0-9]+(,[0-9]+)(,[0-9]+)(,[0-9]+)(,[0-9]+)(,[0-9]+)(,[0-9]+)(,[0-9]+)(,[0-9]+)(,[0-9]+)$")
stored(lists_settings "^[01]$")
stored(whack_settings "^([1-9]|10),-?[0-9]+,-?[0-9]+,[01]$")
stored(wheel_settings "^([2-9]|[12][0-9]|3[0-6]),[01]$")
stored(localizationId "^(en_UK|de_DE|fr_FR|es_ES)$")

# The app starts cleanly on what the monkey left.
run_app(NO_WARNINGS --headless --size 108x192 --frames 30 --data-dir ${WORK}/data)
