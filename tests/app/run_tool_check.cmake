# The scene check on a fixture content folder (fixtures/tool_check): the
# main scene and its two tools are checked as one set, wired as the app
# wires them. It must report the control that no click list reaches and the
# tool without icon, title name or sheet, and nothing about the controls
# that are reached (the frame's Back through MainClicks, a tool's Roll
# through its own list inside MainClicks, the icons the title made through
# TitleClicks).
execute_process(COMMAND ${APP} --check-scenes --content-dir ${FIXTURE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a set with problems:\n${out}${err}")
endif()
foreach(expected
    "scenes/tools/good.json:[0-9]+: /objects/0/children/1: Good/Forgotten: CSprite sends messages on touches, but no click list reaches it"
    "scenes/tools/bare.json:[0-9]+: /objects/0: Bare: the tool has no title icon"
    "scenes/tools/bare.json:[0-9]+: /objects/0: Bare: the tool has no title name"
    "Bare: the sheet \"bare\" names the atlas description \"atlases/tools/bare.xml\", which is not in the content"
    "checked 4 scenes in .*: 4 problems")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "the check does not say\n  ${expected}\nIt said:\n${out}${err}")
  endif()
endforeach()
foreach(reached "Good/Roll" "Back" "Tile")
  if(out MATCHES "${reached}")
    message(FATAL_ERROR "the check reports ${reached}, which a click list reaches:\n${out}")
  endif()
endforeach()
