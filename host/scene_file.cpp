// Scene files: a located JSON parse (every value keeps its line), a loader
// that builds the objects out of sight and resolves references in a second
// pass, and the wiring check.

#include "host/scene_file.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "host/registry.h"
#include "host/resources.h"
#include "host/scene.h"
#include "host/text.h"

namespace host {

namespace {

// The inactive object a file is built under before it joins the world.
constexpr const char* kStageName = "[Loading]";

using Json = nlohmann::ordered_json;

// One generation of objects costs two levels, the list and the object in it. With the root at 1,
// "objects" at 2 and a top object at 3, an object at level 63 is the 31st generation. The limit
// also bounds the loader's recursion over the parsed tree.
constexpr size_t kMaxDepth = 64;    // JSON nesting; a scene needs far less
constexpr size_t kMaxErrors = 100;  // past this a file is hopeless; say so and stop
constexpr int kMaxLayer = 31;       // layers are bits of a 32-bit mask

// Escapes a key for use in a JSON pointer: "a/b" becomes "a~1b" and "a~b" becomes "a~0b". A slash
// in a pointer then only separates segments, which Loader::lineOf needs when it cuts a pointer
// back to its parent.
std::string escapePointer(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Lines of a text by byte offset.
class LineIndex {
 public:
  // Keeps a view of the text, not a copy, so the text must outlive the index. Offsets are
  // collected front to back and are therefore sorted, as the binary search in lineBefore requires.
  explicit LineIndex(std::string_view text) : text_(text) {
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') newlines_.push_back(i);
  }
  // The line of the last non-blank byte before `end`: a token's line, even
  // when the reader has looked one byte past it.
  int lineBefore(size_t end) const {
    // `end` may lie past the text and is clamped. Take an opening brace, a newline at offset 1 and
    // the key "a" at offsets 2 to 4: end 5 gives at = 4, one newline lies at or before it, so the
    // line is 2. With nothing but blanks before `end`, offset 0 is used.
    size_t i = std::min(end, text_.size());
    while (i > 0 && (text_[i - 1] == ' ' || text_[i - 1] == '\t' || text_[i - 1] == '\n' || text_[i - 1] == '\r')) --i;
    const size_t at = i > 0 ? i - 1 : 0;
    return static_cast<int>(std::upper_bound(newlines_.begin(), newlines_.end(), at) - newlines_.begin()) + 1;
  }

 private:
  std::string_view text_;
  std::vector<size_t> newlines_;
};

// Walks the text and tells the parser's event handler how far it has read.
class TrackingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator() = default;
  TrackingIterator(const char* at, const char** shared) : at_(at), shared_(shared) {}
  reference operator*() const { return *at_; }
  // The parser steps its own copy of the iterator, so the position is reported through a pointer
  // that the copies have in common. An iterator with a null `shared_`, like the end of the range,
  // reports nothing.
  TrackingIterator& operator++() {
    ++at_;
    if (shared_) *shared_ = at_;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator before = *this;
    ++*this;
    return before;
  }
  // Compares positions alone: the end iterator has a different `shared_` and must still equal a
  // reader that has got there.
  friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) { return a.at_ == b.at_; }

 private:
  const char* at_ = nullptr;
  const char** shared_ = nullptr;
};

// What a parse leaves behind. With `error` set, `root` and `lines` hold just the part read before
// it, so parseOrReport passes a file on only when there is none.
struct ParsedFile {
  Json root;
  std::map<std::string, int> lines;  // JSON pointer -> line
  std::optional<std::pair<int, std::string>> error;
};

// Builds the document like nlohmann's own DOM parser, and besides records the
// line of every value (the line of its key inside an object), refuses a key
// given twice (the JSON library would keep the last silently) and bounds the
// nesting.
class LocatingHandler : public nlohmann::json_sax<Json> {
 public:
  // `read` points to the caller's read position, not to a copy of it, so here() follows the parser
  // as it moves on. That variable and `lines` must outlive the handler.
  LocatingHandler(const LineIndex& lines, const char* begin, const char* const* read)
      : lines_(lines), begin_(begin), read_(read) {}

  ParsedFile result;

  // The parser stops as soon as a handler method returns false. place() returns the address of the
  // stored value, which is not null, so plain values let the parse go on.
  bool null() override { return place(Json(nullptr)) != nullptr; }
  bool boolean(bool v) override { return place(Json(v)) != nullptr; }
  bool number_integer(number_integer_t v) override { return place(Json(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return place(Json(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t&) override { return place(Json(v)) != nullptr; }
  bool string(string_t& v) override { return place(Json(std::move(v))) != nullptr; }
  bool binary(binary_t&) override { return fail(here(), "binary values have no place in a scene file"); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  // Remembers the key for the value that arrives with the next event; place() joins the two.
  // Taking the line here gives a member the line of its key even when the value starts further
  // down. Names are kept per open container, so the same key in two objects is no clash.
  bool key(string_t& k) override {
    Frame& top = stack_.back();
    if (!top.keys.insert(k).second) return fail(here(), "the key \"" + k + "\" appears twice in one object");
    key_ = k;
    keyLine_ = here();
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    // The library's text repeats a line and column of its own counting; keep
    // only what went wrong.
    std::string what = e.what();
    if (const size_t column = what.find("column "); column != std::string::npos)
      if (const size_t colon = what.find(": ", column); colon != std::string::npos) what = what.substr(colon + 2);
    if (what.rfind("[json.exception", 0) == 0)
      if (const size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    return fail(lines_.lineBefore(position), "bad JSON: " + what);
  }

 private:
  // An open container. `value` points into the document being built and stays valid because the
  // parent takes no new element while a child is open; adding one could move its siblings in
  // memory.
  struct Frame {
    Json* value;
    std::string pointer;
    std::set<std::string> keys;
  };

  int here() const { return lines_.lineBefore(static_cast<size_t>(*read_ - begin_)); }

  bool fail(int line, std::string message) {
    // Keeps the first error and answers false, which ends the parse, so callers can return the
    // result of fail() directly.
    if (!result.error) result.error = {line, std::move(message)};
    return false;
  }

  // Puts a value into the open container (or makes it the root) and returns
  // where it went; its pointer goes to `pointer`.
  Json* place(Json v, std::string* pointer = nullptr) {
    std::string at;
    Json* slot = nullptr;
    int line = here();
    // The root is stored under the empty pointer, which is where Loader::lineOf ends its climb.
    if (stack_.empty()) {
      result.root = std::move(v);
      slot = &result.root;
    } else if (Frame& top = stack_.back(); top.value->is_object()) {
      at = top.pointer + "/" + escapePointer(key_);
      slot = &(*top.value)[key_];
      *slot = std::move(v);
      line = keyLine_;
    } else {
      // The size before the push is the index the value will get: the third element of "/objects"
      // becomes "/objects/2".
      at = top.pointer + "/" + std::to_string(top.value->size());
      top.value->push_back(std::move(v));
      slot = &top.value->back();
    }
    result.lines[at] = line;
    if (pointer) *pointer = std::move(at);
    return slot;
  }

  bool open(Json container) {
    // Tested before the container is placed: 64 may be open at once, the root included, and the
    // 65th ends the parse.
    if (stack_.size() >= kMaxDepth) return fail(here(), "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    std::string pointer;
    Json* slot = place(std::move(container), &pointer);
    stack_.push_back({slot, std::move(pointer), {}});
    return true;
  }

  bool close() {
    // The value stays in the document; dropping the frame makes the parent the open container
    // again.
    stack_.pop_back();
    return true;
  }

  const LineIndex& lines_;
  const char* begin_;
  const char* const* read_;
  std::vector<Frame> stack_;
  std::string key_;
  int keyLine_ = 0;
};

// Runs the parser over the text with one shared read position. `read` and `lines` live here and
// are used by the handler, but the result refers to neither, so it can outlive them.
ParsedFile parseLocated(std::string_view text) {
  const LineIndex lines(text);
  const char* read = text.data();
  LocatingHandler handler(lines, text.data(), &read);
  TrackingIterator first(text.data(), &read);
  TrackingIterator last(text.data() + text.size(), nullptr);
  try {
    // The `true` is the strict flag: text left over after the root value is an error too, unless
    // it is blank or a comment.
    Json::sax_parse(first, last, &handler, nlohmann::detail::input_format_t::json, true, /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    // The handler answers every error itself; this is only a last guard.
    if (!handler.result.error) handler.result.error = {lines.lineBefore(static_cast<size_t>(read - text.data())), e.what()};
  }
  // A member of a local is not moved on return by itself; without std::move the whole document
  // would be copied.
  return std::move(handler.result);
}

// ---- describing values for error texts ----------------------------------------

std::string describe(const Json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Sizes count bytes: a text of 41 is cut to 37 plus three dots, so the shown part stays within
    // 40.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return "\"" + s + "\"";
  }
  if (j.is_number()) return j.dump();
  if (j.is_array()) return "a list of " + std::to_string(j.size());
  return "an object";
}

// Levenshtein distance in a single row: after round i, row[j] is the cost of turning the first i
// characters of `a` into the first j of `b`. `diagonal` saves what row[j - 1] held in the round
// before, as that is already overwritten. "scael" and "scale" give 2, since a swap counts as two
// changes.
size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// " (did you mean X?)" when one candidate is close to the name.
std::string suggestion(std::string_view name, const std::vector<std::string_view>& candidates) {
  std::string_view best;
  // The accepted distance grows with the name: 2 up to 11 characters, 3 from 12, 4 from 16. The +
  // 1 goes with the strict comparison below, which also lets the first of equally close candidates
  // win.
  size_t bestDistance = std::max<size_t>(2, name.size() / 4) + 1;
  for (std::string_view c : candidates) {
    const size_t d = editDistance(name, c);
    if (d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best.empty() ? std::string() : " (did you mean " + std::string(best) + "?)";
}

// ---- plain values ----------------------------------------------------------------

using Converted = std::variant<Value, std::string>;  // a value, or what was wanted

// Refuses numbers a float cannot hold: 1e39 is finite as a double but above FLT_MAX. Infinity
// written as text passes, so callers that need a finite value, such as toVector and the time and
// value of toKey, test the result again. A Float field takes it as it is.
std::optional<float> toFloat(const Json& j) {
  if (j.is_string()) {
    // JSON has no infinity; curves need it for stepped tangents.
    const std::string s = j.get<std::string>();
    if (s == "Infinity") return INFINITY;
    if (s == "-Infinity") return -INFINITY;
    return std::nullopt;
  }
  if (!j.is_number()) return std::nullopt;
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
  return static_cast<float>(d);
}

template <int N>
std::optional<glm::vec<N, float>> toVector(const Json& j) {
  // A wrong length refuses the whole list: [1, 2] where three numbers are wanted is not padded
  // with 0.
  if (!j.is_array() || j.size() != N) return std::nullopt;
  glm::vec<N, float> v(0.0f);
  for (int i = 0; i < N; ++i) {
    const auto f = toFloat(j[static_cast<size_t>(i)]);
    if (!f || !std::isfinite(*f)) return std::nullopt;
    v[i] = *f;
  }
  return v;
}

std::optional<Color> toColour(const Json& j) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Two digits make a channel: "#FF8000" runs for c = 0 to 2 and gives 255, 128 and 0, that is
    // 1, about 0.502 and 0, with alpha left at 1. The nine-character form runs once more, for
    // alpha.
    for (size_t c = 0; c * 2 + 1 < s.size(); ++c) {
      int byte = 0;
      for (size_t k = 0; k < 2; ++k) {
        const char h = s[1 + c * 2 + k];
        int digit = -1;
        if (h >= '0' && h <= '9') digit = h - '0';
        else if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
        else if (h >= 'A' && h <= 'F') digit = h - 'A' + 10;
        if (digit < 0) return std::nullopt;
        byte = byte * 16 + digit;
      }
      channels[c] = static_cast<float>(byte) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
  }
  // In the list form any finite channel is taken as it stands, without scaling; three numbers
  // leave alpha at 1.
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return std::nullopt;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < j.size(); ++i) {
    const auto f = toFloat(j[i]);
    if (!f || !std::isfinite(*f)) return std::nullopt;
    channels[i] = *f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

// A key is written as [time, value], as [time, value, in, out] or as an object with these names.
// Tangents may be infinite, time and value may not. A tangent that is not given keeps the default
// of Keyframe.
std::optional<Keyframe> toKey(const Json& j) {
  Keyframe k;
  const auto finite = [](const Json& v) -> std::optional<float> {
    const auto f = toFloat(v);
    if (!f || !std::isfinite(*f)) return std::nullopt;
    return f;
  };
  if (j.is_array()) {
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
  // An unknown name refuses the key whatever its value is, so a misspelt tangent does not fall
  // back to the default unnoticed.
  for (const auto& [name, v] : j.items()) {
    std::optional<float> f = (name == "time" || name == "value") ? finite(v) : toFloat(v);
    if (!f) return std::nullopt;
    if (name == "time") k.time = *f;
    else if (name == "value") k.value = *f;
    else if (name == "in") k.inTangent = *f;
    else if (name == "out") k.outTangent = *f;
    else return std::nullopt;
  }
  if (!j.contains("time") || !j.contains("value")) return std::nullopt;
  return k;
}

std::string enumMembers(const EnumInfo& e) {
  std::string out;
  for (const auto& [n, v] : e.members) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Turns JSON into a Value by the kind of the field. On a mismatch it returns the text alternative,
// which says what was wanted; applyValue builds the message around it, as in "X wants true or
// false, got 3".
Converted convertPlain(const FieldShape& shape, const Json& j) {
  switch (shape.kind) {
    case ValueKind::Bool:
      if (j.is_boolean()) return Value(j.get<bool>());
      return std::string("true or false");
    case ValueKind::Int: {
      const std::string want = "a whole number from -2147483648 to 2147483647";
      // The JSON library stores a whole number without a minus as unsigned, and is_number_integer
      // is true for those as well. Unsigned must be tested first: 18446744073709551615 read as
      // int64_t would turn into -1 and pass the range check below.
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
        // Lets whole numbers in float notation through: 1e3 becomes 1000, 2.5 is refused. The
        // range test has to come before the cast, because casting a double outside the int32_t
        // range is undefined.
        if (std::isfinite(d) && std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX)
          return Value(static_cast<int32_t>(d));
      }
      return want;
    }
    case ValueKind::UInt64:
      // Float notation is refused here, unlike for Int, so 1e3 fails. The second test takes values
      // of 0 or more that are stored as signed.
      if (j.is_number_unsigned()) return Value(j.get<uint64_t>());
      if (j.is_number_integer() && j.get<int64_t>() >= 0) return Value(static_cast<uint64_t>(j.get<int64_t>()));
      return std::string("a whole number of 0 or more");
    case ValueKind::Float:
      if (const auto f = toFloat(j)) return Value(*f);
      return std::string("a number");
    case ValueKind::Text:
      // Wrapped in Value on purpose: a bare std::string would land in the other alternative and be
      // read as an error text.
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
      // One bad key refuses the whole curve, so a curve with keys missing is not made. An empty
      // list is passed on as a curve without keys.
      for (const Json& k : j) {
        const auto key = toKey(k);
        if (!key) return want;
        keys.push_back(*key);
      }
      return Value(Curve(std::move(keys)));
    }
    case ValueKind::Enum: {
      if (!shape.enumeration) return std::string("a member name");
      if (j.is_string())
        if (const auto v = shape.enumeration->valueOf(j.get<std::string>())) return Value(*v);
      return "one of " + enumMembers(*shape.enumeration);
    }
    default: return std::string("a value this loader cannot make");
  }
}

// ---- where values go -----------------------------------------------------------------

struct Slot {
  // The shape tells applyValue which of the other two to use: `set` for plain values and
  // references, `member` for lists and records, which are filled in place. Where `member` is null,
  // a list or record is refused as not settable.
  const FieldShape* shape = nullptr;
  std::function<void(const Value&)> set;
  void* member = nullptr;  // the vector (lists) or the struct (records)
};

// The fields of a component or of a record, found by name.
class FieldOwner {
 public:
  virtual ~FieldOwner() = default;
  virtual const FieldShape* find(std::string_view name) const = 0;
  virtual std::vector<std::string_view> names() const = 0;
  // `shape` must come from find() of the same owner: the overrides cast it down to their own field
  // type without a check.
  virtual Slot slot(const FieldShape& shape) const = 0;

  // True when a field name goes on after the prefix: "m_Misc." matches "m_Misc.m_Filename".
  // applyFields uses it to tell a group of dotted names from an unknown field.
  bool hasPrefix(std::string_view prefix) const {
    for (std::string_view n : names())
      if (n.size() > prefix.size() && n.substr(0, prefix.size()) == prefix) return true;
    return false;
  }
};

class ComponentFields final : public FieldOwner {
 public:
  explicit ComponentFields(Component& c) : c_(c) {}
  const FieldShape* find(std::string_view name) const override { return c_.type().findField(name); }
  std::vector<std::string_view> names() const override {
    std::vector<std::string_view> out;
    // Own fields come first, then those of each base type up to the one without a base.
    for (const TypeInfo* t = &c_.type(); t; t = t->base)
      for (const FieldInfo& f : t->fields) out.push_back(f.name);
    return out;
  }
  Slot slot(const FieldShape& shape) const override {
    const auto& f = static_cast<const FieldInfo&>(shape);
    Component* c = &c_;
    // The setter captures the component, not `this`: a queued reference keeps the setter until
    // long after the temporary ComponentFields is gone. The field description is held by reference
    // and must live as long.
    return {&f, [c, &f](const Value& v) { f.set(*c, v); }, f.member ? f.member(*c) : nullptr};
  }

 private:
  Component& c_;
};

class RecordFields final : public FieldOwner {
 public:
  RecordFields(void* record, const RecordInfo& info) : record_(record), info_(info) {}
  const FieldShape* find(std::string_view name) const override { return info_.findField(name); }
  std::vector<std::string_view> names() const override {
    std::vector<std::string_view> out;
    for (const RecordField& f : info_.fields) out.push_back(f.name);
    return out;
  }
  Slot slot(const FieldShape& shape) const override {
    const auto& f = static_cast<const RecordField&>(shape);
    void* r = record_;
    // As with components, the setter can outlive this object, so the record must stay at its
    // address until the queued references are resolved.
    return {&f, [r, &f](const Value& v) { f.set(r, v); }, f.member ? f.member(r) : nullptr};
  }

 private:
  void* record_;
  const RecordInfo& info_;
};

struct Place {
  // Where a record stands in the file. The wiring check meets records only in memory, so it looks
  // this up by their address.
  std::string pointer;
  int line = 0;
};

// ---- the loader ---------------------------------------------------------------------------

class Loader {
 public:
  // The calls go in this order: build(), then commit() if it returned true, otherwise
  // discardStage() and takeErrors(). A check uses topObjects() in place of commit() and discards
  // the stage afterwards. `parsed` is kept by reference and must outlive the loader.
  Loader(World& world, std::string source, const ParsedFile& parsed, SceneLoadMode mode)
      : world_(world), source_(std::move(source)), parsed_(parsed), mode_(mode) {}

  // Builds the file's objects under an inactive stage and resolves every
  // reference; false (with errors) when anything is wrong.
  bool build() {
    // The stage is switched off before anything is built under it, so no object joins an active
    // tree while its fields and references are still unset.
    stage_ = ObjectRef(&world_.createObject(kStageName));
    stage_->setActive(false);
    stage_->setHideFlags(HideAndDontSave);
    // A single load unloads the old scene before the new one takes the stage;
    // the stage itself must outlive that.
    world_.keepAcrossLoads(*stage_);

    // The stage exists from here on, and the early returns below leave it behind; the caller
    // clears it with discardStage().
    const Json& root = parsed_.root;
    if (!root.is_object()) {
      error("", "a scene file is an object with an \"objects\" list");
      return false;
    }
    for (const auto& [key, value] : root.items())
      if (key != "objects") error("/" + escapePointer(key), "unknown key \"" + key + "\"" + suggestion(key, {"objects"}));
    const auto objects = root.find("objects");
    if (objects == root.end() || !objects->is_array()) {
      error("", "a scene file needs an \"objects\" list");
      return false;
    }
    for (size_t i = 0; i < objects->size(); ++i)
      buildObject((*objects)[i], "/objects/" + std::to_string(i), stage_.get(), "", true);
    // Parents and references may name objects further down the file, so both wait until the whole
    // list is built. Errors are collected instead of ending a phase, so one run can report many of
    // them.
    resolveParents();
    for (PendingRef& p : refs_) resolve(p);
    return errors_.empty();
  }

  // Moves the built objects onto the stage of the world.
  LoadedScene commit() {
    LoadedScene out;
    out.source = source_;
    // Reached after a successful build, so a bad file leaves the old scene in place. The unloading
    // comes before the new objects leave the stage, so that they are not part of what it unloads.
    if (mode_ == SceneLoadMode::Single) world_.unloadScene();
    bool anyTemplate = false;
    for (const Top& t : tops_) anyTemplate = anyTemplate || t.isTemplate;
    // The holder is made just for files that have templates. Being inactive, it keeps them out of
    // the running scene, and through `templateHolder` unloadLoadedScene removes them together.
    if (anyTemplate) {
      SceneObject& holder = world_.createObject("[Templates " + source_ + "]");
      holder.setActive(false);
      holder.setHideFlags(HideAndDontSave);
      out.templateHolder = ObjectRef(&holder);
    }
    for (const Top& t : tops_) {
      SceneObject* o = t.object.get();
      if (!o) continue;
      if (t.isTemplate) {
        o->setParent(out.templateHolder.get(), false);
        out.templates.push_back(t.object);
        continue;
      }
      // Objects placed under another object of the file have moved already. For the others
      // `worldParent` is the world object named by "parent", or empty, which takes the object off
      // the stage without a new parent.
      if (!t.placedInFile) o->setParent(t.worldParent.get(), false);
      if (t.keep) world_.keepAcrossLoads(*o);
      out.roots.push_back(t.object);
    }
    // Comes last, when the live top objects have left the stage; earlier it would take them along.
    discardStage();
    return out;
  }

  // Serves a failed build as well as the end of commit(), and does nothing when the stage is
  // already gone.
  void discardStage() {
    if (SceneObject* s = stage_.get()) world_.destroy(*s);
  }

  // Moves the list out, so it is meant for a single call at the end.
  std::vector<SceneError> takeErrors() { return std::move(errors_); }

  // Leaves out objects that moved under another one of the file: the checker walks into children
  // and would report them twice. Templates are included, so their wiring is checked too.
  std::vector<SceneObject*> topObjects() const {
    std::vector<SceneObject*> out;
    for (const Top& t : tops_)
      if (SceneObject* o = t.object.get(); o && !t.placedInFile) out.push_back(o);
    return out;
  }

  // Paths as the file writes them, for the check's reports.
  std::string filePathOf(const SceneObject& o) const {
    // While an object is on the stage, its live path can differ from the one the file writes, and
    // resolveParents can change it again. Objects from outside the file fall back to their live
    // path.
    auto it = filePaths_.find(&o);
    return it == filePaths_.end() ? o.path() : it->second;
  }
  const Place* placeOf(const void* record) const {
    auto it = recordPlaces_.find(record);
    return it == recordPlaces_.end() ? nullptr : &it->second;
  }
  int lineOf(std::string pointer) const {
    // A missing key has no line of its own, so the pointer is cut back to the nearest recorded
    // parent: "/objects/0/x" falls back to "/objects/0". Pointers are empty or start with a slash,
    // so rfind has something to find. The result is 0 when not even the root was recorded.
    for (;;) {
      if (auto it = parsed_.lines.find(pointer); it != parsed_.lines.end()) return it->second;
      if (pointer.empty()) return 0;
      pointer.erase(pointer.rfind('/'));
    }
  }

 private:
  struct Top {
    ObjectRef object;
    std::string pointer;
    bool isTemplate = false;
    bool keep = false;
    // Kept as text until resolveParents, since the named object may come later in the list. Unset
    // when the file gives no usable "parent".
    std::optional<std::string> parent;
    ObjectRef worldParent;
    bool placedInFile = false;  // "parent" named an object of this file: it moved there already
  };
  struct PendingRef {
    // A reference waiting for the whole file to be built. `assign` is a copy of the slot's setter,
    // while `shape` says whether an object or a component is wanted, and which type of component.
    std::string pointer;
    std::string label;
    std::string text;
    const FieldShape* shape;
    std::function<void(const Value&)> assign;
  };

  void error(const std::string& pointer, std::string message) {
    // The 101st error is replaced by the closing note and later ones are dropped, so the list
    // stops at 101 entries. It stays non-empty, so build() still returns false.
    if (errors_.size() > kMaxErrors) return;
    if (errors_.size() == kMaxErrors) message = "too many errors; the rest are not reported";
    errors_.push_back({source_, lineOf(pointer), pointer, std::move(message)});
  }

  // Reads an optional member of an object spec; reports a wrong kind.
  template <class F>
  void member(const Json& spec, const std::string& pointer, const char* key, F&& apply) {
    // A missing key is no error; the object is left as it was created.
    if (auto it = spec.find(key); it != spec.end()) apply(*it, pointer + "/" + key);
  }

  // Builds an object, its components and then its children, which come back through here with the
  // new object as parent. A spec or name that cannot be used ends this branch without a look at
  // its children. A wrong value under another key is reported and the building goes on, so further
  // errors still surface.
  void buildObject(const Json& spec, const std::string& pointer, SceneObject* parent, const std::string& parentPath,
                   bool topLevel) {
    if (!spec.is_object()) {
      error(pointer, "an object is written as {\"name\": ...}, not " + describe(spec));
      return;
    }
    static const std::vector<std::string_view> kKeys = {"name",   "active",   "layer",    "position",       "rotation",
                                                        "scale",  "components", "children", "template",     "parent",
                                                        "keepAcrossLoads"};
    static const std::set<std::string_view> kTopOnly = {"template", "parent", "keepAcrossLoads"};
    // Unknown keys do not stop the object. On a child the top-level keys are reported here and not
    // read below, where `topLevel` guards them.
    for (const auto& [key, value] : spec.items()) {
      if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
        error(pointer + "/" + escapePointer(key), "unknown key \"" + key + "\" of an object" + suggestion(key, kKeys));
      else if (!topLevel && kTopOnly.count(key))
        error(pointer + "/" + key, "\"" + key + "\" is for top-level objects only");
    }
    const auto nameIt = spec.find("name");
    if (nameIt == spec.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
      error(pointer, "an object needs a \"name\" text");
      return;
    }
    const std::string name = nameIt->get<std::string>();
    // lookupObject splits paths at "/" and resolve() splits at "#", so an object with either in
    // its name could not be referred to.
    if (name.find_first_of("/#") != std::string::npos) {
      error(pointer + "/name", "an object name cannot hold \"/\" or \"#\" (they separate paths): \"" + name + "\"");
      return;
    }
    SceneObject& o = world_.createObject(name, parent);
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    filePaths_[&o] = path;
    // Two objects may share a path, such as two children with one name. The list keeps both, and
    // lookupObject complains only when something refers to that path.
    byPath_[path].push_back(ObjectRef(&o));

    Top top;
    top.object = ObjectRef(&o);
    top.pointer = pointer;
    member(spec, pointer, "active", [&](const Json& v, const std::string& p) {
      if (v.is_boolean()) o.setActive(v.get<bool>());
      else error(p, path + ": \"active\" wants true or false, got " + describe(v));
    });
    member(spec, pointer, "layer", [&](const Json& v, const std::string& p) {
      // is_number_integer also admits unsigned numbers. One above the int64_t range turns negative
      // in the conversion and is refused by the lower bound.
      if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= kMaxLayer)
        o.setLayer(static_cast<uint32_t>(v.get<int64_t>()));
      else error(p, path + ": \"layer\" wants a whole number from 0 to 31, got " + describe(v));
    });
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
      // commit() reads neither key for a template, so the combination is reported instead of being
      // dropped silently.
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
    // `top` is moved away here, as nothing below needs it. Children are not top level, so `tops_`
    // keeps the order of the file's list.
    if (topLevel) tops_.push_back(std::move(top));
    member(spec, pointer, "children", [&](const Json& v, const std::string& p) {
      if (!v.is_array()) {
        error(p, path + ": \"children\" wants a list, got " + describe(v));
        return;
      }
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
        error(pointer + "/" + escapePointer(key), path + ": unknown key \"" + key + "\" of a component" + suggestion(key, kKeys));
    const auto typeIt = spec.find("type");
    if (typeIt == spec.end() || !typeIt->is_string()) {
      error(pointer, path + ": a component needs a \"type\" text");
      return;
    }
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* type = Registry::global().find(typeName);
    if (!type) {
      std::vector<std::string_view> known;
      const auto all = Registry::global().all();
      for (const TypeInfo* t : all) known.push_back(t->name);
      error(pointer + "/type", path + ": unknown component type \"" + typeName + "\"" + suggestion(typeName, known));
      return;
    }
    // A registered type without a create function can still be named in a reference; it just
    // cannot be built here.
    if (!type->create) {
      error(pointer + "/type", path + ": " + typeName + " cannot be made from a scene file");
      return;
    }
    Component* c = nullptr;
    // An exception while making the component becomes an error at its place in the file, and the
    // rest of the file is still read. Its "enabled" and "fields" are skipped, as there is nothing
    // to set them on.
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
    // An exact field name comes first, so a Record field receives its object whole. Otherwise
    // {"m_Misc": {"m_Filename": "a"}} finds no field "m_Misc", sees that names start with
    // "m_Misc." and goes one level down, where prefix and key join to "m_Misc.m_Filename". The
    // JSON pointer follows the nesting as written, not the dots.
    for (const auto& [key, value] : fields.items()) {
      const std::string name = prefix + key;
      const std::string p = pointer + "/" + escapePointer(key);
      if (const FieldShape* shape = owner.find(name)) {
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
    // Keyed by address, because the wiring check later meets the record in memory and needs its
    // line. Records without `wiring` are not looked up, so they are not stored.
    if (info.wiring) recordPlaces_[record] = {pointer, lineOf(pointer)};
    applyFields(RecordFields(record, info), j, pointer, label, "");
  }

  void applyValue(const Slot& slot, const Json& j, const std::string& pointer, const std::string& label) {
    const FieldShape& shape = *slot.shape;
    switch (shape.kind) {
      case ValueKind::Object:
      case ValueKind::Component:
        // Null clears the reference at once. A text is queued instead, as its object may not be
        // built yet, and resolve() finishes it.
        if (j.is_null()) {
          assign(slot.set, shape.kind == ValueKind::Object ? Value(ObjectRef()) : Value(ComponentRef()), pointer, label);
        } else if (j.is_string()) {
          refs_.push_back({pointer, label, j.get<std::string>(), &shape, slot.set});
        } else {
          error(pointer, label + " wants " +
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
        if (!shape.list || !slot.member) {
          error(pointer, label + " cannot be set from a scene file");
          return;
        }
        const ListInfo& list = *shape.list;
        // Resized before any element address is taken: queued setters and recordPlaces_ hold these
        // addresses, and resizing afterwards could move the elements away from them.
        list.resize(slot.member, j.size());
        for (size_t i = 0; i < j.size(); ++i) {
          void* element = list.at(slot.member, i);
          const std::string p = pointer + "/" + std::to_string(i);
          const std::string l = label + "[" + std::to_string(i) + "]";
          if (list.element.kind == ValueKind::Record) {
            applyRecord(element, list.element.record(), j[i], p, l);
          } else {
            // The element's slot has no `member`, so a list directly inside a list is refused as
            // not settable. The setter captures the element's address and the list description,
            // which outlive the temporary slot.
            const ListInfo* info = &list;
            applyValue({&list.element, [info, element](const Value& v) { info->set(element, v); }, nullptr}, j[i], p, l);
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
        Converted c = convertPlain(shape, j);
        if (const auto* want = std::get_if<std::string>(&c)) error(pointer, label + " wants " + *want + ", got " + describe(j));
        else assign(slot.set, std::get<Value>(c), pointer, label);
      }
    }
  }

  void assign(const std::function<void(const Value&)>& set, const Value& v, const std::string& pointer,
              const std::string& label) {
    // A setter can refuse a value by throwing; that becomes an error at the value's place and
    // loading goes on. References set by resolve() pass through here as well.
    try {
      set(v);
    } catch (const std::exception& e) {
      error(pointer, label + ": " + e.what());
    }
  }

  // An object by path: the file's own first, then the world's objects that stay.
  SceneObject* lookupObject(const std::string& path, const std::string& pointer, const std::string& label) {
    // Objects of the file win over world objects with the same path. The keys are the paths as
    // written, so an object that "parent" has moved is still found under its old name.
    if (auto it = byPath_.find(path); it != byPath_.end()) {
      if (it->second.size() > 1) {
        error(pointer, label + ": \"" + path + "\" is ambiguous: " + std::to_string(it->second.size()) +
                           " objects of the file have that path");
        return nullptr;
      }
      return it->second.front().get();
    }
    // "Canvas/Panel/Title" splits into the root "Canvas" and the rest "Panel/Title"; without a
    // slash the whole path is the root name. If a root of that name lacks the child, the search
    // goes on to the next root with the same name.
    const size_t slash = path.find('/');
    const std::string_view rootName = std::string_view(path).substr(0, slash);
    for (SceneObject* r : world_.rootObjects()) {
      if (r == stage_.get()) continue;
      if (r->name() == kStageName) {
        // Another file still out of sight: the scene check builds the start
        // scene so that the scenes loaded beside it can name its objects.
        if (SceneObject* found = r->findChild(path)) return found;
        continue;
      }
      if (r->name() != rootName) continue;
      if (mode_ == SceneLoadMode::Single && !r->keptAcrossLoads()) continue;  // goes with the old scene
      if (slash == std::string::npos) return r;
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
      // Moves made so far count. If A names B and B names A, A goes under B first, and B is then
      // refused because A is inside it. Without this test the tree could become a ring.
      if (parent == self || parent->isDescendantOf(*self)) {
        error(t.pointer + "/parent", filePathOf(*self) + ": cannot go under \"" + *t.parent + "\", which is inside it");
        continue;
      }
      // Being under this stage means being an object of this file. A template is refused as a
      // parent, and so is anything inside one, because commit() moves templates with all they
      // contain out of the scene.
      if (parent->isDescendantOf(*stage_)) {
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
        // An object from outside the file gets its new child in commit(), so a failed load adds
        // nothing to it.
        t.worldParent = ObjectRef(parent);
      }
    }
  }

  void resolve(PendingRef& p) {
    // Names hold no "#", so the first one ends the path. "Door#Lock:1" gives the path "Door" and
    // the rest "Lock:1", which is split again below into the type "Lock" and index 1, the second
    // match. Without a colon the index is 0.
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
    std::vector<Component*> matches;
    // isA lets the name of a base type stand for derived components, and the index counts all
    // matches in component order. "#Base:0" and "#Base:1" may therefore be of different classes.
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
    // The type in the text finds the component, but the field may demand a narrower one. The test
    // uses the component's real type, so a reference written with a base type passes if the
    // component itself fits.
    if (p.shape->componentType && !target->type().isA(p.shape->componentType())) {
      error(p.pointer, p.label + " wants a " + p.shape->componentType().name + "; \"" + p.text + "\" is a " +
                           target->type().name);
      return;
    }
    assign(p.assign, Value(ComponentRef(target)), p.pointer, p.label);
  }

  World& world_;
  std::string source_;
  const ParsedFile& parsed_;
  SceneLoadMode mode_;
  ObjectRef stage_;
  std::vector<Top> tops_;
  std::vector<PendingRef> refs_;
  std::vector<SceneError> errors_;
  std::map<std::string, std::vector<ObjectRef>> byPath_;
  // This map and the next are keyed by raw address, so their entries are good only while the
  // objects live and must not be used after discardStage().
  std::map<const SceneObject*, std::string> filePaths_;
  std::map<const void*, Place> recordPlaces_;
};

// ---- the wiring check ------------------------------------------------------------------------

class WiringChecker {
 public:
  WiringChecker(std::string source, std::function<std::string(const SceneObject&)> pathOf,
                std::function<const Place*(const void*)> placeOf)
      : source_(std::move(source)), pathOf_(std::move(pathOf)), placeOf_(std::move(placeOf)) {}

  std::vector<SceneError> misses;

  // Does not ask whether an object is active: everything on a stage sits under an inactive parent
  // and has to be checked all the same.
  void object(const SceneObject& o) {
    for (const Component* c : o.components()) component(*c);
    for (size_t i = 0; i < o.childCount(); ++i)
      if (const SceneObject* child = o.child(i)) object(*child);
  }

 private:
  void component(const Component& c) {
    const std::string label = pathOf_(c.object()) + "#" + c.type().name;
    // Goes up through the base types, since a record may sit in a field declared there. Fields
    // without a `memberConst` accessor are passed over.
    for (const TypeInfo* t = &c.type(); t; t = t->base)
      for (const FieldInfo& f : t->fields)
        if (f.memberConst) field(f, f.memberConst(c), label + "." + f.name);
  }

  void field(const FieldShape& f, const void* member, const std::string& label) {
    if (!member) return;
    // Goes on only into kinds that hold records; plain values and references end here. Together
    // with record() this recurses, so wiring deep inside a component is found.
    if ((f.kind == ValueKind::RecordList || f.kind == ValueKind::MessageList) && f.list &&
        f.list->element.kind == ValueKind::Record) {
      const RecordInfo& info = f.list->element.record();
      const size_t n = f.list->size(member);
      for (size_t i = 0; i < n; ++i) record(f.list->atConst(member, i), info, label + "[" + std::to_string(i) + "]");
    } else if (f.kind == ValueKind::Record && f.record) {
      record(member, f.record(), label);
    }
  }

  void record(const void* r, const RecordInfo& info, const std::string& label) {
    // A record with `wiring` is checked as a message, and its fields are still walked afterwards,
    // as they may hold further records.
    if (info.wiring) message(info.wiring(r), r, label);
    for (const RecordField& f : info.fields)
      if (f.memberConst) field(f, f.memberConst(r), label + "." + f.name);
  }

  void message(const MessageWiring& w, const void* r, const std::string& label) {
    const Place* place = placeOf_ ? placeOf_(r) : nullptr;
    const auto miss = [&](const std::string& text) {
      misses.push_back({source_, place ? place->line : 0, place ? place->pointer : std::string(), label + ": " + text});
    };
    // Without a target there is no object to search for the operation or the field, so one miss is
    // reported and the rest is skipped.
    const Component* target = w.target.get();
    if (!target) {
      miss(w.operation.empty() ? std::string("names no target")
                               : "names no target for the operation \"" + w.operation + "\"");
      return;
    }
    const SceneObject& object = target->object();
    const std::string targetPath = pathOf_(object);
    // The operation may belong to any component on the target's object, not just to the target
    // itself, and the first one that has it decides. The loop still runs to the end to gather the
    // names for the suggestion.
    if (!w.operation.empty()) {
      const OperationInfo* found = nullptr;
      const Component* owner = nullptr;
      std::vector<std::string_view> known;
      for (const Component* c : object.components()) {
        if (!found)
          if ((found = c->type().findOperation(w.operation))) owner = c;
        for (const TypeInfo* t = &c->type(); t; t = t->base)
          for (const OperationInfo& op : t->operations) known.push_back(op.name);
      }
      if (!found) {
        miss("no component of " + targetPath + " has the operation \"" + w.operation + "\"" +
             suggestion(w.operation, known));
      } else if (w.sendsText && found->parameter != ArgKind::None && found->parameter != ArgKind::Text) {
        // An operation that takes a text or no parameter at all accepts a record that sends a
        // text; other parameter kinds are reported.
        miss("the operation \"" + w.operation + "\" of " + targetPath + "#" + owner->type().name + " takes " +
             std::string(argKindName(found->parameter)) + ", but the record sends a text");
      }
    }
    // Unlike the operation, the field is looked up on the target component alone.
    if (!w.targetField.empty() && !target->type().findField(w.targetField))
      miss(targetPath + "#" + target->type().name + " has no field \"" + w.targetField + "\"");
  }

  std::string source_;
  std::function<std::string(const SceneObject&)> pathOf_;
  std::function<const Place*(const void*)> placeOf_;
};

// A parse stops at its first error, so a bad text adds one entry, with a line but no pointer.
std::optional<ParsedFile> parseOrReport(std::string_view text, const std::string& source, std::vector<SceneError>& errors) {
  ParsedFile parsed = parseLocated(text);
  if (parsed.error) {
    errors.push_back({source, parsed.error->first, "", parsed.error->second});
    return std::nullopt;
  }
  return parsed;
}

bool isCurrent(World& world, const std::string& source, std::vector<SceneError>& errors) {
  if (World::currentOrNull() == &world) return true;
  // References resolve in the current world; loading into another would wire them to the wrong objects.
  errors.push_back({source, 0, "", "the world to load into is not the current world"});
  return false;
}

std::string sceneResource(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

}  // namespace

// ---- public --------------------------------------------------------------------------------------

std::string SceneError::text() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  out += ": ";
  if (!pointer.empty()) out += pointer + ": ";
  return out + message;
}

// Returns the first live template of that name in file order, or null.
SceneObject* LoadedScene::findTemplate(std::string_view name) const {
  for (const ObjectRef& t : templates)
    if (SceneObject* o = t.get(); o && o->name() == name) return o;
  return nullptr;
}

// Until commit() the new objects are confined to the stage, so a failure in Single mode still
// leaves the old scene loaded. The result then has errors and no roots.
LoadedScene loadSceneText(World& world, std::string_view text, std::string_view source, SceneLoadMode mode) {
  LoadedScene out;
  out.source = std::string(source);
  if (!isCurrent(world, out.source, out.errors)) return out;
  const auto parsed = parseOrReport(text, out.source, out.errors);
  if (!parsed) return out;
  Loader loader(world, out.source, *parsed, mode);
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
  // An empty name is caught before "scenes/.json" would be tried, and gets a message of its own.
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

void unloadLoadedScene(World& world, const LoadedScene& scene) {
  // `roots` also lists objects placed under another one of the file, so destroying one root may
  // already have reached the next; isBeingDestroyed keeps it from being destroyed again.
  // References to objects that are gone give null and are skipped.
  for (const ObjectRef& r : scene.roots)
    if (SceneObject* o = r.get(); o && !o->isBeingDestroyed()) world.destroy(*o);
  if (SceneObject* h = scene.templateHolder.get(); h && !h->isBeingDestroyed()) world.destroy(*h);
}

std::vector<SceneError> checkWiring(const std::vector<SceneObject*>& roots, std::string_view source) {
  // These are live objects, so paths are the current ones and there is no file position to report.
  // Null roots are skipped.
  WiringChecker checker(std::string(source), [](const SceneObject& o) { return o.path(); }, nullptr);
  for (const SceneObject* r : roots)
    if (r) checker.object(*r);
  return std::move(checker.misses);
}

std::vector<SceneError> checkSceneText(World& world, std::string_view text, std::string_view source) {
  std::vector<SceneError> errors;
  const std::string src(source);
  if (!isCurrent(world, src, errors)) return errors;
  const auto parsed = parseOrReport(text, src, errors);
  if (!parsed) return errors;
  // Additive lets references name any object of the world, not just those kept across loads.
  Loader loader(world, src, *parsed, SceneLoadMode::Additive);
  // The result holds load errors or wiring misses, not both: with references left unset, the check
  // would add missing targets that merely follow from the load errors.
  if (loader.build()) {
    WiringChecker checker(
        src, [&loader](const SceneObject& o) { return loader.filePathOf(o); },
        [&loader](const void* r) { return loader.placeOf(r); });
    for (const SceneObject* o : loader.topObjects()) checker.object(*o);
    errors = std::move(checker.misses);
  } else {
    errors = loader.takeErrors();
  }
  // Has to follow the check, which reads the objects on the stage. Nothing is committed, so the
  // built objects do not join the world's scene.
  loader.discardStage();
  return errors;
}

std::vector<std::string> sceneNames() {
  std::vector<std::string> names;
  std::error_code ec;
  const std::filesystem::path folder = contentRoot() / "scenes";
  // Reads the folder itself, not its subfolders. Through the error_code form a missing folder
  // gives an empty list instead of an exception.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") names.push_back(it->path().stem().string());
  // The order of a directory listing is unspecified; sorting keeps the reports in the same order
  // from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

SceneCheckReport checkAllScenes(std::string_view baseScene) {
  SceneCheckReport report;
  for (const std::string& name : sceneNames()) {
    ++report.scenes;
    const std::string resource = sceneResource(name);
    std::string error;
    const auto text = readResourceText(resource, &error);
    if (!text) {
      report.problems.push_back({resource, 0, "", error});
      continue;
    }
    // Each scene in a world of its own, as it would load: the base scene
    // alone, any other beside it.
    World world;
    // The order of declaration matters: `base` refers to `baseParsed` and `world`, and locals are
    // destroyed in reverse, so the loader goes first.
    std::optional<ParsedFile> baseParsed;
    std::optional<Loader> base;
    if (name != baseScene) {
      const std::string baseResource = sceneResource(baseScene);
      if (const auto baseText = readResourceText(baseResource, &error)) {
        std::vector<SceneError> ignored;  // the base scene's own check reports them
        baseParsed = parseOrReport(*baseText, baseResource, ignored);
        if (baseParsed) {
          base.emplace(world, baseResource, *baseParsed, SceneLoadMode::Additive);
          // Built but not committed: the objects stay on a stage of their own, which lookupObject
          // recognises by its name. The result is ignored, so a base with errors still offers the
          // objects it could build.
          base->build();
        }
      }
    }
    // The base has to stay on its stage until this returns; discarded earlier, its objects could
    // not be found and references to them would be reported.
    auto problems = checkSceneText(world, *text, resource);
    if (base) base->discardStage();
    report.problems.insert(report.problems.end(), problems.begin(), problems.end());
  }
  return report;
}

}  // namespace host
