# Runs the include check on the fixture tree and expects exactly the
# climbing includes it holds, each by file and line.
execute_process(COMMAND ${CHECK} ${FIXTURE} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
message("${out}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the check should fail on the fixture, exit ${rc}")
endif()
foreach(expected
    "core/Climbs.h:4: includes widgets/CSlider.h: core/ builds on host/, not on widgets/"
    "core/Climbs.h:5: includes SDL.h: platform libraries are host/'s alone"
    "bake/tool.cpp:4: includes graphics/CSprite.h: bake/ builds on host/, not on graphics/"
    "tests/core/climbs_test.cpp:4: includes tools/CTitle.h: core/ builds on host/, not on tools/"
    "include_layers: 4 include(s) break the layer order (4 files checked)")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the report: ${expected}")
  endif()
endforeach()
