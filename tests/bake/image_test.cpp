/*
 * Each image step is tested alone on bitmaps a few pixels wide, so the expected rectangles and
 * colours can be worked out by hand. The trim tests build their input with withDot, the edge tests
 * set single pixels, and the SVG tests render short inline documents. Failures must arrive as
 * bake::BakeError with the file's name in the message.
 */
#include <gtest/gtest.h>

#include "bake/atlas.h"
#include "bake/bake_error.h"
#include "bake/bitmap.h"
#include "bake/svg_render.h"

namespace {

using bake::Bitmap;
using bake::Rect;
using bake::Rgba;
using bake::TrimMode;

// The dot must lie inside the bitmap, as nothing is clipped here.
Bitmap withDot(int w, int h, Rect dot) {
  Bitmap b(w, h);
  for (int y = dot.y; y < dot.y + dot.h; ++y) {
    for (int x = dot.x; x < dot.x + dot.w; ++x) b(x, y) = {200, 10, 10, 255};
  }
  return b;
}

TEST(Trim, OpaqueBoundsHoldEveryVisiblePixel) {
  Bitmap b = withDot(20, 10, {3, 2, 5, 4});
  b(15, 8).a = 1;  // the faintest pixel still counts
  // The dot spans columns 3 to 7 and rows 2 to 5; the faint pixel stretches that to column 15 and
  // row 8, so the width is 15 - 3 + 1 = 13 and the height 8 - 2 + 1 = 7.
  EXPECT_EQ(bake::opaqueBounds(b), (Rect{3, 2, 13, 7}));
  EXPECT_TRUE(bake::opaqueBounds(Bitmap(8, 8)).empty());
}

TEST(Trim, CentredTrimTakesTheSmallerMarginFromBothSides) {
  // Margins: left 3, right 12, top 2, bottom 4.
  const Bitmap b = withDot(20, 10, {3, 2, 5, 4});
  // min(3, 12) = 3 comes off left and right, 20 - 6 = 14, and min(2, 4) = 2 off top and bottom, 10
  // - 4 = 6. Equal cuts keep the image's centre where it was.
  EXPECT_EQ(bake::trimRect(b, TrimMode::Centred), (Rect{3, 2, 14, 6}));
  EXPECT_EQ(bake::trimRect(b, TrimMode::None), (Rect{0, 0, 20, 10}));
  // Nothing visible: kept whole rather than cut to nothing.
  EXPECT_EQ(bake::trimRect(Bitmap(6, 4), TrimMode::Centred), (Rect{0, 0, 6, 4}));
}

// A whole folder called frames counts, at any depth shown here; a file of that name or a longer
// folder name does not.
TEST(Trim, FramesAreKeptWholeEverythingElseTrimmed) {
  EXPECT_EQ(bake::trimModeFor("frames/panel.png"), TrimMode::None);
  EXPECT_EQ(bake::trimModeFor("ui/frames/panel.png"), TrimMode::None);
  EXPECT_EQ(bake::trimModeFor("balls/ball_red.png"), TrimMode::Centred);
  EXPECT_EQ(bake::trimModeFor("frames.png"), TrimMode::Centred);
  EXPECT_EQ(bake::trimModeFor("framesets/a.png"), TrimMode::Centred);
}

TEST(Edges, ExtrudeRepeatsTheBorderAndBleedColoursTheClearPixels) {
  Bitmap sheet(8, 8);
  sheet(3, 3) = {10, 20, 30, 255};
  sheet(4, 3) = {40, 50, 60, 255};
  sheet(3, 4) = {70, 80, 90, 255};
  sheet(4, 4) = {1, 2, 3, 128};
  // The 2 x 2 block grows by 2 on each side to cover 1 to 6, so row and column 0 stay clear. Alpha
  // is copied along with the colour.
  bake::extrude(sheet, {3, 3, 2, 2}, 2);
  EXPECT_EQ(sheet(1, 1), (Rgba{10, 20, 30, 255}));  // corner
  EXPECT_EQ(sheet(4, 1), (Rgba{40, 50, 60, 255}));  // above
  EXPECT_EQ(sheet(6, 4), (Rgba{1, 2, 3, 128}));     // right
  EXPECT_EQ(sheet(0, 0).a, 0);                      // beyond the border
  bake::extrude(sheet, {0, 0, 1, 1}, 3);            // clipped at the sheet's edge, no error

  Bitmap clear(5, 1);
  clear(0, 0) = {200, 100, 50, 255};
  // Colour spreads one pixel per pass while alpha stays 0, so two passes reach columns 1 and 2.
  bake::bleedColour(clear, 2);
  EXPECT_EQ(clear(1, 0), (Rgba{200, 100, 50, 0}));
  EXPECT_EQ(clear(2, 0), (Rgba{200, 100, 50, 0}));
  EXPECT_EQ(clear(3, 0), (Rgba{0, 0, 0, 0}));  // beyond two passes
}

TEST(Svg, RendersAtDesignSizeWithStraightAlpha) {
  const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                    R"(<rect x="10" y="0" width="30" height="20" fill="#ff0000" fill-opacity="0.5"/></svg>)";
  const Bitmap b = bake::renderSvgText(svg, "half.svg");
  ASSERT_EQ(b.width(), 40);
  ASSERT_EQ(b.height(), 20);
  EXPECT_EQ(b(0, 10).a, 0);
  const Rgba p = b(20, 10);
  // Half of 255 is 127.5, so either rounding passes. Premultiplied red would be near 128 instead
  // of 255.
  EXPECT_NEAR(p.a, 128, 1);
  EXPECT_EQ(p.r, 255);  // not premultiplied
  EXPECT_EQ(p.g, 0);

  // The third argument scales the design size.
  const Bitmap twice = bake::renderSvgText(svg, "half.svg", 2);
  EXPECT_EQ(twice.width(), 80);
  EXPECT_EQ(twice.height(), 40);
  // Only a viewBox: its size is the design size.
  const Bitmap boxed = bake::renderSvgText(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 12 7"><rect width="12" height="7"/></svg>)", "box.svg");
  EXPECT_EQ(boxed.width(), 12);
  EXPECT_EQ(boxed.height(), 7);
}

TEST(Svg, ErrorsNameTheFile) {
  const auto expectNamed = [](const auto& call, const std::string& name) {
    try {
      call();
      // FAIL returns from the lambda only, so the remaining cases still run.
      FAIL() << "no error for " << name;
    } catch (const bake::BakeError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  };
  expectNamed([] { bake::renderSvgText("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"", "icons/cut.svg"); },
              "icons/cut.svg");
  expectNamed([] { bake::renderSvgText("not xml at all", "icons/text.svg"); }, "icons/text.svg");
  // Valid XML, but with neither width and height nor a viewBox there is no size to render at.
  expectNamed([] { bake::renderSvgText(R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", "icons/nosize.svg"); },
              "icons/nosize.svg");
  expectNamed([] { bake::renderSvgFile("/nonexistent/art/x.svg"); }, "/nonexistent/art/x.svg");
}

}  // namespace
