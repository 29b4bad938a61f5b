#include "host/renderer.h"

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "host/render_backend.h"

// The targets a renderer draws into: SDL's video, renderer drivers, the
// render target's size, present, idle and read-back, and the headless target.

namespace host {

// ---- Tuning ------------------------------------------------------------------

namespace {

// The largest headless target on a side.
constexpr int kMaxSize = 16384;

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

// ---- SDL plumbing -------------------------------------------------------------

namespace detail {

std::string sdlError() {
  const char* e = SDL_GetError();
  return (e != nullptr && *e != '\0') ? std::string(e) : std::string("unknown error");
}

SdlTarget::~SdlTarget() {
  if (offscreen) SDL_DestroyTexture(offscreen);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  if (window) SDL_DestroyWindow(window);
  if (ownsVideo) releaseVideo();
}

void SdlTarget::outputSize(int& width, int& height) const {
  width = height = 0;
  if (offscreen) {
    SDL_QueryTexture(offscreen, nullptr, nullptr, &width, &height);
  } else if (surface) {
    width = surface->w;
    height = surface->h;
  } else if (renderer) {
    SDL_GetRendererOutputSize(renderer, &width, &height);
  }
}

bool acquireVideo(const char* forcedDriver, std::string* error) {
  int rc = 0;
  if (forcedDriver != nullptr && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    // Override beats the SDL_VIDEODRIVER variable, which is what a headless
    // run wants; the hint goes again so a later window picks its own driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
    rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  } else {
    rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (rc != 0) {
    if (error) *error = "cannot start SDL's video: " + sdlError();
    return false;
  }
  return true;
}

void releaseVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

bool findRenderDriver(std::string_view name, int& index, std::string* error) {
  index = -1;
  if (name.empty()) return true;
  std::string known;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    if (name == info.name) {
      index = i;
      return true;
    }
    if (!known.empty()) known += ", ";
    known += info.name;
  }
  if (error) *error = "no renderer driver named \"" + std::string(name) + "\" (there are: " + known + ")";
  return false;
}

}  // namespace detail
using detail::sdlError;

// ---- RenderTarget -------------------------------------------------------------

RenderTarget::RenderTarget(std::shared_ptr<detail::SdlTarget> backend) : backend_(std::move(backend)) {}
RenderTarget::~RenderTarget() = default;

int RenderTarget::width() const {
  int w = 0, h = 0;
  backend_->outputSize(w, h);
  return w;
}

int RenderTarget::height() const {
  int w = 0, h = 0;
  backend_->outputSize(w, h);
  return h;
}

const std::string& RenderTarget::driver() const { return backend_->driver; }

void RenderTarget::present() {
  if (backend_->renderer) SDL_RenderPresent(backend_->renderer);
}

void RenderTarget::idle(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::shared_ptr<Texture> RenderTarget::readPixels(std::string* error) const {
  int w = 0, h = 0;
  backend_->outputSize(w, h);
  if (!backend_->renderer || w <= 0 || h <= 0) {
    setError(error, "cannot read the picture: the target has no pixels");
    return nullptr;
  }
  std::vector<Rgba8> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (SDL_RenderReadPixels(backend_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                           w * static_cast<int>(sizeof(Rgba8))) != 0) {
    setError(error, "cannot read the picture: " + sdlError());
    return nullptr;
  }
  // SDL reads the top row first; host textures keep the bottom row first.
  const auto row = static_cast<size_t>(w);
  for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(top)),
                     pixels.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(top + 1)),
                     pixels.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(bottom)));
  auto texture = Texture::create(w, h);
  texture->setPixels(std::move(pixels));
  return texture;
}

bool RenderTarget::savePng(const std::filesystem::path& file, std::string* error) const {
  const auto picture = readPixels(error);
  return picture && host::savePng(*picture, file, error);
}

// ---- HeadlessTarget -------------------------------------------------------------

std::unique_ptr<HeadlessTarget> HeadlessTarget::create(int width, int height, std::string_view driver,
                                                       std::string* error) {
  if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) {
    setError(error, "a headless target cannot be " + std::to_string(width) + " x " + std::to_string(height));
    return nullptr;
  }
  auto backend = std::make_shared<detail::SdlTarget>();
  if (driver == "software") {
    // A plain surface: the same rasteriser as a software window, with no video
    // driver at all, so tests draw identically everywhere.
    backend->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (backend->surface) backend->renderer = SDL_CreateSoftwareRenderer(backend->surface);
    if (!backend->renderer) {
      setError(error, "cannot make a software target: " + sdlError());
      return nullptr;
    }
  } else {
    if (!detail::acquireVideo("offscreen", error)) return nullptr;
    backend->ownsVideo = true;
    int index = -1;
    if (!detail::findRenderDriver(driver, index, error)) return nullptr;
    backend->window = SDL_CreateWindow("randomiser headless", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    if (backend->window) {
      SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
      backend->renderer = SDL_CreateRenderer(backend->window, index, 0);
    }
    if (!backend->renderer) {
      setError(error, "cannot make a headless " + (driver.empty() ? std::string("default") : std::string(driver)) +
                          " renderer: " + sdlError());
      return nullptr;
    }
    // Drawing into a texture keeps the picture readable after present, which
    // a window's back buffer does not promise.
    backend->offscreen =
        SDL_CreateTexture(backend->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!backend->offscreen || SDL_SetRenderTarget(backend->renderer, backend->offscreen) != 0) {
      setError(error, "cannot make a headless picture: " + sdlError());
      return nullptr;
    }
  }
  SDL_RendererInfo info;
  backend->driver = SDL_GetRendererInfo(backend->renderer, &info) == 0 ? info.name : "unknown";
  if (backend->window && backend->driver.rfind("opengl", 0) == 0)
    backend->glFlush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
  return std::unique_ptr<HeadlessTarget>(new HeadlessTarget(std::move(backend)));
}

void HeadlessTarget::present() {
  // Nothing to show, but the frame goes to the driver as a window's swap
  // sends it: SDL's queue first, then OpenGL's. Without the flush Mesa's
  // rasteriser keeps frames queued, and one that starts with an opaque
  // full-screen draw lets it drop every frame before it undrawn, so a timed
  // run would count work that was never done.
  if (!backend()->renderer) return;
  SDL_RenderFlush(backend()->renderer);
  if (backend()->glFlush) backend()->glFlush();
}

}  // namespace host
