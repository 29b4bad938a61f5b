#include "host/mesh.h"

#include <algorithm>
#include <array>

#include "host/log.h"

namespace host {

void Bounds::add(const Vec3& p) {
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
  markChanged();
}

void Mesh::markChanged() {
  bounds_ = Bounds{};
  for (const Vec3& v : vertices) bounds_.add(v);
  ++version_;
}

std::string Mesh::validate() const {
  if (!uv.empty() && uv.size() != vertices.size())
    return std::to_string(uv.size()) + " UVs for " + std::to_string(vertices.size()) + " vertices";
  if (!colors.empty() && colors.size() != vertices.size())
    return std::to_string(colors.size()) + " colours for " + std::to_string(vertices.size()) + " vertices";
  if (indices.size() % 3 != 0) return std::to_string(indices.size()) + " indices are no whole triangles";
  for (size_t i = 0; i < indices.size(); ++i) {
    const int32_t index = indices[i];
    if (index < 0 || static_cast<size_t>(index) >= vertices.size())
      return "index " + std::to_string(i) + " is " + std::to_string(index) + ", outside " +
             std::to_string(vertices.size()) + " vertices";
  }
  return {};
}

namespace {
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

const Mesh* MeshDrawer::mesh() const {
  const MeshHolder* holder = object().getComponent<MeshHolder>();
  return holder ? holder->mesh.get() : nullptr;
}

Bounds MeshDrawer::worldBounds() const {
  Bounds out;
  const Mesh* m = mesh();
  if (!m || m->localBounds().empty) return out;
  const Bounds& local = m->localBounds();
  const Mat4 toWorld = object().localToWorld();
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 p{(corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                 (corner & 4) ? local.max.z : local.min.z};
    out.add(Vec3(toWorld * Vec4(p, 1.0f)));
  }
  return out;
}

}  // namespace host
