# The monkey run: a seeded stream of COUNT random touches, drags, two-finger
# touches and back keys over the whole app (title, dice, settings and back),
# headless on a small screen. The app must come through without an error in
# its log (a sanitizer report ends the run with a failure of its own), and
# its preference file must load again with valid settings: a second, short
# run on the same data folder logs no warning about what it reads.
#
# Expects APP, WORK, COUNT and SEED. scripts/monkey.sh runs the full stream.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/monkey.script "monkey ${COUNT} ${SEED}\nquit\n")
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)
run_app(--headless --size 108x192 --seed ${SEED} --script ${WORK}/monkey.script --data-dir ${WORK}/data)
message(STATUS "${APP_OUT}")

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
stored(title_last_tool "^0$")
stored(localizationId "^(en_UK|de_DE|fr_FR|es_ES)$")

# The app starts cleanly on what the monkey left.
run_app(NO_WARNINGS --headless --size 108x192 --frames 30 --data-dir ${WORK}/data)
