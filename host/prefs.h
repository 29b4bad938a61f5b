#pragma once
// The preference store: small named values kept between runs. Like the
// mobile platforms' stores, each key holds one value of one type (text, int
// or float), and reading it as another type gives the fallback. Changes stay
// in memory until save(); there is no autosave.
//
// The file is JSON. Keys and values may hold any text; bytes that are not
// valid UTF-8 are written as U+FFFD, so such a string reads back changed, but
// it never breaks the save. Saving replaces the file atomically (temporary
// file, fsync, rename, fsync of the folder), so a crash at any moment leaves
// either the old or the new file. Two processes saving the same file at once
// both succeed (each writes a temporary file of its own). A file that cannot
// be read as a store is moved aside as <file>.damaged-<UTC time> and the
// store starts empty. A file of which only some entries are damaged (not a
// record, a value of the wrong type, an unknown type) keeps every valid
// entry: each damaged one is dropped with a log line naming it, the file is
// moved aside all the same, and the kept entries are saved at once. Only the
// three newest damaged copies are kept.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace host {

class Preferences {
 public:
  // Points in save() where the test fault hook is called.
  enum class SaveStage { Opened, HalfWritten, Written, Synced, BeforeRename };

  // Loads at once; a missing file is an empty store. An empty path is a
  // store kept in memory only: it starts empty, and save() writes nothing
  // and returns false, quietly.
  explicit Preferences(std::filesystem::path file);

  // The process store in dataDir()/preferences.json, loaded on first use; in
  // memory only when this run has no data folder (host/paths.h), which the
  // app has said once at start.
  static Preferences& shared();
  // Drops the process store so the next shared() reloads from the current
  // dataDir(). References from earlier shared() calls become invalid.
  static void resetShared();

  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  std::string getString(std::string_view key, std::string_view fallback = "") const;
  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;

  void setString(std::string_view key, std::string_view value);
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);

  // Returns false, with an error log line naming the file, if the file could
  // not be replaced; the old file is then left as it was.
  bool save();

  const std::filesystem::path& file() const { return file_; }
  // False for a store kept in memory only: its changes end with the run.
  bool kept() const { return !file_.empty(); }
  size_t size() const { return entries_.size(); }

  // The hook is called at each stage of every save; throwing from it makes
  // that save fail there. An empty function removes it.
  static void setSaveFaultForTesting(std::function<void(SaveStage)> hook);

 private:
  using Value = std::variant<std::string, int32_t, float>;

  void load();
  bool moveAside(std::string_view reason);
  void pruneDamagedCopies() const;
  const Value* find(std::string_view key) const;
  std::string serialise() const;

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> entries_;
};

}  // namespace host
