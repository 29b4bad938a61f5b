#pragma once
// The component type registry: for each component type, its name, its base
// type, its fields by name and the operations that named messages may call.
//
// Sections:
//   Values and arguments   what a field holds, what a message carries
//   Enumeration names      member names of enumerations, for scenes and parsing
//   TypeInfo               what the registry knows of one type
//   TypeBuilder            how a type declares itself, in its describe()
//   HOST_COMPONENT         the macro every component class opens with
//
// A component class declares itself in one place next to the class:
//
//   class CToggle : public host::Component {
//     HOST_COMPONENT(CToggle, host::Component)
//    public:
//     static void describe(host::TypeBuilder<CToggle>& t) {
//       t.field("m_IsOn", &CToggle::m_IsOn).op("Toggle", &CToggle::Toggle);
//     }
//   };
//
// Named messages reach only registered operations: an explicit list, never
// free reflection, so untrusted content can call nothing else.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "host/curve.h"
#include "host/math.h"
#include "host/ref.h"

namespace host {

// ---- Values and arguments -------------------------------------------------

// A 3D hit record, the argument of 3D picking messages.
struct HitRecord {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  int32_t faceIndex = -1;
  float distance = 0.0f;
  Vec2 textureCoord{0.0f};
  ObjectRef collider;
};

enum class ArgKind { None, Text, Bool, Int, Float, Object, Vector, Hit };

// The one argument of a named message.
using Arg = std::variant<std::monostate, std::string, bool, int32_t, float, ObjectRef, Vec3, HitRecord>;

ArgKind argKind(const Arg& arg);
std::string_view argKindName(ArgKind kind);

enum class ValueKind { None, Bool, Int, UInt64, Float, Text, Vector2, Vector3, Vector4, Colour, Object, Component, Curve, Enum };

// A field's value as the registry reads and writes it.
using Value = std::variant<std::monostate, bool, int32_t, uint64_t, float, std::string, Vec2, Vec3, Vec4, Color,
                           ObjectRef, ComponentRef, Curve>;

// Plain text of a value, numbers written without regard to the locale.
std::string valueToText(const Value& value);

// ---- Enumeration names ----------------------------------------------------

// Specialise with a constexpr array `members` of {name, value} pairs to give an
// enumeration its member names:
//   template <> struct host::EnumNames<Foo> {
//     static constexpr std::array<std::pair<std::string_view, Foo>, 2> members{{{"A", Foo::A}, {"B", Foo::B}}};
//   };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::members; };

template <NamedEnum E>
std::optional<E> enumFromName(std::string_view name) {
  for (const auto& [n, v] : EnumNames<E>::members)
    if (n == name) return v;
  return std::nullopt;
}

template <NamedEnum E>
std::string_view enumName(E value) {
  for (const auto& [n, v] : EnumNames<E>::members)
    if (v == value) return n;
  return {};
}

struct EnumInfo {
  std::vector<std::pair<std::string, int32_t>> members;
  std::optional<int32_t> valueOf(std::string_view name) const;
  std::string_view nameOf(int32_t value) const;
};

template <NamedEnum E>
const EnumInfo& enumInfo() {
  static const EnumInfo info = [] {
    EnumInfo i;
    for (const auto& [n, v] : EnumNames<E>::members) i.members.emplace_back(std::string(n), static_cast<int32_t>(v));
    return i;
  }();
  return info;
}

// ---- TypeInfo ---------------------------------------------------------------

struct FieldInfo {
  std::string name;
  ValueKind kind = ValueKind::None;
  const EnumInfo* enumeration = nullptr;  // for Enum fields
  std::function<Value(const Component&)> get;
  // Throws std::invalid_argument when the value is of the wrong kind.
  std::function<void(Component&, const Value&)> set;
};

struct OperationInfo {
  std::string name;
  ArgKind parameter = ArgKind::None;  // None: the operation takes no argument
  std::function<void(Component&, const Arg&)> invoke;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  int updateOrder = 0;  // lower runs earlier within each phase of a frame
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Copies a component of this type (template copies); empty when the type cannot be copied.
  std::function<std::unique_ptr<Component>(const Component&)> clone;

  // Own fields and operations first, then the base's.
  const FieldInfo* findField(std::string_view fieldName) const;
  const OperationInfo* findOperation(std::string_view opName) const;
  bool isA(const TypeInfo& other) const;
};

class Registry {
 public:
  static Registry& global();
  const TypeInfo* find(std::string_view name) const;
  std::vector<const TypeInfo*> all() const;
  void add(const TypeInfo& info);

 private:
  std::map<std::string, const TypeInfo*, std::less<>> byName_;
};

// ---- TypeBuilder ------------------------------------------------------------

namespace detail {
template <class A>
constexpr ArgKind argKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::Text;
  else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, int32_t>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, ObjectRef> || std::is_same_v<D, SceneObject*>) return ArgKind::Object;
  else if constexpr (std::is_same_v<D, Vec3>) return ArgKind::Vector;
  else if constexpr (std::is_same_v<D, HitRecord>) return ArgKind::Hit;
  else static_assert(sizeof(A) == 0, "unsupported operation parameter type");
}

// Converts a message argument to the parameter an operation takes. The
// caller has checked that the kinds match or that the argument is none, in
// which case the parameter gets its empty value.
template <class A>
std::remove_cvref_t<A> argAs(const Arg& arg) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, std::string_view>) {
    const auto* s = std::get_if<std::string>(&arg);
    return s ? std::string_view(*s) : std::string_view();
  } else if constexpr (std::is_same_v<D, SceneObject*>) {
    const auto* o = std::get_if<ObjectRef>(&arg);
    return o ? o->get() : nullptr;
  } else if constexpr (std::is_same_v<D, int32_t> || std::is_same_v<D, float>) {
    // A number reaches an int or a float operation alike.
    if (const auto* i = std::get_if<int32_t>(&arg)) return static_cast<D>(*i);
    if (const auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
    return D{};
  } else {
    const auto* v = std::get_if<D>(&arg);
    return v ? *v : D{};
  }
}

template <class M>
constexpr ValueKind valueKindOf() {
  if constexpr (std::is_same_v<M, bool>) return ValueKind::Bool;
  else if constexpr (std::is_same_v<M, int32_t>) return ValueKind::Int;
  else if constexpr (std::is_same_v<M, uint64_t>) return ValueKind::UInt64;
  else if constexpr (std::is_same_v<M, float>) return ValueKind::Float;
  else if constexpr (std::is_same_v<M, std::string>) return ValueKind::Text;
  else if constexpr (std::is_same_v<M, Vec2>) return ValueKind::Vector2;
  else if constexpr (std::is_same_v<M, Vec3>) return ValueKind::Vector3;
  else if constexpr (std::is_same_v<M, Vec4>) return ValueKind::Vector4;
  else if constexpr (std::is_same_v<M, Color>) return ValueKind::Colour;
  else if constexpr (std::is_same_v<M, ObjectRef>) return ValueKind::Object;
  else if constexpr (std::is_same_v<M, Curve>) return ValueKind::Curve;
  else if constexpr (NamedEnum<M>) return ValueKind::Enum;
  else return ValueKind::None;
}

template <class M>
struct IsComponentRef : std::false_type {};
template <class T>
struct IsComponentRef<Ref<T>> : std::true_type {
  using Target = T;
};

[[noreturn]] void throwWrongKind(std::string_view field, const Value& value);
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& updateOrder(int order) {
    info_.updateOrder = order;
    return *this;
  }

  // A field described by hand, such as a member of a nested settings record
  // registered under a dotted name ("m_Misc.m_Filename").
  TypeBuilder& field(FieldInfo f) {
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    const std::string fieldName = f.name;
    if constexpr (detail::IsComponentRef<M>::value) {
      using Target = typename detail::IsComponentRef<M>::Target;
      f.kind = ValueKind::Component;
      f.get = [member](const Component& c) -> Value { return ComponentRef(static_cast<const T&>(c).*member); };
      f.set = [member, fieldName](Component& c, const Value& v) {
        const auto* ref = std::get_if<ComponentRef>(&v);
        if (!ref) detail::throwWrongKind(fieldName, v);
        Component* target = ref->get();
        Target* typed = dynamic_cast<Target*>(target);
        if (target && !typed) detail::throwWrongKind(fieldName, v);
        static_cast<T&>(c).*member = Ref<Target>(typed);
      };
    } else if constexpr (NamedEnum<M>) {
      f.kind = ValueKind::Enum;
      f.enumeration = &enumInfo<M>();
      f.get = [member](const Component& c) -> Value {
        return static_cast<int32_t>(static_cast<const T&>(c).*member);
      };
      f.set = [member, fieldName](Component& c, const Value& v) {
        const auto* i = std::get_if<int32_t>(&v);
        if (!i || enumInfo<M>().nameOf(*i).empty()) detail::throwWrongKind(fieldName, v);
        static_cast<T&>(c).*member = static_cast<M>(*i);
      };
    } else {
      static_assert(detail::valueKindOf<M>() != ValueKind::None, "unsupported field type");
      f.kind = detail::valueKindOf<M>();
      f.get = [member](const Component& c) -> Value { return static_cast<const T&>(c).*member; };
      f.set = [member, fieldName](Component& c, const Value& v) {
        const auto* m = std::get_if<M>(&v);
        if (!m) detail::throwWrongKind(fieldName, v);
        static_cast<T&>(c).*member = *m;
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& op(std::string name, void (T::*fn)()) {
    info_.operations.push_back({std::move(name), ArgKind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

  template <class A>
  TypeBuilder& op(std::string name, void (T::*fn)(A)) {
    info_.operations.push_back({std::move(name), detail::argKindOf<A>(), [fn](Component& c, const Arg& a) {
                                  (static_cast<T&>(c).*fn)(detail::argAs<A>(a));
                                }});
    return *this;
  }

  // Operations whose result the messages drop (a rule predicate may also return a value).
  template <class R>
    requires(!std::is_void_v<R>)
  TypeBuilder& op(std::string name, R (T::*fn)()) {
    info_.operations.push_back(
        {std::move(name), ArgKind::None, [fn](Component& c, const Arg&) { (void)(static_cast<T&>(c).*fn)(); }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

// ---- HOST_COMPONENT -------------------------------------------------------

namespace detail {
template <class T>
const TypeInfo& buildTypeInfo(std::string_view name, const TypeInfo* base) {
  static TypeInfo info = [&] {
    TypeInfo i;
    i.name = std::string(name);
    i.base = base;
    if (base) i.updateOrder = base->updateOrder;
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
      i.clone = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    }
    TypeBuilder<T> builder(i);
    if constexpr (requires(TypeBuilder<T>& b) { T::describe(b); }) T::describe(builder);
    return i;
  }();
  static const bool registered = (Registry::global().add(info), true);
  (void)registered;
  return info;
}
}  // namespace detail

// Opens every component class: gives it its registry entry. BASE is the
// component class it derives from (host::Component at the root).
#define HOST_COMPONENT(T, BASE)                                                                          \
 public:                                                                                                 \
  using Base = BASE;                                                                                     \
  static const ::host::TypeInfo& staticType() {                                                          \
    return ::host::detail::buildTypeInfo<T>(#T, &Base::staticType());                                    \
  }                                                                                                      \
  const ::host::TypeInfo& type() const override { return staticType(); }                                 \
                                                                                                         \
 private:

}  // namespace host
