// Scene files: the wiring check (every message record names a target and an
// operation it has) and the check of every scene of the content folder.

#include <algorithm>
#include <filesystem>

#include "host/resources.h"
#include "host/scene_file_parts.h"

namespace host {
namespace scene_file {
namespace {

// Walks built objects through their registered type information and reports each message record
// whose target, operation, text argument or target field does not fit. The walk goes from object
// to component to field to record, and message() judges what it finds there. checkWiring runs it
// on live objects. checkSceneSetText builds files out of sight, lets the preparation change them,
// and only then runs it once per file. checkAllScenes reads the content folder and hands each
// scene to checkSceneSetText as a set of its own.
class WiringChecker {
 public:
  WiringChecker(std::string source, std::function<std::string(const SceneObject&)> pathOf,
                std::function<const Place*(const void*)> placeOf)
      : source_(std::move(source)), pathOf_(std::move(pathOf)), placeOf_(std::move(placeOf)) {}
  void setSource(std::string source) { source_ = std::move(source); }

  std::vector<SceneError> misses;

  // Depth first: an object's own components come before its children, so misses follow the order
  // of the hierarchy.
  void object(const SceneObject& o) {
    for (const Component* c : o.components()) component(*c);
    for (size_t i = 0; i < o.childCount(); ++i)
      if (const SceneObject* child = o.child(i)) object(*child);
  }

 private:
  void component(const Component& c) {
    const std::string label = pathOf_(c.object()) + "#" + c.type().name;
    // Goes up the base types so that inherited fields are checked too. The label keeps the
    // component's own type name even for a field declared in a base.
    for (const TypeInfo* t = &c.type(); t; t = t->base)
      for (const FieldInfo& f : t->fields)
        if (f.memberConst) field(f, f.memberConst(c), label + "." + f.name);
  }

  void field(const FieldShape& f, const void* member, const std::string& label) {
    if (!member) return;
    // Lists whose elements are not records cannot hold a message and are passed over.
    if ((f.kind == ValueKind::RecordList || f.kind == ValueKind::MessageList) && f.list &&
        f.list->element.kind == ValueKind::Record) {
      const RecordInfo& info = f.list->element.record();
      const size_t n = f.list->size(member);
      for (size_t i = 0; i < n; ++i) record(f.list->atConst(member, i), info, label + "[" + std::to_string(i) + "]");
    } else if (f.kind == ValueKind::Record && f.record) {
      // A record held directly passes single = true; list entries leave it false, so a blank entry
      // in a list is still reported as naming no target.
      record(member, f.record(), label, true);
    }
  }

  // A message held on its own (not in a list) that names neither a target
  // nor an operation is a message the scene leaves unset, not a miss.
  void record(const void* r, const RecordInfo& info, const std::string& label, bool single = false) {
    if (info.wiring) {
      const MessageWiring w = info.wiring(r);
      if (!(single && !w.target.get() && w.operation.empty())) message(w, r, label);
    }
    // Also runs for a record that is itself a message, so messages nested deeper are reached.
    // Labels grow on the way down: "Buttons/Roll#CSprite", then ".m_ButtonData", then
    // ".m_OnClick", then "[0]".
    for (const RecordField& f : info.fields)
      if (f.memberConst) field(f, f.memberConst(r), label + "." + f.name);
  }

  void message(const MessageWiring& w, const void* r, const std::string& label) {
    // Places are looked up by the record's address, so r must be the record inside the component,
    // not a copy.
    const Place* place = placeOf_ ? placeOf_(r) : nullptr;
    const auto miss = [&](const std::string& text) {
      misses.push_back({source_, place ? place->line : 0, place ? place->pointer : std::string(), label + ": " + text});
    };
    const Component* target = w.target.get();
    if (!target) {
      miss(w.operation.empty() ? std::string("names no target")
                               : "names no target for the operation \"" + w.operation + "\"");
      // The remaining checks need the target's object and type.
      return;
    }
    const SceneObject& object = target->object();
    const std::string targetPath = pathOf_(object);
    // An empty operation is accepted once there is a target; the target field below is still
    // checked.
    if (!w.operation.empty()) {
      const OperationInfo* found = nullptr;
      const Component* owner = nullptr;
      std::vector<std::string_view> known;
      for (const Component* c : object.components()) {
        // The operation may belong to any component of the target's object, not just the one
        // named; the first that has it wins. The names gathered alongside feed the suggestion when
        // none does.
        if (!found)
          if ((found = c->type().findOperation(w.operation))) owner = c;
        for (const TypeInfo* t = &c->type(); t; t = t->base)
          for (const OperationInfo& op : t->operations) known.push_back(op.name);
      }
      // A text sent to an operation with no parameter passes; one sent to any kind other than text
      // is a miss.
      if (!found) {
        miss("no component of " + targetPath + " has the operation \"" + w.operation + "\"" +
             suggestion(w.operation, known));
      } else if (w.sendsText && found->parameter != ArgKind::None && found->parameter != ArgKind::Text) {
        miss("the operation \"" + w.operation + "\" of " + targetPath + "#" + owner->type().name + " takes " +
             std::string(argKindName(found->parameter)) + ", but the record sends a text");
      }
    }
    // Unlike the operation, the field must be on the target component itself; a sibling component
    // does not count.
    if (!w.targetField.empty() && !target->type().findField(w.targetField))
      miss(targetPath + "#" + target->type().name + " has no field \"" + w.targetField + "\"");
  }

  std::string source_;
  std::function<std::string(const SceneObject&)> pathOf_;
  std::function<const Place*(const void*)> placeOf_;
};

}  // namespace
}  // namespace scene_file

using namespace scene_file;

std::vector<SceneError> checkWiring(const std::vector<SceneObject*>& roots, std::string_view source) {
  WiringChecker checker(
      std::string(source), [](const SceneObject& o) { return o.path(); }, nullptr);
  for (const SceneObject* r : roots)
    if (r) checker.object(*r);
  // A member of a local is not moved implicitly on return, hence the explicit move.
  return std::move(checker.misses);
}

std::vector<SceneError> checkSceneText(World& world, std::string_view text, std::string_view source) {
  return checkSceneSetText(world, {}, {{std::string(source), std::string(text)}});
}

std::vector<SceneError> checkSceneSetText(World& world, const std::vector<SceneSource>& base,
                                          const std::vector<SceneSource>& files, const ScenePrepare& prepare,
                                          const SceneSetCheck& extra) {
  std::vector<SceneError> errors;
  // Declared before the set, so it is destroyed after it: the set's references may point into the
  // ground.
  StagedSet ground(world);
  ground.build(base, SceneLoadMode::Additive);  // its own check reports its problems
  StagedSet set(world);
  set.build(files, SceneLoadMode::Additive);
  // A set that did not build is neither prepared nor checked for wiring.
  if (!set.errors.empty()) return std::move(set.errors);
  if (prepare) {
    // The preparation sees the ground's scenes first, then the set's. Problems it returns do not
    // stop the checks below.
    std::vector<LoadedScene> staged = ground.staged();
    for (LoadedScene& s : set.staged()) staged.push_back(std::move(s));
    errors = prepare(staged);
  }
  // Only the set's loaders are visited, so the ground's wiring is not reported. Each file gets its
  // own checker because paths and places come from its loader.
  for (const Loader& loader : set.loaders()) {
    WiringChecker checker(
        "", [&loader](const SceneObject& o) { return loader.filePathOf(o); },
        [&loader](const void* r) { return loader.placeOf(r); });
    checker.setSource(loader.staged().source);
    for (const SceneObject* o : loader.topObjects()) checker.object(*o);
    errors.insert(errors.end(), checker.misses.begin(), checker.misses.end());
  }
  if (extra) {
    std::vector<SceneError> more = extra(set.staged(), set.locator());
    errors.insert(errors.end(), more.begin(), more.end());
  }
  return errors;
}

std::vector<std::string> sceneNames(std::string_view folder) {
  std::vector<std::string> names;
  std::error_code ec;
  const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
  const std::filesystem::path dir = contentRoot() / "scenes" / std::string(folder);
  // A missing folder sets ec and gives an empty list. Subfolders are not entered; folder "tools"
  // with dice.json gives "tools/dice".
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json")
      names.push_back(prefix + it->path().stem().string());
  // Directory order is unspecified; sorting keeps reports in a stable order.
  std::sort(names.begin(), names.end());
  return names;
}

SceneCheckReport checkAllScenes(const SceneCheckPlan& plan) {
  SceneCheckReport report;
  const auto read = [&report](const std::string& name, std::vector<SceneSource>& into) {
    const std::string resource = sceneResource(name);
    std::string error;
    if (auto text = readResourceText(resource, &error)) {
      into.push_back({resource, std::move(*text)});
      return true;
    }
    report.problems.push_back({resource, 0, "", error});
    return false;
  };
  for (const std::string& name : sceneNames()) {
    // Each set in a world of its own, as it would load: the base scene
    // alone, any other with its companions beside it.
    std::vector<std::string> names{name};
    if (name != plan.baseScene && plan.companions)
      for (std::string& c : plan.companions(name)) names.push_back(std::move(c));
    // Counted before reading, so unreadable files count too, and a companion shared by two scenes
    // counts twice.
    report.scenes += names.size();
    std::vector<SceneSource> files, base;
    bool readable = true;
    // read() stands on the left so that it runs for every name; the other way round, the first
    // failure would hide later ones.
    for (const std::string& n : names) readable = read(n, files) && readable;
    if (!readable) continue;
    // The base scene is not laid under itself. If it cannot be read, the other sets are checked
    // without a ground.
    if (name != plan.baseScene) {
      std::string ignored;  // the base scene's own set reports it missing
      if (auto text = readResourceText(sceneResource(plan.baseScene), &ignored))
        base.push_back({sceneResource(plan.baseScene), std::move(*text)});
    }
    World world;
    auto problems = checkSceneSetText(world, base, files, plan.prepare, plan.extra);
    report.problems.insert(report.problems.end(), problems.begin(), problems.end());
  }
  return report;
}

// Without companions, preparation or extra checks, each scene is checked alone on the base scene.
SceneCheckReport checkAllScenes(std::string_view baseScene) {
  SceneCheckPlan plan;
  plan.baseScene = std::string(baseScene);
  return checkAllScenes(plan);
}

}  // namespace host
