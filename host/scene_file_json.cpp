// Scene files as JSON with the line of every value: a parse that records
// where each value stands, refuses a key given twice and bounds the nesting;
// and the few words that describe a value in an error text.

#include <algorithm>
#include <iterator>
#include <set>

#include "host/scene_file_parts.h"

namespace host::scene_file {

namespace {

constexpr size_t kMaxDepth = 64;  // JSON nesting; a scene needs far less

}  // namespace

std::string escapePointer(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

namespace {

// Lines of a text by byte offset.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text) : text_(text) {
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') newlines_.push_back(i);
  }
  // The line of the last non-blank byte before `end`: a token's line, even
  // when the reader has looked one byte past it.
  int lineBefore(size_t end) const {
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
  friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) { return a.at_ == b.at_; }

 private:
  const char* at_ = nullptr;
  const char** shared_ = nullptr;
};

// Builds the document like nlohmann's own DOM parser, and besides records the
// line of every value (the line of its key inside an object), refuses a key
// given twice (the JSON library would keep the last silently) and bounds the
// nesting.
class LocatingHandler : public nlohmann::json_sax<Json> {
 public:
  LocatingHandler(const LineIndex& lines, const char* begin, const char* const* read)
      : lines_(lines), begin_(begin), read_(read) {}

  ParsedFile result;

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
  struct Frame {
    Json* value;
    std::string pointer;
    std::set<std::string> keys;
  };

  int here() const { return lines_.lineBefore(static_cast<size_t>(*read_ - begin_)); }

  bool fail(int line, std::string message) {
    if (!result.error) result.error = {line, std::move(message)};
    return false;
  }

  // Puts a value into the open container (or makes it the root) and returns
  // where it went; its pointer goes to `pointer`.
  Json* place(Json v, std::string* pointer = nullptr) {
    std::string at;
    Json* slot = nullptr;
    int line = here();
    if (stack_.empty()) {
      result.root = std::move(v);
      slot = &result.root;
    } else if (Frame& top = stack_.back(); top.value->is_object()) {
      at = top.pointer + "/" + escapePointer(key_);
      slot = &(*top.value)[key_];
      *slot = std::move(v);
      line = keyLine_;
    } else {
      at = top.pointer + "/" + std::to_string(top.value->size());
      top.value->push_back(std::move(v));
      slot = &top.value->back();
    }
    result.lines[at] = line;
    if (pointer) *pointer = std::move(at);
    return slot;
  }

  bool open(Json container) {
    if (stack_.size() >= kMaxDepth) return fail(here(), "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    std::string pointer;
    Json* slot = place(std::move(container), &pointer);
    stack_.push_back({slot, std::move(pointer), {}});
    return true;
  }

  bool close() {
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

}  // namespace

ParsedFile parseLocated(std::string_view text) {
  const LineIndex lines(text);
  const char* read = text.data();
  LocatingHandler handler(lines, text.data(), &read);
  TrackingIterator first(text.data(), &read);
  TrackingIterator last(text.data() + text.size(), nullptr);
  try {
    Json::sax_parse(first, last, &handler, nlohmann::detail::input_format_t::json, true, /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    // The handler answers every error itself; this is only a last guard.
    if (!handler.result.error)
      handler.result.error = {lines.lineBefore(static_cast<size_t>(read - text.data())), e.what()};
  }
  return std::move(handler.result);
}

// ---- describing values for error texts ----------------------------------------

std::string describe(const Json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return "\"" + s + "\"";
  }
  if (j.is_number()) return j.dump();
  if (j.is_array()) return "a list of " + std::to_string(j.size());
  return "an object";
}

namespace {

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

}  // namespace

// " (did you mean X?)" when one candidate is close to the name.
std::string suggestion(std::string_view name, const std::vector<std::string_view>& candidates) {
  std::string_view best;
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

}  // namespace host::scene_file
