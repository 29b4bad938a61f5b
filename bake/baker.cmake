# The art and font bakers: a library with the work (tested in tests/bake) and
# three thin programs. The rules that run them are in content/atlas.cmake and
# content/fonts.cmake.
set(RANDOMISER_BAKE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/atlas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/card_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/charsets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_bake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svg_render.cpp)
# Sheets are written through libpng itself, at the settings that decode
# fastest for their size (see bitmap.cpp).
add_library(randomiser_bake STATIC ${RANDOMISER_BAKE_SOURCES})
target_include_directories(randomiser_bake PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(randomiser_bake
  PUBLIC PkgConfig::RSVG PkgConfig::FREETYPE PkgConfig::PUGIXML PkgConfig::SDL2 PkgConfig::PNG Threads::Threads
  PRIVATE randomiser_warnings)
# The bake runs in every build, debug ones included: optimise it there too,
# or it takes many times longer.
target_compile_options(randomiser_bake PRIVATE $<$<CONFIG:Debug>:-O2>)

# The TrueType faces of the fonts and of the numbers on balls (Debian package
# fonts-roboto-unhinted). Found here, before content/, which uses them.
set(RANDOMISER_ROBOTO_DIR /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF)
find_file(RANDOMISER_FONT_REGULAR Roboto-Regular.ttf PATHS ${RANDOMISER_ROBOTO_DIR} NO_DEFAULT_PATH REQUIRED
  DOC "Roboto Regular (Debian package fonts-roboto-unhinted)")
find_file(RANDOMISER_FONT_BOLD Roboto-Bold.ttf PATHS ${RANDOMISER_ROBOTO_DIR} NO_DEFAULT_PATH REQUIRED
  DOC "Roboto Bold (Debian package fonts-roboto-unhinted)")
# The tests of the bake library render with the same faces.
add_library(randomiser_bake_test_fonts INTERFACE)
target_compile_definitions(randomiser_bake_test_fonts INTERFACE
  RANDOMISER_TEST_FONT_REGULAR="${RANDOMISER_FONT_REGULAR}"
  RANDOMISER_TEST_FONT_BOLD="${RANDOMISER_FONT_BOLD}")

foreach(program atlas cards font numbers preview)
  add_executable(bake_${program} ${CMAKE_CURRENT_LIST_DIR}/bake_${program}_main.cpp)
  target_link_libraries(bake_${program} PRIVATE randomiser_bake randomiser_warnings)
endforeach()

# Mock screens from the baked content, for looking at the art (not part of
# the default build): cmake --build <dir> --target randomiser_content_preview,
# then open <dir>/content_preview/*.png.
add_custom_target(randomiser_content_preview
  COMMAND bake_preview --content ${RANDOMISER_CONTENT_DIR} --out ${CMAKE_BINARY_DIR}/content_preview
  DEPENDS bake_preview randomiser_content
  COMMENT "Drawing previews of the content into content_preview/"
  VERBATIM)
