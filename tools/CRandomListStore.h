#pragma once
// The lists of the lists tool in memory, and the user lists file
// "randomListsExternal.xml" they are kept in.
//
// Built-in lists come from a resource in the same format and are locked:
// their names and entries never change and they cannot be deleted. User
// lists come from the file in the data folder; every change is written back
// whole through the atomic file writes of host/, so the file on disk is
// always either the old or the new version.
//
// File format:
//   <lists>                                  the one container
//     <list name="..." description="...">    one list; no name: skipped
//       <item data="..."/>                   one entry
//     </list>
//   </lists>
// Only `item` children with a `data` attribute are entries. Any other child,
// and comments, stay in the file untouched: every entry keeps its own
// element, so editing or deleting an entry changes that element and never
// "the k-th child".
//
// A file that cannot be read as lists is moved aside as
// "randomListsExternal.xml.corrupt-<time>" (never deleted) with a log line;
// the built-in lists are still offered and a new file is made only when the
// user creates a list.
//
// Lists are addressed by a stable id, never by name: a file may hold two
// lists of the same name and each keeps its own entries. New names must be
// free among all lists (built-in and user).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/xml.h"

struct CListData {
  int32_t m_Id = 0;  // stable for as long as the list is loaded
  std::string m_Name;
  std::string m_Description;
  bool m_Locked = false;
  std::vector<std::string> m_ListItems;
  host::XmlNode m_Node;                    // its `list` element (user lists)
  std::vector<host::XmlNode> m_ItemNodes;  // each entry's own `item` element
};

class CRandomListStore {
 public:
  static constexpr const char* kFileName = "randomListsExternal.xml";
  static constexpr size_t kMaxNameLength = 60;    // characters
  static constexpr size_t kMaxEntryLength = 200;  // characters
  static constexpr size_t kMaxEntries = 1000;     // per list

  enum class Result {
    Done,
    NoList,       // no such list (or none selected)
    Locked,       // a built-in list
    NameInUse,    // another list already has the name
    EmptyText,    // nothing left after cleaning
    Full,         // the list holds kMaxEntries
    NoEntry,      // no such entry, or it has no element of its own
    WriteFailed,  // the file could not be written; memory is read back from it
  };

  // The file path, normally host::dataDir() / kFileName.
  explicit CRandomListStore(std::filesystem::path file);

  // Clears everything, reads the built-in lists (locked) from the resource
  // text, then the user file when it exists. A damaged user file is moved
  // aside (see above) and noticeMovedAside() says where.
  void Load(std::string_view builtInXml, std::string_view builtInSource = "built-in lists");

  const std::vector<CListData>& lists() const { return m_Lists; }
  const CListData* find(int32_t id) const;
  // The first list of that exact name.
  const CListData* findByName(std::string_view name) const;

  // Creates the file as its three first lines when it does not exist.
  bool EnsureFile(std::string* error = nullptr);

  // *id gets the new list's id, or for NameInUse the id of the list that
  // has the name.
  Result CreateList(std::string_view name, int32_t* id = nullptr);
  Result RenameList(int32_t id, std::string_view name);
  Result DeleteList(int32_t id);
  Result AddItem(int32_t id, std::string_view text);
  Result EditItem(int32_t id, int32_t index, std::string_view text);
  Result DeleteItem(int32_t id, int32_t index);

  // Where a damaged file was moved this load (empty when none), and the
  // last write error.
  const std::filesystem::path& movedAside() const { return m_MovedAside; }
  const std::string& lastError() const { return m_LastError; }
  const std::filesystem::path& file() const { return m_File; }

  // The built-in lists resource for a language name of the localisation
  // table ("data/lists/German.xml"), English when that language has none
  // (or its name is no plain word).
  static std::string BuiltInListsPath(std::string_view language);

  // Control characters removed, surrounding spaces trimmed, cut to at most
  // maxChars UTF-8 characters (never inside one); invalid UTF-8 bytes are
  // dropped.
  static std::string CleanText(std::string_view text, size_t maxChars);

 private:
  void ReadLists(const host::XmlNode& root, bool locked);
  void ReadUserFile();
  bool OpenUserFile();
  Result Write();
  CListData* findMutable(int32_t id);
  Result Editable(int32_t id, CListData** list);

  std::filesystem::path m_File;
  std::vector<CListData> m_Lists;
  std::optional<host::XmlDocument> m_ExternalDataFile;
  host::XmlNode m_ExternalListRootNode;
  std::filesystem::path m_MovedAside;
  std::string m_LastError;
  int32_t m_NextId = 1;
};

// Picks entries of one list: uniformly with repeats, or, with no repeats,
// every entry once (in random order) before any entry comes again. A change
// of the list or of its size starts a new round.
class CListPicker {
 public:
  void SetNoRepeats(bool on);
  bool noRepeats() const { return m_NoRepeats; }
  // An index below count, or nullopt for an empty list.
  std::optional<int32_t> Pick(int32_t listId, size_t count);
  void Reset() { m_Remaining.clear(); }

 private:
  bool m_NoRepeats = false;
  int32_t m_ListId = 0;
  size_t m_Count = 0;
  std::vector<int32_t> m_Remaining;
};
