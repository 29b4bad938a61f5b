#pragma once
// Registers a member of a nested settings record (a sprite's m_Misc, a
// graphic's m_ColourAndMaterial) as a field of the component under a dotted
// name, "m_Misc.m_Filename", so scene files can set it by name like any
// other field. Plain values and named enumerations only.

#include <string>
#include <utility>

#include "host/registry.h"

namespace graphics_fields {

template <class T, class R, class M>
void nested(host::TypeBuilder<T>& _builder, std::string _name, R T::*_record, M R::*_member) {
  host::FieldInfo f;
  f.name = std::move(_name);
  const std::string fieldName = f.name;
  if constexpr (host::NamedEnum<M>) {
    f.kind = host::ValueKind::Enum;
    f.enumeration = &host::enumInfo<M>();
    f.get = [_record, _member](const host::Component& c) -> host::Value {
      return static_cast<int32_t>((static_cast<const T&>(c).*_record).*_member);
    };
    f.set = [_record, _member, fieldName](host::Component& c, const host::Value& v) {
      const auto* i = std::get_if<int32_t>(&v);
      if (!i || host::enumInfo<M>().nameOf(*i).empty()) host::detail::throwWrongKind(fieldName, v);
      (static_cast<T&>(c).*_record).*_member = static_cast<M>(*i);
    };
  } else {
    static_assert(host::detail::valueKindOf<M>() != host::ValueKind::None, "unsupported field type");
    f.kind = host::detail::valueKindOf<M>();
    f.get = [_record, _member](const host::Component& c) -> host::Value {
      return (static_cast<const T&>(c).*_record).*_member;
    };
    f.set = [_record, _member, fieldName](host::Component& c, const host::Value& v) {
      const auto* m = std::get_if<M>(&v);
      if (!m) host::detail::throwWrongKind(fieldName, v);
      (static_cast<T&>(c).*_record).*_member = *m;
    };
  }
  _builder.field(std::move(f));
}

}  // namespace graphics_fields
