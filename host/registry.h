#pragma once
// The component type registry: for each component type, its name, its base
// type, its fields by name and the operations that named messages may call.
//
// Sections:
//   Values and arguments   what a field holds, what a message carries
//   Enumeration names      member names of enumerations, for scenes and parsing
//   Fields                 what a field is: its kind, and how to reach it
//   Records and lists      plain structs and std::vectors held by components
//   TypeInfo               what the registry knows of one type
//   Field accessors        how a member pointer becomes a field
//   RecordBuilder          how a record type declares its fields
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
// free reflection, so untrusted content can call nothing else. Scene files
// (host/scene_file.h) likewise set only registered fields.
//
// A record (a plain struct a component holds, alone or in a std::vector)
// declares its fields the same way, with a static describe(RecordBuilder<R>&):
//
//   struct CEntry {
//     std::string m_Name;
//     MessageList m_OnPicked;
//     static void describe(host::RecordBuilder<CEntry>& r) {
//       r.name("CEntry").field("m_Name", &CEntry::m_Name).field("m_OnPicked", &CEntry::m_OnPicked);
//     }
//   };
//
// A std::vector of such records is a RecordList field; a std::vector of a
// message record (one with MessageRecord<R> true and a wiring() reader, as
// core's MessageData) is a MessageList field, which is how the scene check
// finds every message list, however deep in records and lists it sits.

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

// List: a std::vector of plain values; Record: a described struct;
// RecordList: a std::vector of described structs; MessageList: a std::vector
// of message records. The last four are reached through FieldInfo::member,
// not through a Value.
enum class ValueKind {
  None,
  Bool,
  Int,
  UInt64,
  Float,
  Text,
  Vector2,
  Vector3,
  Vector4,
  Colour,
  Object,
  Component,
  Curve,
  Enum,
  List,
  Record,
  RecordList,
  MessageList
};
std::string_view valueKindName(ValueKind kind);

// A field's value as the registry reads and writes it (plain kinds only).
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
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::members;
};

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

// ---- Fields ---------------------------------------------------------------------

struct TypeInfo;
struct RecordInfo;
struct ListInfo;

// What a field is, wherever it lives (a component or a record).
struct FieldShape {
  std::string name;
  ValueKind kind = ValueKind::None;
  const EnumInfo* enumeration = nullptr;         // Enum
  const TypeInfo& (*componentType)() = nullptr;  // Component: the type a reference must be of
  const ListInfo* list = nullptr;                // List, RecordList, MessageList
  const RecordInfo& (*record)() = nullptr;       // Record
};

// A field of a component.
struct FieldInfo : FieldShape {
  // Plain kinds. set throws std::invalid_argument when the value is of the
  // wrong kind; list and record fields read as none and refuse every value.
  std::function<Value(const Component&)> get;
  std::function<void(Component&, const Value&)> set;
  // List and record kinds: the std::vector or struct inside the component.
  std::function<void*(Component&)> member;
  std::function<const void*(const Component&)> memberConst;
};

// ---- Records and lists -------------------------------------------------------

// A field of a record; the accessors take the record's address.
struct RecordField : FieldShape {
  std::function<Value(const void*)> get;
  std::function<void(void*, const Value&)> set;
  std::function<void*(void*)> member;
  std::function<const void*(const void*)> memberConst;
};

// A std::vector field: its elements' shape and how to reach them. Accessors
// take the vector's address; get and set (plain elements) an element's.
struct ListInfo {
  FieldShape element;  // kind Record for lists of records
  std::function<size_t(const void*)> size;
  std::function<void(void*, size_t)> resize;
  std::function<void*(void*, size_t)> at;
  std::function<const void*(const void*, size_t)> atConst;
  std::function<Value(const void*)> get;
  std::function<void(void*, const Value&)> set;
};

// What one message record sends, as the scene check reads it.
struct MessageWiring {
  ComponentRef target;
  std::string operation;    // empty: the record calls no operation
  std::string targetField;  // not empty: a field the record writes on the target
  bool sendsText = false;   // the record carries a text argument
};

struct RecordInfo {
  std::string name;
  std::vector<RecordField> fields;
  // Message records only: reads a record's wiring.
  std::function<MessageWiring(const void*)> wiring;
  const RecordField* findField(std::string_view fieldName) const;
};

// Says that a record type is a message record: a std::vector of it is a
// MessageList field. Specialise as std::true_type (core does, for MessageData).
template <class R>
struct MessageRecord : std::false_type {};

template <class R>
class RecordBuilder;

// A struct that declares its fields: static void describe(RecordBuilder<R>&).
template <class R>
concept DescribedRecord = requires(RecordBuilder<R>& b) {
  R::describe(b);
};

// The record description of R, built on first use.
template <DescribedRecord R>
const RecordInfo& recordInfo();

// ---- TypeInfo ---------------------------------------------------------------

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
  // Adds a new component of this type to an object (scene files); empty when
  // the type cannot be made that way (abstract, or no public default constructor).
  std::function<Component&(SceneObject&)> create;

  // Own fields and operations first, then the base's.
  const FieldInfo* findField(std::string_view fieldName) const;
  const OperationInfo* findOperation(std::string_view opName) const;
  bool isA(const TypeInfo& other) const;
};

class Registry {
 public:
  static Registry& global();
  const TypeInfo* find(std::string_view name) const;
  // The registry's own text of an operation name some type registers (it
  // lives as long as the program), or empty when no type has it.
  std::string_view operationName(std::string_view name) const;
  std::vector<const TypeInfo*> all() const;
  // Throws std::logic_error for a name another type already has: scene files
  // name types by name, and two classes under one name would make one of
  // them unreachable (or reach the wrong one).
  void add(const TypeInfo& info);

 private:
  std::map<std::string, const TypeInfo*, std::less<>> byName_;
};

// ---- TypeBuilder ------------------------------------------------------------

namespace detail {
// A field or operation name given twice to one type or record: the first
// would shadow the second, which content could then never reach. Throws
// std::logic_error naming both.
[[noreturn]] void throwBoundTwice(std::string_view what, std::string_view owner, std::string_view name);

template <class List>
void refuseDuplicate(const List& list, std::string_view what, std::string_view owner, std::string_view name) {
  for (const auto& entry : list)
    if (entry.name == name) throwBoundTwice(what, owner, name);
}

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

// What an operation taking A is called with: the argument's own text for a
// const std::string& (no copy), else argAs.
template <class A>
decltype(auto) argFor(const Arg& arg) {
  if constexpr (std::is_same_v<A, const std::string&>) {
    static const std::string empty;
    const auto* s = std::get_if<std::string>(&arg);
    return s ? *s : empty;
  } else {
    return argAs<A>(arg);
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

template <class M>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};

template <class M>
constexpr bool isPlainValue = valueKindOf<M>() != ValueKind::None || IsComponentRef<M>::value;

[[noreturn]] void throwWrongKind(std::string_view field, const Value& value);

}  // namespace detail

// ---- Field accessors ------------------------------------------------------------

namespace detail {

template <class M>
FieldShape plainShape(std::string name) {
  static_assert(isPlainValue<M>, "unsupported field type");
  FieldShape s;
  s.name = std::move(name);
  if constexpr (IsComponentRef<M>::value) {
    s.kind = ValueKind::Component;
    // Taken as a function, not called: describing a type may name a
    // reference to the type itself.
    s.componentType = &IsComponentRef<M>::Target::staticType;
  } else {
    s.kind = valueKindOf<M>();
    if constexpr (NamedEnum<M>) s.enumeration = &enumInfo<M>();
  }
  return s;
}

template <class M>
Value toValue(const M& m) {
  if constexpr (IsComponentRef<M>::value) return ComponentRef(m);
  else if constexpr (NamedEnum<M>) return static_cast<int32_t>(m);
  else return m;
}

template <class M>
void fromValue(M& out, const Value& v, std::string_view name) {
  if constexpr (IsComponentRef<M>::value) {
    using Target = typename IsComponentRef<M>::Target;
    const auto* ref = std::get_if<ComponentRef>(&v);
    if (!ref) throwWrongKind(name, v);
    Component* target = ref->get();
    Target* typed = dynamic_cast<Target*>(target);
    if (target && !typed) throwWrongKind(name, v);
    out = M(typed);
  } else if constexpr (NamedEnum<M>) {
    const auto* i = std::get_if<int32_t>(&v);
    if (!i || enumInfo<M>().nameOf(*i).empty()) throwWrongKind(name, v);
    out = static_cast<M>(*i);
  } else {
    const auto* m = std::get_if<M>(&v);
    if (!m) throwWrongKind(name, v);
    out = *m;
  }
}

template <class E>
const ListInfo& listInfo() {
  static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no addressable elements");
  static const ListInfo info = [] {
    using V = std::vector<E>;
    ListInfo l;
    l.size = [](const void* p) { return static_cast<const V*>(p)->size(); };
    l.resize = [](void* p, size_t n) { static_cast<V*>(p)->resize(n); };
    l.at = [](void* p, size_t i) -> void* { return &static_cast<V*>(p)->at(i); };
    l.atConst = [](const void* p, size_t i) -> const void* { return &static_cast<const V*>(p)->at(i); };
    if constexpr (DescribedRecord<E>) {
      l.element.kind = ValueKind::Record;
      l.element.record = &recordInfo<E>;
    } else {
      l.element = plainShape<E>("");
      l.get = [](const void* e) { return toValue(*static_cast<const E*>(e)); };
      l.set = [](void* e, const Value& v) { fromValue(*static_cast<E*>(e), v, "list element"); };
    }
    return l;
  }();
  return info;
}

// A member of O as a field; the accessors take O's address.
template <class O, class M>
RecordField memberField(std::string name, M O::*member) {
  RecordField f;
  if constexpr (IsVector<M>::value || DescribedRecord<M>) {
    f.name = std::move(name);
    if constexpr (IsVector<M>::value) {
      using E = typename IsVector<M>::Element;
      f.list = &listInfo<E>();
      if constexpr (DescribedRecord<E>)
        f.kind = MessageRecord<E>::value ? ValueKind::MessageList : ValueKind::RecordList;
      else f.kind = ValueKind::List;
    } else {
      f.kind = ValueKind::Record;
      f.record = &recordInfo<M>;
    }
    f.member = [member](void* o) -> void* { return &(static_cast<O*>(o)->*member); };
    f.memberConst = [member](const void* o) -> const void* { return &(static_cast<const O*>(o)->*member); };
    f.get = [](const void*) -> Value { return {}; };
    f.set = [n = f.name](void*, const Value& v) { throwWrongKind(n, v); };
  } else {
    static_cast<FieldShape&>(f) = plainShape<M>(std::move(name));
    f.get = [member](const void* o) -> Value { return toValue(static_cast<const O*>(o)->*member); };
    f.set = [member, n = f.name](void* o, const Value& v) { fromValue(static_cast<O*>(o)->*member, v, n); };
  }
  return f;
}

// A field of a record that O holds as `record`, reached through O.
template <class O, class R>
RecordField nestedField(RecordField inner, R O::*record) {
  RecordField f;
  static_cast<FieldShape&>(f) = inner;
  f.get = [g = std::move(inner.get), record](const void* o) { return g(&(static_cast<const O*>(o)->*record)); };
  f.set = [s = std::move(inner.set), record](void* o, const Value& v) { s(&(static_cast<O*>(o)->*record), v); };
  if (inner.member) {
    f.member = [m = std::move(inner.member), record](void* o) { return m(&(static_cast<O*>(o)->*record)); };
    f.memberConst = [m = std::move(inner.memberConst), record](const void* o) {
      return m(&(static_cast<const O*>(o)->*record));
    };
  }
  return f;
}

// A record field of component type T as a component field.
template <class T>
FieldInfo componentField(RecordField r) {
  FieldInfo f;
  static_cast<FieldShape&>(f) = r;
  f.get = [g = std::move(r.get)](const Component& c) { return g(static_cast<const T*>(&c)); };
  f.set = [s = std::move(r.set)](Component& c, const Value& v) { s(static_cast<T*>(&c), v); };
  if (r.member) {
    f.member = [m = std::move(r.member)](Component& c) { return m(static_cast<T*>(&c)); };
    f.memberConst = [m = std::move(r.memberConst)](const Component& c) { return m(static_cast<const T*>(&c)); };
  }
  return f;
}

}  // namespace detail

// ---- RecordBuilder ------------------------------------------------------------

template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordInfo& info) : info_(info) {}

  // The name errors and the scene check call the record by.
  RecordBuilder& name(std::string recordName) {
    info_.name = std::move(recordName);
    return *this;
  }

  template <class M>
  RecordBuilder& field(std::string fieldName, M R::*member) {
    return add(detail::memberField<R, M>(std::move(fieldName), member));
  }

  // A member of a nested struct, under a dotted name ("m_Settings.m_Speed").
  template <class S, class M>
  RecordBuilder& field(std::string fieldName, S R::*record, M S::*member) {
    return add(detail::nestedField(detail::memberField<S, M>(std::move(fieldName), member), record));
  }

  // Message records: what a record sends, for the scene check.
  RecordBuilder& wiring(std::function<MessageWiring(const R&)> read) {
    info_.wiring = [read = std::move(read)](const void* r) { return read(*static_cast<const R*>(r)); };
    return *this;
  }

 private:
  RecordBuilder& add(RecordField f) {
    detail::refuseDuplicate(info_.fields, "field", info_.name.empty() ? "a record" : info_.name, f.name);
    info_.fields.push_back(std::move(f));
    return *this;
  }
  RecordInfo& info_;
};

template <DescribedRecord R>
const RecordInfo& recordInfo() {
  static const RecordInfo info = [] {
    RecordInfo i;
    RecordBuilder<R> builder(i);
    R::describe(builder);
    if (i.name.empty()) i.name = "record";
    return i;
  }();
  return info;
}

// ---- TypeBuilder ------------------------------------------------------------

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& updateOrder(int order) {
    info_.updateOrder = order;
    return *this;
  }

  // A field described by hand.
  TypeBuilder& field(FieldInfo f) {
    detail::refuseDuplicate(info_.fields, "field", info_.name, f.name);
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Any plain value, named enumeration, Ref<T>, described record, or
  // std::vector of those.
  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    return field(detail::componentField<T>(detail::memberField<T, M>(std::move(name), member)));
  }

  // A member of a nested settings record, under a dotted name
  // ("m_ButtonData.m_OnClick"), for records that do not describe themselves.
  template <class R, class M>
  TypeBuilder& field(std::string name, R T::*record, M R::*member) {
    return field(
        detail::componentField<T>(detail::nestedField(detail::memberField<R, M>(std::move(name), member), record)));
  }

  // An operation name is bound once per type (a derived type may bind a name
  // its base binds: its own then answers first).
  TypeBuilder& op(std::string name, void (T::*fn)()) {
    return addOp({std::move(name), ArgKind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
  }

  template <class A>
  TypeBuilder& op(std::string name, void (T::*fn)(A)) {
    return addOp({std::move(name), detail::argKindOf<A>(),
                  [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(detail::argFor<A>(a)); }});
  }

  // Operations whose result the messages drop (a rule predicate may also return a value).
  template <class R>
  requires(!std::is_void_v<R>) TypeBuilder& op(std::string name, R (T::*fn)()) {
    return addOp(
        {std::move(name), ArgKind::None, [fn](Component& c, const Arg&) { (void)(static_cast<T&>(c).*fn)(); }});
  }

 private:
  TypeBuilder& addOp(OperationInfo o) {
    detail::refuseDuplicate(info_.operations, "operation", info_.name, o.name);
    info_.operations.push_back(std::move(o));
    return *this;
  }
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
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      // Generic so that SceneObject, declared after this header, is complete where it is called.
      i.create = [](auto& object) -> Component& { return object.template addComponent<T>(); };
    }
    TypeBuilder<T> builder(i);
    if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) T::describe(builder);
    return i;
  }();
  static const bool registered = (Registry::global().add(info), true);
  (void)registered;
  return info;
}

// Registers T before main in every program that links a file using T's
// class, so a scene file can name a type the code has not touched yet.
template <class T>
struct AutoRegister {
  static inline const bool done = (T::staticType(), true);
};
}  // namespace detail

// Opens every component class: gives it its registry entry. BASE is the
// component class it derives from (host::Component at the root).
#define HOST_COMPONENT(T, BASE)                                                                                     \
 public:                                                                                                            \
  using Base = BASE;                                                                                                \
  static const ::host::TypeInfo& staticType() { return ::host::detail::buildTypeInfo<T>(#T, &Base::staticType()); } \
  const ::host::TypeInfo& type() const override {                                                                   \
    (void)::host::detail::AutoRegister<T>::done;                                                                    \
    return staticType();                                                                                            \
  }                                                                                                                 \
                                                                                                                    \
 private:

}  // namespace host
