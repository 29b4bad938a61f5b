#pragma once
// The small playing cards of the cards tool's history strip, made from one
// SVG template: "cards/1_club.png" to "cards/13_diamond.png" come from a
// single template and the four suit symbols instead of 52 files.
//
// The template marks two elements:
//   data-rank   the rank ("A", "2" ... "10", "J", "Q", "K"), set as outlines
//               like the numbers on balls (data-font-size, data-centre,
//               data-max-width; bake/number_art.h), filled with the suit's ink
//   data-suit   a <g> with data-box="x,y,w,h": the suit symbol's drawing,
//               scaled from its viewBox into that box
// A suit symbol is an SVG of its own (content/art/cards/<suit>_small.svg)
// whose root names its ink colour in data-ink ("#000000"); its ids are
// prefixed with "suit-" in the card, so they cannot meet the template's.

#include <filesystem>
#include <string>
#include <string_view>

namespace bake {

// "A", "2" ... "10", "J", "Q", "K" for 1 to 13; throws BakeError otherwise.
std::string rankText(int value);

// The template with the rank and the suit filled in. Throws BakeError naming
// the template or the suit file when either does not parse or lacks what is
// described above.
std::string smallCardSvg(std::string_view templateText, std::string_view templateName, std::string_view suitText,
                         std::string_view suitName, const std::filesystem::path& font, int value);

// The bake_cards program: for each suit of club, spade, heart and diamond,
// reads SUITS/<suit>_small.svg and writes DIR/<value>_<suit>.svg for 1..13,
// then DIR/.stamp. Returns the exit status.
int cardsMain(int argc, const char* const* argv);

}  // namespace bake
