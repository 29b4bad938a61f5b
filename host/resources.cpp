/*
 * Turns a relative resource path into a file below the content root, or into that file's bytes.
 * readResourceText goes through resolveResource, which judges the text of the path before it looks
 * for the file, so a refused path costs no disk access. The root is worked out again at each
 * lookup, so a changed override applies from the next call.
 */
#include "host/resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace host {
namespace {

std::optional<std::filesystem::path>& overrideRoot() {
  static std::optional<std::filesystem::path> root;
  return root;
}

std::filesystem::path executableDir() {
  // An empty path stands for failure, and contentRoot then skips the folder next to the program.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::filesystem::path contentRoot() {
  if (overrideRoot()) return *overrideRoot();
  if (const char* env = std::getenv("RANDOMISER_CONTENT_DIR"); env && *env) return env;
  std::error_code ec;
  const std::filesystem::path exeDir = executableDir();
  if (!exeDir.empty()) {
    // With the program at /b/app/randomiser, executableDir gives /b/app and this gives /b/content.
    const std::filesystem::path beside = exeDir.parent_path() / "content";
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return RANDOMISER_BUILD_CONTENT_DIR;
}

void setContentRoot(std::optional<std::filesystem::path> root) { overrideRoot() = std::move(root); }

std::optional<std::filesystem::path> resolveResource(std::string_view path, std::string* error) {
  const std::filesystem::path relative{std::string(path)};
  if (path.empty() || relative.is_absolute() || relative.has_root_name()) {
    setError(error, "the resource path \"" + std::string(path) + "\" is not a relative path");
    return std::nullopt;
  }
  // Whole steps are compared: "a..b/c" passes, while "a/../b" is refused even though it would end
  // inside the root.
  for (const auto& step : relative)
    if (step == "..") {
      setError(error, "the resource path \"" + std::string(path) + "\" leaves the content folder");
      return std::nullopt;
    }
  const std::filesystem::path file = contentRoot() / relative;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    setError(error, "no resource \"" + std::string(path) + "\" in " + contentRoot().string());
    return std::nullopt;
  }
  return file;
}

std::optional<std::string> readResourceText(std::string_view path, std::string* error) {
  const auto file = resolveResource(path, error);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    setError(error, "cannot read the resource " + file->string());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace host
