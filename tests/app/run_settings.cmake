# The settings page through real touches: German and sound off are chosen on
# it, every text of the title follows at once, the choices are stored, and
# the next start shows them (the title in German, the page with German
# ticked and sound off).
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(run script dumps)
  script_with_dumps(${script} "${dumps}")
  run_app(NO_WARNINGS --headless --seed 7 --script ${SCRIPT_COPY} --data-dir ${WORK}/data)
endfunction()

# What the object of the path shows in the dump (its text or image); empty
# when the object is not shown.
function(expect file path value)
  read_dump(${file} D)
  string(REPLACE "/" "_" key "${path}")
  if(NOT "${D_${key}}" STREQUAL "${value}")
    message(FATAL_ERROR "${path} shows \"${D_${key}}\", not \"${value}\" (${file})")
  endif()
endfunction()

run(${SCRIPT} "DUMP;DUMP_SOUND")
expect(${WORK}/DUMP_SOUND.json Settings/Panel/Scroll/Rows/Sound/Icon "icons/sound_off.png")
expect(${WORK}/DUMP.json Title/Art/Prompt "Wähle ein Werkzeug")
expect(${WORK}/DUMP.json Title/Art/PageParent/Page0/Dice/Name "Würfel")
file(READ ${WORK}/data/preferences.json prefs)
string(JSON language GET "${prefs}" entries localizationId value)
string(JSON sound GET "${prefs}" entries audioenabled value)
if(NOT language STREQUAL "de_DE" OR NOT sound STREQUAL "0")
  message(FATAL_ERROR "stored language \"${language}\" and sound \"${sound}\", not de_DE and 0")
endif()

run(${AGAIN} "DUMP_TITLE;DUMP")
expect(${WORK}/DUMP_TITLE.json Title/Art/Prompt "Wähle ein Werkzeug")
expect(${WORK}/DUMP.json Settings/Panel/Title "Einstellungen")
expect(${WORK}/DUMP.json Settings/Panel/Scroll/Rows/Language_de_DE/Tick "widgets/radio_on.png")
expect(${WORK}/DUMP.json Settings/Panel/Scroll/Rows/Language_en_UK/Tick "")
expect(${WORK}/DUMP.json Settings/Panel/Scroll/Rows/Sound/Toggle/Off "widgets/toggle_off.png")
expect(${WORK}/DUMP.json Settings/Panel/Scroll/Rows/Sound/Toggle/On "")
expect(${WORK}/DUMP.json Settings/Panel/Scroll/Rows/Sound/Icon "icons/sound_off.png")
message(STATUS "German and sound off were chosen, stored and shown again at the next start")
