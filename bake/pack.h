#pragma once
// Packing rectangles onto sheets: a skyline packer (each rectangle goes where
// its bottom edge ends highest, then furthest left), largest first. When
// everything fits on one sheet, the sheet is the smallest power-of-two size
// that holds it; otherwise sheets of the maximum size are filled in turn and
// the last one is shrunk the same way. (The atlas and font bakers then cut
// each sheet down to what its rectangles use.)

#include <string>
#include <vector>

namespace bake {

struct PackSize {
  int w = 0;
  int h = 0;
  friend bool operator==(const PackSize&, const PackSize&) = default;
};

struct PackSettings {
  int maxWidth = 2048;
  int maxHeight = 2048;
  // Pixels kept free between any two rectangles (not at the sheet edges).
  int spacing = 0;
};

struct PackPlacement {
  int sheet = 0;
  int x = 0;
  int y = 0;
};

struct PackResult {
  std::vector<PackPlacement> placements;  // parallel to the input sizes
  std::vector<PackSize> sheets;           // power-of-two sizes, at most the maximum
};

// `names` (parallel to sizes, or empty) only serve the error for a rectangle
// larger than a sheet, which is a BakeError. Zero-sized rectangles are refused
// the same way. Deterministic: equal input gives equal output.
PackResult pack(const std::vector<PackSize>& sizes, const PackSettings& settings,
                const std::vector<std::string>& names = {});

}  // namespace bake
