# Sound effects made at build time by a small program of our own (it links
# none of our libraries): click.wav, dice.wav, wheel.wav, card.wav and pop.wav in
# <content>/audio. The same program trims the speech clips that
# content/speech.cmake makes. The content target does not exist yet when the
# baker is read (bake/ comes before content/), so content/speech.cmake hangs
# randomiser_sounds on it.
add_executable(randomiser_synth_sounds ${CMAKE_CURRENT_LIST_DIR}/synth_sounds.cpp)
target_link_libraries(randomiser_synth_sounds PRIVATE randomiser_warnings)

set(RANDOMISER_SOUND_FILES
  ${RANDOMISER_CONTENT_DIR}/audio/click.wav
  ${RANDOMISER_CONTENT_DIR}/audio/dice.wav
  ${RANDOMISER_CONTENT_DIR}/audio/wheel.wav
  ${RANDOMISER_CONTENT_DIR}/audio/card.wav
  ${RANDOMISER_CONTENT_DIR}/audio/pop.wav)
add_custom_command(OUTPUT ${RANDOMISER_SOUND_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RANDOMISER_CONTENT_DIR}/audio
  COMMAND randomiser_synth_sounds ${RANDOMISER_CONTENT_DIR}/audio
  DEPENDS randomiser_synth_sounds
  COMMENT "Synthesising the sound effects"
  VERBATIM)
add_custom_target(randomiser_sounds DEPENDS ${RANDOMISER_SOUND_FILES})
