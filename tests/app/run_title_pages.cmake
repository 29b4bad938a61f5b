# The title's pages with every tool of the app: the shipped content (CONTENT)
# is copied into WORK, and each of the nine tools that has no scene file yet
# gets a stand-in (a bare tool with its entry: order, icon, translated name).
# The run reads the dumps: six icons on the first page and three on the
# second, in the title order lottery, single number, large ball, number set,
# dice, cards, lists, wheel, whack-a-ball, each with its translated name; two
# page dots; the title opens on the page of the tool used last (the stored
# id 7, the wheel) with only that tool's marker; a swipe and a tap open a tool
# on the first page, and back brings the title with the new marker.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
file(COPY ${CONTENT}/ DESTINATION ${WORK}/content)
include(${CMAKE_CURRENT_LIST_DIR}/app_run.cmake)

# icon|order|name key|English name
set(tools
  "tool_lottery|10|title_lottery|Lottery Machine"
  "tool_single_number|20|title_number|Random Number"
  "tool_large_ball|30|title_largeball|Big Ball"
  "tool_number_set|40|title_numberset|Number Set"
  "tool_dice|50|title_dice|Dice"
  "tool_cards|60|title_cards|Cards"
  "tool_random_lists|70|title_lists|Random Lists"
  "tool_wheel|80|title_wheel|Spin the Wheel"
  "tool_whack_a_ball|90|title_whack|Whack-a-Ball")
file(GLOB tool_files ${WORK}/content/scenes/tools/*.json)
set(shipped "")
foreach(f ${tool_files})
  file(READ ${f} text)
  string(APPEND shipped "${text}")
endforeach()
set(icons)
set(names)
foreach(t ${tools})
  string(REPLACE "|" ";" t "${t}")
  list(GET t 0 icon)
  list(GET t 1 order)
  list(GET t 2 key)
  list(GET t 3 name)
  list(APPEND icons "icons/${icon}.png")
  list(APPEND names "${name}")
  if(NOT shipped MATCHES "icons/${icon}.png")
    set(object "StandIn_${icon}")
    file(WRITE ${WORK}/content/scenes/tools/zz_standin_${icon}.json "{ \"objects\": [ { \"name\": \"${object}\", \"active\": false,
  \"components\": [
    { \"type\": \"CBaseApp\", \"fields\": { \"m_AppName\": \"@${key}\", \"m_CommonUIComp\": \"CommonUI#CCommonUI\" } },
    { \"type\": \"CToolEntry\", \"fields\": { \"m_Order\": ${order}, \"m_Icon\": \"icons/${icon}.png\",
        \"m_TitleName\": \"@${key}\", \"m_TitleDescription\": \"@${key}\", \"m_ClickList\": \"${object}#CGenericClickList\" } },
    { \"type\": \"CGenericClickList\", \"fields\": { \"m_ProcessGenericClicks\": [] } } ] } ] }\n")
  endif()
endforeach()
file(WRITE ${WORK}/data/preferences.json "{\"entries\":{\"title_last_tool\":{\"type\":\"text\",\"value\":\"7\"}},\"format\":1}")

script_with_dumps(${SCRIPT} "DUMP_OPENED;DUMP_FIRST_PAGE;DUMP_TOOL;DUMP_BACK")
run_app(--headless --seed 7 --content-dir ${WORK}/content --script ${SCRIPT_COPY} --data-dir ${WORK}/data)

# Reads a dump's title: TILES (page|x|y|icon per tile), the tool objects'
# names by icon, the markers shown, and the page parent's and dots' x.
function(read_title file)
  file(READ ${file} json)
  string(JSON count LENGTH "${json}" objects)
  math(EXPR last "${count} - 1")
  set(tiles)
  set(markers)
  set(dots)
  foreach(i RANGE ${last})
    string(JSON path GET "${json}" objects ${i} path)
    string(JSON x GET "${json}" objects ${i} position 0)
    string(JSON y GET "${json}" objects ${i} position 1)
    string(JSON image ERROR_VARIABLE none GET "${json}" objects ${i} shows image)
    string(JSON text ERROR_VARIABLE none2 GET "${json}" objects ${i} shows text)
    if(path MATCHES "^Title/Art/PageParent/Page([0-9]+)/([^/]+)/Tile$")
      list(APPEND tiles "${CMAKE_MATCH_1}|${image}")
      set(object_${CMAKE_MATCH_2} "${image}")
    elseif(path MATCHES "^Title/Art/PageParent/Page[0-9]+/([^/]+)/Name$")
      set(name_${CMAKE_MATCH_1} "${text}")
    elseif(path MATCHES "^Title/Art/PageParent/Page[0-9]+/([^/]+)/Tile/Marker$")
      list(APPEND markers "${CMAKE_MATCH_1}")
    elseif(path STREQUAL "Title/Art/PageParent")
      set(TITLE_PAGE_X ${x} PARENT_SCOPE)
    elseif(path MATCHES "^Title/Art/Dots/(Dot[0-9]+|Current)$")
      set(dot_${CMAKE_MATCH_1} ${x} PARENT_SCOPE)
      if(NOT CMAKE_MATCH_1 STREQUAL "Current")
        list(APPEND dots ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  # Names and markers by icon.
  get_cmake_property(vars VARIABLES)
  set(named)
  foreach(v ${vars})
    if(v MATCHES "^object_(.+)$")
      set(o ${CMAKE_MATCH_1})
      list(APPEND named "${object_${o}}|${name_${o}}")
    endif()
  endforeach()
  set(marked)
  foreach(m ${markers})
    list(APPEND marked "${object_${m}}")
  endforeach()
  set(TITLE_TILES "${tiles}" PARENT_SCOPE)
  set(TITLE_NAMED "${named}" PARENT_SCOPE)
  set(TITLE_MARKED "${marked}" PARENT_SCOPE)
  set(TITLE_DOTS "${dots}" PARENT_SCOPE)
endfunction()

read_title(${WORK}/DUMP_OPENED.json)
# The dump lists each page's tiles in the order the title made them (id order).
set(expected)
set(id 0)
foreach(icon ${icons})
  math(EXPR page "${id} / 6")
  list(APPEND expected "${page}|${icon}")
  math(EXPR id "${id} + 1")
endforeach()
if(NOT TITLE_TILES STREQUAL expected)
  message(FATAL_ERROR "the title's pages hold\n  ${TITLE_TILES}\nnot\n  ${expected}")
endif()
list(LENGTH icons n)
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  list(GET icons ${i} icon)
  list(GET names ${i} name)
  if(NOT "${icon}|${name}" IN_LIST TITLE_NAMED)
    message(FATAL_ERROR "${icon} is not named \"${name}\": ${TITLE_NAMED}")
  endif()
endforeach()
if(NOT TITLE_MARKED STREQUAL "icons/tool_wheel.png")
  message(FATAL_ERROR "the markers shown are on ${TITLE_MARKED}, not only on the wheel (id 7)")
endif()
list(LENGTH TITLE_DOTS dots)
if(NOT dots EQUAL 2 OR NOT TITLE_PAGE_X EQUAL -1080 OR NOT dot_Current EQUAL dot_Dot1)
  message(FATAL_ERROR "${dots} dots; the pages at x ${TITLE_PAGE_X}, the current dot at ${dot_Current} (dot 1 at ${dot_Dot1}): not opened on page 2")
endif()

read_title(${WORK}/DUMP_FIRST_PAGE.json)
if(NOT TITLE_PAGE_X EQUAL 0 OR NOT dot_Current EQUAL dot_Dot0)
  message(FATAL_ERROR "after the swipe the pages are at x ${TITLE_PAGE_X}, the current dot at ${dot_Current}: not on page 1")
endif()
read_dump(${WORK}/DUMP_TOOL.json T)
if(NOT T_CommonUI_Header_Name STREQUAL "Random Number")
  message(FATAL_ERROR "the tap on the first page's second icon opened \"${T_CommonUI_Header_Name}\"")
endif()
read_title(${WORK}/DUMP_BACK.json)
if(NOT TITLE_MARKED STREQUAL "icons/tool_single_number.png")
  message(FATAL_ERROR "back on the title the markers are on ${TITLE_MARKED}, not on the single number")
endif()
file(READ ${WORK}/data/preferences.json prefs)
string(JSON stored GET "${prefs}" entries title_last_tool value)
if(NOT stored STREQUAL "1")
  message(FATAL_ERROR "the stored last tool is \"${stored}\", not 1")
endif()
message(STATUS "nine tools on two pages in title order; opened on the wheel's page; swiped, opened and back")
