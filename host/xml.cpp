/*
 * Wraps a pugixml tree in node handles that notice when their element has been removed. Removal
 * moves an element under a hidden "aside" node instead of freeing it, so a handle's pointer stays
 * valid and live can tell by walking up the parents. Reads on a dead handle give empty results,
 * while setText, setAttribute and appendChild throw XmlError. Every walk over a document's top
 * level, copying and saving included, has to skip the aside node. Parsing adds checks of its own
 * on top of pugixml's.
 */
#include "host/xml.h"

#include <pugixml.hpp>

#include <sstream>

#include "host/files.h"

namespace host {
namespace detail {

// The tree and its bookkeeping, held through a shared_ptr by XmlDocument. pugixml frees an
// element's memory when it is removed, which would leave handles dangling; parking it under aside
// avoids that, at the cost of memory that grows with each removal.
struct XmlState {
  pugi::xml_document doc;
  // Where removed elements wait until the document goes: an unnamed element
  // under the document, made on the first removal and hidden from every
  // walk and from saving.
  pugi::xml_node_struct* aside = nullptr;
  std::string source = "XML text";

  pugi::xml_node asideNode() {
    // Created as the document's last child. appendChild keeps it last by inserting new top-level
    // elements before it.
    if (!aside) aside = doc.append_child(pugi::node_element).internal_object();
    return pugi::xml_node(aside);
  }
};

}  // namespace detail

namespace {

// Parse options: the defaults (escapes, CDATA, end-of-line and attribute
// whitespace normalisation) and comments, which are no children but are
// kept through a save (a user's note in a file they own is not lost);
// DOCTYPE, declarations and processing instructions are not kept.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments;

// Bytes from 0x80 up are parts of multi-byte UTF-8 characters and are all let through, so
// non-ASCII names pass without being checked against XML's exact character ranges.
bool isNameStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool isXmlName(std::string_view name) {
  if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!isNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string describeOffset(std::string_view text, ptrdiff_t offset) {
  const size_t at = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), text.size());
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) + " (offset " +
         std::to_string(at) + ")";
}

bool isElement(const pugi::xml_node& n) { return n.type() == pugi::node_element; }

// pugixml is lenient where XML is not: it takes a second top-level element,
// text beside the document element and an attribute given twice. Each would
// be read differently by another reader (or by us after a save), so such a
// text is refused like any other fault. Returns the offending node, if any,
// with what is wrong with it.
std::pair<pugi::xml_node, std::string> findLeniency(const pugi::xml_document& doc) {
  // Comments may stand beside the document element; only elements and text are counted against it.
  int elements = 0;
  for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
    if (isElement(c) && ++elements > 1) return {c, "a second top-level element <" + std::string(c.name()) + ">"};
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return {c, "text outside the document element"};
  }
  // An explicit stack instead of recursion, so deeply nested input cannot exhaust the call stack.
  // Each pair of attributes on an element is compared, so the cost grows with the square of their
  // number.
  std::vector<pugi::xml_node> pending{doc.document_element()};
  while (!pending.empty()) {
    pugi::xml_node n = pending.back();
    pending.pop_back();
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
        if (std::string_view(a.name()) == b.name())
          return {n, "the attribute \"" + std::string(a.name()) + "\" given twice on <" + std::string(n.name()) + ">"};
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (isElement(c)) pending.push_back(c);
  }
  return {};
}

// Empty steps are dropped, so "/a//b/" gives a and b, and "" or "/" gives none. The views point
// into path, which must outlive them.
std::vector<std::string_view> pathSteps(std::string_view path) {
  std::vector<std::string_view> steps;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    if (end > start) steps.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return steps;
}

// Searches depth first and backtracks. For "a/b", a first <a> without a <b> does not end the
// search; the next <a> is tried, and the first full match in document order wins. Recursion goes
// no deeper than the number of steps.
pugi::xml_node selectFrom(const pugi::xml_node& from, const std::vector<std::string_view>& steps, size_t step,
                          const pugi::xml_node_struct* aside) {
  if (step == steps.size()) return from;
  for (pugi::xml_node c = from.first_child(); c; c = c.next_sibling()) {
    if (!isElement(c) || c.internal_object() == aside || steps[step] != c.name()) continue;
    if (pugi::xml_node found = selectFrom(c, steps, step + 1, aside)) return found;
  }
  return {};
}

}  // namespace

// ---- XmlNode ------------------------------------------------------------------

pugi::xml_node_struct* XmlNode::live() const {
  // Repeated on each access instead of being cached, because removing an ancestor kills a node
  // without touching its handle. The cost is one step per level of depth.
  if (!state_ || !node_) return nullptr;
  // A node is live while its way up reaches the document without passing the
  // removed elements.
  for (pugi::xml_node n(node_); n; n = n.parent()) {
    if (n.internal_object() == state_->aside) return nullptr;
    if (n.type() == pugi::node_document) return node_;
  }
  return nullptr;
}

// For the changing methods, where doing nothing silently would lose the caller's edit. what
// completes the message after "cannot".
pugi::xml_node_struct* XmlNode::liveOrThrow(std::string_view what) const {
  pugi::xml_node_struct* n = live();
  if (!n) throw XmlError(std::string("cannot ") + std::string(what) + ": the XML node is none or was removed");
  return n;
}

bool XmlNode::isDocument() const {
  pugi::xml_node_struct* n = live();
  return n && pugi::xml_node(n).type() == pugi::node_document;
}

std::string XmlNode::name() const {
  pugi::xml_node_struct* n = live();
  return n ? pugi::xml_node(n).name() : std::string();
}

std::string XmlNode::text() const {
  pugi::xml_node_struct* n = live();
  return n ? pugi::xml_node(n).text().get() : std::string();
}

void XmlNode::setText(std::string_view text) {
  pugi::xml_node n(liveOrThrow("set a text"));
  if (!isElement(n)) throw XmlError("cannot set a text on the document node");
  // Sets the element's first text or CDATA child, adding one if there is none; child elements
  // stay. pugixml wants a terminated string, hence the copy, and text after an embedded zero byte
  // is lost.
  n.text().set(std::string(text).c_str());
}

XmlNode XmlNode::parent() const {
  pugi::xml_node_struct* n = live();
  return n ? wrap(pugi::xml_node(n).parent().internal_object()) : XmlNode();
}

std::vector<XmlNode> XmlNode::children() const {
  std::vector<XmlNode> out;
  pugi::xml_node_struct* n = live();
  if (!n) return out;
  // Comments and text are passed over here, and the aside node is met only when this node is the
  // document.
  for (pugi::xml_node c = pugi::xml_node(n).first_child(); c; c = c.next_sibling())
    if (isElement(c) && c.internal_object() != state_->aside) out.push_back(wrap(c.internal_object()));
  return out;
}

XmlNode XmlNode::firstChild() const { return childAt(0); }

XmlNode XmlNode::childAt(size_t index) const {
  pugi::xml_node_struct* n = live();
  if (!n) return {};
  for (pugi::xml_node c = pugi::xml_node(n).first_child(); c; c = c.next_sibling()) {
    if (!isElement(c) || c.internal_object() == state_->aside) continue;
    // index counts down over elements only, so text and comments take no number. Each call walks
    // from the first child, which makes an indexed loop over many children quadratic; children()
    // gets them in one pass.
    if (index-- == 0) return wrap(c.internal_object());
  }
  return {};
}

size_t XmlNode::childCount() const { return children().size(); }

XmlNode XmlNode::child(std::string_view name) const {
  pugi::xml_node_struct* n = live();
  if (!n) return {};
  for (pugi::xml_node c = pugi::xml_node(n).first_child(); c; c = c.next_sibling())
    if (isElement(c) && c.internal_object() != state_->aside && name == c.name()) return wrap(c.internal_object());
  return {};
}

XmlNode XmlNode::select(std::string_view path) const {
  pugi::xml_node_struct* n = live();
  if (!n) return {};
  pugi::xml_node from(n);
  // A leading slash starts at the document node, so the first step must name the document element.
  // A path without steps returns the starting node itself.
  if (!path.empty() && path.front() == '/') from = from.root();
  pugi::xml_node found = selectFrom(from, pathSteps(path), 0, state_->aside);
  return found ? wrap(found.internal_object()) : XmlNode();
}

XmlNode XmlNode::appendChild(std::string_view name) {
  pugi::xml_node n(liveOrThrow("add an element"));
  // pugixml stores a name without checking it, so a name with a space in it would be saved as XML
  // that cannot be read back.
  if (!isXmlName(name)) throw XmlError("\"" + std::string(name) + "\" is not an XML element name");
  pugi::xml_node added;
  if (n.type() == pugi::node_document) {
    // An XML document has a single top-level element. The aside node does not count, so a new one
    // may be added once the old one has been removed.
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (isElement(c) && c.internal_object() != state_->aside)
        throw XmlError("the document already has its element <" + std::string(c.name()) + ">");
  }
  // Keep the removed elements last, so an added top-level element is never
  // hidden behind them in the document's order.
  if (state_->aside && n.type() == pugi::node_document) {
    added = n.insert_child_before(pugi::node_element, pugi::xml_node(state_->aside));
  } else {
    added = n.append_child(pugi::node_element);
  }
  if (!added) throw XmlError("cannot add an element under \"" + std::string(n.name()) + "\"");
  added.set_name(std::string(name).c_str());
  return wrap(added.internal_object());
}

bool XmlNode::removeChild(const XmlNode& child) {
  pugi::xml_node_struct* n = live();
  pugi::xml_node_struct* c = child.live();
  // Both nodes must be live and in the same document, and child must be directly under this node,
  // not deeper. Otherwise nothing changes and the result is false, as for an element already
  // removed.
  if (!n || !c || child.state_ != state_) return false;
  pugi::xml_node node(c);
  if (node.parent().internal_object() != n || !isElement(node)) return false;
  // append_move relinks the same node, so child and handles to its descendants keep valid pointers
  // but stop being live.
  return static_cast<bool>(state_->asideNode().append_move(node));
}

size_t XmlNode::attributeCount() const {
  pugi::xml_node_struct* n = live();
  if (!n) return 0;
  size_t count = 0;
  for (pugi::xml_attribute a = pugi::xml_node(n).first_attribute(); a; a = a.next_attribute()) ++count;
  return count;
}

std::vector<XmlAttribute> XmlNode::attributes() const {
  std::vector<XmlAttribute> out;
  pugi::xml_node_struct* n = live();
  if (!n) return out;
  for (pugi::xml_attribute a = pugi::xml_node(n).first_attribute(); a; a = a.next_attribute())
    out.push_back({a.name(), a.value()});
  return out;
}

std::optional<XmlAttribute> XmlNode::attributeAt(size_t index) const {
  pugi::xml_node_struct* n = live();
  if (!n) return std::nullopt;
  for (pugi::xml_attribute a = pugi::xml_node(n).first_attribute(); a; a = a.next_attribute())
    if (index-- == 0) return XmlAttribute{a.name(), a.value()};
  return std::nullopt;
}

std::optional<std::string> XmlNode::attribute(std::string_view name) const {
  pugi::xml_node_struct* n = live();
  if (!n) return std::nullopt;
  for (pugi::xml_attribute a = pugi::xml_node(n).first_attribute(); a; a = a.next_attribute())
    if (name == a.name()) return std::string(a.value());
  return std::nullopt;
}

bool XmlNode::hasAttribute(std::string_view name) const { return attribute(name).has_value(); }

void XmlNode::setAttribute(std::string_view name, std::string_view value) {
  pugi::xml_node n(liveOrThrow("set an attribute"));
  if (!isElement(n)) throw XmlError("cannot set an attribute on the document node");
  if (!isXmlName(name)) throw XmlError("\"" + std::string(name) + "\" is not an XML attribute name");
  const std::string key(name);
  pugi::xml_attribute a = n.attribute(key.c_str());
  // An existing attribute is changed in place, which keeps its position and avoids a duplicate
  // that findLeniency would refuse on the next read.
  if (!a) a = n.append_attribute(key.c_str());
  if (!a || !a.set_value(std::string(value).c_str())) throw XmlError("cannot set the attribute \"" + key + "\"");
}

bool XmlNode::removeAttribute(std::string_view name) {
  pugi::xml_node_struct* n = live();
  if (!n) return false;
  return pugi::xml_node(n).remove_attribute(std::string(name).c_str());
}

// ---- XmlDocument ------------------------------------------------------------

XmlDocument::XmlDocument() : state_(std::make_shared<detail::XmlState>()) {}
XmlDocument::~XmlDocument() = default;

XmlDocument::XmlDocument(const XmlDocument& other) : XmlDocument() { *this = other; }

XmlDocument& XmlDocument::operator=(const XmlDocument& other) {
  if (this == &other) return *this;
  // The copy is built completely before state_ is replaced. It is deep, so later edits to one
  // document do not show in the other.
  auto fresh = std::make_shared<detail::XmlState>();
  fresh->source = other.source();
  if (other.state_) {
    // Copied child by child to leave out the aside node; the copy starts with no removed elements,
    // while comments come along.
    for (pugi::xml_node c = other.state_->doc.first_child(); c; c = c.next_sibling())
      if (c.internal_object() != other.state_->aside) fresh->doc.append_copy(c);
  }
  state_ = std::move(fresh);
  return *this;
}

std::optional<XmlDocument> XmlDocument::tryParse(std::string_view text, std::string_view source, std::string* error) {
  XmlDocument d;
  d.state_->source = std::string(source);
  // load_buffer works on its own copy, so text need not outlive this call.
  const pugi::xml_parse_result result =
      d.state_->doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
  if (!result) {
    if (error) *error = std::string(source) + ": " + describeOffset(text, result.offset) + ": " + result.description();
    return std::nullopt;
  }
  // Runs only after a successful parse. An empty node means nothing was found; otherwise the
  // node's offset places the fault in the source text.
  if (auto [node, problem] = findLeniency(d.state_->doc); node) {
    if (error) *error = std::string(source) + ": " + describeOffset(text, node.offset_debug()) + ": " + problem;
    return std::nullopt;
  }
  return d;
}

XmlDocument XmlDocument::parse(std::string_view text, std::string_view source) {
  std::string error;
  auto d = tryParse(text, source, &error);
  if (!d) throw XmlError(error);
  return std::move(*d);
}

// Throws XmlError for an unreadable file as well as for a parse fault. The path becomes the
// document's source and so opens the parse messages.
XmlDocument XmlDocument::load(const std::filesystem::path& file) {
  std::string error;
  auto text = readFileText(file, &error);
  if (!text) throw XmlError(error);
  return parse(*text, file.string());
}

XmlNode XmlDocument::root() const {
  if (!state_) return {};
  return XmlNode(state_, state_->doc.internal_object());
}

std::string XmlDocument::toString() const {
  std::ostringstream out;
  if (!state_) return {};
  if (state_->aside) {
    // pugixml would write the aside node out with the removed elements inside, so a copy without
    // it is saved instead. The plain save below spares that copy when nothing has been removed.
    // Either way format_default writes a new XML declaration, since parsing does not keep the old
    // one.
    pugi::xml_document shown;
    for (pugi::xml_node c = state_->doc.first_child(); c; c = c.next_sibling())
      if (c.internal_object() != state_->aside) shown.append_copy(c);
    shown.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  } else {
    state_->doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  }
  return out.str();
}

bool XmlDocument::save(const std::filesystem::path& file, std::string* error) const {
  // The whole text is built in memory before the file is touched.
  return writeFileAtomically(file, toString(), error);
}

const std::string& XmlDocument::source() const {
  // Gives the returned reference something lasting to point to when there is no state. Otherwise
  // it points into state_, which assignment replaces, so callers should not hold it across one.
  static const std::string none;
  return state_ ? state_->source : none;
}

}  // namespace host
