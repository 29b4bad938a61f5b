#pragma once
// Drawing the scene: the renderer and the targets it draws into. The frame
// loop that ties a world, a renderer and a target together is in
// host/frame_loop.h.
//
// Index:
//   RenderStats     what the latest frame cost: draw calls, triangles, meshes
//                   drawn, culled and skipped, textures uploaded
//   Letterbox       where the design screen sits in an output of another
//                   size (scaled to fit, aspect kept, centred); converts points
//   RenderTarget    where frames go: output size, the SDL renderer driver in
//                   use, present, read back pixels, idle
//   HeadlessTarget  an off-screen target of a given size (tests, benchmarks,
//                   headless runs); reads back as a host::Texture, saves a PNG
//   OverlayVertex   a vertex of the overlay pass, in design pixels from the
//                   top-left (the overlay's Rect convention)
//   OverlayCanvas   what an overlay painter draws its triangles on
//   OverlayPainter  the hook the graphics layer installs to draw overlay labels
//   Renderer        draws every active mesh drawer of a world through one
//                   orthographic camera, then the overlay, into a target
//   runFrames       (host/frame_loop.h) the frame loop: N frames or until quit,
//                   paced or flat out, rendering and presenting each frame
//   Window          (host/window.h) a desktop window target and the input
//                   source that turns its events into touches, mouse and keys
//   Keyboard        (host/keyboard.h) the on-screen keyboard: open with a
//                   text, status, text; on the desktop the window's text input
//
// How a frame is drawn (Renderer::render):
//   - Camera: the one given with setCamera, else the active orthographic camera
//     of lowest depth (then the first made), kept until it goes or stops being
//     active. Perspective cameras are for picking only and draw nothing. World
//     points map to the design screen (World::screen) exactly as
//     Camera::worldToScreenPoint maps them: the camera's position is the
//     screen centre and orthographicSize is half the view height in world
//     units. Design y grows upwards; the output's grows downwards, so the
//     renderer turns it over. The design screen is letterboxed into the
//     output (black bars); the camera's background fills the design screen.
//   - Drawers: every active, enabled MeshDrawer (activeDrawers, host/mesh.h)
//     whose object's layer is in the camera's cullingMask (layers 32 and up
//     are never culled), with a mesh holder and a mesh that validates. A mesh
//     that does not validate is skipped with one log line per mesh version.
//   - Order: back to front by depth, the distance of the mesh's world bounds
//     centre along the camera's forward axis (for a camera looking along +z,
//     larger z is farther and is drawn first). Equal depths keep scene order
//     (MeshDrawer::sceneOrder: made later, drawn later, on top). There is no
//     depth clipping: every depth is drawn.
//   - Colour and texture: vertex colour (white when the mesh has none) times
//     material colour; UV times textureScale plus textureOffset. A texture's
//     row 0 is its bottom row and V runs upwards from the bottom (V = 0 is the
//     bottom of the image); textures are uploaded that way round, so no flip
//     is needed anywhere. UVs beyond 0..1 repeat the texture (SDL takes only
//     0..1, so such triangles are cut along the whole-number UV lines); the
//     overlay's clamp instead. A drawer with no material draws with the
//     default shader, untextured (through a white texel, so every blend mode
//     behaves alike). Textures are sampled linearly.
//   - Software rasteriser: SDL's draws an axis-aligned, evenly coloured quad
//     as an exact rectangle copy, and any other triangle to within about a
//     texel. Quads are handed over in the triangle order that takes the exact
//     path (sprites and letters are such quads); OpenGL is exact throughout.
//   - Blend: Alpha (straight alpha), Additive, Opaque, from the shader.
//   - Bounds: vertices beyond four output sizes off the output are clamped
//     there (SDL's software rasteriser works in 32-bit fixed point); only
//     geometry that far off screen is affected.
//   - Batching: consecutive meshes (in draw order) with the same texture and
//     blend are merged into one draw call (one SDL_RenderGeometry). Sprites
//     of one atlas sheet at one depth therefore cost one call.
//   - Caching: each drawer's output vertices are kept and rebuilt only when
//     its mesh (identity or version), world transform, material colour or UV
//     transform, the camera or the output mapping changes; the frame's merged
//     arrays are kept while the draw list is unchanged. A frame in which
//     nothing changed allocates nothing. SDL textures are kept per
//     host::Texture (identity and version) and released once the texture is
//     gone; a new version is uploaded again.
//   - Overlay: after the meshes the overlay painter, when one is set, draws
//     World::overlay's labels (the graphics layer's COverlayText::Painter
//     draws them in a bitmap font). Without a painter labels are not drawn.
//
// The window (host/window.h): portrait by default, resizable, the design
// screen letterboxed into it as above. Its input source turns SDL touch,
// mouse and key events into the platform touches (small finger ids, design
// pixels from the bottom-left, one phase change per finger per frame,
// cancelled on focus loss, tap counts), the mouse (reported as itself; SDL's
// made-up mouse events for touches are dropped) and keys; text input is on
// while the on-screen keyboard is open; focus goes to World::setFocus and
// closing to World::quit.
//
// Nothing here exposes SDL: targets hold their SDL objects privately.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/camera.h"
#include "host/math.h"
#include "host/mesh.h"
#include "host/overlay.h"
#include "host/ref.h"
#include "host/scene.h"
#include "host/texture.h"

namespace host {

namespace detail {
struct SdlTarget;
}

// ---- RenderStats ------------------------------------------------------------

struct RenderStats {
  int drawCalls = 0;  // SDL_RenderGeometry calls, the overlay's included
  int overlayDrawCalls = 0;
  int triangles = 0;
  int meshesDrawn = 0;
  int meshesCulled = 0;    // layer not in the camera's culling mask
  int meshesSkipped = 0;   // no holder, an invalid mesh or a texture that cannot be uploaded
  int meshesRebuilt = 0;   // drawers whose cached vertices were made again this frame
  int textureUploads = 0;  // textures created or updated this frame
  bool cameraFound = false;
};

// ---- Letterbox --------------------------------------------------------------

// The design screen scaled to fit an output of another size, keeping its
// aspect, centred, with bars on the two other sides.
struct Letterbox {
  int designWidth = 1;
  int designHeight = 1;
  int outputWidth = 1;
  int outputHeight = 1;
  float scale = 1.0f;    // output pixels per design pixel
  float offsetX = 0.0f;  // the design screen's top-left corner in the output, whole pixels
  float offsetY = 0.0f;

  // Sizes below 1 count as 1.
  static Letterbox fit(int designWidth, int designHeight, int outputWidth, int outputHeight);
  // The largest screen of the design screen's shape that fits in the output,
  // in whole pixels (rounded down, so no part of the design screen is cut
  // off): the output itself when it has that shape. A run lays its scene out
  // on this screen, and the renderer letterboxes it into the output.
  static Screen fitShape(int designWidth, int designHeight, int outputWidth, int outputHeight);
  // An output point (from the top-left, y down) as a design point (from the
  // bottom-left, y up: what touches and cameras use). Points on the bars
  // fall outside the design screen.
  Vec2 toDesign(Vec2 output) const;
  // A design point (from the bottom-left, y up) as an output point.
  Vec2 toOutput(Vec2 design) const;
};

// ---- RenderTarget -----------------------------------------------------------

class RenderTarget {
 public:
  virtual ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Output size in pixels (a window's can change from frame to frame).
  int width() const;
  int height() const;
  // The SDL renderer driver in use: "software", "opengl", "opengles2", ...
  const std::string& driver() const;

  // Shows the frame drawn since the last present.
  virtual void present();
  // Called by the frame loop while the app waits out of focus: a window
  // handles its window events here so focus can come back; others sleep.
  virtual void idle(int milliseconds);

  // What has been drawn, row 0 at the bottom. A window's picture must be read
  // before present(); a headless target's can be read at any time. Null on
  // failure, with a message when error is given.
  std::shared_ptr<Texture> readPixels(std::string* error = nullptr) const;
  bool savePng(const std::filesystem::path& file, std::string* error = nullptr) const;

  // ---- for host/ internals ----
  const std::shared_ptr<detail::SdlTarget>& backend() const { return backend_; }

 protected:
  explicit RenderTarget(std::shared_ptr<detail::SdlTarget> backend);

 private:
  std::shared_ptr<detail::SdlTarget> backend_;
};

// ---- HeadlessTarget ---------------------------------------------------------

class HeadlessTarget : public RenderTarget {
 public:
  // driver: "software" (the deterministic reference; draws on a plain
  // surface and needs no video driver at all), "opengl", "opengles2", or ""
  // for SDL's first choice. A hardware driver runs on SDL's offscreen video
  // driver (no display needed) unless SDL's video is already up. Null on
  // failure (bad size, no such driver), with a message when error is given.
  static std::unique_ptr<HeadlessTarget> create(int width, int height, std::string_view driver = "software",
                                                std::string* error = nullptr);

  void present() override;

 private:
  using RenderTarget::RenderTarget;
};

// ---- Overlay painting -----------------------------------------------------

struct OverlayVertex {
  Vec2 position{0.0f};  // design pixels from the top-left, y down (as OverlayLabel::rect)
  Vec2 uv{0.0f};        // V up from the bottom of the texture, as for meshes
  Color color{};
};

class OverlayCanvas {
 public:
  virtual ~OverlayCanvas() = default;
  // Triangles over everything drawn so far; consecutive calls with the same
  // texture and blend are merged. Indices outside the vertices are refused
  // with a log line (the call draws nothing). texture null: untextured.
  virtual void drawTriangles(const std::shared_ptr<Texture>& texture, BlendMode blend,
                             std::span<const OverlayVertex> vertices, std::span<const int32_t> indices) = 0;
};

using OverlayPainter = std::function<void(const Overlay& overlay, OverlayCanvas& canvas)>;

// ---- Renderer ---------------------------------------------------------------

class Renderer {
 public:
  // The renderer shares the target's SDL objects, so either may go first.
  explicit Renderer(RenderTarget& target);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  RenderTarget& target() const { return *target_; }

  // Draws one frame of the world (see the notes at the top). Does not present.
  void render(World& world);
  const RenderStats& stats() const;

  // The camera to draw through; none: choose one as described at the top.
  void setCamera(const Ref<Camera>& camera);
  void setOverlayPainter(OverlayPainter painter);

  // Whether solid art (Mesh::opaque, drawn in opaque colours) skips the
  // blend. On by default for hardware drivers, where it saves reading the
  // pixels behind; off for SDL's software renderer, whose unblended path for
  // a scaled rectangle is several times slower than its blended one.
  void setUnblendSolidArt(bool on);

  // SDL textures held for host textures still alive.
  size_t cachedTextureCount() const;

 private:
  struct Impl;
  RenderTarget* target_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
