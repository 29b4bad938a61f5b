/*
 * Checks pixel access on a texture first, then its way out to PNG files and back. The file tests
 * work in a temporary folder: they write with savePng or a plain stream, read with loadImageFile
 * and compare pixels. Bad coordinates and sizes are expected to throw, while file trouble gives a
 * null or false result and a message that holds the path.
 */
#include "host/texture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace host {
namespace {

using test::TempDir;

TEST(Texture, PixelAccessIsChecked) {
  Texture t(3, 2);
  EXPECT_EQ(t.pixels().size(), 6u);
  EXPECT_EQ(t.pixel(2, 1), (Rgba8{0, 0, 0, 0}));
  t.setPixel(2, 1, {1, 2, 3, 4});
  // Index 5 is y * width + x = 1 * 3 + 2, the last of the six pixels.
  EXPECT_EQ(t.pixels()[5], (Rgba8{1, 2, 3, 4})) << "row-major from the bottom row";
  EXPECT_THROW(t.pixel(3, 0), std::out_of_range);
  EXPECT_THROW(t.pixel(0, 2), std::out_of_range);
  EXPECT_THROW(t.pixel(-1, 0), std::out_of_range);
  EXPECT_THROW(t.setPixel(0, -1, {}), std::out_of_range);
  // A 3 x 2 texture takes exactly six pixels, so five are refused.
  EXPECT_THROW(t.setPixels(std::vector<Rgba8>(5)), std::invalid_argument);
  EXPECT_THROW(Texture::create(-1, 4), std::invalid_argument);
}

TEST(Texture, PngRoundTripKeepsBottomRowAtZero) {
  TempDir tmp;
  auto t = Texture::create(4, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Red follows x and green follows y, so a flipped or mirrored picture cannot compare equal.
      // The largest values, 3 * 60 = 180 and 2 * 100 = 200, still fit a byte.
      t->setPixel(x, y,
                  {static_cast<uint8_t>(x * 60), static_cast<uint8_t>(y * 100), 7, static_cast<uint8_t>(255 - x)});
    }
  }
  const auto file = tmp / "pattern.png";
  std::string error;
  ASSERT_TRUE(savePng(*t, file, &error)) << error;

  auto loaded = loadImageFile(file, &error);
  ASSERT_TRUE(loaded) << error;
  ASSERT_EQ(loaded->width(), 4);
  ASSERT_EQ(loaded->height(), 3);
  EXPECT_EQ(loaded->pixels(), t->pixels());
  EXPECT_EQ(loaded->pixel(1, 0), (Rgba8{60, 0, 7, 254}));
  EXPECT_EQ(loaded->pixel(3, 2), (Rgba8{180, 200, 7, 252}));
}

TEST(Texture, APrefetchedFileLoadsOnceFromItsDecodeThenAfresh) {
  TempDir tmp;
  auto t = Texture::create(5, 4);
  t->setPixel(1, 0, {9, 8, 7, 6});
  const auto file = tmp / "sheet.png";
  const auto missing = tmp / "missing.png";
  std::string error;
  ASSERT_TRUE(savePng(*t, file, &error)) << error;
  // The third path spells the first one differently, and the missing file's failure is kept for
  // the load further down.
  prefetchImageFiles({file, missing, tmp / "." / "sheet.png"});  // the same file twice is decoded once

  // Taken from the decode: a later change of the file is not seen...
  auto first = loadImageFile(file, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->pixels(), t->pixels());
  t->setPixel(0, 0, {1, 1, 1, 1});
  ASSERT_TRUE(savePng(*t, file, &error)) << error;
  // ...until the prefetched picture has been taken: the next load decodes afresh.
  auto second = loadImageFile(file, &error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->pixel(0, 0), (Rgba8{1, 1, 1, 1}));
  EXPECT_NE(first.get(), second.get());

  // A prefetched failure is reported as the direct load would be.
  error.clear();
  EXPECT_EQ(loadImageFile(missing, &error), nullptr);
  EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
  dropPrefetchedImages();
}

TEST(Texture, LoadFailuresNameTheFile) {
  TempDir tmp;
  const auto garbage = tmp / "garbage.png";
  { std::ofstream(garbage, std::ios::binary) << "this is not an image at all"; }
  for (const auto& file : {tmp / "missing.png", garbage}) {
    std::string error;
    EXPECT_EQ(loadImageFile(file, &error), nullptr);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    // The error pointer is optional: with null the load still just returns null.
    EXPECT_EQ(loadImageFile(file, nullptr), nullptr);
  }
}

TEST(Texture, SaveFailuresNameTheFile) {
  TempDir tmp;
  std::string error;
  const auto intoMissingFolder = tmp / "no/such/folder/out.png";
  EXPECT_FALSE(savePng(*Texture::create(2, 2), intoMissingFolder, &error));
  EXPECT_NE(error.find(intoMissingFolder.string()), std::string::npos) << error;
  const auto empty = tmp / "empty.png";
  // The folder exists here, so the failure comes from the zero width: a PNG cannot hold a picture
  // without pixels.
  EXPECT_FALSE(savePng(Texture(0, 5), empty, &error));
  EXPECT_NE(error.find(empty.string()), std::string::npos) << error;
}

}  // namespace
}  // namespace host
