#pragma once
// A texture held in memory as 8-bit RGBA pixels, and reading and writing
// image files. Row 0 is the bottom row, the orientation the drawing code and
// the pixel-reading utilities assume; files are stored top row first, so
// loading and saving flip the rows.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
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

  // Row-major, row 0 at the bottom; empty once released (below).
  const std::vector<Rgba8>& pixels() const { return pixels_; }

  // A texture that only the renderer reads (an atlas or font sheet) gives
  // its pixels up once they are uploaded, so the picture is not kept twice.
  // Reading or writing single pixels of a released texture throws
  // std::logic_error; setPixels gives it pixels again.
  void setKeepPixels(bool keep) { keepPixels_ = keep; }
  bool keepsPixels() const { return keepPixels_; }
  bool released() const { return released_; }
  void releasePixels();
  // Throws std::invalid_argument unless it holds width * height pixels.
  void setPixels(std::vector<Rgba8> pixels);
  // Copies an image whose rows run from the top (as image files and SDL
  // surfaces hold them), each `pitch` bytes apart, straight into the pixels.
  void setPixelsFromTopRows(const void* rows, size_t pitch);
  // Hands the pixel buffer over to be filled and given back with setPixels
  // (a decoder writes into it without a second picture).
  std::vector<Rgba8> pixelsForDecode() { return std::exchange(pixels_, {}); }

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
  bool keepPixels_ = true;
  bool released_ = false;
};

// Any format the image library reads. On failure returns nullptr and, if
// error is given, a message naming the file.
std::shared_ptr<Texture> loadImageFile(const std::filesystem::path& file, std::string* error);

// Starts decoding the files on worker threads. The next loadImageFile of
// one of them takes its decoded picture (or its error) instead of decoding
// it again; later loads decode afresh. The app starts with this for every
// texture it ships, since the managers of its start scene load them all one
// after the other.
void prefetchImageFiles(const std::vector<std::filesystem::path>& files);
// Waits for and drops the pictures prefetched that nobody has asked for.
void dropPrefetchedImages();

// The same from an image file's bytes in memory (a download); name stands
// for the file in error messages.
std::shared_ptr<Texture> loadImageMemory(const void* data, size_t size, const std::string& name, std::string* error);

// On failure returns false and, if error is given, a message naming the file.
bool savePng(const Texture& texture, const std::filesystem::path& file, std::string* error);

}  // namespace host
