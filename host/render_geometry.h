#pragma once
// Internal to host/ (it includes SDL): what becomes of a drawer's vertices
// between its mesh and SDL_RenderGeometry. The renderer (host/renderer.cpp)
// turns mesh vertices into output pixels and hands them here: colours become
// bytes, UVs beyond 0..1 are cut so the texture repeats, quads are put in the
// triangle order SDL's software renderer draws exactly, and that renderer's
// large rectangles are cut into tiles. Letterbox (host/renderer.h) is defined
// beside these in render_geometry.cpp.

#include <cstdint>
#include <vector>

#include "host/math.h"
#include "host/mesh.h"
#include "host/render_backend.h"

namespace host::detail {

SDL_BlendMode toSdl(BlendMode blend);

// 0..1 to 0..255, rounded; NaN and below 0 give 0.
uint8_t toByte(float c);

// SDL's software rasteriser works in 32-bit fixed point; keeping vertices
// within a few output sizes of the output bounds its products. Geometry that
// far off screen only ever shows an axis-aligned edge, which clamping keeps.
float clampCoordinate(float v, float limit);

// A vertex while it is being made, before its colour becomes bytes.
struct WorkVertex {
  Vec2 position{0.0f};
  Color color{};
  Vec2 uv{0.0f};
};

WorkVertex lerp(const WorkVertex& a, const WorkVertex& b, float t);

// The vertex SDL draws: colour in bytes, UVs clamped to 0..1.
SDL_Vertex toSdl(const WorkVertex& v);

bool inUnitRange(const Vec2& uv);

// SDL's software renderer draws an axis-aligned rectangle (two triangles in
// the order QuadOrder gives them) as a scaled blit, and a blended or tinted
// one through a work surface of the rectangle's size: a quad over the whole
// screen costs a screen-sized surface at every draw. Rectangles larger than
// kSoftwareTile output pixels on a side are drawn as a grid of rectangles no
// larger, which keeps the fast path and its surfaces small. (Cutting them
// into smaller triangles instead loses the fast path and the time.) The
// blit reads whole texels, so a rectangle is only tiled where every tile
// starts on a texel: its texel span must divide evenly by the tile count.
// Rewrites the large rectangles of the list as such grids; scratch is work
// space kept between calls.
void tileLargeRectangles(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, std::vector<int>& scratch,
                         int textureWidth, int textureHeight);

// SDL's software renderer draws such a rectangle at whole pixels: it cuts
// the left edge and the width down to whole numbers each on its own, so two
// rectangles that meet between pixels (the pieces of a framed panel, the
// tiles above, at a scale that is not whole) leave the column or row between
// them undrawn, and the background shows through as a one-pixel line. Every
// axis-aligned rectangle of the list (both triangle orders QuadOrder gives)
// therefore has its corners moved to the nearest whole pixel before SDL sees
// it: rectangles that share an edge share the pixel it rounds to, so they
// meet exactly, as a GPU's pixel-centre rule would draw them. UVs stay, so
// the image stretches by at most half a pixel on each side. marks is work
// space kept between calls.
void snapRectanglesToPixels(std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                            std::vector<uint8_t>& marks);

// SDL refuses texture coordinates outside 0..1, so a triangle whose UVs leave
// that range (a scrolled texture offset, a tiled quad) is cut along the
// whole-number UV lines and each piece is moved back into 0..1: the texture
// repeats exactly as a wrapping sampler would show it.
class RepeatSplitter {
 public:
  // Appends the pieces of triangle (a, b, c) to out, as unindexed triangles.
  void split(const WorkVertex& a, const WorkVertex& b, const WorkVertex& c, std::vector<WorkVertex>& out);

 private:
  // Keeps the part of the polygon where inside(v) >= 0.
  template <class Inside>
  void clip(Inside inside);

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
  void apply(const std::vector<SDL_Vertex>& v, const std::vector<int32_t>& in, std::vector<int>& out);

 private:
  static bool same(float a, float b) { return a == b; }
  // Whether triangles tri[0..2] and tri[3..5] make an axis-aligned rectangle
  // of one colour whose UVs map affinely; its corners in c.
  static bool rectangle(const std::vector<SDL_Vertex>& v, const int32_t* tri, int c[4]);
};

}  // namespace host::detail
