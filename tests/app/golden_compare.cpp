// Compares a picture with its reference for the whole-app golden test
// (golden_test.cmake):
//
//   golden_compare ACTUAL REFERENCE CHANNEL_TOLERANCE MAX_FRACTION [DIFF [IGNORE]]
//
// IGNORE ("X,Y,W,H" in pixels from the top-left) leaves a rectangle out of
// the comparison: a part of the picture that changes with every build, such
// as the version label with its build date.
//
// A pixel is off when any channel differs by more than CHANNEL_TOLERANCE;
// the pictures match when they have the same size and at most MAX_FRACTION
// of the pixels are off. Small differences are allowed because the baked
// art and letters come from librsvg and FreeType, whose versions may round
// an edge differently. On a mismatch DIFF, when given, is written: the
// actual picture dimmed, with the off pixels in red. Exit status: 0 match,
// 1 mismatch, 2 bad arguments or unreadable files.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/text.h"
#include "host/texture.h"

int main(int argc, char** argv) {
  if (argc < 5 || argc > 7) {
    std::fprintf(stderr, "usage: golden_compare ACTUAL REFERENCE CHANNEL_TOLERANCE MAX_FRACTION [DIFF [X,Y,W,H]]\n");
    return 2;
  }
  int ignore[4] = {0, 0, 0, 0};
  if (argc == 7) {
    const auto parts = host::split(argv[6], ',');
    for (size_t i = 0; i < 4; ++i) {
      const auto v = parts.size() == 4 ? host::parseInt32(parts[i]) : std::nullopt;
      if (!v || *v < 0) {
        std::fprintf(stderr, "golden_compare: bad rectangle to ignore %s\n", argv[6]);
        return 2;
      }
      ignore[i] = *v;
    }
  }
  const auto ignored = [&](int x, int y) {
    return x >= ignore[0] && x < ignore[0] + ignore[2] && y >= ignore[1] && y < ignore[1] + ignore[3];
  };
  const auto tolerance = host::parseInt32(argv[3]);
  const auto maxFraction = host::parseDouble(argv[4]);
  if (!tolerance || *tolerance < 0 || !maxFraction || !(*maxFraction >= 0.0)) {
    std::fprintf(stderr, "golden_compare: bad tolerance %s or fraction %s\n", argv[3], argv[4]);
    return 2;
  }
  std::string error;
  const auto actual = host::loadImageFile(argv[1], &error);
  const auto reference = actual ? host::loadImageFile(argv[2], &error) : nullptr;
  if (!actual || !reference) {
    std::fprintf(stderr, "golden_compare: %s\n", error.c_str());
    return 2;
  }
  if (actual->width() != reference->width() || actual->height() != reference->height()) {
    std::printf("golden_compare: the picture is %d x %d, the reference %d x %d\n", actual->width(), actual->height(),
                reference->width(), reference->height());
    return 1;
  }

  host::Texture diff(actual->width(), actual->height());
  long off = 0;
  int worst = 0;
  for (int y = 0; y < actual->height(); ++y) {
    for (int x = 0; x < actual->width(); ++x) {
      const host::Rgba8 a = actual->pixel(x, y), r = reference->pixel(x, y);
      if (ignored(x, actual->height() - 1 - y)) {  // texture rows count from the bottom
        diff.setPixel(x, y, {0, 0, 0, 255});
        continue;
      }
      const int d = std::max({std::abs(a.r - r.r), std::abs(a.g - r.g), std::abs(a.b - r.b), std::abs(a.a - r.a)});
      worst = std::max(worst, d);
      if (d > *tolerance) {
        ++off;
        diff.setPixel(x, y, {255, 0, 0, 255});
      } else {
        diff.setPixel(
            x, y, {static_cast<uint8_t>(a.r / 3), static_cast<uint8_t>(a.g / 3), static_cast<uint8_t>(a.b / 3), 255});
      }
    }
  }
  const long total = static_cast<long>(actual->width()) * actual->height();
  const double fraction = static_cast<double>(off) / static_cast<double>(total);
  std::printf("golden_compare: %ld of %ld pixels (%.3f%%) differ by more than %d (worst %d); at most %.3f%% may\n", off,
              total, 100.0 * fraction, *tolerance, worst, 100.0 * *maxFraction);
  if (fraction <= *maxFraction) return 0;
  if (argc >= 6) {
    if (host::savePng(diff, argv[5], &error)) std::printf("golden_compare: the differences are shown in %s\n", argv[5]);
    else std::fprintf(stderr, "golden_compare: %s\n", error.c_str());
  }
  return 1;
}
