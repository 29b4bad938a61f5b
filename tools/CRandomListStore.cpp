/*
 * Keeps the loaded lists in m_Lists and the user file's XML tree side by side, and changes both
 * together. An edit of an existing list passes Editable, which refuses built-in lists, then
 * changes the element and its copy in memory and ends in Write, which saves the whole tree. If
 * saving fails, the user lists are dropped and read again from disk, so memory does not run ahead
 * of the file. CListPicker works apart from the store and knows a list only by its id and its
 * number of entries.
 */
#include "tools/CRandomListStore.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "host/files.h"
#include "host/log.h"
#include "host/random.h"
#include "host/resources.h"

namespace {

// An empty container that passes OpenUserFile's test for a <lists> element, so a new file is read
// the same way as an old one.
constexpr std::string_view kFreshFile = "<?xml version=\"1.0\" encoding =\"utf-8\" ?>\n<lists>\n</lists>\n";

// Length of the UTF-8 sequence starting with this byte, 0 when it cannot start one.
size_t sequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and F5 upward would lie past U+10FFFF, so they give
  // 0, as do the continuation bytes 80 to BF.
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// UTC, to the second. Two files moved aside within one second get the same stamp, which
// OpenUserFile settles by adding a number.
std::string timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

CRandomListStore::CRandomListStore(std::filesystem::path file) : m_File(std::move(file)) {}

// Walks the text one UTF-8 sequence at a time and counts only the characters it keeps. With
// maxChars 3, "  ab  " skips the leading spaces, keeps "ab " and then loses the last space, giving
// "ab".
std::string CRandomListStore::CleanText(std::string_view text, size_t maxChars) {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < text.size() && chars < maxChars;) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t len = sequenceLength(c);
    // The length is tested before the continuation bytes are looked at, so a sequence cut off by
    // the end of the text is dropped without reading past it.
    bool valid = len != 0 && i + len <= text.size();
    for (size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      // Only one byte is skipped, so a good character after a broken lead byte survives: E2 41
      // gives "A".
      ++i;
      continue;
    }
    const bool control = len == 1 && (c < 0x20 || c == 0x7F);
    // U+0080..U+009F, the C1 controls, are 0xC2 0x80..0x9F.
    const bool c1 = len == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (!control && !c1 && !(chars == 0 && c == ' ')) {
      out.append(text.substr(i, len));
      ++chars;
    }
    i += len;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string CRandomListStore::BuiltInListsPath(std::string_view language) {
  // Dots and slashes are refused, so the name can only form a file name directly under data/lists.
  const bool plain =
      !language.empty() && language.size() <= 40 && std::all_of(language.begin(), language.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
      });
  if (plain) {
    std::string path = "data/lists/" + std::string(language) + ".xml";
    if (host::resolveResource(path)) return path;
  }
  return "data/lists/English.xml";
}

// The pointer goes into m_Lists and holds only until that vector changes; creating, deleting,
// loading and a failed write can all move or drop the list.
const CListData* CRandomListStore::find(int32_t id) const {
  for (const CListData& l : m_Lists)
    if (l.m_Id == id) return &l;
  return nullptr;
}

CListData* CRandomListStore::findMutable(int32_t id) {
  for (CListData& l : m_Lists)
    if (l.m_Id == id) return &l;
  return nullptr;
}

// Compares byte for byte, so case counts. Built-in lists stand first in m_Lists and win over a
// user list of the same name.
const CListData* CRandomListStore::findByName(std::string_view name) const {
  for (const CListData& l : m_Lists)
    if (l.m_Name == name) return &l;
  return nullptr;
}

// Appends to m_Lists, so a caller that reads the user file again has to remove the old user lists
// first.
void CRandomListStore::ReadLists(const host::XmlNode& root, bool locked) {
  for (const host::XmlNode& element : root.children()) {
    if (element.name() != "list") continue;
    const std::optional<std::string> name = element.attribute("name");
    if (!name) continue;
    CListData list;
    list.m_Id = m_NextId++;
    list.m_Name = *name;
    list.m_Description = element.attribute("description").value_or("");
    list.m_Locked = locked;
    // The built-in document lives only inside Load, so no node of it is kept.
    if (!locked) list.m_Node = element;
    for (const host::XmlNode& item : element.children()) {
      if (item.name() != "item") continue;
      std::optional<std::string> data = item.attribute("data");
      // An item without data enters neither vector, which keeps index k of m_ListItems and of
      // m_ItemNodes on the same entry. With the items "a", one without data, and "b", entry 1 is
      // "b" and has its own element.
      if (!data) continue;
      list.m_ListItems.push_back(std::move(*data));
      if (!locked) list.m_ItemNodes.push_back(item);
    }
    m_Lists.push_back(std::move(list));
  }
}

// m_NextId is not set back, so a second Load on the same store gives new ids. Built-in text that
// does not parse is only logged, and the user file is still read.
void CRandomListStore::Load(std::string_view builtInXml, std::string_view builtInSource) {
  m_Lists.clear();
  m_ExternalDataFile.reset();
  m_ExternalListRootNode = {};
  m_MovedAside.clear();
  std::string error;
  if (std::optional<host::XmlDocument> doc = host::XmlDocument::tryParse(builtInXml, builtInSource, &error)) {
    if (host::XmlNode root = doc->select("lists")) ReadLists(root, true);
    else host::logError(std::string(builtInSource) + ": no <lists> element");
  } else {
    host::logError(error);
  }
  ReadUserFile();
}

void CRandomListStore::ReadUserFile() {
  std::error_code ec;
  // A missing file is the normal first start: nothing is created, and m_ExternalDataFile stays
  // empty until EnsureFile.
  if (!std::filesystem::exists(m_File, ec)) return;
  OpenUserFile();
}

// Loads the existing user file and reads its lists; a damaged one is moved aside.
bool CRandomListStore::OpenUserFile() {
  std::string error;
  std::optional<host::XmlDocument> doc;
  if (std::optional<std::string> text = host::readFileText(m_File, &error))
    doc = host::XmlDocument::tryParse(*text, m_File.string(), &error);
  // Well-formed XML without a <lists> element is handled like a file that does not parse.
  if (doc && !doc->select("lists")) {
    error = m_File.string() + ": no <lists> element";
    doc.reset();
  }
  if (!doc) {
    std::filesystem::path aside = m_File;
    aside += ".corrupt-" + timeStamp();
    std::error_code ec;
    // The first name carries the stamp alone; if it is taken, "-2", "-3" and so on are tried until
    // one is free.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
      aside = m_File;
      aside += ".corrupt-" + timeStamp() + "-" + std::to_string(n);
    }
    std::filesystem::rename(m_File, aside, ec);
    if (ec) {
      // Left where it is: it is not overwritten either, since writes need the file open.
      host::logError("random lists: " + error + "; could not move it aside: " + ec.message());
      m_LastError = error;
      return false;
    }
    host::logError("random lists: " + error + "; moved aside as " + aside.string());
    m_MovedAside = aside;
    return false;
  }
  m_ExternalDataFile = std::move(doc);
  m_ExternalListRootNode = m_ExternalDataFile->select("lists");
  ReadLists(m_ExternalListRootNode, false);
  return true;
}

// After true, m_ExternalDataFile and its root node are set, and CreateList can append to them.
bool CRandomListStore::EnsureFile(std::string* error) {
  if (m_ExternalDataFile) return true;
  std::error_code ec;
  if (std::filesystem::exists(m_File, ec)) {
    // A file that appeared since the load (or one that could not be moved aside).
    std::erase_if(m_Lists, [](const CListData& l) { return !l.m_Locked; });
    if (OpenUserFile()) return true;
    // A failed open normally moves the file away and frees the path. If it is still there, writing
    // a fresh file would destroy the user's data, so the call gives up.
    if (std::filesystem::exists(m_File, ec)) {
      if (error) *error = "the lists file could not be read";
      return false;
    }
  }
  std::string why;
  if (!host::writeFileAtomically(m_File, kFreshFile, &why)) {
    host::logError("random lists: " + why);
    m_LastError = why;
    if (error) *error = why;
    return false;
  }
  return OpenUserFile();
}

// Needs m_ExternalDataFile to be set; callers make sure of that through Editable or EnsureFile.
CRandomListStore::Result CRandomListStore::Write() {
  std::string error;
  if (m_ExternalDataFile->save(m_File, &error)) return Result::Done;
  host::logError("random lists: " + error);
  m_LastError = error;
  // Memory follows the file again, so nothing is shown that is not kept.
  std::erase_if(m_Lists, [](const CListData& l) { return !l.m_Locked; });
  // The user lists read back here get new ids, so an id or pointer taken before the failed write
  // no longer finds its list. Built-in lists keep theirs.
  m_ExternalDataFile.reset();
  m_ExternalListRootNode = {};
  ReadUserFile();
  return Result::WriteFailed;
}

// *list is set only for Done, and the pointer must not be used after Write.
CRandomListStore::Result CRandomListStore::Editable(int32_t id, CListData** list) {
  CListData* l = findMutable(id);
  if (!l) return Result::NoList;
  if (l->m_Locked) return Result::Locked;
  if (!m_ExternalDataFile || !l->m_Node) return Result::NoList;
  *list = l;
  return Result::Done;
}

CRandomListStore::Result CRandomListStore::CreateList(std::string_view rawName, int32_t* id) {
  const std::string name = CleanText(rawName, kMaxNameLength);
  if (name.empty()) return Result::EmptyText;
  if (const CListData* existing = findByName(name)) {
    if (id) *id = existing->m_Id;
    return Result::NameInUse;
  }
  if (!EnsureFile()) return Result::WriteFailed;
  // The file just opened may hold the name.
  if (const CListData* existing = findByName(name)) {
    if (id) *id = existing->m_Id;
    return Result::NameInUse;
  }
  host::XmlNode element = m_ExternalListRootNode.appendChild("list");
  element.setAttribute("name", name);
  element.setAttribute("description", "description");
  CListData list;
  list.m_Id = m_NextId++;
  list.m_Name = name;
  list.m_Description = "description";
  list.m_Node = element;
  m_Lists.push_back(std::move(list));
  // Copied before Write, because a failed write rebuilds m_Lists; *id is then left as it was.
  const int32_t newId = m_Lists.back().m_Id;
  const Result r = Write();
  if (r == Result::Done && id) *id = newId;
  return r;
}

CRandomListStore::Result CRandomListStore::RenameList(int32_t id, std::string_view rawName) {
  CListData* list = nullptr;
  if (Result r = Editable(id, &list); r != Result::Done) return r;
  const std::string name = CleanText(rawName, kMaxNameLength);
  if (name.empty()) return Result::EmptyText;
  // Has to come before the search by name, which would find this same list and answer NameInUse.
  if (name == list->m_Name) return Result::Done;
  if (findByName(name)) return Result::NameInUse;
  list->m_Node.setAttribute("name", name);
  list->m_Name = name;
  return Write();
}

CRandomListStore::Result CRandomListStore::DeleteList(int32_t id) {
  CListData* list = nullptr;
  if (Result r = Editable(id, &list); r != Result::Done) return r;
  // The element goes first, since list points into m_Lists and is no longer valid after the erase.
  m_ExternalListRootNode.removeChild(list->m_Node);
  std::erase_if(m_Lists, [id](const CListData& l) { return l.m_Id == id; });
  return Write();
}

CRandomListStore::Result CRandomListStore::AddItem(int32_t id, std::string_view rawText) {
  CListData* list = nullptr;
  if (Result r = Editable(id, &list); r != Result::Done) return r;
  const std::string text = CleanText(rawText, kMaxEntryLength);
  if (text.empty()) return Result::EmptyText;
  // With 999 entries one more is accepted, with 1000 none.
  if (list->m_ListItems.size() >= kMaxEntries) return Result::Full;
  host::XmlNode item = list->m_Node.appendChild("item");
  item.setAttribute("data", text);
  list->m_ListItems.push_back(text);
  list->m_ItemNodes.push_back(item);
  return Write();
}

CRandomListStore::Result CRandomListStore::EditItem(int32_t id, int32_t index, std::string_view rawText) {
  CListData* list = nullptr;
  if (Result r = Editable(id, &list); r != Result::Done) return r;
  if (index < 0 || static_cast<size_t>(index) >= list->m_ItemNodes.size()) return Result::NoEntry;
  const std::string text = CleanText(rawText, kMaxEntryLength);
  if (text.empty()) return Result::EmptyText;
  const auto k = static_cast<size_t>(index);
  if (!list->m_ItemNodes[k]) return Result::NoEntry;
  list->m_ItemNodes[k].setAttribute("data", text);
  list->m_ListItems[k] = text;
  return Write();
}

CRandomListStore::Result CRandomListStore::DeleteItem(int32_t id, int32_t index) {
  CListData* list = nullptr;
  if (Result r = Editable(id, &list); r != Result::Done) return r;
  if (index < 0 || static_cast<size_t>(index) >= list->m_ItemNodes.size()) return Result::NoEntry;
  const auto k = static_cast<size_t>(index);
  // Nothing in memory has changed yet if the element cannot be removed; after that both vectors
  // lose the same index and stay in step.
  if (!list->m_Node.removeChild(list->m_ItemNodes[k])) return Result::NoEntry;
  list->m_ItemNodes.erase(list->m_ItemNodes.begin() + index);
  list->m_ListItems.erase(list->m_ListItems.begin() + index);
  return Write();
}

// Starts a new round even when the value stays the same.
void CListPicker::SetNoRepeats(bool on) {
  m_NoRepeats = on;
  m_Remaining.clear();
}

// With no repeats, m_Remaining holds the indices not yet drawn in this round. For a count of 3 it
// starts as {2, 1, 0}; drawing position 1 gives index 1 and leaves {2, 0}.
std::optional<int32_t> CListPicker::Pick(int32_t listId, size_t count) {
  if (count == 0) return std::nullopt;
  const auto n = static_cast<int32_t>(std::min<size_t>(count, INT32_MAX));
  if (!m_NoRepeats) return host::Random::range(0, n);
  if (listId != m_ListId || count != m_Count) {
    m_ListId = listId;
    m_Count = count;
    m_Remaining.clear();
  }
  // A new round knows nothing of the last one, so its first pick can equal the pick just before
  // it.
  if (m_Remaining.empty()) {
    for (int32_t i = n - 1; i >= 0; --i) m_Remaining.push_back(i);
  }
  // Draw one of the remaining uniformly and take it out.
  const auto at = static_cast<size_t>(host::Random::range(0, static_cast<int32_t>(m_Remaining.size())));
  const int32_t picked = m_Remaining[at];
  // The last index fills the gap, which avoids shifting; the order does not matter because each
  // draw is uniform.
  m_Remaining[at] = m_Remaining.back();
  m_Remaining.pop_back();
  return picked;
}
