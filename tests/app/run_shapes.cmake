# The title and every tool laid out on a screen of another shape than the
# design's (SIZE, headless): each tool is opened alone from the title, its
# main control tapped where the layout puts it, then a screenshot (kept in
# WORK for looking at) and a dump. Checks, in world units of the fitted
# screen (W wide, 2 O high): the header's top edge is the screen's top edge,
# the tool's main control sits in the bottom band of the screen, nothing the
# screen shows is cut off by its edges (the background and the settings
# backdrop fill it, history strips scroll past its sides), and the control's
# tap took effect (the dump shows the tool's result): layout_check.cpp.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

string(REPLACE "x" ";" wh "${SIZE}")
list(GET wh 0 w)
list(GET wh 1 h)
# The fitted screen's half height, in world units: the design height when
# the screen is wider than 9 : 16, else taller by the screen's shape.
math(EXPR across "${w} * 1920")
math(EXPR down "${h} * 1080")
if(across GREATER down)
  set(O 960)
else()
  math(EXPR O "540 * ${h} / ${w}")
endif()
# Design coordinates of the bottom controls move down with the bottom edge.
math(EXPR SHIFT "${O} - 960")

# tool | main control's design place at 9 : 16 (x y, or "-" for none) | wait before it | a path the result shows at
set(runs
  "title|-|0|Title/Art/Header"
  "lottery|770 1832|6s|Lottery/LotteryBigBall/Entry/Ball/Value"
  "single_number|540 1780|0.5s|SingleNumber/Number"
  "large_ball|540 1780|0.5s|LargeBallTool/LargeBall/Entry/Ball/Value"
  "number_set|540 1780|0.5s|NumberSet/Grid/NumberSetTile/Value"
  "dice|540 1780|0.5s|Dice/Sum"
  "cards|730 1795|0.5s|Cards/Groups/G1/C1/Rank"
  "whack|-|3s|Whack/Play/Balls/WhackBall")
foreach(run ${runs})
  string(REPLACE "|" ";" parts "${run}")
  list(GET parts 0 tool)
  list(GET parts 1 control)
  list(GET parts 2 pause)
  list(GET parts 3 result)
  set(script "wait 30\n")
  if(NOT tool STREQUAL "title")
    string(APPEND script "tap 540 780\nwait 0.8s\n")
    if(NOT control STREQUAL "-")
      string(REPLACE " " ";" xy "${control}")
      list(GET xy 0 cx)
      list(GET xy 1 cy)
      math(EXPR cy "${cy} + ${SHIFT}")
      string(APPEND script "wait ${pause}\ntap ${cx} ${cy}\nwait 1.5s\n")
    else()
      string(APPEND script "wait ${pause}\n")
    endif()
  endif()
  string(APPEND script "screenshot ${WORK}/${tool}.png\ndump ${WORK}/${tool}.json\nquit\n")
  file(WRITE ${WORK}/${tool}.script "${script}")
  set(tools_arg)
  if(NOT tool STREQUAL "title")
    set(tools_arg --tools ${tool})
  endif()
  run_app(NO_WARNINGS --headless --renderer software --size ${SIZE} --seed 7 ${tools_arg}
          --script ${WORK}/${tool}.script --data-dir ${WORK}/data-${tool})
  set(header "CommonUI/Header")
  if(tool STREQUAL "title")
    set(header "Title/Art/Header")
  endif()
  # Left out of the edge check: what fills the screen on purpose, the strips
  # that scroll past its sides, the title's further pages and the lottery's
  # machine (its glass is wider than its frame).
  execute_process(COMMAND ${CHECK} ${WORK}/${tool}.json ${header} ${result}
    "=Background|=Settings/Backdrop|History|Strip|Entries|PageParent/Page1|PageParent/Page2|Globe|Box|Machine/Balls"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${tool} at ${SIZE}:\n${out}${err}(the dump is ${WORK}/${tool}.json, the picture ${WORK}/${tool}.png)")
  endif()
  message(STATUS "${tool}: ${out}")
endforeach()
message(STATUS "at ${SIZE} the title and every tool are laid out on the screen, header at the top, controls reached")
