#include "host/renderer.h"

#include <algorithm>
#include <map>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/log.h"
#include "host/render_backend.h"

namespace host {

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

namespace {

using detail::sdlError;

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

SDL_BlendMode toSdl(BlendMode blend) {
  switch (blend) {
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

uint8_t toByte(float c) {
  if (!(c > 0.0f)) return 0;  // NaN too
  if (c >= 1.0f) return 255;
  return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

// SDL's software rasteriser works in 32-bit fixed point; keeping vertices
// within a few output sizes of the output bounds its products. Geometry that
// far off screen only ever shows an axis-aligned edge, which clamping keeps.
float clampCoordinate(float v, float limit) { return std::isnan(v) ? 0.0f : std::clamp(v, -limit, limit); }

// A vertex while it is being made, before its colour becomes bytes.
struct WorkVertex {
  Vec2 position{0.0f};
  Color color{};
  Vec2 uv{0.0f};
};

WorkVertex lerp(const WorkVertex& a, const WorkVertex& b, float t) {
  WorkVertex out;
  out.position = a.position + (b.position - a.position) * t;
  out.color = {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
               a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
  out.uv = a.uv + (b.uv - a.uv) * t;
  return out;
}

// SDL's software renderer draws an axis-aligned rectangle (two triangles in
// the order QuadOrder gives them) as a scaled blit, and a blended or tinted
// one through a work surface of the rectangle's size: a quad over the whole
// screen costs a screen-sized surface at every draw. Rectangles larger than
// kSoftwareTile output pixels on a side are drawn as a grid of rectangles no
// larger, which keeps the fast path and its surfaces small. (Cutting them
// into smaller triangles instead loses the fast path and the time.) The
// blit reads whole texels, so a rectangle is only tiled where every tile
// starts on a texel: its texel span must divide evenly by the tile count.
constexpr float kSoftwareTile = 512.0f;
constexpr int kMaxTilesPerSide = 64;

// The smallest count of at least `needed` that cuts `texels` into whole
// texels; 0 when there is none (up to kMaxTilesPerSide).
int evenTiles(float texels, int needed) {
  const float span = std::round(texels);
  if (std::fabs(texels - span) > 1e-3f || span < 1.0f) return 0;
  for (int n = needed; n <= kMaxTilesPerSide; ++n)
    if (std::fmod(span, static_cast<float>(n)) == 0.0f) return n;
  return 0;
}

SDL_Vertex between(const SDL_Vertex& tl, const SDL_Vertex& tr, const SDL_Vertex& bl, float fx, float fy) {
  SDL_Vertex v = tl;
  v.position = {tl.position.x + (tr.position.x - tl.position.x) * fx, tl.position.y + (bl.position.y - tl.position.y) * fy};
  v.tex_coord = {tl.tex_coord.x + (tr.tex_coord.x - tl.tex_coord.x) * fx,
                 tl.tex_coord.y + (bl.tex_coord.y - tl.tex_coord.y) * fy};
  return v;
}

// Rewrites the large rectangles of the list as grids (see kSoftwareTile).
void tileLargeRectangles(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, std::vector<int>& scratch,
                         int textureWidth, int textureHeight) {
  const auto large = [&](size_t t) {
    if (t + 5 >= indices.size() || indices[t] != indices[t + 3] || indices[t + 2] != indices[t + 4]) return false;
    const SDL_Vertex& tl = vertices[static_cast<size_t>(indices[t])];
    const SDL_Vertex& br = vertices[static_cast<size_t>(indices[t + 2])];
    return std::fabs(br.position.x - tl.position.x) > kSoftwareTile || std::fabs(br.position.y - tl.position.y) > kSoftwareTile;
  };
  bool any = false;
  for (size_t t = 0; t < indices.size() && !any; t += 3) any = large(t);
  if (!any) return;
  scratch.clear();
  size_t t = 0;
  while (t + 2 < indices.size()) {
    if (!large(t)) {
      const bool rectangle = t + 5 < indices.size() && indices[t] == indices[t + 3] && indices[t + 2] == indices[t + 4];
      const size_t n = rectangle ? 6 : 3;
      scratch.insert(scratch.end(), indices.begin() + static_cast<std::ptrdiff_t>(t),
                     indices.begin() + static_cast<std::ptrdiff_t>(t + n));
      t += n;
      continue;
    }
    // Copies: the pushes below may move the vertices.
    const SDL_Vertex tl = vertices[static_cast<size_t>(indices[t])];
    const SDL_Vertex tr = vertices[static_cast<size_t>(indices[t + 1])];
    const SDL_Vertex bl = vertices[static_cast<size_t>(indices[t + 5])];
    const int nx = evenTiles(std::fabs(tr.tex_coord.x - tl.tex_coord.x) * static_cast<float>(textureWidth),
                             std::max(1, static_cast<int>(std::ceil(std::fabs(tr.position.x - tl.position.x) / kSoftwareTile))));
    const int ny = evenTiles(std::fabs(bl.tex_coord.y - tl.tex_coord.y) * static_cast<float>(textureHeight),
                             std::max(1, static_cast<int>(std::ceil(std::fabs(bl.position.y - tl.position.y) / kSoftwareTile))));
    if (nx == 0 || ny == 0) {  // no even cut: drawn whole
      scratch.insert(scratch.end(), indices.begin() + static_cast<std::ptrdiff_t>(t),
                     indices.begin() + static_cast<std::ptrdiff_t>(t + 6));
      t += 6;
      continue;
    }
    const int first = static_cast<int>(vertices.size());
    for (int y = 0; y <= ny; ++y)
      for (int x = 0; x <= nx; ++x)
        vertices.push_back(between(tl, tr, bl, static_cast<float>(x) / static_cast<float>(nx),
                                   static_cast<float>(y) / static_cast<float>(ny)));
    const auto at = [&](int x, int y) { return first + y * (nx + 1) + x; };
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x)
        scratch.insert(scratch.end(), {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)});
    t += 6;
  }
  indices.swap(scratch);
}

SDL_Vertex toSdl(const WorkVertex& v) {
  SDL_Vertex out;
  out.position = {v.position.x, v.position.y};
  out.color = {toByte(v.color.r), toByte(v.color.g), toByte(v.color.b), toByte(v.color.a)};
  // Texture rows go up unflipped (host row 0, the bottom, is SDL's row 0), so
  // V is SDL's v as it stands.
  out.tex_coord = {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)};
  return out;
}

bool inUnitRange(const Vec2& uv) { return uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f; }

// SDL refuses texture coordinates outside 0..1, so a triangle whose UVs leave
// that range (a scrolled texture offset, a tiled quad) is cut along the
// whole-number UV lines and each piece is moved back into 0..1: the texture
// repeats exactly as a wrapping sampler would show it.
class RepeatSplitter {
 public:
  static constexpr int kMaxCells = 256;  // beyond this a triangle's UVs are clamped instead

  // Appends the pieces of triangle (a, b, c) to out, as unindexed triangles.
  void split(const WorkVertex& a, const WorkVertex& b, const WorkVertex& c, std::vector<WorkVertex>& out) {
    const float minU = std::min({a.uv.x, b.uv.x, c.uv.x}), maxU = std::max({a.uv.x, b.uv.x, c.uv.x});
    const float minV = std::min({a.uv.y, b.uv.y, c.uv.y}), maxV = std::max({a.uv.y, b.uv.y, c.uv.y});
    const double u0 = std::floor(minU), v0 = std::floor(minV);
    const double u1 = std::max(u0 + 1.0, std::ceil(static_cast<double>(maxU)));
    const double v1 = std::max(v0 + 1.0, std::ceil(static_cast<double>(maxV)));
    if ((u1 - u0) * (v1 - v0) > kMaxCells || !std::isfinite(u0) || !std::isfinite(v0)) {
      out.insert(out.end(), {a, b, c});
      return;
    }
    for (double i = u0; i < u1; i += 1.0) {
      for (double j = v0; j < v1; j += 1.0) {
        poly_.assign({a, b, c});
        const auto fi = static_cast<float>(i), fj = static_cast<float>(j);
        clip([fi](const WorkVertex& v) { return v.uv.x - fi; });
        clip([fi](const WorkVertex& v) { return fi + 1.0f - v.uv.x; });
        clip([fj](const WorkVertex& v) { return v.uv.y - fj; });
        clip([fj](const WorkVertex& v) { return fj + 1.0f - v.uv.y; });
        if (poly_.size() < 3) continue;
        for (WorkVertex& v : poly_) v.uv -= Vec2(fi, fj);
        for (size_t k = 1; k + 1 < poly_.size(); ++k) out.insert(out.end(), {poly_[0], poly_[k], poly_[k + 1]});
      }
    }
  }

 private:
  // Keeps the part of the polygon where inside(v) >= 0.
  template <class Inside>
  void clip(Inside inside) {
    if (poly_.empty()) return;
    next_.clear();
    for (size_t k = 0; k < poly_.size(); ++k) {
      const WorkVertex& p = poly_[k];
      const WorkVertex& q = poly_[(k + 1) % poly_.size()];
      const float dp = inside(p), dq = inside(q);
      if (dp >= 0.0f) next_.push_back(p);
      if ((dp >= 0.0f) != (dq >= 0.0f)) next_.push_back(lerp(p, q, dp / (dp - dq)));
    }
    poly_.swap(next_);
  }

  std::vector<WorkVertex> poly_, next_;
};

// SDL's software renderer draws a pair of triangles that make an
// axis-aligned, evenly coloured rectangle as one exact rectangle copy, but
// only when the second triangle holds the rectangle's top-left and
// bottom-right corners; any other triangle it samples to within a texel.
// Sprites and letters are such rectangles, so each quad is given the
// triangle order that takes the exact path. The picture does not change:
// both diagonals of an evenly coloured quad with an affine UV mapping give
// the same pixels. A quad whose UVs run crosswise (an atlas image stored
// turned) is split along the other diagonal, which the rectangle copy (it
// reads only two corners' UVs) would get wrong.
class QuadOrder {
 public:
  void apply(const std::vector<SDL_Vertex>& v, const std::vector<int32_t>& in, std::vector<int>& out) {
    out.clear();
    out.reserve(in.size());
    size_t t = 0;
    while (t + 2 < in.size()) {
      int c[4];  // top-left, top-right, bottom-right, bottom-left (output y runs down)
      if (t + 5 < in.size() && rectangle(v, &in[t], c)) {
        const bool straight = same(v[c[0]].tex_coord.x, v[c[3]].tex_coord.x) &&
                              same(v[c[1]].tex_coord.x, v[c[2]].tex_coord.x) &&
                              same(v[c[0]].tex_coord.y, v[c[1]].tex_coord.y) &&
                              same(v[c[3]].tex_coord.y, v[c[2]].tex_coord.y);
        if (straight) out.insert(out.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
        else out.insert(out.end(), {c[0], c[1], c[3], c[1], c[2], c[3]});
        t += 6;
        continue;
      }
      out.insert(out.end(), {in[t], in[t + 1], in[t + 2]});
      t += 3;
    }
  }

 private:
  static bool same(float a, float b) { return a == b; }

  // Whether triangles tri[0..2] and tri[3..5] make an axis-aligned rectangle
  // of one colour whose UVs map affinely; its corners in c.
  static bool rectangle(const std::vector<SDL_Vertex>& v, const int32_t* tri, int c[4]) {
    int corners[4], n = 0;
    for (int k = 0; k < 6; ++k) {
      const int idx = tri[k];
      if (std::find(corners, corners + n, idx) != corners + n) continue;
      if (n == 4) return false;
      corners[n++] = idx;
    }
    if (n != 4) return false;
    int shared[2], ns = 0;
    for (int a = 0; a < 3; ++a)
      for (int b = 3; b < 6; ++b)
        if (tri[a] == tri[b] && ns < 2) shared[ns++] = tri[a];
    if (ns != 2) return false;
    float minX = v[corners[0]].position.x, maxX = minX, minY = v[corners[0]].position.y, maxY = minY;
    for (int k : corners) {
      minX = std::min(minX, v[k].position.x);
      maxX = std::max(maxX, v[k].position.x);
      minY = std::min(minY, v[k].position.y);
      maxY = std::max(maxY, v[k].position.y);
    }
    if (!(minX < maxX) || !(minY < maxY)) return false;
    for (int& slot : std::span<int>(c, 4)) slot = -1;
    for (int k : corners) {
      const SDL_FPoint p = v[k].position;
      const int slot = p.x == minX && p.y == minY   ? 0
                       : p.x == maxX && p.y == minY ? 1
                       : p.x == maxX && p.y == maxY ? 2
                       : p.x == minX && p.y == maxY ? 3
                                                    : -1;
      if (slot < 0 || c[slot] >= 0) return false;
      c[slot] = k;
    }
    // The shared edge must be a diagonal, or the two triangles overlap.
    const auto isEdge = [&shared](int a, int b) {
      return (shared[0] == a && shared[1] == b) || (shared[0] == b && shared[1] == a);
    };
    if (!isEdge(c[0], c[2]) && !isEdge(c[1], c[3])) return false;
    const SDL_Color k0 = v[c[0]].color;
    for (int k = 1; k < 4; ++k) {
      const SDL_Color ck = v[c[k]].color;
      if (ck.r != k0.r || ck.g != k0.g || ck.b != k0.b || ck.a != k0.a) return false;
    }
    const SDL_FPoint t0 = v[c[0]].tex_coord, t1 = v[c[1]].tex_coord, t2 = v[c[2]].tex_coord, t3 = v[c[3]].tex_coord;
    return std::abs(t0.x + t2.x - t1.x - t3.x) < 1e-6f && std::abs(t0.y + t2.y - t1.y - t3.y) < 1e-6f;
  }
};

}  // namespace

// ---- Letterbox --------------------------------------------------------------

Letterbox Letterbox::fit(int designWidth, int designHeight, int outputWidth, int outputHeight) {
  Letterbox b;
  b.designWidth = std::max(designWidth, 1);
  b.designHeight = std::max(designHeight, 1);
  b.outputWidth = std::max(outputWidth, 1);
  b.outputHeight = std::max(outputHeight, 1);
  const float dw = static_cast<float>(b.designWidth), dh = static_cast<float>(b.designHeight);
  const float ow = static_cast<float>(b.outputWidth), oh = static_cast<float>(b.outputHeight);
  b.scale = std::min(ow / dw, oh / dh);
  b.offsetX = std::floor((ow - dw * b.scale) * 0.5f);
  b.offsetY = std::floor((oh - dh * b.scale) * 0.5f);
  return b;
}

Vec2 Letterbox::toDesign(Vec2 output) const {
  const float x = (output.x - offsetX) / scale;
  const float yDown = (output.y - offsetY) / scale;
  return {x, static_cast<float>(designHeight) - yDown};
}

Vec2 Letterbox::toOutput(Vec2 design) const {
  return {offsetX + design.x * scale, offsetY + (static_cast<float>(designHeight) - design.y) * scale};
}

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
  constexpr int kMaxSize = 16384;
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
  return std::unique_ptr<HeadlessTarget>(new HeadlessTarget(std::move(backend)));
}

void HeadlessTarget::present() {
  // Nothing to show: hand the queued work to the driver so a timed frame
  // includes it.
  if (backend()->renderer) SDL_RenderFlush(backend()->renderer);
}

// ---- Renderer -----------------------------------------------------------------

struct Renderer::Impl {
  // One drawer's output, kept across frames.
  struct Entry {
    uint64_t seenFrame = 0;
    uint64_t stamp = 0;  // new whenever the vertices are made again
    std::shared_ptr<Mesh> mesh;  // held, so a new mesh can never pass for this one
    uint64_t meshVersion = 0;
    Mat4 toWorld{0.0f};
    uint64_t projection = 0;
    Color color{};
    Vec2 uvOffset{0.0f}, uvScale{1.0f};
    bool valid = false;
    const Mesh* loggedMesh = nullptr;  // the mesh version already reported as invalid
    uint64_t loggedVersion = 0;
    float depth = 0.0f;
    bool clear = false;  // every vertex has alpha 0: a blended draw of it changes no pixel
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };

  struct Item {
    Entry* entry;
    uint64_t stamp;
    uint64_t sceneOrder;
    float depth;
    SDL_Texture* texture;
    BlendMode blend;
    friend bool operator==(const Item& a, const Item& b) {
      return a.entry == b.entry && a.stamp == b.stamp && a.texture == b.texture && a.blend == b.blend;
    }
  };

  struct Batch {
    SDL_Texture* texture;
    BlendMode blend;
    int firstVertex, vertexCount, firstIndex, indexCount;
  };

  struct TextureEntry {
    std::weak_ptr<Texture> owner;
    SDL_Texture* sdl = nullptr;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t failedVersion = 0;  // the version that could not be uploaded (reported once)
  };

  class Canvas;

  explicit Impl(std::shared_ptr<detail::SdlTarget> b) : backend(std::move(b)) {
    software = backend && backend->driver == "software";
  }
  ~Impl() {
    for (auto& [key, t] : textures)
      if (t.sdl) SDL_DestroyTexture(t.sdl);
  }

  Camera* pickCamera(World& world);
  void collect(World& world, const Camera& camera);
  void rebuild(Entry& e, const MeshDrawer& drawer, const Mat4& toOutput);
  SDL_Texture* textureFor(const std::shared_ptr<Texture>& texture);
  void assemble();
  void drawBatches();
  void sweep();
  bool geometry(SDL_Texture* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                const int* indices, int indexCount);

  std::shared_ptr<detail::SdlTarget> backend;
  bool software = false;        // SDL's software renderer: large rectangles are tiled
  std::vector<int> cutScratch;
  RenderStats stats;
  bool cameraGiven = false;
  ComponentId givenCamera{};
  ComponentId chosenCamera{};
  OverlayPainter painter;

  uint64_t frame = 0;
  uint64_t nextStamp = 0;
  uint64_t projection = 0;
  Mat4 lastToOutput{0.0f};
  float coordinateLimit = 1e5f;
  Letterbox box;

  std::unordered_map<uint64_t, Entry> entries;  // by drawer id
  std::unordered_map<const Texture*, TextureEntry> textures;
  std::vector<Item> items, lastItems;
  std::vector<SDL_Vertex> frameVertices;
  std::vector<int> frameIndices;
  std::vector<Batch> batches;

  std::vector<WorkVertex> work, split;
  RepeatSplitter splitter;
  QuadOrder quadOrder;
  // Untextured meshes draw with a white texel: SDL then honours every blend
  // mode alike (its software renderer fills plain rectangles alpha-blended
  // whatever the blend asked for).
  std::shared_ptr<Texture> white = [] {
    auto t = Texture::create(1, 1);
    t->setPixel(0, 0, {255, 255, 255, 255});
    t->setName("white");
    return t;
  }();
  bool reportedBadCamera = false;
  bool reportedDrawFailure = false;
};

Camera* Renderer::Impl::pickCamera(World& world) {
  auto usable = [](const Camera* c) { return c && c->isActiveAndEnabled() && c->orthographic; };
  if (cameraGiven) {
    auto* c = dynamic_cast<Camera*>(world.resolve(givenCamera));
    return usable(c) ? c : nullptr;
  }
  if (auto* c = dynamic_cast<Camera*>(world.resolve(chosenCamera)); usable(c)) return c;
  Camera* best = nullptr;
  for (Camera* c : world.findAll<Camera>())
    if (usable(c) && (!best || c->depth < best->depth)) best = c;
  chosenCamera = best ? best->id() : ComponentId{};
  return best;
}

SDL_Texture* Renderer::Impl::textureFor(const std::shared_ptr<Texture>& texture) {
  TextureEntry& t = textures[texture.get()];
  if (t.owner.expired()) {
    // New, or a texture gone and another made at the same address.
    if (t.sdl) SDL_DestroyTexture(t.sdl);
    t = TextureEntry{};
    t.owner = texture;
  }
  if (t.sdl && t.version == texture->version()) return t.sdl;
  if (t.failedVersion == texture->version() && !t.sdl) return nullptr;

  const int w = texture->width(), h = texture->height();
  if (t.sdl && (t.width != w || t.height != h)) {
    SDL_DestroyTexture(t.sdl);
    t.sdl = nullptr;
  }
  if (!t.sdl && w > 0 && h > 0) {
    t.sdl = SDL_CreateTexture(backend->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t.sdl) SDL_SetTextureScaleMode(t.sdl, SDL_ScaleModeLinear);
    t.width = w;
    t.height = h;
  }
  // A texture that gave its pixels to a renderer has none for another.
  const bool released = texture->released();
  if (released || !t.sdl ||
      SDL_UpdateTexture(t.sdl, nullptr, texture->pixels().data(), w * static_cast<int>(sizeof(Rgba8))) != 0) {
    if (t.failedVersion != texture->version()) {
      const std::string name = texture->name().empty() ? std::string("a texture") : "texture \"" + texture->name() + "\"";
      logWarning("renderer: cannot upload " + name + " of " + std::to_string(w) + " x " + std::to_string(h) + ": " +
                 (released ? std::string("its pixels went to another renderer")
                           : w > 0 && h > 0 ? sdlError() : std::string("it has no pixels")) +
                 "; meshes using it are skipped");
    }
    t.failedVersion = texture->version();
    if (t.sdl) SDL_DestroyTexture(t.sdl);
    t.sdl = nullptr;
    return nullptr;
  }
  t.version = texture->version();
  ++stats.textureUploads;
  if (!texture->keepsPixels()) texture->releasePixels();
  return t.sdl;
}

void Renderer::Impl::rebuild(Entry& e, const MeshDrawer& drawer, const Mat4& toOutput) {
  const Material* material = drawer.material.get();
  const Texture* texture = material && material->mainTexture ? material->mainTexture.get() : white.get();
  const int textureWidth = texture ? texture->width() : 1, textureHeight = texture ? texture->height() : 1;
  e.stamp = ++nextStamp;
  ++stats.meshesRebuilt;
  e.vertices.clear();
  e.indices.clear();
  const Mesh& mesh = *e.mesh;

  std::string problem = mesh.validate();
  const Mat4 m = toOutput * e.toWorld;
  work.resize(mesh.vertices.size());
  bool anyOutside = false;
  bool anyAlpha = false;
  for (size_t i = 0; i < mesh.vertices.size() && problem.empty(); ++i) {
    const Vec4 p = m * Vec4(mesh.vertices[i], 1.0f);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      problem = "vertex " + std::to_string(i) + " lands at no finite point";
      break;
    }
    WorkVertex& w = work[i];
    w.position = {clampCoordinate(p.x, coordinateLimit), clampCoordinate(p.y, coordinateLimit)};
    const Color c = mesh.colors.empty() ? Color{} : mesh.colors[i];
    w.color = {c.r * e.color.r, c.g * e.color.g, c.b * e.color.b, c.a * e.color.a};
    anyAlpha = anyAlpha || w.color.a > 0.0f;
    w.uv = (mesh.uv.empty() ? Vec2(0.0f) : mesh.uv[i]) * e.uvScale + e.uvOffset;
    if (!std::isfinite(w.uv.x) || !std::isfinite(w.uv.y)) w.uv = Vec2(0.0f);
    anyOutside = anyOutside || !inUnitRange(w.uv);
  }
  if (!problem.empty()) {
    e.valid = false;
    if (e.loggedMesh != &mesh || e.loggedVersion != mesh.version()) {
      e.loggedMesh = &mesh;
      e.loggedVersion = mesh.version();
      logWarning("renderer: skipping the mesh of " + drawer.object().path() + " (version " +
                 std::to_string(mesh.version()) + "): " + problem);
    }
    return;
  }
  e.valid = true;
  e.clear = !anyAlpha;
  const Vec4 centre = m * Vec4(mesh.localBounds().center(), 1.0f);
  e.depth = std::isfinite(centre.z) ? centre.z : 0.0f;

  if (!anyOutside) {
    e.vertices.reserve(work.size());
    for (const WorkVertex& w : work) e.vertices.push_back(toSdl(w));
    quadOrder.apply(e.vertices, mesh.indices, e.indices);
    if (software) tileLargeRectangles(e.vertices, e.indices, cutScratch, textureWidth, textureHeight);
    return;
  }
  split.clear();
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const WorkVertex& a = work[static_cast<size_t>(mesh.indices[t])];
    const WorkVertex& b = work[static_cast<size_t>(mesh.indices[t + 1])];
    const WorkVertex& c = work[static_cast<size_t>(mesh.indices[t + 2])];
    if (inUnitRange(a.uv) && inUnitRange(b.uv) && inUnitRange(c.uv)) split.insert(split.end(), {a, b, c});
    else splitter.split(a, b, c, split);
  }
  e.vertices.reserve(split.size());
  for (const WorkVertex& w : split) e.vertices.push_back(toSdl(w));
  e.indices.resize(split.size());
  for (size_t i = 0; i < split.size(); ++i) e.indices[i] = static_cast<int>(i);
  if (software) tileLargeRectangles(e.vertices, e.indices, cutScratch, textureWidth, textureHeight);
}

void Renderer::Impl::collect(World& world, const Camera& camera) {
  const SceneObject& co = camera.object();
  const Vec3 c = co.position();
  const Quat q = co.rotation();
  const Vec3 right = q * Vec3(1, 0, 0), up = q * Vec3(0, 1, 0), forward = q * Vec3(0, 0, 1);
  const float dw = static_cast<float>(box.designWidth), dh = static_cast<float>(box.designHeight);
  const float size = camera.orthographicSize;
  if (!(size > 0.0f) || !std::isfinite(size)) {
    if (!reportedBadCamera) logWarning("renderer: camera " + co.path() + " has orthographic size " +
                                       std::to_string(size) + "; nothing is drawn through it");
    reportedBadCamera = true;
    return;
  }
  reportedBadCamera = false;

  // World point to output pixel: x and y as Camera::worldToScreenPoint gives
  // them, then letterboxed and turned over (output y runs down); z is depth.
  const float k = box.scale * dh / (2.0f * size);
  Mat4 toOutput(0.0f);
  const auto setRow = [&toOutput](int row, const Vec3& axis, float constant) {
    toOutput[0][row] = axis.x;
    toOutput[1][row] = axis.y;
    toOutput[2][row] = axis.z;
    toOutput[3][row] = constant;
  };
  setRow(0, right * k, -k * glm::dot(c, right) + box.offsetX + box.scale * dw * 0.5f);
  setRow(1, -up * k, k * glm::dot(c, up) + box.offsetY + box.scale * dh * 0.5f);
  setRow(2, forward, -glm::dot(c, forward));
  toOutput[3][3] = 1.0f;
  if (toOutput != lastToOutput) {
    lastToOutput = toOutput;
    ++projection;
  }

  const uint32_t mask = camera.cullingMask;
  for (MeshDrawer* drawer : activeDrawers(world)) {
    const SceneObject& o = drawer->object();
    const uint32_t layer = o.layer();
    if (layer < 32 && (mask & (1u << layer)) == 0) {
      ++stats.meshesCulled;
      continue;
    }
    const MeshHolder* holder = drawer->holder();
    if (!holder || !holder->mesh || holder->mesh->indices.empty()) continue;  // nothing to draw is no fault

    Entry& e = entries[drawer->id().key()];
    e.seenFrame = frame;
    const Material* material = drawer->material.get();
    const Color color = material ? material->color : Color{};
    const Vec2 uvOffset = material ? material->textureOffset : Vec2(0.0f);
    const Vec2 uvScale = material ? material->textureScale : Vec2(1.0f);
    const Mat4 toWorld = o.localToWorld();
    if (e.mesh != holder->mesh || e.meshVersion != holder->mesh->version() || e.toWorld != toWorld ||
        e.projection != projection || e.color != color || e.uvOffset != uvOffset || e.uvScale != uvScale) {
      e.mesh = holder->mesh;
      e.meshVersion = holder->mesh->version();
      e.toWorld = toWorld;
      e.projection = projection;
      e.color = color;
      e.uvOffset = uvOffset;
      e.uvScale = uvScale;
      rebuild(e, *drawer, toOutput);
    }
    if (!e.valid) {
      ++stats.meshesSkipped;
      continue;
    }
    if (e.indices.empty()) continue;
    const BlendMode blend = material ? material->shader().blend : defaultShader().blend;
    // A clear mesh (an invisible touch area, a graphic faded out) costs a
    // blended pass over its pixels for nothing.
    if (e.clear && blend != BlendMode::Opaque) continue;

    SDL_Texture* texture = textureFor(material && material->mainTexture ? material->mainTexture : white);
    if (!texture) {
      ++stats.meshesSkipped;
      continue;
    }
    items.push_back({&e, e.stamp, drawer->sceneOrder(), e.depth, texture, blend});
  }

  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.depth != b.depth) return a.depth > b.depth;  // farther first
    return a.sceneOrder < b.sceneOrder;
  });
}

void Renderer::Impl::assemble() {
  frameVertices.clear();
  frameIndices.clear();
  batches.clear();
  for (const Item& item : items) {
    const Entry& e = *item.entry;
    const bool merge = !batches.empty() && batches.back().texture == item.texture && batches.back().blend == item.blend;
    if (!merge)
      batches.push_back({item.texture, item.blend, static_cast<int>(frameVertices.size()), 0,
                         static_cast<int>(frameIndices.size()), 0});
    Batch& b = batches.back();
    const int base = b.vertexCount;
    frameVertices.insert(frameVertices.end(), e.vertices.begin(), e.vertices.end());
    for (int index : e.indices) frameIndices.push_back(base + index);
    b.vertexCount += static_cast<int>(e.vertices.size());
    b.indexCount += static_cast<int>(e.indices.size());
  }
}

bool Renderer::Impl::geometry(SDL_Texture* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) {
  SDL_Renderer* r = backend->renderer;
  if (texture) SDL_SetTextureBlendMode(texture, toSdl(blend));
  else SDL_SetRenderDrawBlendMode(r, toSdl(blend));
  if (SDL_RenderGeometry(r, texture, vertices, vertexCount, indices, indexCount) != 0) {
    if (!reportedDrawFailure) logWarning("renderer: a draw call failed: " + sdlError());
    reportedDrawFailure = true;
    return false;
  }
  ++stats.drawCalls;
  stats.triangles += indexCount / 3;
  return true;
}

void Renderer::Impl::drawBatches() {
  for (const Batch& b : batches)
    geometry(b.texture, b.blend, frameVertices.data() + b.firstVertex, b.vertexCount,
             frameIndices.data() + b.firstIndex, b.indexCount);
}

void Renderer::Impl::sweep() {
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.owner.expired()) {
      if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->second.seenFrame != frame) it = entries.erase(it);
    else ++it;
  }
}

// The overlay pass's canvas: design pixels from the top-left, merged like
// the meshes, drawn above them.
class Renderer::Impl::Canvas : public OverlayCanvas {
 public:
  explicit Canvas(Impl& impl) : impl_(impl) {}

  void drawTriangles(const std::shared_ptr<Texture>& texture, BlendMode blend, std::span<const OverlayVertex> vertices,
                     std::span<const int32_t> indices) override {
    if (indices.size() % 3 != 0) {
      logWarning("renderer: overlay triangles with " + std::to_string(indices.size()) +
                 " indices (no whole triangles) are not drawn");
      return;
    }
    for (int32_t index : indices) {
      if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
        logWarning("renderer: overlay triangles with index " + std::to_string(index) + " outside " +
                   std::to_string(vertices.size()) + " vertices are not drawn");
        return;
      }
    }
    if (indices.empty()) return;
    SDL_Texture* sdl = impl_.textureFor(texture ? texture : impl_.white);
    if (!sdl) return;
    if (pending_ && (sdl != texture_ || blend != blend_)) flush();
    pending_ = true;
    texture_ = sdl;
    blend_ = blend;
    const Letterbox& box = impl_.box;
    const int base = static_cast<int>(vertices_.size());
    // Overlay glyphs come from atlas sheets, so their UVs are clamped to the
    // texture rather than repeated.
    for (const OverlayVertex& v : vertices) {
      WorkVertex w;
      w.position = {clampCoordinate(box.offsetX + v.position.x * box.scale, impl_.coordinateLimit),
                    clampCoordinate(box.offsetY + v.position.y * box.scale, impl_.coordinateLimit)};
      w.color = v.color;
      w.uv = v.uv;
      vertices_.push_back(toSdl(w));
    }
    for (int32_t index : indices) indices_.push_back(base + index);
  }

  void flush() {
    if (pending_ && !indices_.empty()) {
      if (impl_.geometry(texture_, blend_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                         static_cast<int>(indices_.size())))
        ++impl_.stats.overlayDrawCalls;
    }
    pending_ = false;
    vertices_.clear();
    indices_.clear();
  }

 private:
  Impl& impl_;
  bool pending_ = false;
  SDL_Texture* texture_ = nullptr;
  BlendMode blend_ = BlendMode::Alpha;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

Renderer::Renderer(RenderTarget& target) : target_(&target), impl_(std::make_unique<Impl>(target.backend())) {}
Renderer::~Renderer() = default;

const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::setCamera(const Ref<Camera>& camera) {
  impl_->cameraGiven = camera.id().generation != 0;
  impl_->givenCamera = camera.id();
}

void Renderer::setOverlayPainter(OverlayPainter painter) { impl_->painter = std::move(painter); }

size_t Renderer::cachedTextureCount() const {
  size_t n = 0;
  for (const auto& [key, t] : impl_->textures)
    if (t.sdl && !t.owner.expired() && key != impl_->white.get()) ++n;
  return n;
}

void Renderer::render(World& world) {
  Impl& im = *impl_;
  im.stats = RenderStats{};
  ++im.frame;
  SDL_Renderer* r = im.backend->renderer;
  if (!r) return;

  int ow = 0, oh = 0;
  im.backend->outputSize(ow, oh);
  im.box = Letterbox::fit(world.screen().width, world.screen().height, ow, oh);
  im.coordinateLimit = 4.0f * static_cast<float>(std::max({ow, oh, 1}));
  const SDL_Rect design{static_cast<int>(im.box.offsetX), static_cast<int>(im.box.offsetY),
                        static_cast<int>(std::lround(static_cast<float>(im.box.designWidth) * im.box.scale)),
                        static_cast<int>(std::lround(static_cast<float>(im.box.designHeight) * im.box.scale))};

  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderSetClipRect(r, &design);

  im.items.clear();
  if (const Camera* camera = im.pickCamera(world)) {
    im.stats.cameraFound = true;
    const Color bg = camera->background;
    SDL_SetRenderDrawColor(r, toByte(bg.r), toByte(bg.g), toByte(bg.b), toByte(bg.a));
    SDL_RenderFillRect(r, &design);
    im.collect(world, *camera);
  }
  // The merged arrays stand while the draw list is the same, item for item.
  if (im.items != im.lastItems) im.assemble();
  im.drawBatches();
  im.stats.meshesDrawn = static_cast<int>(im.items.size());
  std::swap(im.items, im.lastItems);

  if (im.painter) {
    Impl::Canvas canvas(im);
    try {
      im.painter(world.overlay(), canvas);
    } catch (const std::exception& e) {
      logError(std::string("renderer: the overlay painter failed: ") + e.what());
    }
    canvas.flush();
  }
  SDL_RenderSetClipRect(r, nullptr);
  im.sweep();
}

// ---- Frame loop -------------------------------------------------------------------

int64_t runFrames(World& world, Renderer* renderer, const FrameLoopOptions& options) {
  using Clock = std::chrono::steady_clock;
  int64_t ran = 0;
  auto last = Clock::now();
  while ((options.frames < 0 || ran < options.frames) && !world.quitRequested()) {
    if (options.realtime && !world.hasFocus() && !world.time().runInBackground) {
      if (renderer) renderer->target().idle(50);
      else std::this_thread::sleep_for(std::chrono::milliseconds(50));
      last = Clock::now();
      continue;
    }
    float dt = options.frameSeconds;
    if (options.realtime) {
      const int rate = world.time().targetFrameRate;
      if (rate > 0) std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / rate));
      const auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    world.runFrame(dt);
    ++ran;
    if (renderer) {
      renderer->render(world);
      renderer->target().present();
    }
  }
  return ran;
}

}  // namespace host
