// Scene files: plain values from JSON (numbers, texts, vectors, colours,
// curves, members of enumerations), each read as its field wants it.

#include <cfloat>
#include <climits>
#include <cmath>

#include "host/scene_file_parts.h"

namespace host::scene_file {

// ---- plain values ----------------------------------------------------------------

std::optional<float> toFloat(const Json& j) {
  // Only these two exact spellings count as numbers here; a quoted "1.5" is refused. Infinity gets
  // through, so callers that need a finite number test for it themselves, as toVector, toColour
  // and toKey do.
  if (j.is_string()) {
    // JSON has no infinity; curves need it for stepped tangents.
    const std::string s = j.get<std::string>();
    if (s == "Infinity") return INFINITY;
    if (s == "-Infinity") return -INFINITY;
    return std::nullopt;
  }
  if (!j.is_number()) return std::nullopt;
  const double d = j.get<double>();
  // The range is tested while the value is still a double, because casting a double outside
  // float's range is undefined behaviour. 1e39 is refused, while 0.1 merely rounds to the nearest
  // float.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
  return static_cast<float>(d);
}

namespace {

std::optional<Color> toColour(const Json& j) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Seven or nine characters are the "#" plus three or four pairs of digits. Testing the size
    // first also keeps s[0] from being read as a character of an empty text.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // With 7 characters c runs from 0 to 2 and alpha keeps its 1; with 9 it reaches 3 and alpha is
    // read too.
    for (size_t c = 0; c * 2 + 1 < s.size(); ++c) {
      int byte = 0;
      for (size_t k = 0; k < 2; ++k) {
        const char h = s[1 + c * 2 + k];
        int digit = -1;
        if (h >= '0' && h <= '9') digit = h - '0';
        else if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
        else if (h >= 'A' && h <= 'F') digit = h - 'A' + 10;
        if (digit < 0) return std::nullopt;
        // The first digit ends up as the high one: "80" gives 8 * 16 + 0 = 128, which becomes 128
        // / 255, about 0.5.
        byte = byte * 16 + digit;
      }
      channels[c] = static_cast<float>(byte) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return std::nullopt;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < j.size(); ++i) {
    const auto f = toFloat(j[i]);
    if (!f || !std::isfinite(*f)) return std::nullopt;
    channels[i] = *f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<Keyframe> toKey(const Json& j) {
  Keyframe k;
  // Time and value must be finite, but the tangents go through toFloat directly, so a stepped key
  // can hold an infinite one.
  const auto finite = [](const Json& v) -> std::optional<float> {
    const auto f = toFloat(v);
    if (!f || !std::isfinite(*f)) return std::nullopt;
    return f;
  };
  if (j.is_array()) {
    // Tangents come as a pair or not at all; a list of three is refused. With two entries the
    // tangents keep the defaults of Keyframe.
    if (j.size() != 2 && j.size() != 4) return std::nullopt;
    const auto t = finite(j[0]), v = finite(j[1]);
    if (!t || !v) return std::nullopt;
    k.time = *t;
    k.value = *v;
    if (j.size() == 4) {
      const auto in = toFloat(j[2]), out = toFloat(j[3]);
      if (!in || !out) return std::nullopt;
      k.inTangent = *in;
      k.outTangent = *out;
    }
    return k;
  }
  if (!j.is_object()) return std::nullopt;
  // The object form takes its names in any order, with "in" and "out" each optional. An unknown
  // name refuses the whole key, so a misspelt tangent is reported rather than dropped.
  for (const auto& [name, v] : j.items()) {
    std::optional<float> f = (name == "time" || name == "value") ? finite(v) : toFloat(v);
    if (!f) return std::nullopt;
    if (name == "time") k.time = *f;
    else if (name == "value") k.value = *f;
    else if (name == "in") k.inTangent = *f;
    else if (name == "out") k.outTangent = *f;
    else return std::nullopt;
  }
  // Without this test a missing time or value would quietly stay at the default in k. An empty
  // object also ends here.
  if (!j.contains("time") || !j.contains("value")) return std::nullopt;
  return k;
}

std::string enumMembers(const EnumInfo& e) {
  std::string out;
  for (const auto& [n, v] : e.members) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

// A bare std::string in the result means failure and says what was wanted. That is why a
// successful text must be wrapped in Value: unwrapped, it would be taken for an error.
Converted convertPlain(const FieldShape& shape, const Json& j) {
  switch (shape.kind) {
    case ValueKind::Bool:
      if (j.is_boolean()) return Value(j.get<bool>());
      return std::string("true or false");
    case ValueKind::Int: {
      const std::string want = "a whole number from -2147483648 to 2147483647";
      // The unsigned test has to come first, since is_number_integer is true for unsigned numbers
      // as well. Reading them as uint64_t keeps a huge number from wrapping to a negative one that
      // would pass the range test below.
      if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u <= static_cast<uint64_t>(INT32_MAX)) return Value(static_cast<int32_t>(u));
        return want;
      }
      if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) return Value(static_cast<int32_t>(i));
        return want;
      }
      if (j.is_number_float()) {
        const double d = j.get<double>();
        // A number written as 3.0 or 1e3 is accepted as whole; 2.5 is not. The range is checked
        // before the cast, which would be undefined outside it.
        if (std::isfinite(d) && std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX)
          return Value(static_cast<int32_t>(d));
      }
      return want;
    }
    case ValueKind::UInt64:
      if (j.is_number_unsigned()) return Value(j.get<uint64_t>());
      // This takes numbers stored as signed that are not negative. Unlike Int, 3.0 is refused
      // here.
      if (j.is_number_integer() && j.get<int64_t>() >= 0) return Value(static_cast<uint64_t>(j.get<int64_t>()));
      return std::string("a whole number of 0 or more");
    case ValueKind::Float:
      if (const auto f = toFloat(j)) return Value(*f);
      return std::string("a number");
    case ValueKind::Text:
      if (j.is_string()) return Value(j.get<std::string>());
      return std::string("a text");
    case ValueKind::Vector2:
      if (const auto v = toVector<2>(j)) return Value(*v);
      return std::string("2 numbers [x, y]");
    case ValueKind::Vector3:
      if (const auto v = toVector<3>(j)) return Value(*v);
      return std::string("3 numbers [x, y, z]");
    case ValueKind::Vector4:
      if (const auto v = toVector<4>(j)) return Value(*v);
      return std::string("4 numbers [x, y, z, w]");
    case ValueKind::Colour:
      if (const auto c = toColour(j)) return Value(*c);
      return std::string("a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB\" / \"#RRGGBBAA\"");
    case ValueKind::Curve: {
      const std::string want = "a curve: a list of keys [time, value] or [time, value, in, out]";
      if (!j.is_array()) return want;
      std::vector<Keyframe> keys;
      // One bad key refuses the whole curve. Keys are handed over in the order of the file, and an
      // empty list gives a curve made from no keys.
      for (const Json& k : j) {
        const auto key = toKey(k);
        if (!key) return want;
        keys.push_back(*key);
      }
      return Value(Curve(std::move(keys)));
    }
    case ValueKind::Enum: {
      if (!shape.enumeration) return std::string("a member name");
      // Members are given by name only; a number, like an unknown name, falls through to the list
      // of members.
      if (j.is_string())
        if (const auto v = shape.enumeration->valueOf(j.get<std::string>())) return Value(*v);
      return "one of " + enumMembers(*shape.enumeration);
    }
    default: return std::string("a value this loader cannot make");
  }
}

}  // namespace host::scene_file
