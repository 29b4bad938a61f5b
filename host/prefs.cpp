/*
 * Keeps typed preferences in a sorted map and carries them to and from a JSON file. Construction
 * runs load(), which checks the document, then each entry, and puts the accepted ones into the
 * map; getters and setters touch the map alone, and save() turns all of it into text and replaces
 * the file. When load() finds damage, it takes over the valid entries, has moveAside() rename the
 * file and thin out older copies, then saves what was kept. An empty path turns both load() and
 * save() into early returns.
 */
#include "host/prefs.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "host/files.h"
#include "host/log.h"
#include "host/paths.h"
#include "host/text.h"

namespace host {
namespace {

using Json = nlohmann::json;

constexpr int kFormat = 1;
constexpr size_t kKeptDamagedCopies = 3;

std::mutex faultMutex;
std::function<void(Preferences::SaveStage)> saveFault;

// The hook is copied under the lock and called after its release, so a hook may replace or remove
// itself without deadlock.
void fault(Preferences::SaveStage stage) {
  std::function<void(Preferences::SaveStage)> hook;
  {
    std::lock_guard lock(faultMutex);
    hook = saveFault;
  }
  if (hook) hook(stage);
}

// Guards the making and dropping of the shared store, not the reading and writing of its entries.
std::mutex sharedMutex;
std::unique_ptr<Preferences> sharedStore;

std::string twoDigits(int v) {
  std::string s;
  s.push_back(static_cast<char>('0' + (v / 10) % 10));
  s.push_back(static_cast<char>('0' + v % 10));
  return s;
}

// Gives fixed-width text such as 20240102T030405, so comparing two stamps as text compares their
// times; pruneDamagedCopies() depends on both the width and the order. tm_year counts from 1900
// and tm_mon from 0, hence the additions.
std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  return std::to_string(tm.tm_year + 1900) + twoDigits(tm.tm_mon + 1) + twoDigits(tm.tm_mday) + "T" +
         twoDigits(tm.tm_hour) + twoDigits(tm.tm_min) + twoDigits(tm.tm_sec);
}

// The JSON library also counts unsigned numbers as integers, so they are taken first; read as
// int64, a huge one could turn negative. 2147483647 is accepted and 2147483648 refused, as is 3.0,
// which the parser holds as a floating-point number.
std::optional<int32_t> intFromJson(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

// Whole numbers are accepted too, so 1 reads as 1.0f. The range is tested while the value is still
// a double, because converting one beyond float's range is undefined.
std::optional<float> floatFromJson(const Json& v) {
  if (v.is_number()) {
    const auto d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
      return std::nullopt;
    }
    return static_cast<float>(d);
  }
  // JSON has no non-finite numbers; those are written as these words.
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "nan") return std::nanf("");
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

Json floatToJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  // Every float has an exact double, so widening loses nothing.
  return static_cast<double>(f);
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { load(); }

Preferences& Preferences::shared() {
  std::lock_guard lock(sharedMutex);
  // Whether a data folder exists is asked first, since dataDir() throws when there is none. If
  // dataDir() throws for another reason, sharedStore stays null and the next call tries again.
  if (!sharedStore)
    sharedStore =
        std::make_unique<Preferences>(dataDirUnavailable() ? std::filesystem::path() : dataDir() / "preferences.json");
  return *sharedStore;
}

void Preferences::resetShared() {
  std::lock_guard lock(sharedMutex);
  sharedStore.reset();
}

void Preferences::setSaveFaultForTesting(std::function<void(SaveStage)> hook) {
  std::lock_guard lock(faultMutex);
  saveFault = std::move(hook);
}

// The pointer leads into the map and holds only until that entry is erased. The map's std::less<>
// lets a string_view be looked up without building a string.
const Preferences::Value* Preferences::find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

bool Preferences::hasKey(std::string_view key) const { return find(key) != nullptr; }

void Preferences::deleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it != entries_.end()) entries_.erase(it);
}

void Preferences::deleteAll() { entries_.clear(); }

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
  const Value* v = find(key);
  // get_if gives null for any other type, so a key holding the int 5 yields the fallback here, not
  // "5". The getters below work the same way.
  if (const auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
  return std::string(fallback);
}

int32_t Preferences::getInt(std::string_view key, int32_t fallback) const {
  const Value* v = find(key);
  if (const auto* i = v ? std::get_if<int32_t>(v) : nullptr) return *i;
  return fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) const {
  const Value* v = find(key);
  if (const auto* f = v ? std::get_if<float>(v) : nullptr) return *f;
  return fallback;
}

// Replaces whatever the key held, its type included: after setInt on the same key, getString gives
// its fallback.
void Preferences::setString(std::string_view key, std::string_view value) {
  entries_.insert_or_assign(std::string(key), Value(std::string(value)));
}

void Preferences::setInt(std::string_view key, int32_t value) {
  entries_.insert_or_assign(std::string(key), Value(value));
}

void Preferences::setFloat(std::string_view key, float value) {
  entries_.insert_or_assign(std::string(key), Value(value));
}

// Each value is written with its type name, because a JSON number alone would not tell load()
// whether it was an int or a float.
std::string Preferences::serialise() const {
  Json entries = Json::object();
  for (const auto& [key, value] : entries_) {
    Json entry;
    if (const auto* s = std::get_if<std::string>(&value)) {
      entry = {{"type", "text"}, {"value", *s}};
    } else if (const auto* i = std::get_if<int32_t>(&value)) {
      entry = {{"type", "int"}, {"value", *i}};
    } else if (const auto* f = std::get_if<float>(&value)) {
      entry = {{"type", "float"}, {"value", floatToJson(*f)}};
    }
    entries[key] = std::move(entry);
  }
  Json doc = {{"format", kFormat}, {"entries", std::move(entries)}};
  // replace: invalid UTF-8 in a key or value becomes U+FFFD rather than an
  // exception halfway through a save.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool Preferences::save() {
  if (!kept()) return false;
  std::string bytes;
  // The text is complete before the file is touched, so a failure here leaves the old file alone.
  try {
    bytes = serialise();
  } catch (const std::exception& e) {
    logError("could not save preferences to " + file_.string() + ": " + e.what());
    return false;
  }
  std::string error;
  // Translates the file writer's stages into the store's own enum, which keeps host/files.h out of
  // the public header.
  const bool written = writeFileAtomically(file_, bytes, &error, [](WriteStage stage) {
    switch (stage) {
      case WriteStage::Opened: fault(SaveStage::Opened); break;
      case WriteStage::HalfWritten: fault(SaveStage::HalfWritten); break;
      case WriteStage::Written: fault(SaveStage::Written); break;
      case WriteStage::Synced: fault(SaveStage::Synced); break;
      case WriteStage::BeforeRename: fault(SaveStage::BeforeRename); break;
    }
  });
  if (!written) logError("could not save preferences to " + file_.string() + ": " + error);
  return written;
}

void Preferences::load() {
  // Emptied first, so each early return below leaves an empty store.
  entries_.clear();
  if (!kept()) return;
  removeStaleTemporaries(file_);
  std::error_code ec;
  const auto status = std::filesystem::status(file_, ec);
  // No file yet is the normal first run, so nothing is logged.
  if (status.type() == std::filesystem::file_type::not_found) return;
  std::ifstream in;
  // Only a regular file is opened. A folder would give no text, and opening a named pipe could
  // block until something writes to it; both end in the error below.
  if (status.type() == std::filesystem::file_type::regular) in.open(file_, std::ios::binary);
  if (!in.is_open()) {
    // Not something we could have written, so it is left where it is.
    logError("could not read preferences from " + file_.string() + "; starting with empty preferences");
    return;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    logError("could not read preferences from " + file_.string() + "; starting with empty preferences");
    return;
  }

  std::map<std::string, Value, std::less<>> loaded;
  std::string problem;
  std::vector<std::string> damagedEntries;
  // With exceptions turned off, a syntax error gives a discarded value. The tests that follow rely
  // on their order: each lookup by key happens only once the value is known to be an object
  // holding that key.
  Json doc = Json::parse(bytes, nullptr, false);
  if (doc.is_discarded()) {
    problem = "it is not valid JSON";
  } else if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat) {
    problem = "it has no known format number";
  } else if (!doc.contains("entries") || !doc["entries"].is_object()) {
    problem = "it has no entries";
  } else {
    // One damaged entry costs that entry only: the others are kept.
    for (const auto& [key, entry] : doc["entries"].items()) {
      // Stays empty when the entry is accepted; any text here means it was dropped.
      std::string why;
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string() || !entry.contains("value")) {
        why = "it is not a record of a type and a value";
      } else {
        const auto& type = entry["type"].get_ref<const std::string&>();
        const Json& value = entry["value"];
        if (type == "text") {
          if (value.is_string()) loaded.emplace(key, Value(value.get<std::string>()));
          else why = "its value is not a text";
        } else if (type == "int") {
          if (auto i = intFromJson(value)) loaded.emplace(key, Value(*i));
          else why = "its value is not a 32-bit whole number";
        } else if (type == "float") {
          if (auto f = floatFromJson(value)) loaded.emplace(key, Value(*f));
          else why = "its value is not a float";
        } else {
          why = "its type \"" + type + "\" is none of text, int and float";
        }
      }
      if (!why.empty()) {
        // The key is shown as JSON would write it, so a key of control
        // characters or broken UTF-8 cannot garble the log.
        const std::string shown = Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
        logWarning("preferences file " + file_.string() + ": dropped the entry " + shown + ": " + why);
        // Also marks the kind of damage: a non-empty list means the document itself was sound and
        // only these entries failed.
        damagedEntries.push_back(shown);
      }
    }
    if (!damagedEntries.empty()) {
      problem =
          std::to_string(damagedEntries.size()) + (damagedEntries.size() == 1 ? " damaged entry" : " damaged entries");
    }
  }
  if (!problem.empty()) {
    // Five entries with one damaged leave four in the store; a document refused as a whole leaves
    // none.
    if (damagedEntries.empty()) loaded.clear();
    entries_ = std::move(loaded);
    // Called after entries_ is set, because its log line counts the entries kept. If the move
    // fails, the damaged file stays in place and the save below is skipped, so it is not
    // overwritten here.
    const bool moved = moveAside(problem);
    // The entries kept go back into the file at once, so they do not live in
    // memory alone until the app next saves.
    if (moved && !entries_.empty()) save();
    return;
  }
  entries_ = std::move(loaded);
}

bool Preferences::moveAside(std::string_view reason) {
  const std::string base = file_.string() + ".damaged-" + utcStamp();
  std::filesystem::path target = base;
  std::error_code ec;
  // rename() silently replaces an existing file, so a free name is sought: a second copy within
  // the same second gets "-1", the next "-2". The bound ends the search.
  for (int n = 1; std::filesystem::exists(target, ec) && n <= 10000; ++n) {
    target = base + "-" + std::to_string(n);
  }
  if (::rename(file_.c_str(), target.c_str()) != 0) {
    logError("preferences file " + file_.string() + " is damaged (" + std::string(reason) +
             ") and could not be moved to " + target.string() + ": " + std::system_category().message(errno));
    return false;
  }
  const std::string kept = entries_.empty() ? "started with empty preferences"
                                            : "kept the " + std::to_string(entries_.size()) +
                                                  (entries_.size() == 1 ? " valid entry" : " valid entries");
  logWarning("preferences file " + file_.string() + " is damaged (" + std::string(reason) + "); moved it to " +
             target.string() + " and " + kept);
  // Runs after the rename, so the new copy is among those counted.
  pruneDamagedCopies();
  return true;
}

void Preferences::pruneDamagedCopies() const {
  // <file>.damaged-<yyyymmddThhmmss>[-n]: newest first by time, then by n.
  const std::string prefix = file_.filename().string() + ".damaged-";
  // A bare file name has an empty parent path, which cannot be listed; it means the current
  // folder.
  const std::filesystem::path dir = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
  struct Copy {
    std::string stamp;
    int64_t n;
    std::filesystem::path path;
  };
  std::vector<Copy> copies;
  std::error_code ec;
  // The error_code forms end the loop on a failure instead of throwing out of load().
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    constexpr size_t kStamp = 15;  // 20240102T030405
    // The length test must come first, as it makes index 8, just after yyyymmdd, valid to read.
    if (rest.size() < kStamp || rest[8] != 'T') continue;
    int64_t n = 0;
    if (rest.size() > kStamp) {
      const auto suffix = rest[kStamp] == '-' ? parseInt64(std::string_view(rest).substr(kStamp + 1)) : std::nullopt;
      if (!suffix || *suffix < 1) continue;  // not a name of ours: left alone
      // A name without a suffix keeps 0, which makes it the oldest of its second. Comparing
      // numbers puts 10 after 9, where text would not.
      n = *suffix;
    }
    copies.push_back({rest.substr(0, kStamp), n, it->path()});
  }
  if (copies.size() <= kKeptDamagedCopies) return;
  std::sort(copies.begin(), copies.end(),
            [](const Copy& a, const Copy& b) { return a.stamp != b.stamp ? a.stamp > b.stamp : a.n > b.n; });
  // With five copies, those at positions 3 and 4 of the newest-first order are removed. One that
  // cannot be removed is passed over without a log line, and the next pruning meets it again.
  for (size_t i = kKeptDamagedCopies; i < copies.size(); ++i) {
    std::error_code removed;
    if (std::filesystem::remove(copies[i].path, removed))
      logInfo("removed the old damaged preferences copy " + copies[i].path.string() + " (the three newest are kept)");
  }
}

}  // namespace host
