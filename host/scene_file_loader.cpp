// Scene files: the loader. A file's objects are built under an inactive
// stage, their references resolved in a second pass (so a reference may
// point forwards), and only a file without errors takes the stage.

#include <algorithm>
#include <set>
#include <stdexcept>

#include "host/resources.h"
#include "host/scene_file_parts.h"
#include "host/text.h"

namespace host {
namespace scene_file {

namespace {

// Turns parsed scene JSON into live objects. Loader::Impl::build makes the objects under a hidden
// stage, sets plain field values at once and queues references, then looks up parents and
// references by path; commit moves the result into the world, and discardStage throws it away.
// StagedSet does this for several files, so that a check can see them together before the first is
// committed. Problems in a file are gathered as SceneError entries, and a stage with errors must
// be discarded, not committed. The free functions at the end read the text and join these steps.
constexpr size_t kMaxErrors = 100;  // past this a file is hopeless; say so and stop
constexpr int kMaxLayer = 31;       // layers are bits of a 32-bit mask

}  // namespace

// ---- the loader ---------------------------------------------------------------------------

class Loader::Impl {
 public:
  Impl(World& world, std::string source, const ParsedFile& parsed, SceneLoadMode mode)
      : world_(world),
        source_(std::move(source)),
        parsed_(parsed),
        mode_(mode),
        unloadOnCommit_(mode == SceneLoadMode::Single) {}

  // A later file of a single set: it looks up as a single load does, but the
  // first file of the set has replaced the old scene already.
  void keepOldScene() { unloadOnCommit_ = false; }

  // Builds the file's objects under an inactive stage and resolves every
  // reference; false (with errors) when anything is wrong.
  bool build() {
    // From here on a stage exists, even when build returns false early, so after a failed build
    // the caller still has to call discardStage.
    stage_ = ObjectRef(&world_.createObject(kStageName));
    // Switched off before the first object is made beneath it, so nothing is built under an active
    // parent.
    stage_->setActive(false);
    stage_->setHideFlags(HideAndDontSave);
    // A single load unloads the old scene before the new one takes the stage;
    // the stage itself must outlive that.
    world_.keepAcrossLoads(*stage_);

    const Json& root = parsed_.root;
    if (!root.is_object()) {
      error("", "a scene file is an object with an \"objects\" list");
      return false;
    }
    // An unknown key is reported without stopping, so the objects are still built and their own
    // errors appear in the same run.
    for (const auto& [key, value] : root.items())
      if (key != "objects")
        error("/" + escapePointer(key), "unknown key \"" + key + "\"" + suggestion(key, {"objects"}));
    const auto objects = root.find("objects");
    if (objects == root.end() || !objects->is_array()) {
      error("", "a scene file needs an \"objects\" list");
      return false;
    }
    for (size_t i = 0; i < objects->size(); ++i)
      buildObject((*objects)[i], "/objects/" + std::to_string(i), stage_.get(), "", true);
    // Both passes run even after earlier errors, so wrong paths are reported together with wrong
    // values. They need every object to be built first, because byPath_ is complete only then.
    resolveParents();
    for (PendingRef& p : refs_) resolve(p);
    return errors_.empty();
  }

  // A view of the objects while they are still under the stage. No template holder is set, since
  // commit is what makes it. Roots include objects that "parent" has already moved below another
  // object of the file.
  LoadedScene staged() const {
    LoadedScene out;
    out.source = source_;
    for (const Top& t : tops_) (t.isTemplate ? out.templates : out.roots).push_back(t.object);
    return out;
  }

  // Moves the built objects onto the stage of the world.
  LoadedScene commit() {
    LoadedScene out;
    out.source = source_;
    // The old scene goes only here, after build has succeeded, so a file with errors leaves it
    // standing.
    if (unloadOnCommit_) world_.unloadScene();
    bool anyTemplate = false;
    for (const Top& t : tops_) anyTemplate = anyTemplate || t.isTemplate;
    // The holder is made only when the file has a template; otherwise templateHolder stays empty.
    // It is inactive before the templates move in, so they go from one inactive parent to another.
    if (anyTemplate) {
      SceneObject& holder = world_.createObject("[Templates " + source_ + "]");
      holder.setActive(false);
      holder.setHideFlags(HideAndDontSave);
      out.templateHolder = ObjectRef(&holder);
    }
    for (const Top& t : tops_) {
      SceneObject* o = t.object.get();
      // An object that no longer exists is left out of the result rather than failing the commit.
      if (!o) continue;
      if (t.isTemplate) {
        o->setParent(out.templateHolder.get(), false);
        out.templates.push_back(t.object);
        continue;
      }
      // Without a "parent" worldParent is empty, and a null parent makes the object a root of the
      // world. An object placed in the file is skipped because moving it here would tear it from
      // the parent that resolveParents gave it.
      if (!t.placedInFile) o->setParent(t.worldParent.get(), false);
      if (t.keep) world_.keepAcrossLoads(*o);
      out.roots.push_back(t.object);
    }
    // Comes last, after the objects have been moved off: whatever is still under the stage goes
    // with it.
    discardStage();
    return out;
  }

  // Does nothing when there is no stage, for instance before build has run. The other members keep
  // their records, so takeErrors still works afterwards.
  void discardStage() {
    if (SceneObject* s = stage_.get()) world_.destroy(*s);
  }

  // Empties the loader's list, so a second call has nothing to report.
  std::vector<SceneError> takeErrors() { return std::move(errors_); }

  // Templates are included; objects already moved under another object of the file are not, since
  // they are reached through that parent.
  std::vector<SceneObject*> topObjects() const {
    std::vector<SceneObject*> out;
    for (const Top& t : tops_)
      if (SceneObject* o = t.object.get(); o && !t.placedInFile) out.push_back(o);
    return out;
  }

  // The recorded path is the one written in the file and does not follow later moves: a top-level
  // "Lamp" with the parent "Room" is still called "Lamp" here.
  std::string filePathOf(const SceneObject& o) const {
    if (auto it = filePaths_.find(&o); it != filePaths_.end()) return it->second;
    // Made after the file was read (a copy of a template): its path under the stage.
    std::string path = o.name();
    // (Or one of another file still out of sight, named by a reference.)
    for (const SceneObject* p = o.parent(); p && p != stage_.get() && !(p->name() == kStageName && !p->parent());
         p = p->parent())
      path = p->name() + "/" + path;
    return path;
  }
  // True only while the object is under this stage; once commit has moved it off, the answer is
  // false.
  bool holds(const SceneObject& o) const { return stage_ && o.isDescendantOf(*stage_); }
  SceneError where(const SceneObject& o, const std::string& message) const {
    std::string pointer;
    // Climbs to the nearest ancestor that was written in the file, so an object made later is
    // reported at the line of that ancestor, while the message still names the object itself.
    for (const SceneObject* at = &o; at && pointer.empty(); at = at->parent())
      if (auto it = objectPointers_.find(at); it != objectPointers_.end()) pointer = it->second;
    return {source_, lineOf(pointer), pointer, filePathOf(o) + ": " + message};
  }
  // Only records whose type has wiring are entered, so null is a normal answer. The pointer leads
  // into a map of the loader and must not be used after the loader is gone.
  const Place* placeOf(const void* record) const {
    auto it = recordPlaces_.find(record);
    return it == recordPlaces_.end() ? nullptr : &it->second;
  }
  int lineOf(std::string pointer) const {
    // Cuts the pointer back one part at a time until a recorded one is found: for a missing
    // "/objects/3/name" it gives the line of "/objects/3". A pointer that is not empty must start
    // with "/", because rfind has to find one to cut at. 0 means that not even the root has a
    // line.
    for (;;) {
      if (auto it = parsed_.lines.find(pointer); it != parsed_.lines.end()) return it->second;
      if (pointer.empty()) return 0;
      pointer.erase(pointer.rfind('/'));
    }
  }

 private:
  // What a top-level object needs beyond the object itself: the choices read by buildObject, and
  // the outcome of resolveParents, which commit then acts on.
  struct Top {
    ObjectRef object;
    std::string pointer;
    bool isTemplate = false;
    bool keep = false;
    std::optional<std::string> parent;
    // A parent outside this file's stage. It is only noted during build, so a failed load leaves
    // that object's children as they were.
    ObjectRef worldParent;
    bool placedInFile = false;  // "parent" named an object of this file: it moved there already
  };
  // A reference held back until the file's objects exist. The shape is a bare pointer and the
  // setter may hold the address of a list element, so both must stay valid until resolve has run.
  struct PendingRef {
    std::string pointer;
    std::string label;
    std::string text;
    const FieldShape* shape;
    std::function<void(const Value&)> assign;
  };

  void error(const std::string& pointer, std::string message) {
    // The list can grow to 101 entries: 100 real errors, then the 101st is replaced by the notice
    // and later ones are dropped. The list is never empty after an error, which build relies on
    // for its result.
    if (errors_.size() > kMaxErrors) return;
    if (errors_.size() == kMaxErrors) message = "too many errors; the rest are not reported";
    errors_.push_back({source_, lineOf(pointer), pointer, std::move(message)});
  }

  // Reads an optional member of an object spec; reports a wrong kind.
  template <class F>
  void member(const Json& spec, const std::string& pointer, const char* key, F&& apply) {
    // An absent key is no error: apply is not called and the object keeps its default.
    if (auto it = spec.find(key); it != spec.end()) apply(*it, pointer + "/" + key);
  }

  void buildObject(const Json& spec, const std::string& pointer, SceneObject* parent, const std::string& parentPath,
                   bool topLevel) {
    if (!spec.is_object()) {
      error(pointer, "an object is written as {\"name\": ...}, not " + describe(spec));
      return;
    }
    static const std::vector<std::string_view> kKeys = {"name",     "active", "layer",          "position",
                                                        "rotation", "scale",  "components",     "children",
                                                        "template", "parent", "keepAcrossLoads"};
    static const std::set<std::string_view> kTopOnly = {"template", "parent", "keepAcrossLoads"};
    // Wrong keys are reported but do not stop the object from being built, so its other mistakes
    // are found too.
    for (const auto& [key, value] : spec.items()) {
      if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
        error(pointer + "/" + escapePointer(key), "unknown key \"" + key + "\" of an object" + suggestion(key, kKeys));
      else if (!topLevel && kTopOnly.count(key))
        error(pointer + "/" + key, "\"" + key + "\" is for top-level objects only");
    }
    // Without a usable name there is no path to register, so the object is given up together with
    // its components and children, which are not checked.
    const auto nameIt = spec.find("name");
    if (nameIt == spec.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
      error(pointer, "an object needs a \"name\" text");
      return;
    }
    const std::string name = nameIt->get<std::string>();
    if (name.find_first_of("/#") != std::string::npos) {
      error(pointer + "/name", "an object name cannot hold \"/\" or \"#\" (they separate paths): \"" + name + "\"");
      return;
    }
    SceneObject& o = world_.createObject(name, parent);
    // The stage is not part of the path: a child "Bulb" of the top-level "Lamp" becomes
    // "Lamp/Bulb", the same form that references use.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    filePaths_[&o] = path;
    objectPointers_[&o] = pointer;
    // A list, because siblings may share a name. That alone is allowed; only a reference to such a
    // path is an error.
    byPath_[path].push_back(ObjectRef(&o));

    Top top;
    top.object = ObjectRef(&o);
    top.pointer = pointer;
    member(spec, pointer, "active", [&](const Json& v, const std::string& p) {
      if (v.is_boolean()) o.setActive(v.get<bool>());
      else error(p, path + ": \"active\" wants true or false, got " + describe(v));
    });
    member(spec, pointer, "layer", [&](const Json& v, const std::string& p) {
      // 3.0 is a floating-point number in JSON terms and is refused. An unsigned value too large
      // for int64_t turns negative in the conversion and fails the lower bound, so it cannot slip
      // through.
      if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= kMaxLayer)
        o.setLayer(static_cast<uint32_t>(v.get<int64_t>()));
      else error(p, path + ": \"layer\" wants a whole number from 0 to 31, got " + describe(v));
    });
    // Shared by the three transform keys; a key that is absent leaves that part of the transform
    // untouched.
    const auto vector3 = [&](const char* key, auto&& apply) {
      member(spec, pointer, key, [&](const Json& v, const std::string& p) {
        if (const auto vec = toVector<3>(v)) apply(*vec);
        else error(p, path + ": \"" + key + "\" wants 3 numbers [x, y, z], got " + describe(v));
      });
    };
    vector3("position", [&](const Vec3& v) { o.setLocalPosition(v); });
    vector3("rotation", [&](const Vec3& v) { o.setLocalEulerAngles(v); });
    vector3("scale", [&](const Vec3& v) { o.setLocalScale(v); });
    if (topLevel) {
      member(spec, pointer, "template", [&](const Json& v, const std::string& p) {
        if (v.is_boolean()) top.isTemplate = v.get<bool>();
        else error(p, path + ": \"template\" wants true or false, got " + describe(v));
      });
      member(spec, pointer, "keepAcrossLoads", [&](const Json& v, const std::string& p) {
        if (v.is_boolean()) top.keep = v.get<bool>();
        else error(p, path + ": \"keepAcrossLoads\" wants true or false, got " + describe(v));
      });
      member(spec, pointer, "parent", [&](const Json& v, const std::string& p) {
        if (v.is_string() && !v.get<std::string>().empty()) top.parent = v.get<std::string>();
        else error(p, path + ": \"parent\" wants an object path, got " + describe(v));
      });
      // Checked after the three keys have been read, so their order in the file does not matter.
      if (top.isTemplate && (top.parent || top.keep))
        error(pointer, path + ": a template lives outside the scene; it takes no \"parent\" or \"keepAcrossLoads\"");
    }

    member(spec, pointer, "components", [&](const Json& v, const std::string& p) {
      if (!v.is_array()) {
        error(p, path + ": \"components\" wants a list, got " + describe(v));
        return;
      }
      for (size_t i = 0; i < v.size(); ++i) buildComponent(o, path, v[i], p + "/" + std::to_string(i));
    });
    if (topLevel) tops_.push_back(std::move(top));
    member(spec, pointer, "children", [&](const Json& v, const std::string& p) {
      if (!v.is_array()) {
        error(p, path + ": \"children\" wants a list, got " + describe(v));
        return;
      }
      // Children pass topLevel as false, so they never enter tops_; they travel with their parent
      // when commit moves it.
      for (size_t i = 0; i < v.size(); ++i) buildObject(v[i], p + "/" + std::to_string(i), &o, path, false);
    });
  }

  void buildComponent(SceneObject& o, const std::string& path, const Json& spec, const std::string& pointer) {
    if (!spec.is_object()) {
      error(pointer, path + ": a component is written as {\"type\": ...}, not " + describe(spec));
      return;
    }
    static const std::vector<std::string_view> kKeys = {"type", "enabled", "fields"};
    for (const auto& [key, value] : spec.items())
      if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
        error(pointer + "/" + escapePointer(key),
              path + ": unknown key \"" + key + "\" of a component" + suggestion(key, kKeys));
    const auto typeIt = spec.find("type");
    if (typeIt == spec.end() || !typeIt->is_string()) {
      error(pointer, path + ": a component needs a \"type\" text");
      return;
    }
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* type = Registry::global().find(typeName);
    // The whole component is skipped: without a type there is no way to tell which field names are
    // right.
    if (!type) {
      std::vector<std::string_view> known;
      const auto all = Registry::global().all();
      for (const TypeInfo* t : all) known.push_back(t->name);
      error(pointer + "/type", path + ": unknown component type \"" + typeName + "\"" + suggestion(typeName, known));
      return;
    }
    if (!type->create) {
      error(pointer + "/type", path + ": " + typeName + " cannot be made from a scene file");
      return;
    }
    // Making a component may throw. That becomes an error of this entry, and the loop in
    // buildObject goes on with the next component.
    Component* c = nullptr;
    try {
      c = &type->create(o);
    } catch (const std::exception& e) {
      error(pointer, path + ": making a " + typeName + " failed: " + e.what());
      return;
    }
    const std::string label = path + "#" + typeName;
    member(spec, pointer, "enabled", [&](const Json& v, const std::string& p) {
      if (v.is_boolean()) c->setEnabled(v.get<bool>());
      else error(p, label + ": \"enabled\" wants true or false, got " + describe(v));
    });
    member(spec, pointer, "fields", [&](const Json& v, const std::string& p) {
      if (!v.is_object()) {
        error(p, label + ": \"fields\" wants an object of field names, got " + describe(v));
        return;
      }
      applyFields(ComponentFields(*c), v, p, label, "");
    });
  }

  // Field names may be dotted ("m_Misc.m_Filename"); an object given for the
  // first part stands for the rest ({"m_Misc": {"m_Filename": ...}}).
  void applyFields(const FieldOwner& owner, const Json& fields, const std::string& pointer, const std::string& label,
                   const std::string& prefix) {
    for (const auto& [key, value] : fields.items()) {
      const std::string name = prefix + key;
      const std::string p = pointer + "/" + escapePointer(key);
      // A field with exactly this name wins over a prefix, so a record field gets its object whole
      // through applyValue.
      if (const FieldShape* shape = owner.find(name)) {
        // The JSON pointer follows the keys as written while the field name is joined with dots:
        // {"m_Misc": {"m_Filename": "a"}} reaches the field "m_Misc.m_Filename" at
        // ".../m_Misc/m_Filename", but the dotted key is a single part of the pointer. Line lookup
        // depends on this difference.
        applyValue(owner.slot(*shape), value, p, label + "." + name);
      } else if (value.is_object() && owner.hasPrefix(name + ".")) {
        applyFields(owner, value, p, label, name + ".");
      } else {
        error(p, label + ": no field \"" + name + "\"" + suggestion(name, owner.names()));
      }
    }
  }

  void applyRecord(void* record, const RecordInfo& info, const Json& j, const std::string& pointer,
                   const std::string& label) {
    if (!j.is_object()) {
      error(pointer, label + " wants an object of " + info.name + " fields, got " + describe(j));
      return;
    }
    // The record's address is the key, so placeOf finds it only as long as the record has not
    // moved in memory.
    if (info.wiring) recordPlaces_[record] = {pointer, lineOf(pointer)};
    applyFields(RecordFields(record, info), j, pointer, label, "");
  }

  void applyValue(const Slot& slot, const Json& j, const std::string& pointer, const std::string& label) {
    const FieldShape& shape = *slot.shape;
    switch (shape.kind) {
      case ValueKind::Object:
      case ValueKind::Component:
        // Null can be set at once. A path has to wait, since its target may stand further down in
        // the file.
        if (j.is_null()) {
          assign(slot.set, shape.kind == ValueKind::Object ? Value(ObjectRef()) : Value(ComponentRef()), pointer,
                 label);
        } else if (j.is_string()) {
          refs_.push_back({pointer, label, j.get<std::string>(), &shape, slot.set});
        } else {
          error(pointer,
                label + " wants " +
                    (shape.kind == ValueKind::Object ? std::string("an object path or null")
                                                     : std::string("\"<object path>#<component type>\" or null")) +
                    ", got " + describe(j));
        }
        return;
      case ValueKind::List:
      case ValueKind::RecordList:
      case ValueKind::MessageList: {
        if (!j.is_array()) {
          error(pointer, label + " wants a list, got " + describe(j));
          return;
        }
        // A list needs the address of the member itself, not just a setter. List elements are
        // passed on without one, so a list directly inside a list ends here with an error.
        if (!shape.list || !slot.member) {
          error(pointer, label + " cannot be set from a scene file");
          return;
        }
        const ListInfo& list = *shape.list;
        // Brought to its final length before an element's address is taken, because growing it
        // later could move the elements. An empty JSON list gives length 0.
        list.resize(slot.member, j.size());
        for (size_t i = 0; i < j.size(); ++i) {
          void* element = list.at(slot.member, i);
          const std::string p = pointer + "/" + std::to_string(i);
          const std::string l = label + "[" + std::to_string(i) + "]";
          // Records are filled in place through their address; other elements go through a setter
          // and share the checks of applyValue.
          if (list.element.kind == ValueKind::Record) {
            applyRecord(element, list.element.record(), j[i], p, l);
          } else {
            // The lambda copies this pointer and the element's address rather than referring to
            // locals, because a reference element keeps the setter in refs_ after this call has
            // returned.
            const ListInfo* info = &list;
            applyValue({&list.element, [info, element](const Value& v) { info->set(element, v); }, nullptr}, j[i], p,
                       l);
          }
        }
        return;
      }
      case ValueKind::Record:
        if (!shape.record || !slot.member) {
          error(pointer, label + " cannot be set from a scene file");
          return;
        }
        applyRecord(slot.member, shape.record(), j, pointer, label);
        return;
      default: {
        // The result holds either the converted value or, as a string, a description of what the
        // field wanted.
        Converted c = convertPlain(shape, j);
        if (const auto* want = std::get_if<std::string>(&c))
          error(pointer, label + " wants " + *want + ", got " + describe(j));
        else assign(slot.set, std::get<Value>(c), pointer, label);
      }
    }
  }

  void assign(const std::function<void(const Value&)>& set, const Value& v, const std::string& pointer,
              const std::string& label) {
    // A setter may throw on a value it does not accept; it is reported at the value's place and
    // the load goes on collecting errors.
    try {
      set(v);
    } catch (const std::exception& e) {
      error(pointer, label + ": " + e.what());
    }
  }

  // An object by path: the file's own first, then the world's objects that stay.
  SceneObject* lookupObject(const std::string& path, const std::string& pointer, const std::string& label) {
    // A path in the file hides the same path in the world, even when it is ambiguous, since the
    // search ends here either way.
    if (auto it = byPath_.find(path); it != byPath_.end()) {
      if (it->second.size() > 1) {
        error(pointer, label + ": \"" + path + "\" is ambiguous: " + std::to_string(it->second.size()) +
                           " objects of the file have that path");
        return nullptr;
      }
      return it->second.front().get();
    }
    const size_t slash = path.find('/');
    // For "Room/Lamp/Bulb" the root name is "Room" and the rest "Lamp/Bulb" is searched below it.
    // Without a slash the position is npos and the whole path is the root name.
    const std::string_view rootName = std::string_view(path).substr(0, slash);
    for (SceneObject* r : world_.rootObjects()) {
      // This file's own objects have been tried through byPath_ already.
      if (r == stage_.get()) continue;
      if (r->name() == kStageName) {
        // Another file still out of sight: the scene check builds the start
        // scene so that the scenes loaded beside it can name its objects.
        if (SceneObject* found = r->findChild(path)) return found;
        continue;
      }
      if (r->name() != rootName) continue;
      // Without this test a reference could point at an object that commit is about to unload.
      if (mode_ == SceneLoadMode::Single && !r->keptAcrossLoads()) continue;  // goes with the old scene
      if (slash == std::string::npos) return r;
      // When the rest is not found, the search goes on, as several roots may have the same name.
      // Outside the file the first match wins and ambiguity is not reported.
      if (SceneObject* found = r->findChild(std::string_view(path).substr(slash + 1))) return found;
    }
    error(pointer, label + ": no object \"" + path + "\" in the file" +
                       (mode_ == SceneLoadMode::Single ? " or kept across loads" : " or the world"));
    return nullptr;
  }

  void resolveParents() {
    for (Top& t : tops_) {
      if (!t.parent) continue;
      SceneObject* self = t.object.get();
      SceneObject* parent = lookupObject(*t.parent, t.pointer + "/parent", filePathOf(*self));
      if (!parent || !self) continue;
      // Tested against the tree as it stands after the earlier moves, which catches loops: if A
      // names B and B names A, A goes under B first, and then B is refused because A is already
      // inside it.
      if (parent == self || parent->isDescendantOf(*self)) {
        error(t.pointer + "/parent", filePathOf(*self) + ": cannot go under \"" + *t.parent + "\", which is inside it");
        continue;
      }
      if (parent->isDescendantOf(*stage_)) {
        // An object under a template would leave the scene along with it, so both the template and
        // anything inside it are refused as parents.
        for (const Top& other : tops_)
          if (other.isTemplate && (other.object.get() == parent || parent->isDescendantOf(*other.object))) {
            error(t.pointer + "/parent", filePathOf(*self) + ": cannot go under the template \"" + *t.parent + "\"");
            parent = nullptr;
            break;
          }
        if (!parent) continue;
        // Still out of sight: it moves now and takes the stage with its new parent.
        self->setParent(parent, false);
        t.placedInFile = true;
      } else {
        // This can also be an object on another file's stage. The handle follows it, so it must
        // have left that stage before this file is committed.
        t.worldParent = ObjectRef(parent);
      }
    }
  }

  void resolve(PendingRef& p) {
    // "Room/Lamp#Light:1" splits at the first "#" into the path "Room/Lamp" and the type part
    // "Light:1". Names cannot hold "#", so the split is clear.
    const size_t hash = p.text.find('#');
    const std::string path = p.text.substr(0, hash);
    const bool wantsComponent = p.shape->kind == ValueKind::Component;
    if (!wantsComponent && hash != std::string::npos) {
      error(p.pointer, p.label + " wants an object path; \"" + p.text + "\" names a component");
      return;
    }
    if (wantsComponent && hash == std::string::npos) {
      error(p.pointer, p.label + " wants \"<object path>#<component type>\", got \"" + p.text + "\"");
      return;
    }
    if (path.empty()) {
      error(p.pointer, p.label + ": \"" + p.text + "\" names no object");
      return;
    }
    SceneObject* object = lookupObject(path, p.pointer, p.label);
    if (!object) return;
    if (!wantsComponent) {
      assign(p.assign, Value(ObjectRef(object)), p.pointer, p.label);
      return;
    }
    std::string typeName = p.text.substr(hash + 1);
    size_t index = 0;
    // From "Light:1" the index becomes 1 and the type "Light"; without a colon the index stays 0,
    // the first match.
    if (const size_t colon = typeName.find(':'); colon != std::string::npos) {
      const auto n = parseInt32(std::string_view(typeName).substr(colon + 1));
      if (!n || *n < 0) {
        error(p.pointer, p.label + ": \"" + p.text + "\" has a bad index; write \"#Type:N\" with N from 0");
        return;
      }
      index = static_cast<size_t>(*n);
      typeName.erase(colon);
    }
    const TypeInfo* type = Registry::global().find(typeName);
    if (!type) {
      error(p.pointer, p.label + ": unknown component type \"" + typeName + "\" in \"" + p.text + "\"");
      return;
    }
    // Derived types count as matches, so N counts through them too: with a component derived from
    // Light followed by a plain Light, "#Light:1" is the plain one.
    std::vector<Component*> matches;
    for (Component* c : object->components())
      if (c->type().isA(*type)) matches.push_back(c);
    if (index >= matches.size()) {
      error(p.pointer, p.label + ": \"" + path + "\" has " +
                           (matches.empty() ? std::string("no ") + typeName
                                            : std::to_string(matches.size()) + " " + typeName + ", no index " +
                                                  std::to_string(index)));
      return;
    }
    Component* target = matches[index];
    // The type named in the text may be broader than the field allows, so the component actually
    // found is tested. A shape without a component type takes any component.
    if (p.shape->componentType && !target->type().isA(p.shape->componentType())) {
      error(p.pointer,
            p.label + " wants a " + p.shape->componentType().name + "; \"" + p.text + "\" is a " + target->type().name);
      return;
    }
    assign(p.assign, Value(ComponentRef(target)), p.pointer, p.label);
  }

  World& world_;
  std::string source_;
  // Only a reference: the parsed file must outlive the loader, which still uses it for line
  // numbers after build.
  const ParsedFile& parsed_;
  SceneLoadMode mode_;
  bool unloadOnCommit_;
  ObjectRef stage_;
  std::vector<Top> tops_;
  std::vector<PendingRef> refs_;
  std::vector<SceneError> errors_;
  // Filled while building and not changed by resolveParents, so references use the path an object
  // has in the file, not the one its "parent" gives it.
  std::map<std::string, std::vector<ObjectRef>> byPath_;
  // The addresses in these maps serve as keys only and are never followed, so an entry may outlast
  // its object.
  std::map<const SceneObject*, std::string> filePaths_;
  std::map<const SceneObject*, std::string> objectPointers_;
  std::map<const void*, Place> recordPlaces_;
};

Loader::Loader(World& world, std::string source, const ParsedFile& parsed, SceneLoadMode mode)
    : impl_(std::make_unique<Impl>(world, std::move(source), parsed, mode)) {}
// Does not remove the stage: after build, the owner calls commit or discardStage before dropping
// the loader.
Loader::~Loader() = default;
Loader::Loader(Loader&&) noexcept = default;
bool Loader::build() { return impl_->build(); }
LoadedScene Loader::staged() const { return impl_->staged(); }
LoadedScene Loader::commit() { return impl_->commit(); }
void Loader::discardStage() { impl_->discardStage(); }
std::vector<SceneError> Loader::takeErrors() { return impl_->takeErrors(); }
std::vector<SceneObject*> Loader::topObjects() const { return impl_->topObjects(); }
std::string Loader::filePathOf(const SceneObject& o) const { return impl_->filePathOf(o); }
const Place* Loader::placeOf(const void* record) const { return impl_->placeOf(record); }
void Loader::keepOldScene() { impl_->keepOldScene(); }
bool Loader::holds(const SceneObject& o) const { return impl_->holds(o); }
SceneError Loader::where(const SceneObject& o, const std::string& message) const { return impl_->where(o, message); }

// The parser stops at its first error, so at most one entry is added, with a line but an empty
// pointer.
std::optional<ParsedFile> parseOrReport(std::string_view text, const std::string& source,
                                        std::vector<SceneError>& errors) {
  ParsedFile parsed = parseLocated(text);
  if (parsed.error) {
    errors.push_back({source, parsed.error->first, "", parsed.error->second});
    return std::nullopt;
  }
  return parsed;
}

std::string sceneResource(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

// ---- sets -------------------------------------------------------------------------------------

void StagedSet::build(const std::vector<SceneSource>& files, SceneLoadMode mode) {
  std::map<std::string, std::string> topNames;  // name -> the file that has it
  for (size_t i = 0; i < files.size(); ++i) {
    const SceneSource& file = files[i];
    std::optional<ParsedFile> parsed = parseOrReport(file.text, file.source, errors);
    // The remaining files are still parsed and built, so one run reports the errors of the whole
    // set.
    if (!parsed) continue;
    parsed_.push_back(std::move(*parsed));
    // The loader keeps a reference to the parsed file just stored, so adding further files must
    // not move the earlier elements of parsed_.
    Loader& loader = loaders_.emplace_back(world_, file.source, parsed_.back(), mode);
    if (i > 0 && mode == SceneLoadMode::Single) loader.keepOldScene();
    // A failed loader stays in loaders_, so discard can still remove its stage.
    if (!loader.build()) {
      for (SceneError& e : loader.takeErrors()) errors.push_back(std::move(e));
      continue;
    }
    const LoadedScene s = loader.staged();
    for (const std::vector<ObjectRef>* list : {&s.roots, &s.templates})
      for (const ObjectRef& r : *list) {
        const SceneObject* o = r.get();
        if (!o) continue;
        const auto [at, fresh] = topNames.emplace(o->name(), file.source);
        // Only a clash between files is an error here. Two equal names in one file are left to
        // lookupObject, which complains when a reference uses them.
        if (!fresh && at->second != file.source)
          errors.push_back(loader.where(*o, "the top-level name \"" + o->name() + "\" is also used by " + at->second +
                                                "; paths could not tell the two apart"));
      }
  }
}

std::vector<LoadedScene> StagedSet::staged() const {
  std::vector<LoadedScene> out;
  for (const Loader& l : loaders_) out.push_back(l.staged());
  return out;
}

// The function keeps a pointer to this set, so it must not be used after the set is gone. It finds
// places only while the objects are on their stages, that is before commit or discard.
SceneLocator StagedSet::locator() const {
  return {[this](const SceneObject& o, const std::string& message) {
    for (const Loader& l : loaders_)
      if (l.holds(o)) return l.where(o, message);
    return SceneError{"", 0, "", o.path() + ": " + message};
  }};
}

std::vector<LoadedScene> StagedSet::commit() {
  std::vector<LoadedScene> out;
  // Order matters: in a single load the first file unloads the old scene, and a later file may
  // have a parent from an earlier one, which by then has left its stage.
  for (Loader& l : loaders_) out.push_back(l.commit());
  loaders_.clear();
  return out;
}

void StagedSet::discard() {
  for (Loader& l : loaders_) l.discardStage();
  loaders_.clear();
}

}  // namespace scene_file

using namespace scene_file;

// Gives "scenes/a.json:12: /objects/0/name: message"; a line of 0 and an empty pointer are left
// out.
std::string SceneError::text() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  out += ": ";
  if (!pointer.empty()) out += pointer + ": ";
  return out + message;
}

// Templates that no longer exist are passed over; with equal names the first in file order is
// returned, and null when there is none.
SceneObject* LoadedScene::findTemplate(std::string_view name) const {
  for (const ObjectRef& t : templates)
    if (SceneObject* o = t.get(); o && o->name() == name) return o;
  return nullptr;
}

LoadedScene loadSceneText(World& world, std::string_view text, std::string_view source, SceneLoadMode mode) {
  LoadedScene out;
  out.source = std::string(source);
  const auto parsed = parseOrReport(text, out.source, out.errors);
  if (!parsed) return out;
  Loader loader(world, out.source, *parsed, mode);
  // On failure the stage is removed by hand and the result carries only the source and the errors,
  // with no roots or templates.
  if (!loader.build()) {
    loader.discardStage();
    out.errors = loader.takeErrors();
    return out;
  }
  return loader.commit();
}

LoadedScene loadScene(World& world, std::string_view name, SceneLoadMode mode) {
  const std::string resource = sceneResource(name);
  std::string error;
  // An empty name is not looked up at all, so it gets its own message instead of a read error.
  const auto text = name.empty() ? std::nullopt : readResourceText(resource, &error);
  if (!text) {
    LoadedScene out;
    out.source = resource;
    out.errors.push_back({resource, 0, "", name.empty() ? "no scene name given" : error});
    return out;
  }
  return loadSceneText(world, *text, resource, mode);
}

LoadedScene loadSceneAdditive(World& world, std::string_view name) {
  return loadScene(world, name, SceneLoadMode::Additive);
}

LoadedSceneSet loadSceneSetText(World& world, const std::vector<SceneSource>& files, SceneLoadMode mode,
                                const ScenePrepare& prepare) {
  LoadedSceneSet out;
  StagedSet set(world);
  set.build(files, mode);
  // The check sees the objects only when every file was built without errors. Any error it returns
  // keeps the whole set from being committed, so either all files take the stage or none does.
  if (set.errors.empty() && prepare) set.errors = prepare(set.staged());
  if (!set.errors.empty()) {
    out.errors = std::move(set.errors);
    return out;  // the set's stages go with it
  }
  out.scenes = set.commit();
  return out;
}

LoadedSceneSet loadSceneSet(World& world, const std::vector<std::string>& names, SceneLoadMode mode,
                            const ScenePrepare& prepare) {
  std::vector<SceneSource> files;
  LoadedSceneSet out;
  for (const std::string& name : names) {
    const std::string resource = sceneResource(name);
    std::string error;
    if (auto text = name.empty() ? std::nullopt : readResourceText(resource, &error))
      files.push_back({resource, std::move(*text)});
    else out.errors.push_back({resource, 0, "", name.empty() ? "no scene name given" : error});
  }
  // All names are read before anything is built, so missing files are reported together and the
  // world is not touched.
  if (!out.errors.empty()) return out;
  return loadSceneSetText(world, files, mode, prepare);
}

void unloadLoadedScene(World& world, const LoadedScene& scene) {
  // Roots can contain an object that sits under another root of the same file. Once that parent is
  // destroyed the child may be gone or on its way out, hence both tests before destroying it.
  for (const ObjectRef& r : scene.roots)
    if (SceneObject* o = r.get(); o && !o->isBeingDestroyed()) world.destroy(*o);
  // The templates go with their holder; a scene without templates has none.
  if (SceneObject* h = scene.templateHolder.get(); h && !h->isBeingDestroyed()) world.destroy(*h);
}

}  // namespace host
