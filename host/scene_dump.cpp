/*
 * Walks the object tree of a world depth first and turns what it finds into indented JSON text,
 * which writeSceneDump then puts into a file. An object is appended before its children, so the
 * "objects" list is flat and keeps the order of the tree; nesting shows only in the paths. An
 * inactive object ends the walk of its branch.
 */
#include "host/scene_dump.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include "host/mesh.h"
#include "host/scene.h"

namespace host {
namespace {

nlohmann::json vec(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

void dumpObject(const SceneObject& o, nlohmann::json& out) {
  if (!o.activeInHierarchy()) return;
  nlohmann::json entry;
  entry["path"] = o.path();
  entry["position"] = vec(o.position());
  nlohmann::json shows = nlohmann::json::object();
  for (const Component* c : o.components()) {
    // Size and centre are plain keys of the entry: with two active drawers the later one in
    // component order replaces the earlier, and empty bounds leave them alone.
    if (const auto* drawer = dynamic_cast<const MeshDrawer*>(c); drawer && drawer->isActiveAndEnabled()) {
      const Bounds b = drawer->worldBounds();
      if (!b.empty) {
        entry["size"] = nlohmann::json::array({b.size().x, b.size().y});
        entry["centre"] = nlohmann::json::array({b.center().x, b.center().y});
      }
    }
    if (!c->isActiveAndEnabled()) continue;
    DumpFields fields;
    c->dumpVisible(fields);
    // The components share one map, so a key shown by two of them ends with the later value.
    for (const DumpField& f : fields) std::visit([&](const auto& v) { shows[f.key] = v; }, f.value);
  }
  if (!shows.empty()) entry["shows"] = std::move(shows);
  out.push_back(std::move(entry));
  for (size_t i = 0; i < o.childCount(); ++i)
    if (const SceneObject* child = o.child(i)) dumpObject(*child, out);
}

}  // namespace

std::string dumpSceneJson(const World& world) {
  nlohmann::json root;
  root["frame"] = world.time().frameCount;
  root["time"] = world.time().time;
  root["screen"] = nlohmann::json::array({world.screen().width, world.screen().height});
  nlohmann::json objects = nlohmann::json::array();
  for (const SceneObject* o : world.rootObjects())
    if (o) dumpObject(*o, objects);
  root["objects"] = std::move(objects);
  return root.dump(2) + "\n";
}

bool writeSceneDump(const World& world, const std::filesystem::path& file, std::string* error) {
  // A dump is a fresh output of this run, not user data: a plain write will do.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << dumpSceneJson(world);
  if (!out) {
    if (error) *error = "cannot write the scene dump " + file.string();
    return false;
  }
  return true;
}

}  // namespace host
