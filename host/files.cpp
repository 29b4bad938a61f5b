#include "host/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "host/paths.h"

namespace host {
namespace {

// Carries an errno-based failure out of the write steps to the single
// clean-up path.
struct WriteFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void failWithErrno(const std::string& what) {
  throw WriteFailure(what + ": " + std::system_category().message(errno));
}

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
  int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; that is no failure of ours.
  if (rc != 0 && err != EINVAL && err != ENOTSUP) {
    errno = err;
    failWithErrno("cannot sync the folder " + dir.string());
  }
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error,
                         const WriteFault& fault) {
  const std::filesystem::path tmp = file.string() + ".tmp";
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  auto stage = [&fault](WriteStage s) {
    if (fault) fault(s);
  };
  int fd = -1;
  bool renamed = false;
  try {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw WriteFailure("cannot create the folder " + dir.string() + ": " + ec.message());

    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) failWithErrno("cannot create " + tmp.string());
    stage(WriteStage::Opened);
    const size_t half = bytes.size() / 2;
    writeAll(fd, bytes.data(), half);
    stage(WriteStage::HalfWritten);
    writeAll(fd, bytes.data() + half, bytes.size() - half);
    stage(WriteStage::Written);
    if (::fsync(fd) != 0) failWithErrno("cannot sync " + tmp.string());
    stage(WriteStage::Synced);
    int rc = ::close(fd);
    fd = -1;
    if (rc != 0) failWithErrno("cannot close " + tmp.string());
    stage(WriteStage::BeforeRename);
    if (::rename(tmp.c_str(), file.c_str()) != 0) failWithErrno("cannot replace the file");
    renamed = true;
    fsyncDirectory(dir);
    return true;
  } catch (const std::exception& e) {
    setError(error, "could not write " + file.string() + ": " + e.what());
  } catch (...) {
    setError(error, "could not write " + file.string());
  }
  if (fd >= 0) ::close(fd);
  if (!renamed) ::unlink(tmp.c_str());
  return false;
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
  if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory() ||
      !relative.has_filename()) {
    setError(error, "the data file name \"" + std::string(name) + "\" is not a relative name");
    return std::nullopt;
  }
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
