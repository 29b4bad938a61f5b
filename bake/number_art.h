#pragma once
// Numbered art made from one SVG template: the numbers drawn on balls
// ("balls/0.png" to "balls/100.png") come from a single template instead of
// a hundred files. The number is set as outlines taken from a TrueType font
// with FreeType, so the result does not depend on which fonts the machine's
// font configuration happens to offer.
//
// The template marks one element with data-number (normally a <path>); its
// d attribute becomes the number's outline, and these attributes place it
// (they are removed from the output):
//   data-font-size="72"    pixels per em
//   data-centre="96,96"    where the middle of the number's ink goes
//   data-max-width="104"   wider numbers are scaled down to this width

#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace bake {

// The outline of `text` set at `size` pixels per em with the pen starting
// at (0, 0), y downwards as in SVG, as SVG path data; and the ink bounds.
struct TextOutline {
  std::string path;
  double left = 0, top = 0, right = 0, bottom = 0;
};
TextOutline outlineText(const std::filesystem::path& font, std::string_view text, double size, double scale = 1,
                        double dx = 0, double dy = 0);

// Template helpers, shared with the card art (bake/card_art.h). Each throws
// BakeError naming `templateName`.
// Parses the template and returns its root element.
pugi::xml_node loadTemplate(pugi::xml_document& doc, std::string_view templateText, std::string_view templateName);
// The first element carrying the attribute `marker`.
pugi::xml_node markedElement(const pugi::xml_node& root, const char* marker, std::string_view templateName);
// Sets `text` as outlines into the marked element as the numbers are set
// (data-font-size, data-centre, data-max-width, above), removing the marker
// and those attributes.
void setTextInto(pugi::xml_node target, const char* marker, std::string_view templateName,
                 const std::filesystem::path& font, std::string_view text);
// The document as SVG text.
std::string svgText(const pugi::xml_document& doc);

// The template with the number filled in. Throws BakeError naming
// `templateName` when the template does not parse or lacks the marked
// element or its attributes.
std::string numberSvg(std::string_view templateText, std::string_view templateName, const std::filesystem::path& font,
                      int number);

// The bake_numbers program: writes DIR/FOLDER/N.svg for N = FIRST..LAST and
// then DIR/FOLDER/.stamp. Returns the exit status.
int numbersMain(int argc, const char* const* argv);

}  // namespace bake
