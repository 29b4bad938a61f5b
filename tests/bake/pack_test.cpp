#include "bake/pack.h"

#include <gtest/gtest.h>

#include "bake/bake_error.h"

namespace {

using bake::PackPlacement;
using bake::PackResult;
using bake::PackSettings;
using bake::PackSize;

// Every rectangle on a sheet of its result, inside it, and at least
// `spacing` pixels from every other rectangle of the same sheet.
void expectValidPacking(const std::vector<PackSize>& sizes, const PackResult& result, int spacing,
                        const PackSettings& settings) {
  ASSERT_EQ(result.placements.size(), sizes.size());
  for (const PackSize& sheet : result.sheets) {
    EXPECT_LE(sheet.w, settings.maxWidth);
    EXPECT_LE(sheet.h, settings.maxHeight);
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    const PackPlacement& a = result.placements[i];
    ASSERT_GE(a.sheet, 0);
    ASSERT_LT(static_cast<size_t>(a.sheet), result.sheets.size());
    const PackSize sheet = result.sheets[static_cast<size_t>(a.sheet)];
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    EXPECT_LE(a.x + sizes[i].w, sheet.w) << "rectangle " << i;
    EXPECT_LE(a.y + sizes[i].h, sheet.h) << "rectangle " << i;
    for (size_t j = i + 1; j < sizes.size(); ++j) {
      const PackPlacement& b = result.placements[j];
      if (a.sheet != b.sheet) continue;
      const bool apart = a.x + sizes[i].w + spacing <= b.x || b.x + sizes[j].w + spacing <= a.x ||
                         a.y + sizes[i].h + spacing <= b.y || b.y + sizes[j].h + spacing <= a.y;
      EXPECT_TRUE(apart) << "rectangles " << i << " and " << j << " are closer than " << spacing;
    }
  }
}

TEST(Pack, PlacesEveryRectangleApartOnOneSheet) {
  std::vector<PackSize> sizes;
  // A mix like real art: a few large, many small, some long and thin.
  for (int i = 0; i < 60; ++i) sizes.push_back({8 + (i * 37) % 90, 6 + (i * 53) % 70});
  sizes.push_back({300, 20});
  sizes.push_back({20, 300});
  const PackSettings settings{1024, 1024, 6};
  const PackResult result = bake::pack(sizes, settings);
  ASSERT_EQ(result.sheets.size(), 1u);
  expectValidPacking(sizes, result, 6, settings);
}

TEST(Pack, SheetIsTheSmallestPowerOfTwoThatHolds) {
  const PackSettings settings{2048, 2048, 2};
  EXPECT_EQ(bake::pack({{100, 50}}, settings).sheets, (std::vector<PackSize>{{128, 64}}));
  // Spacing is kept only between rectangles: two 64-wide ones need 130.
  EXPECT_EQ(bake::pack({{64, 64}, {64, 64}}, settings).sheets, (std::vector<PackSize>{{256, 64}}));
  EXPECT_EQ(bake::pack({{64, 64}}, settings).sheets, (std::vector<PackSize>{{64, 64}}));
}

TEST(Pack, OpensMoreSheetsWhenOneIsFull) {
  // Four 30 x 30 with spacing 2 fill a 64 x 64 sheet; ten need three sheets,
  // the last one shrunk to what its two rectangles need.
  const std::vector<PackSize> sizes(10, PackSize{30, 30});
  const PackSettings settings{64, 64, 2};
  const PackResult result = bake::pack(sizes, settings);
  ASSERT_EQ(result.sheets.size(), 3u);
  EXPECT_EQ(result.sheets[0], (PackSize{64, 64}));
  EXPECT_EQ(result.sheets[1], (PackSize{64, 64}));
  EXPECT_EQ(result.sheets[2], (PackSize{64, 32}));
  expectValidPacking(sizes, result, 2, settings);
}

TEST(Pack, IsDeterministic) {
  std::vector<PackSize> sizes;
  for (int i = 0; i < 40; ++i) sizes.push_back({10 + (i * 7) % 40, 10 + (i * 11) % 30});
  const PackResult a = bake::pack(sizes, {256, 256, 2});
  const PackResult b = bake::pack(sizes, {256, 256, 2});
  ASSERT_EQ(a.sheets, b.sheets);
  for (size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_EQ(a.placements[i].sheet, b.placements[i].sheet);
    EXPECT_EQ(a.placements[i].x, b.placements[i].x);
    EXPECT_EQ(a.placements[i].y, b.placements[i].y);
  }
}

TEST(Pack, RefusesWhatCannotBePlacedNamingIt) {
  const PackSettings settings{64, 64, 2};
  try {
    bake::pack({{10, 10}, {65, 10}}, settings, {"icons/a.png", "icons/wide.png"});
    FAIL() << "no error";
  } catch (const bake::BakeError& e) {
    EXPECT_NE(std::string(e.what()).find("icons/wide.png"), std::string::npos) << e.what();
  }
  EXPECT_THROW(bake::pack({{0, 10}}, settings), bake::BakeError);
  // Exactly the sheet size fits.
  EXPECT_EQ(bake::pack({{64, 64}}, settings).sheets.size(), 1u);
}

}  // namespace
