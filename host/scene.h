#pragma once
// The scene host: scene objects, their components, the frame loop and named
// messages.
//
// Sections:
//   Time          frame time, step time, the fixed-step accumulator settings
//   Component     the base of every component and its lifecycle callbacks
//   SceneObject   name, active flags, hierarchy, transform, components
//   World         owns every object and component; runs frames; copies
//                 templates; destroys at the end of a step or frame
//
// Frame order (World::runFrame):
//   1. input sources fill the frame's input
//   2. start: components that became active and enabled get onStart once
//   3. fixed steps: zero or more onFixedStep passes (accumulator, capped)
//   4. frame update: onUpdate, in update order (lower TypeInfo::updateOrder
//      first, then creation order; the touch controller runs before Game)
//   5. timed routines resume
//   6. overlay pass: onOverlay, into a cleared Overlay
//   7. destruction: objects and components destroyed during the frame go
//   (destruction also runs after each fixed step and after start)
//
// Lifecycle of a component: onCreate when it first lives in an active
// hierarchy, onEnable each time it becomes active and enabled, onStart once
// before its first fixed step or update, onDisable when it stops being
// active and enabled, onDestroy when it is destroyed (after onDisable).
// Focus changes and quit reach every live component.
//
// Every callback and every named-message delivery is a failure boundary: an
// exception thrown inside (a text that is no number, a missing reference, an
// index out of range) is logged with the object and the operation and ends
// that call only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/input.h"
#include "host/math.h"
#include "host/overlay.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/routine.h"

namespace host {

class World;
class SceneObject;

// ---- Time -----------------------------------------------------------------

struct Time {
  float fixedStep = 0.02f;   // seconds per fixed step
  int maxStepsPerFrame = 8;  // a stall runs at most this many steps; the rest is dropped
  float frameTime = 0.0f;    // seconds of the latest frame
  double time = 0.0;         // game seconds since the world began
  double fixedTime = 0.0;    // game seconds at the latest fixed step
  double accumulator = 0.0;  // seconds towards the next fixed step
  uint64_t frameCount = 0;
  uint64_t stepCount = 0;
  bool inFixedStep = false;
  int targetFrameRate = 60;  // frames a second of a paced run; 0 or -1: the platform default (60)
  bool runInBackground = true;

  // The time the current callback should advance by: the step inside a fixed step, else the frame.
  float deltaTime() const { return inFixedStep ? fixedStep : frameTime; }
};

struct Screen {
  int width = 1080;
  int height = 1920;
};

// What a component shows, for the scene dump of scripted runs: a text's
// string, a sprite's image name and alpha. Whole-app tests read results from
// the dump instead of from pixels.
struct DumpField {
  std::string key;
  std::variant<std::string, double, bool> value;
};
using DumpFields = std::vector<DumpField>;

// ---- Component --------------------------------------------------------------

namespace detail {
// Identity of a component in the world. Copying a component (for a template
// copy) copies its settings, never its identity.
struct ComponentIdentity {
  ComponentIdentity() = default;
  ComponentIdentity(const ComponentIdentity&) {}
  ComponentIdentity& operator=(const ComponentIdentity&) { return *this; }
  World* world = nullptr;
  SceneObject* owner = nullptr;
  ComponentId id{};
  uint64_t sequence = 0;
  bool created = false;       // onCreate has run
  bool started = false;       // onStart has run
  bool enabledState = false;  // onEnable has run without a matching onDisable
  bool destroying = false;
};
}  // namespace detail

class Component {
 public:
  virtual ~Component();
  static const TypeInfo& staticType();
  virtual const TypeInfo& type() const { return staticType(); }

  SceneObject& object() const { return *identity_.owner; }
  World& world() const { return *identity_.world; }
  ComponentId id() const { return identity_.id; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool isBeingDestroyed() const { return identity_.destroying; }

  // Timed routines owned by this component.
  void startRoutine(Routine routine);
  void stopAllRoutines();

  // Lifecycle callbacks.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onUpdate() {}
  virtual void onFixedStep() {}
  virtual void onOverlay() {}
  virtual void onFocusChanged(bool /*hasFocus*/) {}
  virtual void onQuit() {}

  // Adds what this component shows on screen to the scene dump; most
  // components show nothing.
  virtual void dumpVisible(DumpFields& /*out*/) const {}

 protected:
  Component() = default;
  Component(const Component&) = default;
  Component& operator=(const Component&) = default;

 private:
  friend class World;
  friend class SceneObject;
  detail::ComponentIdentity identity_;
  bool enabled_ = true;
};

// ---- SceneObject ------------------------------------------------------------

enum HideFlags : uint32_t { HideNone = 0, NotEditable = 1u << 0, HideAndDontSave = 1u << 1 };

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return *world_; }
  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // Names from the root down, joined by "/".
  std::string path() const;

  uint32_t layer() const { return layer_; }
  void setLayer(uint32_t layer) { layer_ = layer; }
  uint32_t hideFlags() const { return hideFlags_; }
  void setHideFlags(uint32_t flags) { hideFlags_ = flags; }
  bool keptAcrossLoads() const { return keep_; }
  bool isBeingDestroyed() const { return destroying_; }

  // Active flags.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Hierarchy.
  SceneObject* parent() const { return parent_.get(); }
  // Moves under a new parent (none: to the root), keeping the world
  // transform when keepWorld, else the local one. A parent inside this
  // object's own subtree is refused with a log line.
  void setParent(SceneObject* parent, bool keepWorld = true);
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t index) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  // A direct child by name, or a descendant by a "a/b/c" path.
  SceneObject* findChild(std::string_view path) const;
  bool isDescendantOf(const SceneObject& ancestor) const;

  // Local transform.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q) { localRotation_ = q; }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) { localRotation_ = quatFromEuler(degrees); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s) { localScale_ = s; }

  // World transform.
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 position() const;
  void setPosition(const Vec3& world);
  Quat rotation() const;
  void setRotation(const Quat& world);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  // Scale relative to the world, ignoring rotation (lossy under skew).
  Vec3 lossyScale() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (Component* c : components())
      if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (Component* c : components())
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  // The first T on this object or a descendant (inactive ones too when asked).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* t = getComponent<T>()) return t;
    for (size_t i = 0; i < childCount(); ++i)
      if (T* t = child(i)->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t index) const;
  std::vector<Component*> components() const;

  // Named message: runs the operation of that name on every component of this
  // object that registered one, with the argument. An object inactive in the
  // hierarchy receives nothing; no receiver is no error. An operation that
  // takes no argument runs whatever is sent; one that takes an argument gets
  // the empty value of its kind when none is sent, a number for int and float
  // alike, and is reported as failed (not run) for another kind. Returns the
  // number of receivers found, failed ones included.
  size_t sendMessage(std::string_view operation, const Arg& argument = {});

 private:
  friend class World;
  SceneObject(World& world, ObjectId id, std::string name);
  void attach(std::unique_ptr<Component> component);
  void refreshActive(bool parentActive);

  World* world_;
  ObjectId id_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keep_ = false;
  bool destroying_ = false;
  uint32_t layer_ = 0;
  uint32_t hideFlags_ = HideNone;
  ObjectRef parent_;
  std::vector<ObjectRef> children_;
  std::vector<ComponentId> components_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
};

// ---- World ------------------------------------------------------------------

class World {
 public:
  // Worlds may be made and destroyed in any order. The current world is the
  // one made last of those still living: what code outside any world's frame
  // (the log's screen size, routines started from outside a frame) goes by.
  // References do not need it: each resolves in its own world.
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  static World& current();
  static World* currentOrNull();
  // The world whose frame or message is running, else the current one.
  static World* runningOrCurrent();

  // Objects.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // Copies a template's object tree with its components. References inside
  // the copies that point into the template's tree are remapped to the
  // copies; others stay. The copy keeps the template's local transform and
  // active flag and goes under `parent` (none: the root).
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // Deferred: the object, its subtree and their components go at the end of
  // the current step or frame; until then they still answer.
  void destroy(SceneObject& object);
  void destroy(Component& component);
  void keepAcrossLoads(SceneObject& object);
  // Destroys every object not kept across loads, at once (a scene change).
  void unloadScene();

  // Looking up. find() sees only objects active in the hierarchy; a name
  // with "/" is a path from a root.
  SceneObject* find(std::string_view nameOrPath) const;
  SceneObject* findIncludingInactive(std::string_view name) const;
  std::vector<SceneObject*> rootObjects() const;
  std::vector<SceneObject*> allObjects() const;
  // Every component of type T, active or not, in creation order.
  template <class T>
  std::vector<T*> findAll() const {
    std::vector<T*> out;
    for (Component* c : allComponents())
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  template <class T>
  T* findFirst() const {
    for (Component* c : allComponents())
      if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  std::vector<Component*> allComponents() const;
  size_t objectCount() const;

  // Frames.
  void runFrame(float frameSeconds);
  void setFocus(bool hasFocus);
  bool hasFocus() const { return focus_; }
  // Sends quit to every component (once) and asks the loop to stop.
  void quit();
  void requestQuit() { quitRequested_ = true; }
  // Takes back a request that has not been acted on (a scripted monkey run
  // that must go on).
  void cancelQuitRequest() { quitRequested_ = false; }
  bool quitRequested() const { return quitRequested_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Input& input() { return input_; }
  Overlay& overlay() { return overlay_; }
  void addInputSource(std::shared_ptr<InputSource> source);
  void removeInputSource(const std::shared_ptr<InputSource>& source);

  // Callbacks that free unused assets (caches register here).
  int addAssetUnloader(std::function<size_t()> unloader);
  size_t unloadUnusedAssets();

  // Named messages nest at most this deep; a deeper send is refused with a log
  // line, so a list that triggers itself ends instead of overflowing the stack.
  static constexpr int kMaxMessageDepth = 64;

  // ---- internal, for the other parts of host/ ----
  // None for an id of another world, or of a destroyed object or component.
  SceneObject* resolve(ObjectId id) const;
  Component* resolve(ComponentId id) const;
  size_t deliver(SceneObject& target, std::string_view operation, const Arg& argument);
  void startRoutine(Component& owner, Routine routine);
  void stopRoutines(const Component& owner);
  // A failure is reported as "what name: error" ("operation RollDice: ..."):
  // the label is built only when something fails.
  template <class F>
  void guarded(const Component* component, std::string_view what, F&& call, std::string_view name = {});
  void reportFailure(const Component* component, const SceneObject* object, std::string_view what,
                     std::string_view error, std::string_view name = {});

 private:
  friend class SceneObject;
  friend class Component;
  struct ObjectSlot {
    std::unique_ptr<SceneObject> object;
    uint32_t generation = 0;  // set to the world's first generation when the slot is made
  };
  struct ComponentSlot {
    std::unique_ptr<Component> component;
    uint32_t generation = 0;
  };
  struct RoutineEntry {
    ComponentId owner;
    Routine routine;
    bool stopped = false;  // its frame goes in the next sweep, never while it runs
    uint64_t startedFrame = 0;
  };

  ObjectId allocateObject(std::string name);
  uint32_t nextGeneration(uint32_t generation);
  ComponentId reserveComponent();
  void placeComponent(ComponentId id, std::unique_ptr<Component> component, SceneObject& owner);
  void activateTree(SceneObject& root);
  void setComponentEnabledState(Component& c, bool on);
  void runStarts();
  void runFixedSteps();
  void runUpdates();
  void runRoutines();
  void runOverlay();
  void flushDestroyed();
  void destroyNow(SceneObject& object);
  void destroyComponentNow(Component& component);
  void mergePending();

  std::vector<ObjectSlot> objects_;
  std::vector<uint32_t> freeObjects_;
  std::vector<ComponentSlot> components_;
  std::vector<uint32_t> freeComponents_;
  std::vector<ObjectRef> roots_;
  std::vector<ComponentId> updateList_;   // sorted by update order, then sequence
  std::vector<ComponentId> pendingList_;  // added since the last merge
  std::vector<ComponentId> pendingStart_;
  std::vector<ObjectRef> destroyQueue_;
  std::vector<ComponentId> destroyComponentQueue_;
  std::vector<RoutineEntry> routines_;
  std::vector<RoutineEntry> newRoutines_;  // join routines_ after the next resume pass
  std::vector<ObjectRef> destroyScratch_;
  std::vector<ComponentId> destroyComponentScratch_;
  std::vector<std::shared_ptr<InputSource>> sources_;
  std::vector<std::function<size_t()>> unloaders_;
  uint64_t sequence_ = 0;
  int messageDepth_ = 0;
  bool focus_ = true;
  bool quitRequested_ = false;
  bool quitSent_ = false;
  Time time_;
  Screen screen_;
  Input input_;
  Overlay overlay_;
  uint32_t slot_ = 0;             // this world's slot in the table of worlds
  uint32_t firstGeneration_ = 1;  // above every generation earlier worlds of the slot issued
  uint32_t lastGeneration_ = 1;   // the highest generation this world has issued
};

}  // namespace host
