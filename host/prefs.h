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
// either the old or the new file. A file that cannot be read as a store is
// moved aside as <file>.damaged-<UTC time> and the store starts empty: its
// entries are never half-loaded.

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

  // Loads at once; a missing file is an empty store.
  explicit Preferences(std::filesystem::path file);

  // The process store in dataDir()/preferences.json, loaded on first use.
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
  size_t size() const { return entries_.size(); }

  // The hook is called at each stage of every save; throwing from it makes
  // that save fail there. An empty function removes it.
  static void setSaveFaultForTesting(std::function<void(SaveStage)> hook);

 private:
  using Value = std::variant<std::string, int32_t, float>;

  void load();
  void moveAside(std::string_view reason);
  const Value* find(std::string_view key) const;
  std::string serialise() const;

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> entries_;
};

}  // namespace host
