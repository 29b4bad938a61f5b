/*
 * Draws a world's active mesh drawers, then its overlay, through SDL geometry calls, redoing
 * cached work where an input has changed. render() sets the letterbox, picks a camera and clears
 * the output; collect() then refreshes one cached Entry per drawer and lists what is to be drawn
 * as sorted Items. assemble() merges neighbouring Items into Batches when that list differs from
 * the last frame's, drawBatches() submits them, and the overlay painter follows through a Canvas
 * that merges in the same way. sweep() runs last and drops cache entries the frame did not use, so
 * a later frame may compare the old Items' entry pointers but must not follow them.
 */
#include "host/renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/log.h"
#include "host/render_backend.h"
#include "host/render_geometry.h"

// The renderer (what it draws, in what order, cached how: see renderer.h;
// the frame loop is in frame_loop.cpp). What becomes of the vertices on their way to SDL is in
// render_geometry.cpp, the targets in render_targets.cpp.

namespace host {

// ---- Tuning ------------------------------------------------------------------

namespace {

// Vertices are clamped to this many output sizes off the output (see
// detail::clampCoordinate).
constexpr float kCoordinateLimitOutputs = 4.0f;

}  // namespace

using detail::clampCoordinate;
using detail::inUnitRange;
using detail::QuadOrder;
using detail::RepeatSplitter;
using detail::sdlError;
using detail::snapRectanglesToPixels;
using detail::tileLargeRectangles;
using detail::toByte;
using detail::toSdl;
using detail::WorkVertex;

// ---- Renderer -----------------------------------------------------------------

struct Renderer::Impl {
  // One drawer's output, kept across frames.
  struct Entry {
    // Set by collect() once a drawer passes the layer and empty-mesh tests; sweep() erases the
    // entry if this is not the current frame.
    uint64_t seenFrame = 0;
    uint64_t stamp = 0;          // new whenever the vertices are made again
    std::shared_ptr<Mesh> mesh;  // held, so a new mesh can never pass for this one
    uint64_t meshVersion = 0;
    Mat4 toWorld{0.0f};
    // The Impl::projection value the vertices were made under. It starts at 0 while the counter is
    // at least 1 after the first camera mapping, so a new entry never matches.
    uint64_t projection = 0;
    Color color{};
    Vec2 uvOffset{0.0f}, uvScale{1.0f};
    bool valid = false;
    const Mesh* loggedMesh = nullptr;  // the mesh version already reported as invalid
    uint64_t loggedVersion = 0;
    // Distance along the camera's forward axis, kept finite because the sort in collect() compares
    // it.
    float depth = 0.0f;
    bool clear = false;  // every vertex has alpha 0: a blended draw of it changes no pixel
    // The mesh samples only opaque art (Mesh::opaque), untransformed, and
    // every vertex has alpha 255: a blended draw of it equals an unblended one.
    bool solid = false;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };

  // One draw of an entry in this frame. The entry pointer stays good while the map grows, since
  // unordered_map does not move its elements; erasing the entry ends it.
  struct Item {
    Entry* entry;
    uint64_t stamp;
    uint64_t sceneOrder;
    float depth;
    SDL_Texture* texture;
    BlendMode blend;
    // Depth and scene order are left out because the position in the sorted list already expresses
    // them. Texture and blend are compared beside the stamp because either can change without the
    // vertices being rebuilt.
    friend bool operator==(const Item& a, const Item& b) {
      return a.entry == b.entry && a.stamp == b.stamp && a.texture == b.texture && a.blend == b.blend;
    }
  };

  // A run of items sharing texture and blend, as ranges in frameVertices and frameIndices. Its
  // indices count from firstVertex, not from the start of the frame's array.
  struct Batch {
    SDL_Texture* texture;
    BlendMode blend;
    int firstVertex, vertexCount, firstIndex, indexCount;
  };

  struct TextureEntry {
    // Weak, so the cache does not keep a texture alive; expiry is also how a reused address is
    // told from the texture that was there before.
    std::weak_ptr<Texture> owner;
    SDL_Texture* sdl = nullptr;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t failedVersion = 0;  // the version that could not be uploaded (reported once)
  };

  class Canvas;

  explicit Impl(std::shared_ptr<detail::SdlTarget> b) : backend(std::move(b)) {
    software = backend && backend->driver == "software";
    unblendSolid = !software;
  }
  // The body runs before the members are destroyed, so backend still holds the SDL renderer while
  // its textures are released.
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
  bool geometry(SDL_Texture* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                int indexCount);

  std::shared_ptr<detail::SdlTarget> backend;
  bool software = false;     // SDL's software renderer: large rectangles are tiled
  bool unblendSolid = true;  // see setUnblendSolidArt
  std::vector<int> cutScratch;
  std::vector<uint8_t> snapMarks;
  RenderStats stats;
  bool cameraGiven = false;
  ComponentId givenCamera{};
  ComponentId chosenCamera{};
  OverlayPainter painter;

  uint64_t frame = 0;
  // Never reset, so a stamp is not used twice. An entry erased and another made at the same
  // address therefore cannot pass for the one already merged.
  uint64_t nextStamp = 0;
  // Counts changes of lastToOutput, letting each entry compare one number instead of a matrix.
  // Returning to an earlier mapping still gives a new number and a rebuild.
  uint64_t projection = 0;
  Mat4 lastToOutput{0.0f};
  float coordinateLimit = 1e5f;
  Letterbox box;

  std::unordered_map<uint64_t, Entry> entries;  // by drawer id
  std::unordered_map<const Texture*, TextureEntry> textures;
  // lastItems is the list the merged arrays were built from; render() swaps the two so that both
  // keep their storage.
  std::vector<Item> items, lastItems;
  std::vector<SDL_Vertex> frameVertices;
  std::vector<int> frameIndices;
  std::vector<Batch> batches;

  // Scratch for rebuild(), kept here so that its storage is reused from mesh to mesh: work holds
  // one vertex per mesh vertex, split three per triangle.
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

// Cameras are remembered by id and resolved again each frame, so a destroyed one is found missing
// rather than followed through a stale pointer. Null means that no meshes are drawn, though
// render() still clears the output and runs the overlay.
Camera* Renderer::Impl::pickCamera(World& world) {
  auto usable = [](const Camera* c) { return c && c->isActiveAndEnabled() && c->orthographic; };
  // A given camera that is gone, disabled or perspective gives null; there is no falling back to
  // another one.
  if (cameraGiven) {
    auto* c = dynamic_cast<Camera*>(world.resolve(givenCamera));
    return usable(c) ? c : nullptr;
  }
  // The earlier choice wins while it is usable. With a camera of depth 1 chosen, one of depth 0
  // that appears later does not take over.
  if (auto* c = dynamic_cast<Camera*>(world.resolve(chosenCamera)); usable(c)) return c;
  Camera* best = nullptr;
  for (Camera* c : world.findAll<Camera>())
    if (usable(c) && (!best || c->depth < best->depth)) best = c;
  chosenCamera = best ? best->id() : ComponentId{};
  return best;
}

// Returns the SDL copy of a texture, uploading it when its version differs from the cached one, or
// null when it cannot be drawn. collect() and the overlay canvas both come through here, so a
// texture shared by meshes and labels is uploaded once per version.
SDL_Texture* Renderer::Impl::textureFor(const std::shared_ptr<Texture>& texture) {
  TextureEntry& t = textures[texture.get()];
  if (t.owner.expired()) {
    // New, or a texture gone and another made at the same address.
    if (t.sdl) SDL_DestroyTexture(t.sdl);
    t = TextureEntry{};
    t.owner = texture;
  }
  // This test has to come before the one for released pixels: a texture that gave up its pixels
  // after its upload here goes on drawing from the SDL copy while its version stands.
  if (t.sdl && t.version == texture->version()) return t.sdl;
  // A version that failed is not tried again, which spares an upload attempt and a log line on
  // each later frame. A new version gets a fresh try.
  if (t.failedVersion == texture->version() && !t.sdl) return nullptr;

  const int w = texture->width(), h = texture->height();
  // An SDL texture's size is fixed when it is created, so a changed size needs a new one; at the
  // same size the old one is updated in place.
  if (t.sdl && (t.width != w || t.height != h)) {
    SDL_DestroyTexture(t.sdl);
    t.sdl = nullptr;
  }
  if (!t.sdl && w > 0 && h > 0) {
    // RGBA32 names the byte order R, G, B, A on either endianness, so the host pixels can be
    // passed without conversion.
    t.sdl = SDL_CreateTexture(backend->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t.sdl) SDL_SetTextureScaleMode(t.sdl, SDL_ScaleModeLinear);
    t.width = w;
    t.height = h;
  }
  // A texture that gave its pixels to a renderer has none for another.
  const bool released = texture->released();
  // The order of the tests matters: pixels() is not read when they were released or when there is
  // no SDL texture to receive them. The pitch assumes rows packed with no padding.
  if (released || !t.sdl ||
      SDL_UpdateTexture(t.sdl, nullptr, texture->pixels().data(), w * static_cast<int>(sizeof(Rgba8))) != 0) {
    if (t.failedVersion != texture->version()) {
      const std::string name =
          texture->name().empty() ? std::string("a texture") : "texture \"" + texture->name() + "\"";
      logWarning("renderer: cannot upload " + name + " of " + std::to_string(w) + " x " + std::to_string(h) + ": " +
                 (released         ? std::string("its pixels went to another renderer")
                  : w > 0 && h > 0 ? sdlError()
                                   : std::string("it has no pixels")) +
                 "; meshes using it are skipped");
    }
    t.failedVersion = texture->version();
    // Dropping the SDL texture keeps the picture of an older version from being drawn in place of
    // the one that failed.
    if (t.sdl) SDL_DestroyTexture(t.sdl);
    t.sdl = nullptr;
    return nullptr;
  }
  t.version = texture->version();
  ++stats.textureUploads;
  if (!texture->keepsPixels()) texture->releasePixels();
  return t.sdl;
}

// Remakes an entry's output-space vertices and indices. collect() must already have stored the
// mesh, world matrix, colour and UV transform in the entry, because they are read from there. A
// mesh that cannot be drawn leaves valid false and both arrays empty, and stays so until one of
// the compared inputs changes.
void Renderer::Impl::rebuild(Entry& e, const MeshDrawer& drawer, const Mat4& toOutput) {
  const Material* material = drawer.material.get();
  const Texture* texture = material && material->mainTexture ? material->mainTexture.get() : white.get();
  const int textureWidth = texture ? texture->width() : 1, textureHeight = texture ? texture->height() : 1;
  e.stamp = ++nextStamp;
  ++stats.meshesRebuilt;
  e.vertices.clear();
  e.indices.clear();
  const Mesh& mesh = *e.mesh;

  // Nothing below checks the lengths of the colour and UV arrays or the range of the indices, so
  // the reads of colors[i], uv[i] and work[index] depend on validate() having refused a mesh where
  // they do not fit.
  std::string problem = mesh.validate();
  const Mat4 m = toOutput * e.toWorld;
  work.resize(mesh.vertices.size());
  bool anyOutside = false;
  bool anyAlpha = false;
  for (size_t i = 0; i < mesh.vertices.size() && problem.empty(); ++i) {
    const Vec4 p = m * Vec4(mesh.vertices[i], 1.0f);
    // Tested before clamping, so a broken transform is reported and skipped rather than drawn at
    // the clamp limit.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      problem = "vertex " + std::to_string(i) + " lands at no finite point";
      break;
    }
    WorkVertex& w = work[i];
    w.position = {clampCoordinate(p.x, coordinateLimit), clampCoordinate(p.y, coordinateLimit)};
    const Color c = mesh.colors.empty() ? Color{} : mesh.colors[i];
    w.color = {c.r * e.color.r, c.g * e.color.g, c.b * e.color.b, c.a * e.color.a};
    anyAlpha = anyAlpha || w.color.a > 0.0f;
    // For example, U 0.5 with scale 3 and offset 0.25 gives 1.75, which is outside 0..1 and sends
    // the whole mesh down the cutting path below.
    w.uv = (mesh.uv.empty() ? Vec2(0.0f) : mesh.uv[i]) * e.uvScale + e.uvOffset;
    if (!std::isfinite(w.uv.x) || !std::isfinite(w.uv.y)) w.uv = Vec2(0.0f);
    anyOutside = anyOutside || !inUnitRange(w.uv);
  }
  if (!problem.empty()) {
    e.valid = false;
    // Remembering mesh and version limits the warning to one per version, even when a moving
    // object causes a rebuild every frame. The memory goes with the entry if the drawer drops out
    // for a frame.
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
  e.solid = mesh.opaque && e.uvOffset == Vec2(0.0f) && e.uvScale == Vec2(1.0f) &&
            std::all_of(work.begin(), work.end(), [](const WorkVertex& w) { return toByte(w.color.a) == 255; });
  // Row 2 of the matrix measures along the camera's forward axis: with the camera at z = -10
  // looking along +z, a mesh centred at z = 0 has depth 10. A non-finite depth becomes 0, since
  // NaN would break the ordering std::sort relies on.
  const Vec4 centre = m * Vec4(mesh.localBounds().center(), 1.0f);
  e.depth = std::isfinite(centre.z) ? centre.z : 0.0f;

  // Without repeats the mesh's own vertices are kept and shared between triangles.
  if (!anyOutside) {
    e.vertices.reserve(work.size());
    for (const WorkVertex& w : work) e.vertices.push_back(toSdl(w));
    quadOrder.apply(e.vertices, mesh.indices, e.indices);
    if (software) {
      tileLargeRectangles(e.vertices, e.indices, cutScratch, textureWidth, textureHeight);
      snapRectanglesToPixels(e.vertices, e.indices, snapMarks);
    }
    return;
  }
  // Repeating meshes get three vertices of their own per triangle. A corner on a cut line cannot
  // be shared, because it needs U = 1 for the piece on one side and U = 0 for the piece on the
  // other.
  split.clear();
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    // These refer to work, not split, so they stay valid while split grows and reallocates.
    const WorkVertex& a = work[static_cast<size_t>(mesh.indices[t])];
    const WorkVertex& b = work[static_cast<size_t>(mesh.indices[t + 1])];
    const WorkVertex& c = work[static_cast<size_t>(mesh.indices[t + 2])];
    if (inUnitRange(a.uv) && inUnitRange(b.uv) && inUnitRange(c.uv)) split.insert(split.end(), {a, b, c});
    else splitter.split(a, b, c, split);
  }
  e.vertices.reserve(split.size());
  for (const WorkVertex& w : split) e.vertices.push_back(toSdl(w));
  // No vertex is shared here, so the indices simply count 0, 1, 2 and onwards.
  e.indices.resize(split.size());
  for (size_t i = 0; i < split.size(); ++i) e.indices[i] = static_cast<int>(i);
  if (software) tileLargeRectangles(e.vertices, e.indices, cutScratch, textureWidth, textureHeight);
}

// Fills items for this frame and sorts them. It needs box, coordinateLimit and frame to be set
// already, and an empty items list. Returning early on a bad camera size leaves the entries
// unmarked, so sweep() then drops them all.
void Renderer::Impl::collect(World& world, const Camera& camera) {
  const SceneObject& co = camera.object();
  const Vec3 c = co.position();
  const Quat q = co.rotation();
  const Vec3 right = q * Vec3(1, 0, 0), up = q * Vec3(0, 1, 0), forward = q * Vec3(0, 0, 1);
  const float dw = static_cast<float>(box.designWidth), dh = static_cast<float>(box.designHeight);
  const float size = camera.orthographicSize;
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(size > 0.0f) || !std::isfinite(size)) {
    if (!reportedBadCamera)
      logWarning("renderer: camera " + co.path() + " has orthographic size " + std::to_string(size) +
                 "; nothing is drawn through it");
    reportedBadCamera = true;
    return;
  }
  reportedBadCamera = false;

  // World point to output pixel: x and y as Camera::worldToScreenPoint gives
  // them, then letterboxed and turned over (output y runs down); z is depth.
  const float k = box.scale * dh / (2.0f * size);
  Mat4 toOutput(0.0f);
  // glm matrices are indexed column first, so a row is written across the four columns.
  const auto setRow = [&toOutput](int row, const Vec3& axis, float constant) {
    toOutput[0][row] = axis.x;
    toOutput[1][row] = axis.y;
    toOutput[2][row] = axis.z;
    toOutput[3][row] = constant;
  };
  setRow(0, right * k, -k * glm::dot(c, right) + box.offsetX + box.scale * dw * 0.5f);
  // The negated up axis turns y over. With 96 pixels per unit, no offset and the numbers above,
  // the camera's position lands at y = 480 and a point one unit above it at y = 384.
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
    // Shifting a 32-bit value by 32 or more is undefined, so the layer must be tested first.
    if (layer < 32 && (mask & (1u << layer)) == 0) {
      ++stats.meshesCulled;
      continue;
    }
    const MeshHolder* holder = drawer->holder();
    if (!holder || !holder->mesh || holder->mesh->indices.empty()) continue;  // nothing to draw is no fault

    Entry& e = entries[drawer->id().key()];
    // Marked before the validity and texture tests, so a skipped drawer keeps its cache and its
    // record of what was logged.
    e.seenFrame = frame;
    const Material* material = drawer->material.get();
    const Color color = material ? material->color : Color{};
    const Vec2 uvOffset = material ? material->textureOffset : Vec2(0.0f);
    const Vec2 uvScale = material ? material->textureScale : Vec2(1.0f);
    const Mat4 toWorld = o.localToWorld();
    // The mesh is compared by identity as well as version, as two meshes can have the same version
    // number. A new entry holds no mesh and so is rebuilt at once.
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
    BlendMode blend = material ? material->shader().blend : defaultShader().blend;
    // Blending costs a read of every pixel behind; solid art has nothing to
    // blend with (Mesa's rasteriser draws a full screen of it in half the time).
    if (blend == BlendMode::Alpha && e.solid && unblendSolid) blend = BlendMode::Opaque;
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

  // std::sort does not keep the order of equal elements, so scene order has to be compared
  // explicitly.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.depth != b.depth) return a.depth > b.depth;  // farther first
    return a.sceneOrder < b.sceneOrder;
  });
}

// Rebuilds the merged arrays from the sorted items. Merging looks at the last batch alone:
// textures A, B, A make three batches, since joining the two A runs would change what covers what.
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
    // Vertices already in the batch, read before this entry's are added. When a second quad
    // follows one of four vertices, its index 0 becomes 4.
    const int base = b.vertexCount;
    frameVertices.insert(frameVertices.end(), e.vertices.begin(), e.vertices.end());
    for (int index : e.indices) frameIndices.push_back(base + index);
    b.vertexCount += static_cast<int>(e.vertices.size());
    b.indexCount += static_cast<int>(e.indices.size());
  }
}

// Submits one draw and counts it if SDL accepts it. A failure is logged once in the renderer's
// life, and drawing goes on with the next batch.
bool Renderer::Impl::geometry(SDL_Texture* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) {
  SDL_Renderer* r = backend->renderer;
  // SDL keeps the blend mode on the texture, so it is set for each draw; the same texture may have
  // been used with another blend just before.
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

// Must follow the drawing, which still uses these textures. Since a drawer not seen this frame
// loses its entry, one hidden for a single frame is rebuilt when it returns.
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

  // Checks the whole call before taking any of it, so a bad index draws nothing of that call and
  // leaves the pending triangles as they were.
  void drawTriangles(const std::shared_ptr<Texture>& texture, BlendMode blend, std::span<const OverlayVertex> vertices,
                     std::span<const int32_t> indices) override {
    if (indices.size() % 3 != 0) {
      logWarning("renderer: overlay triangles with " + std::to_string(indices.size()) +
                 " indices (no whole triangles) are not drawn");
      return;
    }
    for (int32_t index : indices) {
      // The sign is tested first because a negative index would turn into a huge value when cast
      // to size_t.
      if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
        logWarning("renderer: overlay triangles with index " + std::to_string(index) + " outside " +
                   std::to_string(vertices.size()) + " vertices are not drawn");
        return;
      }
    }
    if (indices.empty()) return;
    SDL_Texture* sdl = impl_.textureFor(texture ? texture : impl_.white);
    if (!sdl) return;
    // Pending triangles must go out before the texture or blend is replaced, both to be drawn with
    // their own state and to stay beneath the new ones.
    if (pending_ && (sdl != texture_ || blend != blend_)) flush();
    pending_ = true;
    texture_ = sdl;
    blend_ = blend;
    const Letterbox& box = impl_.box;
    // Taken after the possible flush, which empties the array and makes new indices start at 0
    // again.
    const int base = static_cast<int>(vertices_.size());
    // Overlay glyphs come from atlas sheets, so their UVs are clamped to the
    // texture rather than repeated.
    for (const OverlayVertex& v : vertices) {
      WorkVertex w;
      // Overlay y already runs down like the output's, so there is no turning over: with offset
      // 100 and scale 0.5, x = 40 lands at 120.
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
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Renderer::~Renderer() = default;

const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::setCamera(const Ref<Camera>& camera) {
  // An id of generation 0 counts as no camera and returns pickCamera() to choosing, starting from
  // its earlier choice if that is still usable.
  impl_->cameraGiven = camera.id().generation != 0;
  impl_->givenCamera = camera.id();
}

void Renderer::setOverlayPainter(OverlayPainter painter) { impl_->painter = std::move(painter); }

size_t Renderer::cachedTextureCount() const {
  size_t n = 0;
  // The renderer's own white texel is left out, and so are textures whose owner has gone but which
  // sweep() has not yet reached.
  for (const auto& [key, t] : impl_->textures)
    if (t.sdl && !t.owner.expired() && key != impl_->white.get()) ++n;
  return n;
}

// Takes effect at the next frame without a rebuild: the blend is chosen per item, and a changed
// blend makes the draw list differ and be merged again.
void Renderer::setUnblendSolidArt(bool on) { impl_->unblendSolid = on; }

void Renderer::render(World& world) {
  Impl& im = *impl_;
  im.stats = RenderStats{};
  ++im.frame;
  SDL_Renderer* r = im.backend->renderer;
  if (!r) return;

  int ow = 0, oh = 0;
  im.backend->outputSize(ow, oh);
  im.box = Letterbox::fit(world.screen().width, world.screen().height, ow, oh);
  // The larger side counts, so a 1080 x 1920 output gives a limit of 4 * 1920 = 7680. The 1 keeps
  // the limit above zero for an empty output.
  im.coordinateLimit = kCoordinateLimitOutputs * static_cast<float>(std::max({ow, oh, 1}));
  const SDL_Rect design{static_cast<int>(im.box.offsetX), static_cast<int>(im.box.offsetY),
                        static_cast<int>(std::lround(static_cast<float>(im.box.designWidth) * im.box.scale)),
                        static_cast<int>(std::lround(static_cast<float>(im.box.designHeight) * im.box.scale))};

  // The bars are black and the design screen the camera's background. When
  // the design screen fills the output there are no bars, and one clear in
  // the background colour does both: a clear costs a hardware driver (or
  // Mesa's rasteriser) far less than filling a rectangle of the same size.
  const Camera* camera = im.pickCamera(world);
  const bool bars = design.x != 0 || design.y != 0 || design.w != ow || design.h != oh;
  const Color bg = camera ? camera->background : Color{0.0f, 0.0f, 0.0f, 1.0f};
  SDL_RenderSetClipRect(r, nullptr);
  // With blending off, the background fill further down replaces the black, even when the
  // background's alpha is below 1.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  if (camera && !bars) SDL_SetRenderDrawColor(r, toByte(bg.r), toByte(bg.g), toByte(bg.b), toByte(bg.a));
  else SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  // Stays in force for the background, the meshes and the overlay, so nothing drawn past the
  // design screen reaches the bars.
  SDL_RenderSetClipRect(r, &design);

  im.items.clear();
  if (camera) {
    im.stats.cameraFound = true;
    if (bars) {
      SDL_SetRenderDrawColor(r, toByte(bg.r), toByte(bg.g), toByte(bg.b), toByte(bg.a));
      SDL_RenderFillRect(r, &design);
    }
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
    // Outside the try block, so triangles accepted before the painter threw are still drawn, as is
    // the last run of a painter that finished.
    canvas.flush();
  }
  SDL_RenderSetClipRect(r, nullptr);
  im.sweep();
}

}  // namespace host
