// Looks for seams in a screenshot of the whole app (run_seams.cmake):
//
//   seam_check PICTURE [MIN_LENGTH]
//
// A seam is a line one pixel wide that is darker than the pixels on both of
// its sides, a column of it or a row, for at least MIN_LENGTH pixels in a
// row (default 20): what the background looks like where two rectangles that
// should meet leave a pixel between them. Drawn art has no such lines (its
// strokes are wider, or shorter). Prints the first seam found. Exit status:
// 0 none, 1 a seam, 2 bad arguments or an unreadable picture.

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/text.h"
#include "host/texture.h"

namespace {

// How much darker than both neighbours, in the channel that differs least.
constexpr int kDarker = 16;

int darkerBy(const host::Rgba8& p, const host::Rgba8& side) {
  return std::min({side.r - p.r, side.g - p.g, side.b - p.b});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: seam_check PICTURE [MIN_LENGTH]\n");
    return 2;
  }
  const auto minLength = argc == 3 ? host::parseInt32(argv[2]) : std::optional<int32_t>(20);
  if (!minLength || *minLength < 2) {
    std::fprintf(stderr, "seam_check: bad length %s\n", argv[2]);
    return 2;
  }
  std::string error;
  const auto picture = host::loadImageFile(argv[1], &error);
  if (!picture) {
    std::fprintf(stderr, "seam_check: %s\n", error.c_str());
    return 2;
  }
  const int w = picture->width(), h = picture->height();
  // Texture rows count from the bottom; report rows from the top, as a viewer shows them.
  const auto at = [&](int x, int yTop) { return picture->pixel(x, h - 1 - yTop); };
  const auto seam = [&](int x, int y, bool column) {
    const host::Rgba8 p = at(x, y);
    const host::Rgba8 a = column ? at(x - 1, y) : at(x, y - 1), b = column ? at(x + 1, y) : at(x, y + 1);
    return darkerBy(p, a) > kDarker && darkerBy(p, b) > kDarker;
  };
  for (int x = 1; x + 1 < w; ++x) {
    for (int y = 0, run = 0; y < h; ++y) {
      run = seam(x, y, true) ? run + 1 : 0;
      if (run == *minLength) {
        std::printf("seam_check: a seam down column %d, from row %d\n", x, y - run + 1);
        return 1;
      }
    }
  }
  for (int y = 1; y + 1 < h; ++y) {
    for (int x = 0, run = 0; x < w; ++x) {
      run = seam(x, y, false) ? run + 1 : 0;
      if (run == *minLength) {
        std::printf("seam_check: a seam along row %d, from column %d\n", y, x - run + 1);
        return 1;
      }
    }
  }
  std::printf("seam_check: no seam in %s (%d x %d)\n", argv[1], w, h);
  return 0;
}
