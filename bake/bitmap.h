#pragma once
// An 8-bit RGBA image with straight (not premultiplied) alpha, row 0 at the
// top as in image files and on the atlas sheets. Straight alpha matters here:
// the sheets keep a colour in their fully transparent pixels (see
// bleedColour), which premultiplied storage would turn black.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace bake {

struct Rgba {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A rectangle in pixels, x and y from the top-left.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class Bitmap {
 public:
  Bitmap() = default;
  // Transparent black; throws BakeError for a negative size.
  Bitmap(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // Unchecked, for loops that stay within the size; at() is the checked form.
  Rgba& operator()(int x, int y) { return pixels_[index(x, y)]; }
  const Rgba& operator()(int x, int y) const { return pixels_[index(x, y)]; }
  // Throws BakeError outside the image.
  const Rgba& at(int x, int y) const;

  const std::vector<Rgba>& pixels() const { return pixels_; }
  std::vector<Rgba>& pixels() { return pixels_; }

 private:
  size_t index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba> pixels_;
};

// The smallest rectangle holding every pixel whose alpha is above zero; an
// empty rectangle for a fully transparent (or empty) image.
Rect opaqueBounds(const Bitmap& image);

// A copy of the rectangle, which must lie inside the image (BakeError if not).
Bitmap crop(const Bitmap& image, Rect r);

// Copies src into dst with its top-left at (x, y); the part outside dst is
// dropped.
void blit(Bitmap& dst, const Bitmap& src, int x, int y);

// Repeats the outermost rows and columns of the rectangle r of the sheet
// outwards by n pixels (corners take the corner pixel), clipped to the sheet:
// a texture sampled bilinearly at the edge of r then sees the edge colour,
// not its neighbour on the sheet.
void extrude(Bitmap& sheet, Rect r, int n);

// Gives fully transparent pixels next to visible ones the average colour of
// those neighbours, `passes` pixels deep, keeping their alpha at zero. A
// scaled sprite blends its edge with these pixels; left black they would draw
// a dark fringe around every shape.
void bleedColour(Bitmap& image, int passes);

// Writes a PNG (straight alpha). Throws BakeError naming the file.
void savePng(const Bitmap& image, const std::filesystem::path& file);

// Reads any image SDL_image reads. Throws BakeError naming the file.
Bitmap loadImage(const std::filesystem::path& file);

}  // namespace bake
