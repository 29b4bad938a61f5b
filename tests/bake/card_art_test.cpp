// The small cards made from one template and the suit symbols.

#include <gtest/gtest.h>

#include <string>

#include "bake/bake_error.h"
#include "bake/bitmap.h"
#include "bake/card_art.h"
#include "bake/svg_render.h"

namespace {

const char* const kBold = RANDOMISER_TEST_FONT_BOLD;

// A white card with the rank in the upper half and the suit in the lower.
const char* const kTemplate = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="140">)"
                              R"(<rect width="100" height="140" fill="#FFFFFF"/>)"
                              R"(<path data-rank="" data-font-size="48" data-centre="50,35" data-max-width="70"/>)"
                              R"(<g data-suit="" data-box="25,80,50,50"><circle r="3"/></g></svg>)";

// A suit drawn with a gradient of its own id, as the shipped ones are.
std::string Suit(const char* _ink) {
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" data-ink=")") + _ink +
         R"("><defs><linearGradient id="ink"><stop offset="0" stop-color=")" + _ink +
         R"x("/></linearGradient></defs><rect width="10" height="10" fill="url(#ink)"/></svg>)x";
}

// The ink's bounds within the rows [top, bottom) whose pixels are near `_colour`.
bake::Rect InkOf(const bake::Bitmap& _image, int _top, int _bottom, bake::Rgba _colour) {
  int left = _image.width(), right = -1, up = _bottom, down = -1;
  for (int y = _top; y < _bottom; ++y)
    for (int x = 0; x < _image.width(); ++x) {
      const bake::Rgba p = _image(x, y);
      if (std::abs(p.r - _colour.r) < 40 && std::abs(p.g - _colour.g) < 40 && std::abs(p.b - _colour.b) < 40) {
        left = std::min(left, x);
        right = std::max(right, x);
        up = std::min(up, y);
        down = std::max(down, y);
      }
    }
  if (right < 0) return {};
  return {left, up, right - left + 1, down - up + 1};
}

TEST(CardArt, SetsTheRankInTheSuitsInkAndDrawsTheSuitIntoItsBox) {
  const struct {
    int value;
    const char* ink;
    bake::Rgba colour;
  } cases[] = {{12, "#FF0000", {255, 0, 0, 255}}, {10, "#000000", {0, 0, 0, 255}}, {1, "#FF0000", {255, 0, 0, 255}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string svg =
        bake::smallCardSvg(kTemplate, "small_card.svg", Suit(c.ink), "heart_small.svg", kBold, c.value);
    EXPECT_EQ(svg.find("data-"), std::string::npos);
    const bake::Bitmap image = bake::renderSvgText(svg, "card.svg");
    // The rank in the upper half, centred, within its width.
    const bake::Rect rank = InkOf(image, 0, 70, c.colour);
    ASSERT_FALSE(rank.empty());
    EXPECT_NEAR(rank.x + rank.w / 2.0, 50, 1.5);
    EXPECT_NEAR(rank.y + rank.h / 2.0, 35, 1.5);
    EXPECT_LE(rank.w, 72);
    EXPECT_GT(rank.h, 25);
    // The suit fills its box in its own colour: its gradient is still found
    // under the prefixed id, and the template's own content of the box is gone.
    EXPECT_EQ(InkOf(image, 70, 140, c.colour), (bake::Rect{25, 80, 50, 50}));
  }
  EXPECT_EQ(bake::rankText(1), "A");
  EXPECT_EQ(bake::rankText(11), "J");
  EXPECT_EQ(bake::rankText(13), "K");
  EXPECT_THROW(bake::rankText(14), bake::BakeError);
}

TEST(CardArt, ErrorsNameTheFileThatLacksAPart) {
  const auto message = [](const std::string& _template, const std::string& _suit) {
    try {
      bake::smallCardSvg(_template, "templates/small_card.svg", _suit, "cards/club_small.svg", kBold, 3);
    } catch (const bake::BakeError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  const std::string plain = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)";
  EXPECT_NE(message(plain, Suit("#000")).find("templates/small_card.svg: no element is marked with data-rank"),
            std::string::npos);
  EXPECT_NE(message(kTemplate, plain).find("cards/club_small.svg: the root lacks data-ink"), std::string::npos);
  EXPECT_NE(message(kTemplate, R"(<svg data-ink="#000" viewBox="0 0 0 5"/>)").find("cards/club_small.svg"),
            std::string::npos);
  std::string noBox = kTemplate;
  noBox.replace(noBox.find(R"( data-box="25,80,50,50")"), 23, "");
  EXPECT_NE(message(noBox, Suit("#000")).find("lacks data-box"), std::string::npos);
  EXPECT_NE(message("<svg", Suit("#000")).find("templates/small_card.svg: not valid XML"), std::string::npos);
}

}  // namespace
