#pragma once
// What the parts of the scene-file reader share, for host/ only (the public
// interface is host/scene_file.h):
//   scene_file_json.cpp     JSON with the line of every value
//   scene_file_values.cpp   plain values from JSON, and where values go
//   scene_file_loader.cpp   building a file's objects out of sight, then on stage
//   scene_file_check.cpp    the wiring check and the check of the content folder

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/math.h"
#include "host/registry.h"
#include "host/scene.h"
#include "host/scene_file.h"

namespace host::scene_file {

using Json = nlohmann::ordered_json;

// The inactive object a file is built under before it joins the world.
constexpr const char* kStageName = "[Loading]";

// ---- JSON with lines (scene_file_json.cpp) ------------------------------------

struct ParsedFile {
  Json root;
  std::map<std::string, int> lines;  // JSON pointer -> line
  std::optional<std::pair<int, std::string>> error;
};

ParsedFile parseLocated(std::string_view text);
// A JSON pointer token: "~" and "/" escaped.
std::string escapePointer(std::string_view key);
// A value in a few words, for error texts: "\"abc\"", "a list of 3", "an object".
std::string describe(const Json& j);
// " (did you mean X?)" when one candidate is close to the name.
std::string suggestion(std::string_view name, const std::vector<std::string_view>& candidates);

// ---- values (scene_file_values.cpp) ---------------------------------------------

using Converted = std::variant<Value, std::string>;  // a value, or what was wanted

std::optional<float> toFloat(const Json& j);
template <int N>
std::optional<glm::vec<N, float>> toVector(const Json& j) {
  if (!j.is_array() || j.size() != N) return std::nullopt;
  glm::vec<N, float> v(0.0f);
  for (int i = 0; i < N; ++i) {
    const auto f = toFloat(j[static_cast<size_t>(i)]);
    if (!f || !std::isfinite(*f)) return std::nullopt;
    v[i] = *f;
  }
  return v;
}

// A plain field's value (no reference, list or record) from JSON.
Converted convertPlain(const FieldShape& shape, const Json& j);

// Where values go.

struct Slot {
  const FieldShape* shape = nullptr;
  std::function<void(const Value&)> set;
  void* member = nullptr;  // the vector (lists) or the struct (records)
};

// The fields of a component or of a record, found by name.
class FieldOwner {
 public:
  virtual ~FieldOwner() = default;
  virtual const FieldShape* find(std::string_view name) const = 0;
  virtual std::vector<std::string_view> names() const = 0;
  virtual Slot slot(const FieldShape& shape) const = 0;

  bool hasPrefix(std::string_view prefix) const {
    for (std::string_view n : names())
      if (n.size() > prefix.size() && n.substr(0, prefix.size()) == prefix) return true;
    return false;
  }
};

class ComponentFields final : public FieldOwner {
 public:
  explicit ComponentFields(Component& c) : c_(c) {}
  const FieldShape* find(std::string_view name) const override { return c_.type().findField(name); }
  std::vector<std::string_view> names() const override {
    std::vector<std::string_view> out;
    for (const TypeInfo* t = &c_.type(); t; t = t->base)
      for (const FieldInfo& f : t->fields) out.push_back(f.name);
    return out;
  }
  Slot slot(const FieldShape& shape) const override {
    const auto& f = static_cast<const FieldInfo&>(shape);
    Component* c = &c_;
    return {&f, [c, &f](const Value& v) { f.set(*c, v); }, f.member ? f.member(*c) : nullptr};
  }

 private:
  Component& c_;
};

class RecordFields final : public FieldOwner {
 public:
  RecordFields(void* record, const RecordInfo& info) : record_(record), info_(info) {}
  const FieldShape* find(std::string_view name) const override { return info_.findField(name); }
  std::vector<std::string_view> names() const override {
    std::vector<std::string_view> out;
    for (const RecordField& f : info_.fields) out.push_back(f.name);
    return out;
  }
  Slot slot(const FieldShape& shape) const override {
    const auto& f = static_cast<const RecordField&>(shape);
    void* r = record_;
    return {&f, [r, &f](const Value& v) { f.set(r, v); }, f.member ? f.member(r) : nullptr};
  }

 private:
  void* record_;
  const RecordInfo& info_;
};

struct Place {
  std::string pointer;
  int line = 0;
};

// ---- the loader (scene_file_loader.cpp) -----------------------------------------

// One file built out of sight under its own stage, its references resolved;
// then moved onto the stage of the world (commit) or thrown away.
class Loader {
 public:
  Loader(World& world, std::string source, const ParsedFile& parsed, SceneLoadMode mode);
  ~Loader();
  Loader(Loader&&) noexcept;
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // Builds the file's objects under an inactive stage and resolves every
  // reference; false (with errors) when anything is wrong.
  bool build();
  // What the file made, while still out of sight (roots and templates as
  // commit will give them; no template holder yet).
  LoadedScene staged() const;
  // Moves the built objects onto the stage of the world.
  LoadedScene commit();
  void discardStage();
  std::vector<SceneError> takeErrors();
  std::vector<SceneObject*> topObjects() const;
  // Paths as the file writes them, for the check's reports.
  std::string filePathOf(const SceneObject& o) const;
  const Place* placeOf(const void* record) const;
  // A later file of a single set (see keepOldScene in the loader).
  void keepOldScene();
  // Whether the object is one of this file's, still out of sight.
  bool holds(const SceneObject& o) const;
  // A report about one of this file's objects: its file, line and path.
  SceneError where(const SceneObject& o, const std::string& message) const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Files of a set being built out of sight, in set order.
class StagedSet {
 public:
  explicit StagedSet(World& world) : world_(world) {}
  StagedSet(const StagedSet&) = delete;
  StagedSet& operator=(const StagedSet&) = delete;
  ~StagedSet() { discard(); }

  // Builds each file in turn (a Single set: the first replaces the old scene
  // at commit, the later ones join it). The errors of every file, and the
  // top-level names that two files share, go to errors.
  void build(const std::vector<SceneSource>& files, SceneLoadMode mode);
  std::vector<LoadedScene> staged() const;
  SceneLocator locator() const;
  std::vector<LoadedScene> commit();
  void discard();
  const std::vector<Loader>& loaders() const { return loaders_; }

  std::vector<SceneError> errors;

 private:
  World& world_;
  std::deque<ParsedFile> parsed_;  // the loaders read them; a deque keeps them in place
  std::vector<Loader> loaders_;
};

std::optional<ParsedFile> parseOrReport(std::string_view text, const std::string& source,
                                        std::vector<SceneError>& errors);
// "scenes/<name>.json"
std::string sceneResource(std::string_view name);

}  // namespace host::scene_file
