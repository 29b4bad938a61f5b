#pragma once
// A texture held in memory as 8-bit RGBA pixels, and reading and writing
// image files. Row 0 is the bottom row, the orientation the drawing code and
// the pixel-reading utilities assume; files are stored top row first, so
// loading and saving flip the rows.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct Rgba8 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Texture {
 public:
  // Transparent black; throws std::invalid_argument for a negative size.
  Texture(int width, int height);
  static std::shared_ptr<Texture> create(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Row-major, row 0 at the bottom.
  const std::vector<Rgba8>& pixels() const { return pixels_; }
  // Throws std::invalid_argument unless it holds width * height pixels.
  void setPixels(std::vector<Rgba8> pixels);

  // Throw std::out_of_range outside the texture.
  Rgba8 pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba8 color);

  // Counts changes of the pixels, so the renderer uploads a texture again
  // only when it changed. Texture names are for logs and scene dumps.
  uint64_t version() const { return version_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  size_t indexOf(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba8> pixels_;
  uint64_t version_ = 1;
  std::string name_;
};

// Any format the image library reads. On failure returns nullptr and, if
// error is given, a message naming the file.
std::shared_ptr<Texture> loadImageFile(const std::filesystem::path& file, std::string* error);

// The same from an image file's bytes in memory (a download); name stands
// for the file in error messages.
std::shared_ptr<Texture> loadImageMemory(const void* data, size_t size, const std::string& name, std::string* error);

// On failure returns false and, if error is given, a message naming the file.
bool savePng(const Texture& texture, const std::filesystem::path& file, std::string* error);

}  // namespace host
