# Atlases baked from the SVG art under content/art (docs/content.md says how
# to add art). Each atlas lists the art folders it packs; every *.svg in them
# is an image named by its path with .png, such as "balls/ball_red.png".
set(RANDOMISER_ART_DIR ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(RANDOMISER_GENERATED_ART_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated_art)
# RANDOMISER_FONT_BOLD (Roboto Bold) is found in bake/baker.cmake.

# The numbers on the balls, 0 to 100, set from one template into
# generated_art/balls/N.svg.
set(RANDOMISER_NUMBER_TEMPLATE ${RANDOMISER_ART_DIR}/templates/ball_number.svg)
add_custom_command(
  OUTPUT ${RANDOMISER_GENERATED_ART_DIR}/balls/.stamp
  COMMAND bake_numbers --template ${RANDOMISER_NUMBER_TEMPLATE} --font ${RANDOMISER_FONT_BOLD}
          --out ${RANDOMISER_GENERATED_ART_DIR}/balls --first 0 --last 100
  DEPENDS bake_numbers ${RANDOMISER_NUMBER_TEMPLATE} ${RANDOMISER_FONT_BOLD}
  COMMENT "Setting the ball numbers 0 to 100"
  VERBATIM)

# randomiser_atlas(NAME FOLDERS folder... [DEPENDS file...] [GENERATED] [TOOL])
# writes atlases/NAME.xml and textures/atlases/NAME_1.png (_2, ... when one
# sheet is not enough) into the content folder. GENERATED also takes the
# folders from generated_art. TOOL: an atlas that only one tool draws from,
# written as atlases/tools/NAME.xml and textures/atlases/tools/NAME_N.png;
# the tool's scene file names it among its sheets, and the app decodes it
# when the tool first opens, never at start-up (docs/content.md).
function(randomiser_atlas name)
  cmake_parse_arguments(ARG "GENERATED;TOOL" "" "FOLDERS;DEPENDS" ${ARGN})
  set(stem ${name})
  if(ARG_TOOL)
    set(stem tools/${name})
  endif()
  set(sources)
  set(args --root ${RANDOMISER_ART_DIR})
  if(ARG_GENERATED)
    list(APPEND args --root ${RANDOMISER_GENERATED_ART_DIR})
  endif()
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${RANDOMISER_ART_DIR}/${folder}/*.svg)
    list(APPEND sources ${found})
    list(APPEND args --folder ${folder})
  endforeach()
  set(description ${RANDOMISER_CONTENT_DIR}/atlases/${stem}.xml)
  add_custom_command(
    OUTPUT ${description} ${RANDOMISER_CONTENT_DIR}/textures/atlases/${stem}_1.png
    COMMAND bake_atlas --out ${RANDOMISER_CONTENT_DIR} --description atlases/${stem}.xml
            --sheets textures/atlases/${stem} ${args}
    DEPENDS bake_atlas ${sources} ${ARG_DEPENDS}
    COMMENT "Baking the ${name} atlas"
    VERBATIM)
  add_custom_target(randomiser_atlas_${name} DEPENDS ${description})
  add_dependencies(randomiser_content randomiser_atlas_${name})
endfunction()

# The interface: nine-slice frames, icons, widgets and the background.
randomiser_atlas(ui FOLDERS frames icons widgets background)
# Balls, their shine and their numbers share a sheet, so a screen of balls
# draws from one texture.
randomiser_atlas(balls FOLDERS balls GENERATED DEPENDS ${RANDOMISER_GENERATED_ART_DIR}/balls/.stamp)
# The dice tool: the die faces.
randomiser_atlas(dice TOOL FOLDERS dice)
# The cards tool: the card face, the deck, the suit symbols and pictures, and
# the 52 small cards of its history strip, set from one template and the
# suit symbols into generated_art/cards/<value>_<suit>.svg.
set(RANDOMISER_CARD_TEMPLATE ${RANDOMISER_ART_DIR}/templates/small_card.svg)
file(GLOB RANDOMISER_SUIT_SYMBOLS CONFIGURE_DEPENDS ${RANDOMISER_ART_DIR}/cards/*_small.svg)
add_custom_command(
  OUTPUT ${RANDOMISER_GENERATED_ART_DIR}/cards/.stamp
  COMMAND bake_cards --template ${RANDOMISER_CARD_TEMPLATE} --font ${RANDOMISER_FONT_BOLD}
          --suits ${RANDOMISER_ART_DIR}/cards --out ${RANDOMISER_GENERATED_ART_DIR}/cards
  DEPENDS bake_cards ${RANDOMISER_CARD_TEMPLATE} ${RANDOMISER_SUIT_SYMBOLS} ${RANDOMISER_FONT_BOLD}
  COMMENT "Setting the 52 small cards"
  VERBATIM)
randomiser_atlas(cards TOOL FOLDERS cards GENERATED DEPENDS ${RANDOMISER_GENERATED_ART_DIR}/cards/.stamp)
# The large shaded ball (single large ball tool; the lottery shows its drawn
# number on it too, and lists the same sheet): body, face, gloss and shadow.
randomiser_atlas(large_ball TOOL FOLDERS large_ball)
# The number set tool: its grid tile.
randomiser_atlas(number_set TOOL FOLDERS number_set)
# The lottery tool: the globe, the box, the light behind the drawn ball and
# the strip's tiles (the balls themselves are on the balls sheet).
randomiser_atlas(lottery TOOL FOLDERS lottery)
# The whack-a-ball tool: its ball, the ball's gloss and the play area's lines.
randomiser_atlas(whack TOOL FOLDERS whack)
# The lists tool: its icons (add, edit, delete, up, down, padlock) and the
# frames of its tabs and rows.
randomiser_atlas(lists TOOL FOLDERS lists)
# The wheel tool: its strip, disc, rim, hub and pointer.
randomiser_atlas(wheel TOOL FOLDERS wheel)
