# Speech: one English word per clip, spoken by espeak-ng at build time and
# trimmed of the silence around it (bake/synth_sounds.cpp), so spoken numbers
# run together. Written to <content>/audio/speech/<name>.wav, never committed.
# Also copies the audio catalogue (content/audio/library.json) and hangs the
# baker's sound effects (bake/sounds.cmake) on the content target.
find_program(RANDOMISER_ESPEAK espeak-ng REQUIRED)

set(speech_names
  0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19
  20 30 40 50 60 70 80 90 hundred thousand and minus)
set(speech_words
  zero one two three four five six seven eight nine ten eleven twelve thirteen
  fourteen fifteen sixteen seventeen eighteen nineteen
  twenty thirty forty fifty sixty seventy eighty ninety hundred thousand and minus)

set(speech_dir ${RANDOMISER_CONTENT_DIR}/audio/speech)
set(speech_raw ${CMAKE_CURRENT_BINARY_DIR}/speech_raw)
set(speech_commands)
set(speech_outputs)
foreach(name word IN ZIP_LISTS speech_names speech_words)
  list(APPEND speech_commands
    COMMAND ${RANDOMISER_ESPEAK} -v en-gb -w ${speech_raw}/${name}.wav ${word}
    COMMAND randomiser_synth_sounds --trim ${speech_raw}/${name}.wav ${speech_dir}/${name}.wav)
  list(APPEND speech_outputs ${speech_dir}/${name}.wav)
endforeach()
add_custom_command(OUTPUT ${speech_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${speech_raw} ${speech_dir}
  ${speech_commands}
  DEPENDS randomiser_synth_sounds ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Speaking the number words"
  VERBATIM)

set(audio_catalogue ${RANDOMISER_CONTENT_DIR}/audio/library.json)
add_custom_command(OUTPUT ${audio_catalogue}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/audio/library.json ${audio_catalogue}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/audio/library.json
  VERBATIM)

add_custom_target(randomiser_speech DEPENDS ${speech_outputs} ${audio_catalogue})
add_dependencies(randomiser_content randomiser_speech randomiser_sounds)
