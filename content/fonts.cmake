# The bitmap fonts: Roboto (Debian package fonts-roboto-unhinted) rendered
# at the sizes the app uses onto one sheet, textures/fonts/roboto.png, with
# the font library fonts/roboto.xml (docs/content.md lists the fonts).
# RANDOMISER_FONT_REGULAR and RANDOMISER_FONT_BOLD are found in
# bake/baker.cmake.

# Font FACE STYLE SIZES CHARSET: regular for descriptions and labels, bold
# for buttons, headers and results; the largest size, for results read
# across a table, carries digits and number signs only.
set(RANDOMISER_FONTS
  --font ${RANDOMISER_FONT_REGULAR} Roboto Regular 32,48 all
  --font ${RANDOMISER_FONT_BOLD} Roboto Bold 48,64,96 all
  --font ${RANDOMISER_FONT_BOLD} Roboto Bold 160 numbers)
add_custom_command(
  OUTPUT ${RANDOMISER_CONTENT_DIR}/fonts/roboto.xml ${RANDOMISER_CONTENT_DIR}/textures/fonts/roboto.png
  COMMAND bake_font --out ${RANDOMISER_CONTENT_DIR} --library fonts/roboto.xml --sheet textures/fonts/roboto.png
          ${RANDOMISER_FONTS}
  DEPENDS bake_font ${RANDOMISER_FONT_REGULAR} ${RANDOMISER_FONT_BOLD}
  COMMENT "Baking the Roboto fonts"
  VERBATIM)
add_custom_target(randomiser_fonts DEPENDS ${RANDOMISER_CONTENT_DIR}/fonts/roboto.xml)
add_dependencies(randomiser_content randomiser_fonts)
