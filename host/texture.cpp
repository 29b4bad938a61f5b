/*
 * Decodes image files and memory blocks into textures whose row 0 is the bottom row, and saves
 * textures as PNG files. prefetchImageFiles starts decodes on background threads and keeps their
 * futures in a map guarded by one mutex. loadImageFile takes a matching future out of that map and
 * waits for it, or decodes on the calling thread when there is none. Files ending in .png go
 * through libpng, while other files and memory blocks go through SDL_image and fromSurface.
 * Loading and saving problems are reported through a null or false result and an optional error
 * string.
 */
#include "host/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace host {
namespace {

// Frees the surface on every early return; SDL_FreeSurface accepts null.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

void setError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// SDL keeps its error text per thread, so this must run on the thread whose call failed, before
// another SDL call replaces the text.
std::string sdlError() {
  const char* e = SDL_GetError();
  return (e != nullptr && *e != '\0') ? std::string(e) : std::string("unknown error");
}

static_assert(sizeof(Rgba8) == 4, "Rgba8 must match the RGBA32 layout byte for byte");

}  // namespace

Texture::Texture(int width, int height) : width_(width), height_(height) {
  // Checked before the casts to size_t, which would turn -1 into a huge size. Zero is allowed and
  // gives no pixels.
  if (width < 0 || height < 0) {
    throw std::invalid_argument("a texture cannot be " + std::to_string(width) + " x " + std::to_string(height));
  }
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
}

// Expects height_ rows, top row first, each starting pitch bytes after the last; pitch may exceed
// the row's own bytes when rows are padded. With a height of 3, file rows 0, 1 and 2 land in
// texture rows 2, 1 and 0.
void Texture::setPixelsFromTopRows(const void* rows, size_t pitch) {
  // releasePixels left the vector empty, so the storage must come back before the copies write
  // into it.
  if (released_) pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  released_ = false;
  const auto* base = static_cast<const unsigned char*>(rows);
  const size_t w = static_cast<size_t>(width_);
  for (int fileRow = 0; fileRow < height_; ++fileRow)
    std::memcpy(pixels_.data() + static_cast<size_t>(height_ - 1 - fileRow) * w,
                base + static_cast<size_t>(fileRow) * pitch, w * sizeof(Rgba8));
  ++version_;
}

std::shared_ptr<Texture> Texture::create(int width, int height) { return std::make_shared<Texture>(width, height); }

void Texture::setPixels(std::vector<Rgba8> pixels) {
  const size_t needed = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  // Tested before anything changes, so a throw leaves the old pixels and version in place.
  if (pixels.size() != needed) {
    throw std::invalid_argument("a " + std::to_string(width_) + " x " + std::to_string(height_) + " texture needs " +
                                std::to_string(needed) + " pixels, not " + std::to_string(pixels.size()));
  }
  pixels_ = std::move(pixels);
  released_ = false;
  ++version_;
}

void Texture::releasePixels() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  // The width and height stay, so new pixels can be set later.
  std::vector<Rgba8>().swap(pixels_);
  released_ = true;
}

size_t Texture::indexOf(int x, int y) const {
  // This test has to come first: the dimensions survive a release, so the bounds check alone would
  // let an index into the empty vector through.
  if (released_)
    throw std::logic_error("the pixels of " + (name_.empty() ? std::string("a texture") : "texture \"" + name_ + "\"") +
                           " went to the renderer");
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside a " +
                            std::to_string(width_) + " x " + std::to_string(height_) + " texture");
  }
  // Rows follow one another from the bottom up: in a texture 4 wide, pixel (1, 2) is at 2 * 4 + 1
  // = 9.
  return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
}

Rgba8 Texture::pixel(int x, int y) const { return pixels_[indexOf(x, y)]; }

void Texture::setPixel(int x, int y, Rgba8 color) {
  pixels_[indexOf(x, y)] = color;
  ++version_;
}

namespace {

// Carries a decode's outcome between threads; when texture is null, error says why.
struct Decoded {
  std::shared_ptr<Texture> texture;
  std::string error;
};

std::shared_ptr<Texture> decodeImageFile(const std::filesystem::path& file, std::string* error);

// Gives different spellings of one path the same key, so "a/../b.png" can match "b.png".
// Prefetching and loading must both use it or a finished decode would not be found. If the file
// system cannot resolve the path, the purely textual form serves instead.
std::string prefetchKey(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
  return (ec ? file.lexically_normal() : canonical).string();
}

struct DecodeJob {
  std::filesystem::path file;
  std::promise<Decoded> promise;
};

int SDLCALL runDecodeJob(void* data) {
  // Takes over the job that prefetchImageFiles released, so it is freed when the thread function
  // returns.
  std::unique_ptr<DecodeJob> job(static_cast<DecodeJob*>(data));
  Decoded d;
  d.texture = decodeImageFile(job->file, &d.error);
  // Wakes whoever waits on the future. A failed decode arrives here too, as a null texture with
  // its error.
  job->promise.set_value(std::move(d));
  return 0;
}

std::mutex& prefetchMutex() {
  static std::mutex m;
  return m;
}
// Touch this map only while holding prefetchMutex().
std::map<std::string, std::future<Decoded>>& prefetched() {
  static std::map<std::string, std::future<Decoded>> files;
  return files;
}

}  // namespace

void prefetchImageFiles(const std::vector<std::filesystem::path>& files) {
  std::lock_guard<std::mutex> lock(prefetchMutex());
  for (const std::filesystem::path& file : files) {
    std::string key = prefetchKey(file);
    // A file already decoding or waiting to be claimed is not started again, even if listed twice.
    if (prefetched().count(key)) continue;
    // On threads of SDL's own, which free SDL's per-thread error text when
    // they end (a decode that fails sets it).
    auto job = std::make_unique<DecodeJob>();
    job->file = file;
    // The future must be taken before the thread starts, since the thread may finish and free the
    // job at once.
    std::future<Decoded> result = job->promise.get_future();
    SDL_Thread* thread = SDL_CreateThread(runDecodeJob, "decode", job.get());
    if (!thread) continue;  // the load decodes it on the spot instead
    job.release();          // the thread owns it now
    SDL_DetachThread(thread);
    prefetched().emplace(std::move(key), std::move(result));
  }
}

void dropPrefetchedImages() {
  std::map<std::string, std::future<Decoded>> pending;
  {
    std::lock_guard<std::mutex> lock(prefetchMutex());
    pending.swap(prefetched());
  }
  // Waits outside the lock, so other loads are not held up meanwhile. The threads are detached and
  // cannot be joined; their futures are the only way to know that the decodes have delivered. A
  // later load of these files decodes them afresh.
  for (auto& [key, future] : pending)
    if (future.valid()) future.wait();
}

std::shared_ptr<Texture> loadImageFile(const std::filesystem::path& file, std::string* error) {
  std::future<Decoded> ready;
  {
    std::lock_guard<std::mutex> lock(prefetchMutex());
    // Skips building the key, which asks the file system, when nothing was prefetched.
    if (!prefetched().empty()) {
      const auto it = prefetched().find(prefetchKey(file));
      if (it != prefetched().end()) {
        // A prefetched result is handed out once; the next load of the same file decodes it again.
        ready = std::move(it->second);
        prefetched().erase(it);
      }
    }
  }
  if (ready.valid()) {
    // Blocks until the background decode is done, with the mutex already released.
    Decoded d = ready.get();
    if (!d.texture && error) *error = d.error;
    return d.texture;
  }
  return decodeImageFile(file, error);
}

namespace {

// A PNG straight into the texture's pixels, rows turned over on the way
// (libpng writes them bottom row first when given a negative stride): no
// picture of the library's own, which at start-up, with several sheets of
// up to 16 MiB decoding at once, is what the peak memory would be made of.
std::shared_ptr<Texture> decodePngFile(const std::filesystem::path& file, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    setError(error, "cannot load the image " + file.string() + ": " + image.message);
    png_image_free(&image);
    return nullptr;
  }
  // Asks for four 8-bit channels whatever the file holds. It must follow the begin call, which
  // fills in the file's own format, and precede the stride, which is computed from it.
  image.format = PNG_FORMAT_RGBA;
  std::shared_ptr<Texture> texture;
  try {
    // A throw here must not skip png_image_free, as libpng still holds its read state for the
    // file.
    texture = Texture::create(static_cast<int>(image.width), static_cast<int>(image.height));
  } catch (const std::exception& e) {
    png_image_free(&image);
    setError(error, "cannot load the image " + file.string() + ": " + e.what());
    return nullptr;
  }
  std::vector<Rgba8> pixels = texture->pixelsForDecode();
  // The macro's result is unsigned, so it is cast before being negated. A picture 100 wide gives
  // -400.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  const bool read = png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr) != 0;
  const std::string message = image.message;
  png_image_free(&image);
  if (!read) {
    setError(error, "cannot load the image " + file.string() + ": " + message);
    return nullptr;
  }
  // The pixels reach the texture only after a complete read, and setPixels checks their count
  // again.
  texture->setPixels(std::move(pixels));
  return texture;
}

// A texture from what SDL_image loaded (none: it could not), in RGBA with
// row 0 at the bottom. Each stage's picture goes as soon as the next one
// holds it: a sheet of 2048 x 2048 is 16 MiB a copy.
std::shared_ptr<Texture> fromSurface(SurfacePtr loaded, const std::string& name, std::string* error) {
  if (!loaded) {
    setError(error, "cannot load the image " + name + ": " + sdlError());
    return nullptr;
  }
  SurfacePtr rgba;
  // A surface already in RGBA32 is passed on without a copy.
  if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) {
    rgba = std::move(loaded);
  } else {
    rgba.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    loaded.reset();
  }
  if (!rgba) {
    setError(error, "cannot convert the image " + name + ": " + sdlError());
    return nullptr;
  }
  auto texture = Texture::create(rgba->w, rgba->h);
  // SDL requires the lock before the pixels of some surfaces, such as RLE-encoded ones, may be
  // read.
  if (SDL_LockSurface(rgba.get()) != 0) {
    setError(error, "cannot read the image " + name + ": " + sdlError());
    return nullptr;
  }
  texture->setPixelsFromTopRows(rgba->pixels, static_cast<size_t>(rgba->pitch));
  SDL_UnlockSurface(rgba.get());
  return texture;
}

std::shared_ptr<Texture> decodeImageFile(const std::filesystem::path& file, std::string* error) {
  std::string extension = file.extension().string();
  // std::tolower is undefined for negative values, hence the unsigned char. Lowering makes ".PNG"
  // count as ".png".
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return decodePngFile(file, error);
  return fromSurface(SurfacePtr(IMG_Load(file.c_str())), file.string(), error);
}

}  // namespace

bool savePng(const Texture& texture, const std::filesystem::path& file, std::string* error) {
  if (texture.width() == 0 || texture.height() == 0) {
    setError(error, "cannot save " + file.string() + ": the texture is empty");
    return false;
  }
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, texture.width(), texture.height(), 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    setError(error, "cannot save " + file.string() + ": " + sdlError());
    return false;
  }
  const auto rowBytes = static_cast<size_t>(texture.width()) * sizeof(Rgba8);
  auto* base = static_cast<unsigned char*>(surface->pixels);
  for (int row = 0; row < texture.height(); ++row) {
    // Turns the rows back over for the file: with a height of 3, texture row 0 becomes file row 2.
    // The surface advances by its pitch, which may include padding, and the texture by its width.
    const int fileRow = texture.height() - 1 - row;
    std::memcpy(base + static_cast<size_t>(fileRow) * static_cast<size_t>(surface->pitch),
                texture.pixels().data() + static_cast<size_t>(row) * static_cast<size_t>(texture.width()), rowBytes);
  }
  if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
    setError(error, "cannot save " + file.string() + ": " + sdlError());
    return false;
  }
  return true;
}

std::shared_ptr<Texture> loadImageMemory(const void* data, size_t size, const std::string& name, std::string* error) {
  if (data == nullptr || size == 0) {
    setError(error, "cannot load the image " + name + ": no data");
    return nullptr;
  }
  // SDL takes the size as an int, so a larger one would not survive the cast below.
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
    setError(error, "cannot load the image " + name + ": " + std::to_string(size) + " bytes is too large");
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (stream == nullptr) {
    setError(error, "cannot load the image " + name + ": " + sdlError());
    return nullptr;
  }
  // The 1 makes SDL_image close the stream, even when loading fails. The pixels are copied into
  // the texture, so data need only last for this call.
  return fromSurface(SurfacePtr(IMG_Load_RW(stream, 1)), name, error);
}

}  // namespace host
