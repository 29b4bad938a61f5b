/*
 * Scales a design-sized picture into an output of another shape, and prepares triangles for SDL's
 * renderer. The triangle steps depend on order: RepeatSplitter works on WorkVertex, while colour
 * and UV are still floats, and toSdl then fixes both. QuadOrder rewrites only indices, and the
 * index patterns it emits are how tileLargeRectangles and snapRectanglesToPixels recognise
 * rectangles later. Tiling has to come before snapping, so that the corners of the new tiles are
 * rounded too. Work buffers passed in or held as members keep their storage from one call to the
 * next.
 */
#include "host/render_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "host/renderer.h"

namespace host {

// ---- Tuning ------------------------------------------------------------------

namespace {

// Rectangles larger than this many output pixels on a side are drawn by the
// software renderer as a grid of rectangles no larger (see tileLargeRectangles).
constexpr float kSoftwareTile = 512.0f;
// At most this many tiles on a side; a rectangle that needs more is drawn whole.
constexpr int kMaxTilesPerSide = 64;
// Beyond this many whole-number UV cells a repeated triangle's UVs are
// clamped instead of cut.
constexpr int kMaxRepeatCells = 256;

}  // namespace

// ---- Letterbox ------------------------------------------------------------------

Letterbox Letterbox::fit(int designWidth, int designHeight, int outputWidth, int outputHeight) {
  // Sizes below 1 count as 1, so neither the scale nor a later division by it meets zero. For a
  // 640 x 480 design on 1920 x 1080 the scale is min(3, 2.25) = 2.25, the picture is 1440 wide and
  // offsetX is 240.
  Letterbox b;
  b.designWidth = std::max(designWidth, 1);
  b.designHeight = std::max(designHeight, 1);
  b.outputWidth = std::max(outputWidth, 1);
  b.outputHeight = std::max(outputHeight, 1);
  const float dw = static_cast<float>(b.designWidth), dh = static_cast<float>(b.designHeight);
  const float ow = static_cast<float>(b.outputWidth), oh = static_cast<float>(b.outputHeight);
  b.scale = std::min(ow / dw, oh / dh);
  // Whole-pixel offsets: when the spare space is odd, the extra pixel falls to the right or bottom
  // bar.
  b.offsetX = std::floor((ow - dw * b.scale) * 0.5f);
  b.offsetY = std::floor((oh - dh * b.scale) * 0.5f);
  return b;
}

// Compares the two aspect ratios by cross-multiplying in 64 bits, which avoids rounding and int
// overflow. For 1920 x 1080 in 1280 x 1024, 1280 * 1080 is less than 1024 * 1920, so the width is
// 1280 and the height 1280 * 1080 / 1920 = 720. The division cuts down, hence the floor of 1 for
// very thin shapes.
Screen Letterbox::fitShape(int designWidth, int designHeight, int outputWidth, int outputHeight) {
  const int64_t dw = std::max(designWidth, 1), dh = std::max(designHeight, 1);
  const int64_t ow = std::max(outputWidth, 1), oh = std::max(outputHeight, 1);
  Screen s;
  if (ow * dh <= oh * dw) {  // as wide as the output, bars above and below
    s.width = static_cast<int>(ow);
    s.height = static_cast<int>(std::max<int64_t>(1, ow * dh / dw));
  } else {  // as high as the output, bars left and right
    s.width = static_cast<int>(std::max<int64_t>(1, oh * dw / dh));
    s.height = static_cast<int>(oh);
  }
  return s;
}

// Inverse of toOutput. Output y runs down and design y runs up, so y is flipped after scaling. A
// point in the bars is not clamped: it comes out below 0 or beyond the design size.
Vec2 Letterbox::toDesign(Vec2 output) const {
  const float x = (output.x - offsetX) / scale;
  const float yDown = (output.y - offsetY) / scale;
  return {x, static_cast<float>(designHeight) - yDown};
}

Vec2 Letterbox::toOutput(Vec2 design) const {
  return {offsetX + design.x * scale, offsetY + (static_cast<float>(designHeight) - design.y) * scale};
}

namespace detail {

// ---- Vertices ------------------------------------------------------------------

SDL_BlendMode toSdl(BlendMode blend) {
  switch (blend) {
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
  }
  // Reached only by a value that is none of the enumerators; it blends as Alpha.
  return SDL_BLENDMODE_BLEND;
}

uint8_t toByte(float c) {
  if (!(c > 0.0f)) return 0;  // NaN too
  if (c >= 1.0f) return 255;
  // The checks above must come first, since converting a float outside the byte's range is
  // undefined. 0.5 gives 127.5 + 0.5 = 128.
  return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

// NaN is tested apart because std::clamp would hand it back unchanged. limit must not be negative.
float clampCoordinate(float v, float limit) { return std::isnan(v) ? 0.0f : std::clamp(v, -limit, limit); }

WorkVertex lerp(const WorkVertex& a, const WorkVertex& b, float t) {
  WorkVertex out;
  out.position = a.position + (b.position - a.position) * t;
  out.color = {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
               a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
  out.uv = a.uv + (b.uv - a.uv) * t;
  return out;
}

namespace {

// The smallest count of at least `needed` that cuts `texels` into whole
// texels; 0 when there is none (up to kMaxTilesPerSide).
int evenTiles(float texels, int needed) {
  // The span comes from float UVs, so a thousandth of a texel of error is accepted before it
  // counts as not whole.
  const float span = std::round(texels);
  if (std::fabs(texels - span) > 1e-3f || span < 1.0f) return 0;
  // 64 texels needing 3 tiles give 4, the first count that divides them. A count above the span
  // never divides it, so a tile holds at least one texel.
  for (int n = needed; n <= kMaxTilesPerSide; ++n)
    if (std::fmod(span, static_cast<float>(n)) == 0.0f) return n;
  return 0;
}

// Takes x and u from the top edge, y and v from the left edge, and colour from the top-left
// corner. That fits only an upright rectangle of one colour with u running along x and v along y.
SDL_Vertex between(const SDL_Vertex& tl, const SDL_Vertex& tr, const SDL_Vertex& bl, float fx, float fy) {
  SDL_Vertex v = tl;
  v.position = {tl.position.x + (tr.position.x - tl.position.x) * fx,
                tl.position.y + (bl.position.y - tl.position.y) * fy};
  v.tex_coord = {tl.tex_coord.x + (tr.tex_coord.x - tl.tex_coord.x) * fx,
                 tl.tex_coord.y + (bl.tex_coord.y - tl.tex_coord.y) * fy};
  return v;
}

}  // namespace

void tileLargeRectangles(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, std::vector<int>& scratch,
                         int textureWidth, int textureHeight) {
  // Looks for QuadOrder's straight order (tl tr br, tl br bl), where the first and third indices
  // are opposite corners. Crosswise pairs do not match and so stay whole.
  const auto large = [&](size_t t) {
    if (t + 5 >= indices.size() || indices[t] != indices[t + 3] || indices[t + 2] != indices[t + 4]) return false;
    const SDL_Vertex& tl = vertices[static_cast<size_t>(indices[t])];
    const SDL_Vertex& br = vertices[static_cast<size_t>(indices[t + 2])];
    return std::fabs(br.position.x - tl.position.x) > kSoftwareTile ||
           std::fabs(br.position.y - tl.position.y) > kSoftwareTile;
  };
  // With nothing large, the list is left as it is and no copying is done.
  bool any = false;
  for (size_t t = 0; t < indices.size() && !any; t += 3) any = large(t);
  if (!any) return;
  scratch.clear();
  size_t t = 0;
  while (t + 2 < indices.size()) {
    if (!large(t)) {
      // A small rectangle is copied as a pair, so its second triangle is not mistaken for the
      // start of another one.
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
    // A width of 1200 pixels needs at least ceil(1200 / 512) = 3 tiles; over 64 texels that
    // becomes 4 tiles of 300 pixels and 16 texels. The minimum of 1 covers a side of no length.
    const int nx =
        evenTiles(std::fabs(tr.tex_coord.x - tl.tex_coord.x) * static_cast<float>(textureWidth),
                  std::max(1, static_cast<int>(std::ceil(std::fabs(tr.position.x - tl.position.x) / kSoftwareTile))));
    const int ny =
        evenTiles(std::fabs(bl.tex_coord.y - tl.tex_coord.y) * static_cast<float>(textureHeight),
                  std::max(1, static_cast<int>(std::ceil(std::fabs(bl.position.y - tl.position.y) / kSoftwareTile))));
    if (nx == 0 || ny == 0) {  // no even cut: drawn whole
      scratch.insert(scratch.end(), indices.begin() + static_cast<std::ptrdiff_t>(t),
                     indices.begin() + static_cast<std::ptrdiff_t>(t + 6));
      t += 6;
      continue;
    }
    // The grid is appended, so indices already in the list stay valid. Its (nx + 1) * (ny + 1)
    // vertices are shared between neighbouring tiles, which therefore meet exactly.
    const int first = static_cast<int>(vertices.size());
    for (int y = 0; y <= ny; ++y)
      for (int x = 0; x <= nx; ++x)
        vertices.push_back(between(tl, tr, bl, static_cast<float>(x) / static_cast<float>(nx),
                                   static_cast<float>(y) / static_cast<float>(ny)));
    const auto at = [&](int x, int y) { return first + y * (nx + 1) + x; };
    // Tiles repeat the straight order, so snapRectanglesToPixels still recognises each one.
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x)
        scratch.insert(scratch.end(),
                       {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)});
    t += 6;
  }
  // The old list's storage becomes the scratch space of the next call.
  indices.swap(scratch);
}

void snapRectanglesToPixels(std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                            std::vector<uint8_t>& marks) {
  marks.assign(vertices.size(), 0);
  bool any = false;
  // Exact comparison on purpose: a slightly turned quad must not be snapped. Rectangles of no
  // width or height are refused too, while mirrored ones pass.
  const auto upright = [&](int tl, int tr, int br, int bl) {
    const SDL_FPoint a = vertices[static_cast<size_t>(tl)].position, b = vertices[static_cast<size_t>(tr)].position;
    const SDL_FPoint c = vertices[static_cast<size_t>(br)].position, d = vertices[static_cast<size_t>(bl)].position;
    return a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x && a.x != b.x && a.y != d.y;
  };
  size_t t = 0;
  while (t + 2 < indices.size()) {
    int c[4] = {-1, -1, -1, -1};  // top-left, top-right, bottom-right, bottom-left
    if (t + 5 < indices.size()) {
      const int* i = &indices[t];
      if (i[0] == i[3] && i[2] == i[4]) {  // straight: tl tr br, tl br bl
        c[0] = i[0], c[1] = i[1], c[2] = i[2], c[3] = i[5];
      } else if (i[1] == i[3] && i[2] == i[5]) {  // crosswise: tl tr bl, tr br bl
        c[0] = i[0], c[1] = i[1], c[2] = i[4], c[3] = i[2];
      }
    }
    if (c[0] >= 0 && upright(c[0], c[1], c[2], c[3])) {
      for (int k : c) marks[static_cast<size_t>(k)] = 1;
      any = true;
      t += 6;
    } else {
      // Moves on by one triangle only, since the next one may begin a rectangle.
      t += 3;
    }
  }
  if (!any) return;
  // Marked first, moved after: a corner shared by two rectangles is checked
  // against both before it moves.
  for (size_t k = 0; k < vertices.size(); ++k) {
    if (!marks[k]) continue;
    SDL_FPoint& p = vertices[k].position;
    // Halves go up for negative values as well (-0.5 gives 0, where std::round gives -1), so the
    // rounding is the same everywhere. The vertex itself moves, so any other triangle using it
    // follows.
    p = {std::floor(p.x + 0.5f), std::floor(p.y + 0.5f)};
  }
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

// Both ends count as inside, so a quad that uses exactly 0..1 needs no cutting; NaN counts as
// outside.
bool inUnitRange(const Vec2& uv) { return uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f; }

// ---- RepeatSplitter -------------------------------------------------------------

void RepeatSplitter::split(const WorkVertex& a, const WorkVertex& b, const WorkVertex& c,
                           std::vector<WorkVertex>& out) {
  const float minU = std::min({a.uv.x, b.uv.x, c.uv.x}), maxU = std::max({a.uv.x, b.uv.x, c.uv.x});
  const float minV = std::min({a.uv.y, b.uv.y, c.uv.y}), maxV = std::max({a.uv.y, b.uv.y, c.uv.y});
  // Whole-number cells the UVs touch: u from 0.5 to 2.25 gives u0 = 0 and u1 = 3. They are doubles
  // because adding 1 to a float stops having an effect at 2^24.
  const double u0 = std::floor(minU), v0 = std::floor(minV);
  // At least one cell: a triangle whose u is 2 throughout has equal floor and ceiling, and would
  // otherwise vanish.
  const double u1 = std::max(u0 + 1.0, std::ceil(static_cast<double>(maxU)));
  const double v1 = std::max(v0 + 1.0, std::ceil(static_cast<double>(maxV)));
  // The finite test is needed besides the count, because infinity minus infinity is NaN and
  // compares false.
  if ((u1 - u0) * (v1 - v0) > kMaxRepeatCells || !std::isfinite(u0) || !std::isfinite(v0)) {
    out.insert(out.end(), {a, b, c});
    return;
  }
  for (double i = u0; i < u1; i += 1.0) {
    for (double j = v0; j < v1; j += 1.0) {
      // Each cell starts again from the whole triangle, and the four clips cut it down to that
      // cell's square.
      poly_.assign({a, b, c});
      const auto fi = static_cast<float>(i), fj = static_cast<float>(j);
      clip([fi](const WorkVertex& v) { return v.uv.x - fi; });
      clip([fi](const WorkVertex& v) { return fi + 1.0f - v.uv.x; });
      clip([fj](const WorkVertex& v) { return v.uv.y - fj; });
      clip([fj](const WorkVertex& v) { return fj + 1.0f - v.uv.y; });
      // The cells cover the triangle's UV bounding box, so some of them miss the triangle itself.
      if (poly_.size() < 3) continue;
      for (WorkVertex& v : poly_) v.uv -= Vec2(fi, fj);
      // A fan from corner 0 is enough because a triangle clipped by straight lines stays convex.
      for (size_t k = 1; k + 1 < poly_.size(); ++k) out.insert(out.end(), {poly_[0], poly_[k], poly_[k + 1]});
    }
  }
}

// Keeps the part of the polygon where inside(v) >= 0.
template <class Inside>
void RepeatSplitter::clip(Inside inside) {
  if (poly_.empty()) return;
  next_.clear();
  for (size_t k = 0; k < poly_.size(); ++k) {
    const WorkVertex& p = poly_[k];
    const WorkVertex& q = poly_[(k + 1) % poly_.size()];
    const float dp = inside(p), dq = inside(q);
    if (dp >= 0.0f) next_.push_back(p);
    // The signs differ here, so dp - dq is not zero. With dp = 0.25 and dq = -0.75 the cut lies at
    // t = 0.25. A corner exactly on the line may be added twice, which only makes a triangle of no
    // area.
    if ((dp >= 0.0f) != (dq >= 0.0f)) next_.push_back(lerp(p, q, dp / (dp - dq)));
  }
  poly_.swap(next_);
}

// ---- QuadOrder ------------------------------------------------------------------

void QuadOrder::apply(const std::vector<SDL_Vertex>& v, const std::vector<int32_t>& in, std::vector<int>& out) {
  out.clear();
  out.reserve(in.size());
  size_t t = 0;
  while (t + 2 < in.size()) {
    int c[4];  // top-left, top-right, bottom-right, bottom-left (output y runs down)
    // Tries two triangles as a pair; if they are no rectangle, one is passed on and the next is
    // tried with its follower.
    if (t + 5 < in.size() && rectangle(v, &in[t], c)) {
      const bool straight =
          same(v[c[0]].tex_coord.x, v[c[3]].tex_coord.x) && same(v[c[1]].tex_coord.x, v[c[2]].tex_coord.x) &&
          same(v[c[0]].tex_coord.y, v[c[1]].tex_coord.y) && same(v[c[3]].tex_coord.y, v[c[2]].tex_coord.y);
      if (straight) out.insert(out.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
      else out.insert(out.end(), {c[0], c[1], c[3], c[1], c[2], c[3]});
      t += 6;
      continue;
    }
    out.insert(out.end(), {in[t], in[t + 1], in[t + 2]});
    t += 3;
  }
}

bool QuadOrder::rectangle(const std::vector<SDL_Vertex>& v, const int32_t* tri, int c[4]) {
  int corners[4], n = 0;
  // Corners are told apart by index, not position, so two triangles with six vertices of their own
  // do not qualify.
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
  // Four distinct corners do not prove a shared edge: 0 0 1 beside 1 2 3 shares only corner 1.
  if (ns != 2) return false;
  float minX = v[corners[0]].position.x, maxX = minX, minY = v[corners[0]].position.y, maxY = minY;
  for (int k : corners) {
    minX = std::min(minX, v[k].position.x);
    maxX = std::max(maxX, v[k].position.x);
    minY = std::min(minY, v[k].position.y);
    maxY = std::max(maxY, v[k].position.y);
  }
  // Written as negated comparisons so that NaN bounds are refused along with empty ones.
  if (!(minX < maxX) || !(minY < maxY)) return false;
  for (int& slot : std::span<int>(c, 4)) slot = -1;
  for (int k : corners) {
    const SDL_FPoint p = v[k].position;
    // Each corner must sit exactly on a different corner of the bounding box, which leaves all
    // four slots filled.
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
  // On an affine mapping the UVs of opposite corners have equal sums; the tolerance absorbs float
  // rounding.
  return std::abs(t0.x + t2.x - t1.x - t3.x) < 1e-6f && std::abs(t0.y + t2.y - t1.y - t3.y) < 1e-6f;
}

}  // namespace detail
}  // namespace host
