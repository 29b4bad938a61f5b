#pragma once
// Generation-checked references to scene objects and components.
//
// Nothing outside the world owns a scene object or a component, and nothing
// keeps a raw pointer to one across frames: a reference is an id of 64 bits,
// the slot index the target has in its world, the world's own slot in the
// table of worlds, and the generation the target's slot had when the
// reference was made. Once the target is destroyed its slot's generation
// moves on and every reference to it reads as none; once its world is
// destroyed the world's table slot is empty, and a world that later takes
// that table slot starts every generation above all the generations the
// table slot issued before, so an old reference never names an object of a
// newer world. A reference resolves in its own world, whichever world is
// current. Dereferencing a none reference with -> or * throws
// MissingReference, which the message and callback boundaries turn into a
// log line that ends the current operation only.
//
// While a template is being copied (World::instantiate), references that are
// copied and point inside the copied tree are remapped to the copies; that is
// what the copy context below is for.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace host {

class SceneObject;
class Component;

// An object or component id (the tag keeps the two kinds apart). A world
// holds at most kMaxSlots objects and kMaxSlots components; at most
// kMaxWorlds worlds live at once.
template <class Tag>
struct SlotId {
  static constexpr uint32_t kIndexBits = 24;
  static constexpr uint32_t kMaxSlots = 1u << kIndexBits;
  static constexpr uint32_t kMaxWorlds = 1u << (32 - kIndexBits);

  uint32_t index : kIndexBits = 0;       // the slot in its world
  uint32_t world : 32 - kIndexBits = 0;  // the world's slot in the table of worlds
  uint32_t generation = 0;               // 0 is never a live generation: the none id
  bool isNone() const { return generation == 0; }
  // The whole id as one number, for maps and for comparing.
  uint64_t key() const { return (uint64_t{generation} << 32) | (uint64_t{world} << kIndexBits) | index; }
  friend bool operator==(const SlotId& a, const SlotId& b) { return a.key() == b.key(); }
};

using ObjectId = SlotId<SceneObject>;
using ComponentId = SlotId<Component>;
static_assert(sizeof(ObjectId) == 8 && sizeof(ComponentId) == 8);

struct MissingReference : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace detail {
SceneObject* resolveObject(ObjectId id);
Component* resolveComponent(ComponentId id);
ObjectId idOf(const SceneObject* object);
ComponentId idOf(const Component* component);
// Remap hooks used by the copy context; identity outside a template copy.
ObjectId remapOnCopy(ObjectId id);
ComponentId remapOnCopy(ComponentId id);
[[noreturn]] void throwMissing(const char* what);
}  // namespace detail

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): none reads naturally
  ObjectRef(const SceneObject* object) : id_(detail::idOf(object)) {}  // NOLINT
  explicit ObjectRef(ObjectId id) : id_(id) {}
  ObjectRef(const ObjectRef& other) : id_(detail::remapOnCopy(other.id_)) {}
  ObjectRef& operator=(const ObjectRef& other) {
    id_ = detail::remapOnCopy(other.id_);
    return *this;
  }

  SceneObject* get() const { return detail::resolveObject(id_); }
  explicit operator bool() const { return get() != nullptr; }
  SceneObject* operator->() const { return &**this; }
  SceneObject& operator*() const {
    SceneObject* o = get();
    if (!o) detail::throwMissing("scene object");
    return *o;
  }
  ObjectId id() const { return id_; }

  // Two references are equal when they name the same live object; every
  // reference to a destroyed object equals none.
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }

 private:
  ObjectId id_{};
};

// A reference to a component of type T (or derived from it).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}                                     // NOLINT
  Ref(const T* component) : id_(detail::idOf(component)) {}  // NOLINT
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(detail::remapOnCopy(other.id())) {}  // NOLINT
  Ref(const Ref& other) : id_(detail::remapOnCopy(other.id_)) {}
  Ref& operator=(const Ref& other) {
    id_ = detail::remapOnCopy(other.id_);
    return *this;
  }

  // The slot's generation pins the component's identity, so the type it was
  // made with still holds: the cast below cannot change type.
  T* get() const { return static_cast<T*>(detail::resolveComponent(id_)); }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* c = get();
    if (!c) detail::throwMissing("component");
    return *c;
  }
  ComponentId id() const { return id_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

 private:
  ComponentId id_{};
};

using ComponentRef = Ref<Component>;

}  // namespace host
