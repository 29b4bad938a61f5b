/*
 * Keeps mesh data and its bounds in step, finds shaders by name, and maintains for each world a
 * list of its enabled drawers. A drawer enters the list when enabled and leaves it when disabled
 * or destroyed, remembering in between which world holds it. It finds its mesh through a holder on
 * the same object, and a missing holder or mesh gives null or empty results. The lists and the
 * order counter have no lock, so they must be used from one thread at a time.
 */
#include "host/mesh.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "host/log.h"

namespace host {

void Bounds::add(const Vec3& p) {
  // The first point sets both corners. Growing from the zero defaults would pull the origin in: a
  // lone point (5,5,5) would give a box from 0 to 5.
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = glm::min(min, p);
  max = glm::max(max, p);
}

void Mesh::clear() {
  vertices.clear();
  uv.clear();
  colors.clear();
  indices.clear();
  opaque = false;
  markChanged();
}

void Mesh::markChanged() {
  // Starts over from an empty box, because add() can only grow one and removed vertices would
  // still count.
  bounds_ = Bounds{};
  for (const Vec3& v : vertices) bounds_.add(v);
  ++version_;
}

// Reports the first problem found. A mesh with no vertices and no indices passes.
std::string Mesh::validate() const {
  if (!uv.empty() && uv.size() != vertices.size())
    return std::to_string(uv.size()) + " UVs for " + std::to_string(vertices.size()) + " vertices";
  if (!colors.empty() && colors.size() != vertices.size())
    return std::to_string(colors.size()) + " colours for " + std::to_string(vertices.size()) + " vertices";
  if (indices.size() % 3 != 0) return std::to_string(indices.size()) + " indices are no whole triangles";
  for (size_t i = 0; i < indices.size(); ++i) {
    const int32_t index = indices[i];
    // With 4 vertices, 0 to 3 are accepted. The sign is tested before the cast to an unsigned
    // type.
    if (index < 0 || static_cast<size_t>(index) >= vertices.size())
      return "index " + std::to_string(i) + " is " + std::to_string(index) + ", outside " +
             std::to_string(vertices.size()) + " vertices";
  }
  return {};
}

namespace {
// Materials keep plain pointers to these entries, so the array must stay fixed in place. Entry 0
// is the default shader.
const std::array<Shader, 3>& builtInShaders() {
  static const std::array<Shader, 3> shaders{{
      {"Unlit/Transparent Colored", BlendMode::Alpha},
      {"Unlit/Additive Colored", BlendMode::Additive},
      {"Unlit/Opaque Colored", BlendMode::Opaque},
  }};
  return shaders;
}
}  // namespace

const Shader* findShader(std::string_view name) {
  for (const Shader& s : builtInShaders())
    if (s.name == name) return &s;
  return nullptr;
}

const Shader& defaultShader() { return builtInShaders()[0]; }

std::shared_ptr<Material> Material::create(std::string_view shaderName) {
  const Shader* shader = findShader(shaderName);
  if (!shader) {
    log(LogLevel::Warning, "no shader named \"" + std::string(shaderName) + "\"; using " + defaultShader().name);
    shader = &defaultShader();
  }
  return std::make_shared<Material>(*shader);
}

void MeshHolder::describe(TypeBuilder<MeshHolder>&) {}

void MeshDrawer::describe(TypeBuilder<MeshDrawer>& t) {
  t.field("castShadows", &MeshDrawer::castShadows).field("receiveShadows", &MeshDrawer::receiveShadows);
}

namespace {

struct DrawerList {
  std::vector<MeshDrawer*> drawers;  // sorted by scene order
};

// Drawer lists by world. A world's entry goes when its last drawer leaves,
// which every drawer does before the world that owns it is gone. Never freed,
// so a world that outlives static destruction can still unlist its drawers.
std::unordered_map<const World*, DrawerList>& drawerLists() {
  static auto* lists = new std::unordered_map<const World*, DrawerList>;
  return *lists;
}

uint64_t nextSceneOrder() {
  static uint64_t counter = 0;
  return ++counter;
}

bool bySceneOrder(const MeshDrawer* a, const MeshDrawer* b) { return a->sceneOrder() < b->sceneOrder(); }

}  // namespace

MeshDrawer::MeshDrawer() : sceneOrder_(nextSceneOrder()) {}

// The material is shared with the original, not cloned. listedIn_ is left null, so destroying the
// copy cannot touch the original's listing.
MeshDrawer::MeshDrawer(const MeshDrawer& other)
    : Component(other),
      material(other.material),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      sceneOrder_(nextSceneOrder()) {}

MeshDrawer& MeshDrawer::operator=(const MeshDrawer& other) {
  Component::operator=(other);
  material = other.material;
  castShadows = other.castShadows;
  receiveShadows = other.receiveShadows;
  return *this;  // identity, scene order and listing stay this drawer's own
}

MeshDrawer::~MeshDrawer() { unlist(); }

void MeshDrawer::onEnable() {
  // A second enable without a disable must not list the drawer twice.
  if (listedIn_) return;
  listedIn_ = &world();
  DrawerList& list = drawerLists()[listedIn_];
  // Inserts by creation order, not enabling order: with drawers 1 and 3 listed, enabling 2 puts it
  // between them.
  list.drawers.insert(std::upper_bound(list.drawers.begin(), list.drawers.end(), this, bySceneOrder), this);
}

void MeshDrawer::onDisable() { unlist(); }

// Works from the remembered world rather than world(), and clears it first, so the destructor can
// run this again after onDisable() without effect.
void MeshDrawer::unlist() {
  if (!listedIn_) return;
  auto& lists = drawerLists();
  const auto it = lists.find(listedIn_);
  listedIn_ = nullptr;
  if (it == lists.end()) return;
  std::erase(it->second.drawers, this);
  if (it->second.drawers.empty()) lists.erase(it);
}

// The reference is to the live list. Enabling or disabling drawers while iterating over it
// invalidates the iteration.
const std::vector<MeshDrawer*>& activeDrawers(const World& world) {
  static const std::vector<MeshDrawer*> none;
  const auto& lists = drawerLists();
  const auto it = lists.find(&world);
  return it == lists.end() ? none : it->second.drawers;
}

MeshHolder* MeshDrawer::holder() const {
  const SceneObject& o = object();
  for (size_t i = 0; i < o.componentCount(); ++i)
    if (auto* h = dynamic_cast<MeshHolder*>(o.component(i))) return h;
  return nullptr;
}

const Mesh* MeshDrawer::mesh() const {
  const MeshHolder* h = holder();
  return h ? h->mesh.get() : nullptr;
}

Bounds MeshDrawer::worldBounds() const {
  Bounds out;
  const Mesh* m = mesh();
  // Without this check the zero box of an empty mesh would become a point at the object's origin.
  if (!m || m->localBounds().empty) return out;
  const Bounds& local = m->localBounds();
  const Mat4 toWorld = object().localToWorld();
  // Each bit of corner picks max or min on one axis: 5 is binary 101, so max x, min y, max z. All
  // eight are needed because a rotation can make any of them the extreme.
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 p{(corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                 (corner & 4) ? local.max.z : local.min.z};
    out.add(Vec3(toWorld * Vec4(p, 1.0f)));
  }
  return out;
}

}  // namespace host
