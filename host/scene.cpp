/*
 * Keeps worlds of scene objects and components, runs their callbacks in a fixed frame order, and
 * names them by ids that stop resolving once the target is gone. A world owns both in slot arrays,
 * while the tree and the update list hold references and ids that are resolved at each use.
 * Activation flows down the tree through refreshActive and reaches a component through
 * setComponentEnabledState, which also queues its start. New components and destroy requests wait
 * in lists until mergePending and flushDestroyed take them up. Component callbacks go through
 * guarded, so one that throws is logged and the others still run.
 */
#include "host/scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "host/log.h"

namespace host {

namespace {
// The table of worlds: an id names its world by slot, so resolving one is an
// array read and a generation compare, whichever world is current.
struct WorldSlot {
  // Null marks the slot as free for the next World.
  World* world = nullptr;
  uint64_t made = 0;            // creation order, to find the current world
  uint32_t nextGeneration = 1;  // above every generation a world of this slot has issued
};
std::array<WorldSlot, ObjectId::kMaxWorlds> g_worlds{};
uint64_t g_worldsMade = 0;
World* g_current = nullptr;  // the world made last of those living
World* g_running = nullptr;  // the world whose frame, message or destruction runs

// Marks a world as running for the extent of a frame, a message or its
// destruction, so timed routines read that world's clock.
struct RunningWorld {
  World* previous;
  // The previous world is put back at the end, so a frame of world B run from inside a frame of
  // world A leaves A as the running one.
  explicit RunningWorld(World* world) : previous(g_running) { g_running = world; }
  ~RunningWorld() { g_running = previous; }
  RunningWorld(const RunningWorld&) = delete;
  RunningWorld& operator=(const RunningWorld&) = delete;
};

template <class Id>
Id makeId(uint32_t index, uint32_t world, uint32_t generation) {
  Id id;
  id.index = index;
  id.world = world;
  id.generation = generation;
  return id;
}

// Active while a template is copied: maps template ids to copy ids.
struct CopyContext {
  std::unordered_map<uint64_t, ObjectId> objects;
  std::unordered_map<uint64_t, ComponentId> components;
};
// Null except while instantiate clones components. It points to a local of that call, so it has to
// be cleared before the call ends.
thread_local CopyContext* t_copy = nullptr;

// Counts a nesting level for the length of a scope. The destructor takes the level back on early
// returns and exceptions too, so the count cannot creep up to its limit.
struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// Decides whether an operation can take an argument. An operation without a parameter accepts and
// ignores whatever is sent, and a missing argument suits every parameter. Int and Float stand in
// for each other; other kinds must be equal.
bool argMatches(ArgKind parameter, const Arg& arg) {
  if (parameter == ArgKind::None) return true;
  const ArgKind given = argKind(arg);
  if (given == ArgKind::None || given == parameter) return true;
  const auto numeric = [](ArgKind k) { return k == ArgKind::Int || k == ArgKind::Float; };
  return numeric(given) && numeric(parameter);
}
}  // namespace

// ---- references -------------------------------------------------------------

namespace detail {
// The id itself says which world to ask, so a reference into world A resolves while B is current.
// After A is gone its slot is either null or held by a world whose generations start higher, and
// both give null.
SceneObject* resolveObject(ObjectId id) {
  const World* world = g_worlds[id.world].world;
  return world ? world->resolve(id) : nullptr;
}
Component* resolveComponent(ComponentId id) {
  const World* world = g_worlds[id.world].world;
  return world ? world->resolve(id) : nullptr;
}
ObjectId idOf(const SceneObject* object) { return object ? object->id() : ObjectId{}; }
ComponentId idOf(const Component* component) { return component ? component->id() : ComponentId{}; }
// During a copy, an id that points into the template becomes the id of its counterpart, while one
// that points outside it stays as it is. A door's reference to its own handle thus leads to the
// copied handle, but its reference to a shared lamp still leads to that lamp.
ObjectId remapOnCopy(ObjectId id) {
  if (!t_copy) return id;
  auto it = t_copy->objects.find(id.key());
  return it == t_copy->objects.end() ? id : it->second;
}
ComponentId remapOnCopy(ComponentId id) {
  if (!t_copy) return id;
  auto it = t_copy->components.find(id.key());
  return it == t_copy->components.end() ? id : it->second;
}
void throwMissing(const char* what) { throw MissingReference(std::string("missing reference to a ") + what); }
}  // namespace detail

// Prefers the running world over the newest one, so a wait begun inside a frame is measured on the
// clock of that frame's world. Without a world the time is 0.
double routineClockNow() {
  const World* world = World::runningOrCurrent();
  return world ? world->time().time : 0.0;
}

// ---- Component ----------------------------------------------------------------

Component::~Component() = default;

const TypeInfo& Component::staticType() {
  static const TypeInfo info = [] {
    TypeInfo i;
    i.name = "Component";
    return i;
  }();
  return info;
}

// The callback is sent only if the component was created and its object is active. Otherwise just
// the flag changes, and refreshActive or attach reads it when the object becomes active or
// onCreate returns.
void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (identity_.owner && identity_.created && identity_.owner->activeInHierarchy())
    identity_.world->setComponentEnabledState(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && identity_.owner && identity_.owner->activeInHierarchy();
}

void Component::startRoutine(Routine routine) { world().startRoutine(*this, std::move(routine)); }
void Component::stopAllRoutines() { world().stopRoutines(*this); }

// ---- SceneObject ----------------------------------------------------------------

SceneObject::SceneObject(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)) {}

// Built from the leaf upwards: "Hand" becomes "Arm/Hand", then "Body/Arm/Hand".
std::string SceneObject::path() const {
  std::string p = name_;
  for (const SceneObject* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
  return p;
}

SceneObject* SceneObject::child(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// Counts within the parent's children, or among the world's roots for an object without a parent.
// The result is -1 when the object is not in that list.
int SceneObject::siblingIndex() const {
  const auto& list = parent() ? parent()->children_ : world_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id() == id_) return static_cast<int>(i);
  return -1;
}

void SceneObject::setSiblingIndex(int index) {
  auto& list = parent() ? parent()->children_ : world_->roots_;
  const int current = siblingIndex();
  if (current < 0) return;
  ObjectRef self = list[static_cast<size_t>(current)];
  list.erase(list.begin() + current);
  // The clamp comes after the removal, so the index is the final position. Moving A to 2 in A, B,
  // C leaves B, C, which allows 0 to 2, and gives B, C, A. Larger values also mean last, and
  // negative ones first.
  const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + clamped, self);
}

// Walks one name per step: "arm/hand" looks for "arm" among the children, then for "hand" below
// it. Each step takes the first child of that name and never backtracks, so a second "arm" is not
// tried when the first has no "hand". Inactive children count, and an empty path gives null.
SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* at = this;
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const ObjectRef& c : at->children_)
      if (SceneObject* o = c.get(); o && o->name_ == part) {
        next = o;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at == this ? nullptr : at);
}

// The walk starts at the parent, so an object is not its own descendant; setParent tests that case
// separately.
bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = parent(); o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive(parent() ? parent()->activeInHierarchy() : true);
}

// Brings the effective state of this object and its subtree in line with the parent. An unchanged
// state ends the walk, because the children already follow it. On activation the components get
// onCreate if it is still due, then onEnable; on deactivation they get onDisable and lose their
// routines.
void SceneObject::refreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // The size is read on every round and the ids are resolved again, because a callback may attach
  // components to this object and make the list move.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = world_->resolve(components_[i]);
    if (!c) continue;
    if (now) {
      if (!c->identity_.created) {
        // Set before the call, so a callback that switches the object off and on again does not
        // get a second onCreate. An object that starts inactive has its onCreate put off until it
        // is first activated.
        c->identity_.created = true;
        world_->guarded(c, "onCreate", [c] { c->onCreate(); });
      }
      // The state is read again because onCreate may have disabled the component or deactivated
      // the object.
      if (c->enabled_ && activeInHierarchy_) world_->setComponentEnabledState(*c, true);
    } else {
      world_->setComponentEnabledState(*c, false);
      world_->stopRoutines(*c);
    }
  }
  // A callback above may have changed this object's state again; children
  // follow what it is now.
  for (size_t i = 0; i < children_.size(); ++i)
    if (SceneObject* ch = children_[i].get()) ch->refreshActive(activeInHierarchy_);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent()) return;
  if (newParent && newParent->world_ != world_) {
    logError("[ Refused parent ] " + path() + " cannot go under " + newParent->path() + " of another world");
    return;
  }
  if (newParent == this || (newParent && newParent->isDescendantOf(*this))) {
    logError("[ Refused parent ] " + path() + " cannot go under its own descendant " + newParent->path());
    return;
  }
  // The world transform has to be read before the relinking below, since position, rotation and
  // lossyScale all walk up through the current parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  auto& oldList = parent() ? parent()->children_ : world_->roots_;
  std::erase_if(oldList, [this](const ObjectRef& r) { return r.id() == id_; });
  parent_ = ObjectRef(newParent);
  (newParent ? newParent->children_ : world_->roots_).push_back(ObjectRef(this));

  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
    const Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1.0f);
    // Divides the parent's scale out: world scale 6 under a parent of 3 gives local 2. On an axis
    // where the parent's scale is 0 the world value is kept, which avoids a division by zero.
    const auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
    localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
  }
  // Comes last, so the callbacks it may send see the new parent and the final transform.
  refreshActive(newParent ? newParent->activeInHierarchy() : true);
}

// Scales first, then rotates, then translates, and applies the parents outside that. With scale 2,
// no rotation and position (5,0,0), the local point (1,0,0) lands on (7,0,0) in the parent's
// space. Nothing is cached, so each call costs one matrix build per ancestor.
Mat4 SceneObject::localToWorld() const {
  Mat4 local =
      glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.0f), localScale_);
  const SceneObject* p = parent();
  return p ? p->localToWorld() * local : local;
}

Mat4 SceneObject::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 SceneObject::position() const {
  const SceneObject* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

// Converts with the inverse of the parent's matrix, not the object's own, because localPosition_
// is measured in the parent's space.
void SceneObject::setPosition(const Vec3& world) {
  const SceneObject* p = parent();
  localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

Quat SceneObject::rotation() const {
  const SceneObject* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void SceneObject::setRotation(const Quat& world) {
  const SceneObject* p = parent();
  // Solves parent * local = world for local, so the inverse has to stand on the left; quaternion
  // products do not commute.
  localRotation_ = p ? glm::inverse(p->rotation()) * world : world;
}

// Multiplies the scales axis by axis and leaves rotation out. Under a rotated parent with unequal
// scales the result is therefore only an approximation of the true shape, which can be skewed.
Vec3 SceneObject::lossyScale() const {
  const SceneObject* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

// The fourth coordinate of 1 makes the translation apply; with 0 the vector would only be rotated
// and scaled.
Vec3 SceneObject::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }
Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1.0f)); }

Component* SceneObject::component(size_t index) const {
  return index < components_.size() ? world_->resolve(components_[index]) : nullptr;
}

std::vector<Component*> SceneObject::components() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (ComponentId id : components_)
    if (Component* c = world_->resolve(id)) out.push_back(c);
  return out;
}

// Takes ownership of the component. On an active object onCreate, and onEnable if it applies, run
// before this returns; on an inactive one they wait for refreshActive. In both cases onStart waits
// for runStarts.
void SceneObject::attach(std::unique_ptr<Component> component) {
  const ComponentId id = world_->reserveComponent();
  world_->placeComponent(id, std::move(component), *this);
  if (activeInHierarchy_) {
    Component* c = world_->resolve(id);
    if (!c) return;
    c->identity_.created = true;
    world_->guarded(c, "onCreate", [c] { c->onCreate(); });
    // onCreate may have disabled or destroyed the component or deactivated the object, and then
    // onEnable must not follow.
    if (c->enabled_ && activeInHierarchy_ && !c->identity_.destroying) world_->setComponentEnabledState(*c, true);
  }
}

size_t SceneObject::sendMessage(std::string_view operation, const Arg& argument) {
  return world_->deliver(*this, operation, argument);
}

// ---- World: objects ---------------------------------------------------------------

World::World() {
  const auto free = std::find_if(g_worlds.begin(), g_worlds.end(), [](const WorldSlot& s) { return !s.world; });
  if (free == g_worlds.end())
    throw std::length_error("more than " + std::to_string(ObjectId::kMaxWorlds) + " worlds at once");
  free->world = this;
  // Counts up without reuse, so the destructor can tell which living world is the newest even when
  // an early slot was taken again.
  free->made = ++g_worldsMade;
  slot_ = static_cast<uint32_t>(free - g_worlds.begin());
  // Slots of this world begin at the generation its predecessor in this table slot left behind. If
  // that one issued up to 7, this one starts at 8, and an old id with 7 cannot match.
  firstGeneration_ = lastGeneration_ = free->nextGeneration;
  g_current = this;
}

// Destroys all roots, kept ones included, while the table still names this world, so references
// resolve during the last callbacks. Only then is the table slot given up.
World::~World() {
  {
    // Everything goes, with the callbacks a scene change would give.
    RunningWorld running(this);
    for (ObjectRef& r : roots_)
      if (SceneObject* o = r.get()) destroy(*o);
    flushDestroyed();
    // Frees the remaining coroutine frames while the world is still registered, since destroying a
    // frame also runs the destructors of its locals.
    routines_.clear();
    newRoutines_.clear();
  }
  // The slot's next world starts above every generation this one issued, so
  // no reference made here can name anything of that world.
  WorldSlot& slot = g_worlds[slot_];
  slot.world = nullptr;
  slot.nextGeneration = lastGeneration_ + 1 == 0 ? 1 : lastGeneration_ + 1;
  if (g_running == this) g_running = nullptr;
  // The newest of the remaining worlds takes over. With A, B and C made in that order, destroying
  // C makes B current, while destroying A changes nothing.
  if (g_current == this) {
    const WorldSlot* latest = nullptr;
    for (const WorldSlot& s : g_worlds)
      if (s.world && (!latest || s.made > latest->made)) latest = &s;
    g_current = latest ? latest->world : nullptr;
  }
}

World& World::current() {
  if (!g_current) throw std::logic_error("no world exists");
  return *g_current;
}
World* World::currentOrNull() { return g_current; }
World* World::runningOrCurrent() { return g_running ? g_running : g_current; }

// An id is valid only while world, index and generation all match. If the object in a slot at
// generation 5 is destroyed, the slot moves to 6, so the old id gives null even after the slot is
// used again.
SceneObject* World::resolve(ObjectId id) const {
  // Slot generations are never 0, so the none id matches nothing.
  if (id.world != slot_ || id.index >= objects_.size()) return nullptr;
  const ObjectSlot& s = objects_[id.index];
  return s.generation == id.generation ? s.object.get() : nullptr;
}

Component* World::resolve(ComponentId id) const {
  if (id.world != slot_ || id.index >= components_.size()) return nullptr;
  const ComponentSlot& s = components_[id.index];
  return s.generation == id.generation ? s.component.get() : nullptr;
}

uint32_t World::nextGeneration(uint32_t generation) {
  // Wrapping round (after four billion uses of one slot) starts again at
  // this world's first generation, never at 0, the none id.
  ++generation;
  if (generation == 0) generation = firstGeneration_;
  lastGeneration_ = std::max(lastGeneration_, generation);
  return generation;
}

// Fills a free slot, the one freed last first, or appends a new one. The object is not linked into
// the tree yet; the caller has to add it to a parent or to roots_. A reused slot already has its
// new generation from when it was freed.
ObjectId World::allocateObject(std::string name) {
  uint32_t index;
  if (!freeObjects_.empty()) {
    index = freeObjects_.back();
    freeObjects_.pop_back();
  } else {
    if (objects_.size() >= ObjectId::kMaxSlots)
      throw std::length_error("more than " + std::to_string(ObjectId::kMaxSlots) + " scene objects in one world");
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back().generation = firstGeneration_;
  }
  ObjectSlot& slot = objects_[index];
  const ObjectId id = makeId<ObjectId>(index, slot_, slot.generation);
  slot.object.reset(new SceneObject(*this, id, std::move(name)));
  // Starting as inactive makes the caller's first refreshActive see a change, which is what
  // triggers the activation callbacks.
  slot.object->activeInHierarchy_ = false;
  return id;
}

// Hands out an id before its component exists. Until placeComponent fills the slot the id resolves
// to null, and this lets instantiate know all new ids before it clones anything.
ComponentId World::reserveComponent() {
  uint32_t index;
  if (!freeComponents_.empty()) {
    index = freeComponents_.back();
    freeComponents_.pop_back();
  } else {
    if (components_.size() >= ComponentId::kMaxSlots)
      throw std::length_error("more than " + std::to_string(ComponentId::kMaxSlots) + " components in one world");
    index = static_cast<uint32_t>(components_.size());
    components_.emplace_back().generation = firstGeneration_;
  }
  return makeId<ComponentId>(index, slot_, components_[index].generation);
}

// Moves the component into its reserved slot and gives it its identity, without running a
// callback. The sequence number records creation order, which breaks ties in the update list and
// sorts allComponents.
void World::placeComponent(ComponentId id, std::unique_ptr<Component> component, SceneObject& owner) {
  Component& c = *component;
  c.identity_.world = this;
  c.identity_.owner = &owner;
  c.identity_.id = id;
  c.identity_.sequence = ++sequence_;
  components_[id.index].component = std::move(component);
  owner.components_.push_back(id);
  pendingList_.push_back(id);
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  // References and ids are resolved per world, so a tree must not span two of them. The check
  // comes before the allocation, so a refused call leaves nothing behind.
  if (parent && parent->world_ != this)
    throw std::invalid_argument("cannot create " + name + " under " + parent->path() + " of another world");
  SceneObject& o = *resolve(allocateObject(std::move(name)));
  o.parent_ = ObjectRef(parent);
  (parent ? parent->children_ : roots_).push_back(ObjectRef(&o));
  o.refreshActive(parent ? parent->activeInHierarchy() : true);
  return o;
}

// Copies a subtree in stages: collect the sources, copy the objects, link them, reserve component
// ids, clone the components and finally activate. No onCreate runs before the last stage, so a
// callback sees the whole copy with its references in place.
SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
  if (original.world_ != this || (parent && parent->world_ != this))
    throw std::invalid_argument("cannot copy " + original.path() +
                                ": the template and the parent must be of this world");
  std::vector<const SceneObject*> sources;
  // Parents are listed before their children, with the original at index 0. Because the list is
  // complete before the first copy is made, the parent may lie inside the template without the
  // copy feeding on itself.
  const std::function<void(const SceneObject&)> collect = [&](const SceneObject& o) {
    sources.push_back(&o);
    for (size_t i = 0; i < o.childCount(); ++i)
      if (const SceneObject* c = o.child(i)) collect(*c);
  };
  collect(original);

  CopyContext context;
  std::vector<SceneObject*> copies;
  copies.reserve(sources.size());
  for (const SceneObject* src : sources) {
    SceneObject& copy = *resolve(allocateObject(src->name_));
    copy.activeSelf_ = src->activeSelf_;
    copy.layer_ = src->layer_;
    copy.hideFlags_ = src->hideFlags_;
    copy.localPosition_ = src->localPosition_;
    copy.localRotation_ = src->localRotation_;
    copy.localScale_ = src->localScale_;
    context.objects[src->id_.key()] = copy.id_;
    copies.push_back(&copy);
  }
  // Index 0 is left out because its parent lies outside the template; it gets the caller's parent
  // below. The others find theirs through the id map, and the source order keeps siblings in their
  // order.
  for (size_t i = 1; i < sources.size(); ++i) {
    SceneObject* p = resolve(context.objects[sources[i]->parent_.id().key()]);
    copies[i]->parent_ = ObjectRef(p);
    p->children_.push_back(ObjectRef(copies[i]));
  }
  SceneObject& root = *copies[0];
  root.parent_ = ObjectRef(parent);
  (parent ? parent->children_ : roots_).push_back(ObjectRef(&root));

  // Reserve every copy's slot first so references between the copied
  // components can be remapped while they are copied.
  std::vector<std::pair<const Component*, ComponentId>> plan;
  for (const SceneObject* src : sources)
    for (ComponentId cid : src->components_)
      if (const Component* c = resolve(cid)) {
        const ComponentId newId = reserveComponent();
        context.components[cid.key()] = newId;
        plan.emplace_back(c, newId);
      }
  // From here on remapOnCopy translates ids. All pairs have to be in the map by now, since the
  // first component cloned may refer to the last one.
  t_copy = &context;
  try {
    for (auto& [src, newId] : plan) {
      SceneObject* owner = resolve(context.objects[src->identity_.owner->id_.key()]);
      if (!src->type().clone) {
        logError("[ Not copied ] component " + src->type().name + " of " + src->object().path() + " cannot be copied");
        // References in the copies were remapped to this id: the slot's
        // generation moves on, so they read as none for good.
        components_[newId.index].generation = nextGeneration(newId.generation);
        freeComponents_.push_back(newId.index);
        continue;
      }
      placeComponent(newId, src->type().clone(*src), *owner);
    }
  } catch (...) {
    // The context is a local, so the pointer must be cleared before the exception leaves this
    // function.
    t_copy = nullptr;
    throw;
  }
  t_copy = nullptr;

  root.refreshActive(parent ? parent->activeInHierarchy() : true);
  return root;
}

// Only marks the subtree and queues its top; the objects live on until flushDestroyed. They still
// resolve until then, so a component can destroy its own object in the middle of a callback. A
// second request for a marked object does nothing.
void World::destroy(SceneObject& object) {
  if (object.destroying_) return;
  const std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    o.destroying_ = true;
    for (ComponentId id : o.components_)
      if (Component* c = resolve(id)) c->identity_.destroying = true;
    for (size_t i = 0; i < o.childCount(); ++i)
      if (SceneObject* c = o.child(i)) mark(*c);
  };
  mark(object);
  destroyQueue_.push_back(ObjectRef(&object));
}

void World::destroy(Component& component) {
  if (component.identity_.destroying) return;
  component.identity_.destroying = true;
  // Holds an id, not a pointer. If the owner is destroyed first in the same flush, the id no
  // longer resolves and the entry is skipped.
  destroyComponentQueue_.push_back(component.id());
}

// Marks the root, as unloadScene looks only at roots. Keeping a child therefore keeps its whole
// tree.
void World::keepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  root->keep_ = true;
}

// Unlike a plain destroy, this flushes at once, so the objects are gone when it returns. The loop
// itself only queues, which leaves roots_ unchanged while it is walked.
void World::unloadScene() {
  for (ObjectRef& r : roots_)
    if (SceneObject* o = r.get(); o && !o->keep_) destroy(*o);
  flushDestroyed();
}

// With a slash the first part must name an active root and the rest goes to findChild; roots that
// share the name are tried in turn. Without one, an active object at whatever depth can match.
SceneObject* World::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    const size_t slash = nameOrPath.find('/');
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (const ObjectRef& r : roots_)
      if (SceneObject* o = r.get(); o && o->name_ == rootName && o->activeInHierarchy_)
        if (SceneObject* f = o->findChild(nameOrPath.substr(slash + 1)); f && f->activeInHierarchy_) return f;
    return nullptr;
  }
  // This goes by slot order. Freed slots are reused, so among objects of the same name the first
  // found need not be the oldest.
  for (const ObjectSlot& s : objects_)
    if (s.object && s.object->activeInHierarchy_ && s.object->name_ == nameOrPath) return s.object.get();
  return nullptr;
}

SceneObject* World::findIncludingInactive(std::string_view name) const {
  for (const ObjectSlot& s : objects_)
    if (s.object && s.object->name_ == name) return s.object.get();
  return nullptr;
}

std::vector<SceneObject*> World::rootObjects() const {
  std::vector<SceneObject*> out;
  for (const ObjectRef& r : roots_)
    if (SceneObject* o = r.get()) out.push_back(o);
  return out;
}

std::vector<SceneObject*> World::allObjects() const {
  std::vector<SceneObject*> out;
  for (const ObjectSlot& s : objects_)
    if (s.object) out.push_back(s.object.get());
  return out;
}

// Sorted by sequence, because reused slots put newer components before older ones. Sequence
// numbers are unique, so the pointers in the pairs do not affect the order.
std::vector<Component*> World::allComponents() const {
  std::vector<std::pair<uint64_t, Component*>> ordered;
  for (const ComponentSlot& s : components_)
    if (s.component) ordered.emplace_back(s.component->identity_.sequence, s.component.get());
  std::sort(ordered.begin(), ordered.end());
  std::vector<Component*> out;
  out.reserve(ordered.size());
  for (auto& [seq, c] : ordered) out.push_back(c);
  return out;
}

// Objects that are queued for destruction still count until they are flushed.
size_t World::objectCount() const {
  return static_cast<size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const ObjectSlot& s) { return s.object != nullptr; }));
}

// ---- World: failure boundary and messages --------------------------------------------

void World::reportFailure(const Component* component, const SceneObject* object, std::string_view what,
                          std::string_view error, std::string_view name) {
  std::string line = "[ Failed ] ";
  if (object) line += object->path();
  if (component) line += std::string(" ") + component->type().name;
  line += std::string(" ") + std::string(what);
  if (!name.empty()) line += std::string(" ") + std::string(name);
  line += std::string(": ") + std::string(error);
  logError(line);
}

// The boundary for failures in component code: an exception ends this one call, is logged with the
// object's path and the component's type, and goes no further. The caller cannot tell from outside
// that the call failed, which is why runRoutines keeps its own flag.
template <class F>
void World::guarded(const Component* component, std::string_view what, F&& call, std::string_view name) {
  try {
    call();
  } catch (const std::exception& e) {
    reportFailure(component, component ? component->identity_.owner : nullptr, what, e.what(), name);
  } catch (...) {
    reportFailure(component, component ? component->identity_.owner : nullptr, what, "unknown failure", name);
  }
}

// Offers an operation to each component of one object, in the order they were attached, and
// returns how many know it. Disabled components receive it too, while an inactive object takes
// nothing. Receivers that refuse the argument or throw are included in the count.
size_t World::deliver(SceneObject& target, std::string_view operation, const Arg& argument) {
  if (!target.activeInHierarchy_ || operation.empty()) return 0;
  // Stops operations that keep sending each other messages before they exhaust the stack.
  if (messageDepth_ >= kMaxMessageDepth) {
    logError("[ Message depth limit ] " + target.path() + " " + std::string(operation) +
             ": messages nested deeper than " + std::to_string(kMaxMessageDepth) + ", not sent");
    return 0;
  }
  DepthGuard depth(messageDepth_);
  const ObjectId targetId = target.id_;
  size_t ran = 0;
  for (size_t i = 0;; ++i) {
    // The target and the list are looked up again for each component, because the receiver before
    // may have attached or removed some. One attached during delivery comes at the end of the list
    // and is reached as well.
    SceneObject* t = resolve(targetId);
    if (!t || i >= t->components_.size()) break;
    Component* c = resolve(t->components_[i]);
    if (!c) continue;
    const OperationInfo* op = c->type().findOperation(operation);
    if (!op) continue;
    // From the first receiver on, the name is the registry's own text, which
    // lives as long as the program: a receiver may free or change the text the
    // sender named the operation with (a record of a list it clears).
    operation = op->name;
    ++ran;
    if (!argMatches(op->parameter, argument)) {
      // The receiver exists but cannot take this argument: a wiring fault
      // worth a line, not a crash.
      reportFailure(c, t, "operation",
                    std::string("takes ") + std::string(argKindName(op->parameter)) + ", given " +
                        std::string(argKindName(argKind(argument))),
                    operation);
      continue;
    }
    guarded(
        c, "operation", [&] { op->invoke(*c, argument); }, operation);
  }
  return ran;
}

// ---- World: frames ---------------------------------------------------------------------

void World::setComponentEnabledState(Component& c, bool on) {
  // onEnable and onDisable alternate because a repeated state is dropped here. The state is stored
  // before the callback, so a nested request for the same state ends at this line.
  if (c.identity_.enabledState == on) return;
  c.identity_.enabledState = on;
  if (on) {
    guarded(&c, "onEnable", [&c] { c.onEnable(); });
    // A component disabled and enabled again before its start is queued twice; the started flag
    // makes runStarts skip the second entry.
    if (!c.identity_.started) pendingStart_.push_back(c.id());
  } else {
    guarded(&c, "onDisable", [&c] { c.onDisable(); });
  }
}

void World::addInputSource(std::shared_ptr<InputSource> source) { sources_.push_back(std::move(source)); }
void World::removeInputSource(const std::shared_ptr<InputSource>& source) { std::erase(sources_, source); }

// Returns the position in the list, so the first unloader gets 0.
int World::addAssetUnloader(std::function<size_t()> unloader) {
  unloaders_.push_back(std::move(unloader));
  return static_cast<int>(unloaders_.size()) - 1;
}

size_t World::unloadUnusedAssets() {
  size_t freed = 0;
  for (auto& u : unloaders_) freed += u();
  return freed;
}

// Moves new components into updateList_, sorted by updateOrder and then by sequence. Orders 0, -1,
// 0 attached in that sequence run as second, first, third. Waiting here keeps a newly attached
// component out of the pass that is under way.
void World::mergePending() {
  if (pendingList_.empty()) return;
  const auto key = [this](ComponentId id) {
    const Component* c = resolve(id);
    return c ? std::pair<int, uint64_t>(c->type().updateOrder, c->identity_.sequence) : std::pair<int, uint64_t>(0, 0);
  };
  for (ComponentId id : pendingList_) {
    // A dead id has no order of its own and would be filed under a made-up key.
    if (!resolve(id)) continue;
    const auto k = key(id);
    // The upper bound puts a component after those with a smaller or equal key, so one binary
    // search per new id keeps the list sorted.
    auto at =
        std::upper_bound(updateList_.begin(), updateList_.end(), k,
                         [&](const std::pair<int, uint64_t>& value, ComponentId other) { return value < key(other); });
    updateList_.insert(at, id);
  }
  pendingList_.clear();
}

void World::runStarts() {
  // Starts may enable further components; those start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = resolve(pendingStart_[i]);
    // A component that is disabled at this moment is passed over but stays queued, so it starts in
    // a later pass once it is enabled again.
    if (!c || c->identity_.started || !c->identity_.enabledState) continue;
    c->identity_.started = true;
    guarded(c, "onStart", [c] { c->onStart(); });
  }
  std::erase_if(pendingStart_, [this](ComponentId id) {
    const Component* c = resolve(id);
    return !c || c->identity_.started;
  });
}

// Turns uneven frame times into steps of equal length and carries the rest over. With a step of
// 0.02, a frame of 0.05 runs two steps, if the limit allows them, and leaves 0.01 for the next
// frame.
void World::runFixedSteps() {
  time_.accumulator += time_.frameTime;
  int steps = 0;
  constexpr double kSlack = 1e-6;  // float frame times that sum to a step still make it
  while (time_.accumulator + kSlack >= time_.fixedStep && steps < time_.maxStepsPerFrame) {
    // Repeated for each step, so what one step creates can start and take part in the next step of
    // the same frame.
    mergePending();
    runStarts();
    time_.inFixedStep = true;
    time_.fixedTime += time_.fixedStep;
    ++time_.stepCount;
    for (size_t i = 0; i < updateList_.size(); ++i) {
      Component* c = resolve(updateList_[i]);
      if (!c || !c->identity_.started || !c->isActiveAndEnabled()) continue;
      guarded(c, "onFixedStep", [c] { c->onFixedStep(); });
    }
    time_.inFixedStep = false;
    time_.accumulator -= time_.fixedStep;
    ++steps;
    flushDestroyed();
  }
  // Reached when the step limit ended the loop. With a limit of 5 and a step of 0.02, a frame of
  // 0.51 leaves 0.41 after five steps; the remainder 0.01 is kept and the other 0.40 is never
  // simulated.
  if (time_.accumulator + kSlack >= time_.fixedStep) {
    // A stall: drop the backlog rather than spiral.
    time_.accumulator = std::fmod(time_.accumulator, static_cast<double>(time_.fixedStep));
  }
  // The slack lets a step run slightly early, which leaves a tiny negative rest; it is raised to
  // 0.
  if (time_.accumulator < 0.0) time_.accumulator = 0.0;
}

// Merges and starts again first, so components made during the fixed steps get their onStart and
// first onUpdate in this same frame.
void World::runUpdates() {
  mergePending();
  runStarts();
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = resolve(updateList_[i]);
    if (!c || !c->identity_.started || !c->isActiveAndEnabled()) continue;
    guarded(c, "onUpdate", [c] { c->onUpdate(); });
  }
}

// The body has already run up to its first wait when it arrives here, so a failure from that part
// is reported now. A routine that finished or failed is not stored.
void World::startRoutine(Component& owner, Routine routine) {
  guarded(&owner, "routine", [&] { routine.rethrowFailure(); });
  if (routine.done()) return;
  if (!owner.object().activeInHierarchy()) return;  // an inactive object runs no routine
  // The frame number holds the routine back: started in frame 10, it is first looked at in frame
  // 11, even if it was started before runRoutines had its turn.
  newRoutines_.push_back({owner.id(), std::move(routine), false, time_.frameCount});
}

// Only marks the entries. A routine may stop its own component's routines, and destroying its
// frame while it runs would pull the ground from under it; runRoutines removes marked entries
// later.
void World::stopRoutines(const Component& owner) {
  for (auto* list : {&routines_, &newRoutines_})
    for (RoutineEntry& e : *list)
      if (e.owner == owner.id()) e.stopped = true;
}

void World::runRoutines() {
  // Routines started before this frame join now; those started during it
  // first resume in the next frame.
  for (RoutineEntry& e : newRoutines_)
    if (e.startedFrame < time_.frameCount && !e.stopped) {
      routines_.push_back(std::move(e));
      // The moved-from entry has no coroutine left, and the mark lets the erase below remove it.
      e.stopped = true;
    }
  std::erase_if(newRoutines_, [](const RoutineEntry& e) { return e.stopped; });
  for (size_t i = 0; i < routines_.size(); ++i) {
    // The reference stays good during the resume because startRoutine appends to newRoutines_, not
    // to the list walked here.
    RoutineEntry& e = routines_[i];
    Component* owner = resolve(e.owner);
    // Only the object's activity counts here, so routines of a disabled component on an active
    // object go on.
    if (!owner || !owner->object().activeInHierarchy()) {
      e.stopped = true;
      continue;
    }
    if (e.stopped || e.routine.done()) continue;
    bool failed = false;
    guarded(owner, "routine", [&] {
      try {
        if (e.routine.ready()) e.routine.resume();
      } catch (...) {
        // Guarded swallows the exception, so the flag carries the failure out. It matters when a
        // wait condition throws: the coroutine is then not done, and without the mark it would be
        // tried and logged again each frame.
        failed = true;
        throw;
      }
    });
    if (failed) routines_[i].stopped = true;
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped || e.routine.done(); });
}

// Rebuilds the overlay from nothing each frame. Components that have not started are left out, so
// one enabled during onUpdate first draws in the next frame.
void World::runOverlay() {
  overlay_.clear();
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = resolve(updateList_[i]);
    if (!c || !c->identity_.started || !c->isActiveAndEnabled()) continue;
    guarded(c, "onOverlay", [c] { c->onOverlay(); });
  }
}

// Runs one frame: clocks, input, starts, fixed steps, updates, routines, overlay. Input is pumped
// before any component callback, so they see this frame's state. Destruction is flushed before the
// fixed steps, after each of them and at the end, so objects destroyed in onUpdate still exist for
// the overlay.
void World::runFrame(float frameSeconds) {
  RunningWorld running(this);
  // A negative frame time counts as 0, so game time never runs backwards and waits that have ended
  // stay ended.
  time_.frameTime = frameSeconds < 0.0f ? 0.0f : frameSeconds;
  time_.time += time_.frameTime;
  ++time_.frameCount;

  input_.beginFrame();
  // Entries must not be null, as each is called without a test.
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->pump(input_);

  mergePending();
  runStarts();
  flushDestroyed();
  runFixedSteps();
  runUpdates();
  runRoutines();
  runOverlay();
  flushDestroyed();
}

// Tells active and enabled components about a change, whether or not they have started; an
// unchanged focus sends nothing. The merge brings in components attached since the last pass.
void World::setFocus(bool hasFocus) {
  if (focus_ == hasFocus) return;
  focus_ = hasFocus;
  RunningWorld running(this);
  mergePending();
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = resolve(updateList_[i]);
    if (!c || !c->isActiveAndEnabled()) continue;
    guarded(c, "onFocusChanged", [c, hasFocus] { c->onFocusChanged(hasFocus); });
  }
}

void World::quit() {
  quitRequested_ = true;
  // onQuit goes out once per world. The flag is set before the callbacks, so a component that
  // calls quit from its onQuit does not start a second round.
  if (quitSent_) return;
  quitSent_ = true;
  RunningWorld running(this);
  mergePending();
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = resolve(updateList_[i]);
    if (!c || !c->isActiveAndEnabled()) continue;
    guarded(c, "onQuit", [c] { c->onQuit(); });
  }
}

// ---- World: destruction ----------------------------------------------------------------------

void World::flushDestroyed() {
  // Carries out the queued destruction. The outer loop repeats until both queues are empty,
  // because onDisable and onDestroy may ask for more to be destroyed.
  bool removed = false;
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // The swap leaves an empty queue for requests made by the callbacks, so the list being walked
    // does not change under the loop. Clearing the scratch list afterwards keeps its storage for
    // reuse.
    destroyScratch_.swap(destroyQueue_);
    for (ObjectRef& r : destroyScratch_)
      if (SceneObject* o = r.get()) {
        destroyNow(*o);
        removed = true;
      }
    destroyScratch_.clear();
    destroyComponentScratch_.swap(destroyComponentQueue_);
    for (ComponentId id : destroyComponentScratch_)
      if (Component* c = resolve(id)) {
        destroyComponentNow(*c);
        removed = true;
      }
    destroyComponentScratch_.clear();
  }
  if (!removed) return;
  // Dead ids are dropped here in one go. This also keeps updateList_ sorted for mergePending,
  // whose search would see a dead id as key (0, 0).
  std::erase_if(updateList_, [this](ComponentId id) { return resolve(id) == nullptr; });
  std::erase_if(pendingList_, [this](ComponentId id) { return resolve(id) == nullptr; });
  std::erase_if(pendingStart_, [this](ComponentId id) { return resolve(id) == nullptr; });
}

void World::destroyNow(SceneObject& object) {
  // Disable the whole subtree first, then destroy it from the leaves up.
  const std::function<void(SceneObject&)> disable = [&](SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i)
      if (Component* c = resolve(o.components_[i])) {
        setComponentEnabledState(*c, false);
        stopRoutines(*c);
      }
    for (size_t i = 0; i < o.children_.size(); ++i)
      if (SceneObject* ch = o.children_[i].get()) disable(*ch);
  };
  // With the whole subtree disabled first, each onDisable can still reach its parent, siblings and
  // children; nothing has been freed yet.
  disable(object);

  const std::function<void(SceneObject&)> destroyTree = [&](SceneObject& o) {
    // The loop ends because destroyTree takes the child out of this list itself. References that
    // no longer resolve are dropped by hand, or they would keep the loop going.
    while (!o.children_.empty()) {
      SceneObject* ch = o.children_.back().get();
      if (!ch) {
        o.children_.pop_back();
        continue;
      }
      destroyTree(*ch);
    }
    while (!o.components_.empty()) {
      Component* c = resolve(o.components_.back());
      if (!c) {
        o.components_.pop_back();
        continue;
      }
      destroyComponentNow(*c);
    }
    auto& list = o.parent() ? o.parent()->children_ : roots_;
    std::erase_if(list, [&o](const ObjectRef& r) { return r.id() == o.id_; });
    ObjectSlot& slot = objects_[o.id_.index];
    // The object is held here until the end of the scope. Its destructor thus runs after the slot
    // has its new generation and is back on the free list, when no id leads to the object any
    // more.
    std::unique_ptr<SceneObject> dying = std::move(slot.object);
    slot.generation = nextGeneration(slot.generation);
    freeObjects_.push_back(o.id_.index);
  };
  destroyTree(object);
}

void World::destroyComponentNow(Component& component) {
  // Repeated for components destroyed on their own; after destroyNow has disabled them this does
  // nothing.
  setComponentEnabledState(component, false);
  stopRoutines(component);
  // onDestroy pairs with onCreate, so a component whose object was never active gets neither.
  if (component.identity_.created) guarded(&component, "onDestroy", [&component] { component.onDestroy(); });
  SceneObject& owner = *component.identity_.owner;
  // Copied while the component is alive, as the slot is still needed after the pointer has been
  // moved out of it.
  const ComponentId id = component.id();
  std::erase(owner.components_, id);
  ComponentSlot& slot = components_[id.index];
  // As with objects, the slot is retired before the component is freed at the end of the scope, so
  // its destructor already finds its own id resolving to null.
  std::unique_ptr<Component> dying = std::move(slot.component);
  slot.generation = nextGeneration(slot.generation);
  freeComponents_.push_back(id.index);
}

}  // namespace host
