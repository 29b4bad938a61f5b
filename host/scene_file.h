#pragma once
// Scenes as content files: JSON that people write and review by hand,
// loaded into a World by name, alone or added to what is there.
//
// Sections:
//   Errors        where a problem is: file, line, JSON path, and what is wrong
//   Loading       loadScene, loadSceneAdditive, loadSceneText, unloading one
//   Sets          several files that load as one (the main scene and its tools)
//   The check     every message list names a target and an operation it has
//
// The reader is four sources: scene_file_json.cpp (JSON with the line of
// every value), scene_file_values.cpp (plain values), scene_file_loader.cpp
// (the loader) and scene_file_check.cpp (the check); scene_file_parts.h is
// what they share.
//
// A file (content/scenes/<name>.json; comments with // and /* */ allowed):
//
//   { "objects": [
//       { "name": "Game", "layer": 5, "position": [0, 0, 0],
//         "components": [ { "type": "Game", "fields": { "m_FrameTime": 0.02 } } ],
//         "children": [ { "name": "Child", "active": false } ] },
//       { "name": "BallTemplate", "template": true, "components": [ ... ] } ] }
//
// Objects: "name" (required; no "/" or "#"), "active", "layer" (0-31),
// "position", "rotation" (Euler degrees), "scale", "components", "children";
// top-level only: "template", "parent" (an object path: the object goes under
// it), "keepAcrossLoads". A component: "type" (a registered type), "enabled",
// "fields" (by registered name). docs/architecture.md, "Scene files", gives
// the value of every field kind.
//
// References are paths: "Root/Child" names an object, "Root/Child#CSprite"
// its first CSprite (or a type derived from it), "Root/Child#CSprite:1" the
// second. A path is looked up among the file's own objects first (as written
// in the file, templates included), then among the objects already in the
// world that stay (in a single load: those kept across loads). References
// resolve after every object exists, so a reference may point forwards.
//
// A file is untrusted content: it reaches only registered types, fields and,
// through message lists at run time, registered operations.
//
// Loading is all or nothing: the objects are built inactive, out of sight,
// and only a file without errors takes the stage (a single load then unloads
// the old scene first). Objects then activate in file order.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ref.h"

namespace host {

class World;
class SceneObject;

// ---- Errors -----------------------------------------------------------------

struct SceneError {
  std::string file;     // "scenes/main.json", or the source given
  int line = 0;         // 1-based; 0 when unknown
  std::string pointer;  // JSON pointer of the value ("/objects/0/components/1/fields/m_Speed"); may be empty
  std::string message;
  // "scenes/main.json:12: /objects/0/...: message"
  std::string text() const;
};

// ---- Loading ------------------------------------------------------------------

struct LoadedScene {
  std::string source;
  std::vector<ObjectRef> roots;      // the file's top-level objects that are not templates, in file order
  std::vector<ObjectRef> templates;  // top-level templates, in file order
  ObjectRef templateHolder;          // the inactive root the templates live under; none without templates
  std::vector<SceneError> errors;    // empty when the load succeeded

  bool ok() const { return errors.empty(); }
  // A top-level template by name; nullptr when there is none.
  SceneObject* findTemplate(std::string_view name) const;
};

enum class SceneLoadMode { Single, Additive };

// Reads "scenes/<name>.json" from the content folder. Single: replaces every
// object not kept across loads (only once the new file has loaded without
// error); Additive: joins the objects already there.
LoadedScene loadScene(World& world, std::string_view name, SceneLoadMode mode = SceneLoadMode::Single);
LoadedScene loadSceneAdditive(World& world, std::string_view name);
// The same from text; `source` names it in errors.
LoadedScene loadSceneText(World& world, std::string_view text, std::string_view source,
                          SceneLoadMode mode = SceneLoadMode::Additive);

// Destroys what one load made (deferred, like every destruction), leaving
// other scenes alone. World::unloadScene() removes every scene at once.
void unloadLoadedScene(World& world, const LoadedScene& scene);

// ---- Sets ----------------------------------------------------------------------

// A file of a set: its name in errors ("scenes/tools/dice.json") and its text.
struct SceneSource {
  std::string source;
  std::string text;
};

// Runs once every file of a set has built without error, with the files
// still out of sight (objects made, references set, nothing run but
// constructors), in set order; the roots and templates it is given are
// those the files will take the stage with. It may change the objects
// (copy templates, fill fields) and returns the problems that stop the set
// from loading.
using ScenePrepare = std::function<std::vector<SceneError>(const std::vector<LoadedScene>& staged)>;

struct LoadedSceneSet {
  std::vector<LoadedScene> scenes;  // in set order; empty unless the set loaded
  std::vector<SceneError> errors;   // every file's errors and the preparation's
  bool ok() const { return errors.empty(); }
};

// Loads the files as one: each is built out of sight in turn, and its
// references are looked up among its own objects, then among the files
// before it in the set, then in the world (so a tool's file names the
// frame it stands in, never the other way round). A top-level name used by
// two files of the set is an error: paths would not tell them apart. Only
// when every file built and the preparation had nothing to say do the
// files take the stage, in set order (Single: the first one replaces the
// old scene); otherwise none does.
LoadedSceneSet loadSceneSetText(World& world, const std::vector<SceneSource>& files,
                                SceneLoadMode mode = SceneLoadMode::Additive, const ScenePrepare& prepare = {});
// The same by scene name ("main", "tools/dice": content/scenes/<name>.json).
LoadedSceneSet loadSceneSet(World& world, const std::vector<std::string>& names,
                            SceneLoadMode mode = SceneLoadMode::Additive, const ScenePrepare& prepare = {});

// ---- The check -------------------------------------------------------------------

// Every message record in the components of these objects and their
// descendants, however deep in records and lists: it names a target, its
// operation is registered by a component of the target's object, a text
// argument goes to an operation that takes text or nothing, and a field it
// writes exists on the target. One SceneError per miss, naming its path
// ("Buttons/Roll#CSprite.m_ButtonData.m_OnClick[0]").
std::vector<SceneError> checkWiring(const std::vector<SceneObject*>& roots, std::string_view source = {});

// Loads a scene file without letting it take the stage (no component runs
// anything but its constructor), checks its wiring, and removes it again.
// Returns load errors and misses alike.
std::vector<SceneError> checkSceneText(World& world, std::string_view text, std::string_view source);

// Further checks of a set, once it is built and prepared (still out of
// sight); `where` names a built object's file, line and path for a report.
struct SceneLocator {
  std::function<SceneError(const SceneObject& object, const std::string& message)> where;
};
using SceneSetCheck =
    std::function<std::vector<SceneError>(const std::vector<LoadedScene>& staged, const SceneLocator& locate)>;

// Builds a set out of sight (as loadSceneSetText, beside nothing but what
// the world holds), prepares it, checks the wiring of every file and runs
// `extra`, then removes it again. Returns load errors and misses alike.
// `base` files are built first as the ground the set stands on (the start
// scene): their own problems are not reported.
std::vector<SceneError> checkSceneSetText(World& world, const std::vector<SceneSource>& base,
                                          const std::vector<SceneSource>& files, const ScenePrepare& prepare = {},
                                          const SceneSetCheck& extra = {});

// The scenes of a folder of the content (content/scenes/<folder>/*.json;
// the scenes folder itself by default), by name with the folder
// ("tools/dice"), sorted by name.
std::vector<std::string> sceneNames(std::string_view folder = {});

struct SceneCheckReport {
  size_t scenes = 0;
  std::vector<SceneError> problems;
};

// How the check of the content folder groups its scenes: which load
// together, and how the app wires a set before showing it.
struct SceneCheckPlan {
  std::string baseScene = "start";
  // The scenes that load after `scene` in one set with it (none by default).
  std::function<std::vector<std::string>(std::string_view scene)> companions;
  ScenePrepare prepare;
  SceneSetCheck extra;
};

// Checks every scene of the content folder, each set in a fresh World: the
// base scene alone, every other scene with its companions beside it (built
// out of sight), since the app loads its screens beside the start scene and
// they name its objects. A companion is counted and reported as its own
// file.
SceneCheckReport checkAllScenes(const SceneCheckPlan& plan);
SceneCheckReport checkAllScenes(std::string_view baseScene = "start");

}  // namespace host
