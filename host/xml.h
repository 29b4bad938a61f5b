#pragma once
// A small XML document model for content tables and saved records: parse
// from text or a file, walk elements by slash path, read attributes by name
// or by position, add and remove elements and attributes, and save whole.
//
// Index:
//   XmlError      what parsing, loading or a bad edit throws
//   XmlAttribute  an attribute's name and value, as a plain copy
//   XmlNode       a handle to an element (or the document) of a document
//   XmlDocument   owns the tree; parse, load, save
//
// Only elements are nodes here: comments, processing instructions and the
// declaration are no children, so a translator's comment in a table is never
// read as an entry (comments are kept, though, and written back by a save).
// Text inside an element is its text().
//
// Handles are safe to keep. A node handle keeps its document alive, and an
// element removed from its document is kept aside (not freed) until the
// document goes, so a handle to it, or to anything under it, reads as none
// rather than dangling. Reading a none node gives empty answers; changing
// one throws XmlError.
//
// Parsing never reaches outside the text: a DOCTYPE is skipped and entity
// references other than the five predefined ones and character references
// are left as they are written (so "&ext;" reads as the text "&ext;"), so no
// declaration can pull in a file or an address, or grow the document.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace host {

struct XmlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct XmlAttribute {
  std::string name;
  std::string value;
  friend bool operator==(const XmlAttribute&, const XmlAttribute&) = default;
};

namespace detail {
struct XmlState;
}

class XmlNode {
 public:
  XmlNode() = default;

  // A live element or document node.
  explicit operator bool() const { return live() != nullptr; }
  bool isDocument() const;
  // Element name; empty for the document node and for none.
  std::string name() const;
  std::string text() const;
  void setText(std::string_view text);

  XmlNode parent() const;
  // Child elements, in order.
  XmlNode firstChild() const;
  XmlNode child(std::string_view name) const;  // the first of that name
  XmlNode childAt(size_t index) const;         // none past the end
  std::vector<XmlNode> children() const;
  size_t childCount() const;

  // The first element, in document order, at the end of a path of element
  // names such as "localization/languages", from this node; a leading "/"
  // starts at the document. An empty path is this node.
  XmlNode select(std::string_view path) const;

  // Appends a new element. Throws XmlError for a name that is no XML name
  // (it could not be read back), on a none node, and on the document node
  // when it already has its element (XML allows one).
  XmlNode appendChild(std::string_view name);
  // Removes a direct child element; false when it is not one.
  bool removeChild(const XmlNode& child);

  size_t attributeCount() const;
  std::vector<XmlAttribute> attributes() const;
  std::optional<XmlAttribute> attributeAt(size_t index) const;
  std::optional<std::string> attribute(std::string_view name) const;
  bool hasAttribute(std::string_view name) const;
  // Updates the attribute, or adds it at the end. Throws XmlError for a name
  // that is no XML name or on a node that is no element.
  void setAttribute(std::string_view name, std::string_view value);
  bool removeAttribute(std::string_view name);

  // The same node of the same document (every none is equal).
  friend bool operator==(const XmlNode& a, const XmlNode& b) { return a.live() == b.live(); }

 private:
  friend class XmlDocument;
  XmlNode(std::shared_ptr<detail::XmlState> state, pugi::xml_node_struct* node)
      : state_(std::move(state)), node_(node) {}
  pugi::xml_node_struct* live() const;
  pugi::xml_node_struct* liveOrThrow(std::string_view what) const;
  XmlNode wrap(pugi::xml_node_struct* node) const { return XmlNode(state_, node); }

  std::shared_ptr<detail::XmlState> state_;
  pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
 public:
  // An empty document.
  XmlDocument();
  // A copy is a document of its own with the same content; a move keeps the
  // same tree, so handles into it stay good.
  XmlDocument(const XmlDocument& other);
  XmlDocument& operator=(const XmlDocument& other);
  XmlDocument(XmlDocument&&) noexcept = default;
  XmlDocument& operator=(XmlDocument&&) noexcept = default;
  ~XmlDocument();

  // Throws XmlError naming the source and the line, column and byte offset
  // of the fault.
  static XmlDocument parse(std::string_view text, std::string_view source = "XML text");
  static XmlDocument load(const std::filesystem::path& file);
  // The same, returning nullopt with the error text instead of throwing.
  static std::optional<XmlDocument> tryParse(std::string_view text, std::string_view source, std::string* error);

  // The document node: its children are the top-level elements.
  XmlNode root() const;
  XmlNode documentElement() const { return root().firstChild(); }
  XmlNode select(std::string_view path) const { return root().select(path); }
  XmlNode appendChild(std::string_view name) { return root().appendChild(name); }
  bool empty() const { return !documentElement(); }

  // The document as UTF-8 text with a declaration, indented by two spaces.
  std::string toString() const;
  // Replaces the file atomically (host/files.h); false with an error.
  bool save(const std::filesystem::path& file, std::string* error = nullptr) const;

  // Where it was parsed from ("XML text" or the file), for messages.
  const std::string& source() const;

 private:
  std::shared_ptr<detail::XmlState> state_;
};

}  // namespace host
