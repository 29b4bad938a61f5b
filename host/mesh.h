#pragma once
// What the graphics components draw with: triangle meshes of coloured,
// textured vertices, materials made from a shader found by name, and the two
// components a drawn scene object carries (a mesh holder and a mesh drawer).
// The renderer (host/renderer.h) draws every active drawer's mesh through
// interface camera 0; nothing here knows how.
//
// Index:
//   Bounds       axis-aligned box, empty until a point is added
//   Mesh         vertices, UVs, RGBA float colours, triangle indices, bounds
//   BlendMode    how a shader's output meets what is already drawn
//   Shader       a named, built-in way of drawing; findShader(name)
//   Material     shader + colour + main texture + texture offset and scale
//   MeshHolder   component: the object's mesh (shared_ptr, replaceable)
//   MeshDrawer   component: the object's material; world bounds of its mesh
//   activeDrawers  every active, enabled drawer of a world, in scene order

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/scene.h"
#include "host/texture.h"

namespace host {

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  bool empty = true;

  void add(const Vec3& p);
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

// A mesh is plain data the graphics write directly. After changing the
// arrays, call markChanged(): it recomputes the local bounds and counts a new
// version, which is how the renderer knows what to rebuild.
class Mesh {
 public:
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;          // one per vertex, or empty (then all zero)
  std::vector<Color> colors;     // one per vertex, RGBA 0..1, or empty (then white)
  std::vector<int32_t> indices;  // three per triangle, each < vertices.size()
  // Set by the mesh's maker when every texel its UVs reach is fully opaque.
  // Drawn in opaque colours with a blended material, such a mesh covers what
  // is behind it, and the renderer draws it without blending (the same
  // pixels for less work). clear() resets it.
  bool opaque = false;

  void clear();
  void markChanged();

  const Bounds& localBounds() const { return bounds_; }
  uint64_t version() const { return version_; }

  // Empty when the mesh can be drawn; otherwise what is wrong with it (a UV
  // or colour count that differs from the vertices, an index out of range, a
  // count of indices that is not a multiple of three). The renderer skips
  // and logs a mesh that is wrong instead of reading outside its arrays.
  std::string validate() const;

 private:
  Bounds bounds_;
  uint64_t version_ = 0;
};

enum class BlendMode { Alpha, Additive, Opaque };

struct Shader {
  std::string name;
  BlendMode blend = BlendMode::Alpha;
};

// The built-in shaders. The default, "Unlit/Transparent Colored", is unlit,
// alpha-blended and vertex-coloured. findShader returns nullptr for a name it
// does not know; defaultShader() never fails.
const Shader* findShader(std::string_view name);
const Shader& defaultShader();

class Material {
 public:
  explicit Material(const Shader& shader = defaultShader()) : shader_(&shader) {}
  // A material of the named shader, or of the default shader with a log line
  // naming the unknown one.
  static std::shared_ptr<Material> create(std::string_view shaderName);

  const Shader& shader() const { return *shader_; }
  void setShader(const Shader& shader) { shader_ = &shader; }

  // A material of its own with the same settings (what a drawer that sets its
  // own offset or texture takes, so the shared sheet material is untouched).
  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

  std::string name;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::shared_ptr<Texture> mainTexture;  // none: draws the vertex colours alone
  Vec2 textureOffset{0.0f, 0.0f};
  Vec2 textureScale{1.0f, 1.0f};

 private:
  const Shader* shader_;
};

class MeshHolder : public Component {
  HOST_COMPONENT(MeshHolder, Component)

 public:
  static void describe(TypeBuilder<MeshHolder>& t);

  // Never null: a holder starts with an empty mesh of its own.
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
};

class MeshDrawer : public Component {
  HOST_COMPONENT(MeshDrawer, Component)

 public:
  static void describe(TypeBuilder<MeshDrawer>& t);

  MeshDrawer();
  // A copy (a template copy) is a new drawer: it takes a scene order of its
  // own and is not on any world's drawer list until it is enabled there.
  MeshDrawer(const MeshDrawer& other);
  MeshDrawer& operator=(const MeshDrawer& other);
  ~MeshDrawer() override;

  // These keep the world's drawer list (activeDrawers); a subclass that
  // overrides them must call them.
  void onEnable() override;
  void onDisable() override;

  std::shared_ptr<Material> material;  // none: the default shader, untextured
  bool castShadows = false;
  bool receiveShadows = false;

  // The mesh holder's mesh on the same object, or null.
  const Mesh* mesh() const;
  // The mesh holder on the same object, or null. Neither lookup allocates:
  // the renderer makes them for every drawer every frame.
  MeshHolder* holder() const;
  // The mesh's bounds in world space (its eight corners transformed); empty
  // when there is no mesh or it has no vertices.
  Bounds worldBounds() const;

  // Scene order: drawers made later come later. Equal depths draw in this
  // order, so what a scene lists last is drawn on top.
  uint64_t sceneOrder() const { return sceneOrder_; }

 private:
  void unlist();

  uint64_t sceneOrder_;
  const World* listedIn_ = nullptr;  // the world whose drawer list holds this drawer
};

// Every active and enabled drawer of a world, in scene order. The list is
// kept by the drawers as they are enabled and disabled, so reading it costs
// nothing and allocates nothing.
const std::vector<MeshDrawer*>& activeDrawers(const World& world);

}  // namespace host
