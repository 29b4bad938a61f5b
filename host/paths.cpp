/*
 * Settles which folder holds the user's data, and finds out whether it can be used. The choice is
 * worked out anew on every call from the override and the environment, and checkDataDir() and
 * dataDir() share chooseDataDir(), so both judge the same folder while those inputs stay the same.
 * One mutex guards the only state, the override and the reason for having no folder. That reason
 * stops dataDir() before it touches the disk, while checkDataDir() does not look at it.
 */
#include "host/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace host {
namespace {

constexpr const char* kFolderName = "randomiser-toolbox";

std::mutex overrideMutex;
std::optional<std::filesystem::path> overridePath;
std::optional<std::string> unavailable;

// A variable set to nothing counts as unset, so HOME="" leads on to the user database instead of
// giving an empty path.
std::optional<std::filesystem::path> envPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path homeDir() {
  if (auto home = envPath("HOME")) return *home;
  // No HOME (a service or a stripped environment): ask the user database.
  std::vector<char> buffer(16384);
  // getpwuid_r puts the strings of entry into buffer, so pw_dir must be copied into a path before
  // buffer goes. It also returns 0 when the user has no record, which only a null found shows.
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return std::filesystem::path(found->pw_dir);
  }
  throw std::runtime_error("cannot find the user's data folder: HOME is not set");
}

std::filesystem::path chooseDataDir() {
  {
    std::lock_guard lock(overrideMutex);
    if (overridePath) return *overridePath;
  }
  if (auto dir = envPath("RANDOMISER_DATA_DIR")) return *dir;
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (auto xdg = envPath("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / kFolderName;
  return homeDir() / ".local" / "share" / kFolderName;
}

// Keep in step with the first two choices of chooseDataDir(); a folder from XDG_DATA_HOME still
// counts as the default.
bool isChosen() {
  {
    std::lock_guard lock(overrideMutex);
    if (overridePath) return true;
  }
  return envPath("RANDOMISER_DATA_DIR").has_value();
}

}  // namespace

DataDirCheck checkDataDir() {
  DataDirCheck check;
  check.chosen = isChosen();
  try {
    check.folder = chooseDataDir();
  } catch (const std::exception& e) {
    check.problem = e.what();
    return check;
  }
  const std::filesystem::path& dir = check.folder;
  std::error_code ec;
  const auto status = std::filesystem::status(dir, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    check.problem = "it is not a folder";
    return check;
  }
  if (!std::filesystem::exists(status)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      check.problem = "it cannot be created: " + ec.message();
      return check;
    }
  }
  // Permissions say little (root ignores them, a read-only mount overrides
  // them): a file is made and removed again.
  const std::filesystem::path probe = dir / (".write-check-" + std::to_string(::getpid()));
  // O_EXCL refuses a name that already exists, so the unlink below removes only a file made here.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    check.problem = "no file can be created in it: " + std::system_category().message(errno);
    return check;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return check;
}

void setDataDirUnavailable(std::optional<std::string> why) {
  std::lock_guard lock(overrideMutex);
  unavailable = std::move(why);
}

std::optional<std::string> dataDirUnavailable() {
  std::lock_guard lock(overrideMutex);
  return unavailable;
}

std::filesystem::path dataDir() {
  // The helper has released the mutex by the time chooseDataDir() takes it; holding it across both
  // would deadlock.
  if (auto why = dataDirUnavailable()) throw std::runtime_error("this run has no data folder: " + *why);
  std::filesystem::path dir = chooseDataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    throw std::runtime_error("cannot create the data folder " + dir.string() + ": " + ec.message());
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    throw std::runtime_error("the data folder " + dir.string() + " is not a folder");
  }
  return dir;
}

void setDataDirOverride(std::optional<std::filesystem::path> path) {
  std::lock_guard lock(overrideMutex);
  overridePath = std::move(path);
}

}  // namespace host
