/*
 * Replaces and reads whole files, and resolves data-folder names through one shared check. A write
 * goes to a uniquely named temporary that is synced and then renamed; a step that fails throws,
 * and a single clean-up at the end closes and unlinks what is left. removeStaleTemporaries parses
 * the same temporary names to find those of dead writers, so the name pattern and its parser must
 * change together. Failures come back as a false or empty result, with the text in an optional
 * string.
 */
#include "host/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "host/paths.h"
#include "host/text.h"

namespace host {
namespace {

constexpr const char* kTemporaryInfix = ".tmp-";

// Carries an errno-based failure out of the write steps to the single
// clean-up path.
struct WriteFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// errno must still hold the failed call's value on entry, so callers that do other work first save
// and restore it.
[[noreturn]] void failWithErrno(const std::string& what) {
  throw WriteFailure(what + ": " + std::system_category().message(errno));
}

// write may take fewer bytes than asked: if 60 of 100 are taken, the loop moves on and asks for
// the other 40. A call interrupted by a signal is simply repeated, and a size of 0 makes no call.
void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      failWithErrno("write failed");
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void fsyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) failWithErrno("cannot open the folder " + dir.string());
  int rc = ::fsync(fd);
  // Saved before close, which may overwrite errno.
  int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; that is no failure of ours.
  if (rc != 0 && err != EINVAL && err != ENOTSUP) {
    errno = err;
    failWithErrno("cannot sync the folder " + dir.string());
  }
}

// <file>.tmp-<process id>-<count of this process's writes>; O_EXCL makes
// sure no other writer holds it.
std::filesystem::path temporaryName(const std::filesystem::path& file) {
  // The count is atomic, so threads of one process get different names: process 812 saving
  // save.json uses save.json.tmp-812-0, then save.json.tmp-812-1.
  static std::atomic<uint64_t> writes{0};
  return file.string() + kTemporaryInfix + std::to_string(::getpid()) + "-" + std::to_string(writes++);
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error,
                         const WriteFault& fault) {
  std::filesystem::path tmp;
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  auto stage = [&fault](WriteStage s) {
    if (fault) fault(s);
  };
  // These tell the clean-up how far the write got: an fd of 0 or more still needs closing, and a
  // non-empty tmp is unlinked only if it was not renamed.
  int fd = -1;
  bool renamed = false;
  try {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw WriteFailure("cannot create the folder " + dir.string() + ": " + ec.message());

    // A name of this write alone: two processes (or threads) saving the
    // same file each write their own temporary file, and the last rename wins.
    for (int attempt = 0; fd < 0; ++attempt) {
      tmp = temporaryName(file);
      fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      // A name already taken gets a new count and another try, 11 tries at most (attempt 0 to 10);
      // other errors end the write at once.
      if (fd < 0 && (errno != EEXIST || attempt >= 10)) {
        const int err = errno;
        const std::string tried = tmp.string();
        tmp.clear();  // not ours to remove
        errno = err;
        failWithErrno("cannot create " + tried);
      }
    }
    stage(WriteStage::Opened);
    // Two halves let the hook stop a partly written file: 5 bytes go out as 2 and then 3. Empty
    // input writes nothing and leaves an empty file.
    const size_t half = bytes.size() / 2;
    writeAll(fd, bytes.data(), half);
    stage(WriteStage::HalfWritten);
    writeAll(fd, bytes.data() + half, bytes.size() - half);
    stage(WriteStage::Written);
    // The contents must be on disk before the rename, or a crash could leave the final name on a
    // file whose data was never stored.
    if (::fsync(fd) != 0) failWithErrno("cannot sync " + tmp.string());
    stage(WriteStage::Synced);
    int rc = ::close(fd);
    // Cleared before the result is checked, so that the clean-up does not close the same number
    // again after another thread may have reused it.
    fd = -1;
    if (rc != 0) failWithErrno("cannot close " + tmp.string());
    stage(WriteStage::BeforeRename);
    if (::rename(tmp.c_str(), file.c_str()) != 0) failWithErrno("cannot replace the file");
    renamed = true;
    // The rename is a change to the folder, which syncing the file's contents does not make
    // durable.
    fsyncDirectory(dir);
    return true;
  } catch (const std::exception& e) {
    setError(error, "could not write " + file.string() + ": " + e.what());
  } catch (...) {
    setError(error, "could not write " + file.string());
  }
  if (fd >= 0) ::close(fd);
  if (!renamed && !tmp.empty()) ::unlink(tmp.c_str());
  return false;
}

void removeStaleTemporaries(const std::filesystem::path& file) {
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const std::string prefix = file.filename().string() + std::string(kTemporaryInfix);
  std::error_code ec;
  // With the error_code forms, a missing or unreadable folder ends the loop instead of throwing.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // The writer's process id follows the prefix; a writer still running
    // (or one we may not signal) keeps its file.
    const std::string rest = name.substr(prefix.size());
    // For save.json.tmp-812-3 the rest is 812-3 and the id 812. Zero and negative ids must not
    // reach kill, where they address process groups, and this process's own files may belong to a
    // write in progress on another thread.
    const size_t dash = rest.find('-');
    const auto pid = dash == std::string::npos ? std::nullopt : parseInt32(rest.substr(0, dash));
    if (!pid || *pid <= 0 || *pid == ::getpid()) continue;
    // Signal 0 delivers nothing and only tests whether the process exists; ESRCH alone means that
    // it is gone.
    if (::kill(*pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code removed;
    std::filesystem::remove(it->path(), removed);
  }
}

std::optional<std::string> readFileText(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    setError(error, "no file " + file.string());
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    setError(error, "cannot read " + file.string());
    return std::nullopt;
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    setError(error, "cannot read " + file.string());
    return std::nullopt;
  }
  return text;
}

std::optional<std::filesystem::path> dataFilePath(std::string_view name, std::string* error) {
  const std::filesystem::path relative{std::string(name)};
  // A rooted right-hand side would make the path join below drop the data folder. The last test
  // refuses names ending in a slash, such as saves/.
  if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory() ||
      !relative.has_filename()) {
    setError(error, "the data file name \"" + std::string(name) + "\" is not a relative name");
    return std::nullopt;
  }
  // Whole steps are compared, so notes..txt passes, while a/../b is refused even though it would
  // end up inside.
  for (const auto& step : relative)
    if (step == "..") {
      setError(error, "the data file name \"" + std::string(name) + "\" leaves the data folder");
      return std::nullopt;
    }
  try {
    return dataDir() / relative;
  } catch (const std::exception& e) {
    setError(error, e.what());
    return std::nullopt;
  }
}

bool dataFileExists(std::string_view name) {
  const auto file = dataFilePath(name);
  std::error_code ec;
  return file && std::filesystem::is_regular_file(*file, ec);
}

std::optional<std::string> readDataText(std::string_view name, std::string* error) {
  const auto file = dataFilePath(name, error);
  if (!file) return std::nullopt;
  return readFileText(*file, error);
}

bool writeDataText(std::string_view name, std::string_view text, std::string* error) {
  const auto file = dataFilePath(name, error);
  return file && writeFileAtomically(*file, text, error);
}

}  // namespace host
