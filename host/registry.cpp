/*
 * Answers lookups by name for the host's component types and turns kinds and values into text. The
 * header's buildTypeInfo fills a TypeInfo held in a function-local static and passes it to
 * Registry::add, which keeps just the address, so an entry must outlive the registry's use of it.
 * Finding a type goes through the map; finding a field or operation scans from that type up its
 * base chain and stops at the first match. A failed lookup returns null or empty, while
 * registration conflicts and refused values throw.
 */
#include "host/registry.h"

#include "host/scene.h"
#include "host/text.h"

namespace host {

// The case numbers are positions in the Arg variant, so inserting or moving a type there shifts
// them: a float sits at index 4 and gives Float. HitRecord, index 7, takes the default branch, as
// would a type appended later.
ArgKind argKind(const Arg& arg) {
  switch (arg.index()) {
    case 0: return ArgKind::None;
    case 1: return ArgKind::Text;
    case 2: return ArgKind::Bool;
    case 3: return ArgKind::Int;
    case 4: return ArgKind::Float;
    case 5: return ArgKind::Object;
    case 6: return ArgKind::Vector;
    default: return ArgKind::Hit;
  }
}

std::string_view argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Text: return "text";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Object: return "object";
    case ArgKind::Vector: return "vector";
    case ArgKind::Hit: return "hit";
  }
  return "unknown";
}

std::string_view valueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::None: return "none";
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "int";
    case ValueKind::UInt64: return "uint64";
    case ValueKind::Float: return "float";
    case ValueKind::Text: return "text";
    case ValueKind::Vector2: return "vector2";
    case ValueKind::Vector3: return "vector3";
    case ValueKind::Vector4: return "vector4";
    case ValueKind::Colour: return "colour";
    case ValueKind::Object: return "object";
    case ValueKind::Component: return "component";
    case ValueKind::Curve: return "curve";
    case ValueKind::Enum: return "enum";
    case ValueKind::List: return "list";
    case ValueKind::Record: return "record";
    case ValueKind::RecordList: return "record list";
    case ValueKind::MessageList: return "message list";
  }
  return "unknown";
}

// std::visit needs an overload for each alternative of Value. An enumeration field reads as
// int32_t, so it prints its number, not its member name.
std::string valueToText(const Value& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(uint64_t i) const { return std::to_string(i); }
    std::string operator()(float f) const { return formatShortest(f); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Vec2& v) const { return "(" + formatFixed(v.x, 2) + ", " + formatFixed(v.y, 2) + ")"; }
    std::string operator()(const Vec3& v) const {
      return "(" + formatFixed(v.x, 2) + ", " + formatFixed(v.y, 2) + ", " + formatFixed(v.z, 2) + ")";
    }
    std::string operator()(const Vec4& v) const {
      return "(" + formatFixed(v.x, 2) + ", " + formatFixed(v.y, 2) + ", " + formatFixed(v.z, 2) + ", " +
             formatFixed(v.w, 2) + ")";
    }
    std::string operator()(const Color& c) const {
      return "RGBA(" + formatFixed(c.r, 3) + ", " + formatFixed(c.g, 3) + ", " + formatFixed(c.b, 3) + ", " +
             formatFixed(c.a, 3) + ")";
    }
    // The bool test resolves the reference first, so a destroyed object prints as null instead of
    // throwing MissingReference.
    std::string operator()(const ObjectRef& o) const { return o ? o->name() : "null"; }
    std::string operator()(const ComponentRef& c) const {
      return c ? c->object().name() + " (" + c->type().name + ")" : "null";
    }
    std::string operator()(const Curve& c) const { return "Curve(" + std::to_string(c.keyCount()) + " keys)"; }
  };
  return std::visit(Visitor{}, value);
}

std::optional<int32_t> EnumInfo::valueOf(std::string_view name) const {
  for (const auto& [n, v] : members)
    if (n == name) return v;
  return std::nullopt;
}

// When two members share a value, the one listed first wins. An empty result makes fromValue
// refuse the number: with members 1 and 2, setting 3 throws.
std::string_view EnumInfo::nameOf(int32_t value) const {
  for (const auto& [n, v] : members)
    if (v == value) return n;
  return {};
}

const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const RecordField* RecordInfo::findField(std::string_view fieldName) const {
  for (const RecordField& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view opName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OperationInfo& o : t->operations)
      if (o.name == opName) return &o;
  return nullptr;
}

// Compares addresses, which works because each class has a single TypeInfo; a type counts as being
// itself.
bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Built on first call, so types that register before main find a constructed map whatever order
// their files initialise in.
Registry& Registry::global() {
  static Registry registry;
  return registry;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Returns the registry's stored string, not the argument, so the caller's text may go away
// afterwards.
std::string_view Registry::operationName(std::string_view name) const {
  for (const auto& [n, t] : byName_)
    for (const OperationInfo& o : t->operations)
      if (o.name == name) return o.name;
  return {};
}

std::vector<const TypeInfo*> Registry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [n, t] : byName_) out.push_back(t);
  return out;
}

void Registry::add(const TypeInfo& info) {
  // try_emplace leaves an existing entry alone: adding the same TypeInfo again does nothing, while
  // another one under that name throws. Thrown during registration before main, this ends the
  // program.
  const auto [at, added] = byName_.try_emplace(info.name, &info);
  if (!added && at->second != &info)
    throw std::logic_error("component type " + info.name + " registered twice: two classes have that name");
}

namespace detail {
void throwBoundTwice(std::string_view what, std::string_view owner, std::string_view name) {
  throw std::logic_error(std::string(what) + " " + std::string(name) + " of " + std::string(owner) + " bound twice");
}

// Quotes the value, not its kind: an int 3 refused by a text field reads as "3".
void throwWrongKind(std::string_view field, const Value& value) {
  throw std::invalid_argument("field " + std::string(field) + " cannot take the value \"" + valueToText(value) + "\"");
}
}  // namespace detail

}  // namespace host
