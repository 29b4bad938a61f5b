/*
 * Formats numbers for the written files and replaces files whole, so a reader finds the old
 * contents or the new and never half of them. Both writers create the folder, write a temporary
 * file and rename it over the target; a failed write removes the temporary file and throws
 * BakeError.
 */
#include "bake/output.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <fstream>
#include <system_error>

#include "bake/bake_error.h"

namespace bake {

// Without a precision, to_chars gives the shortest text that reads back as the same double,
// whatever the locale: 25.0 becomes 25.
std::string formatNumber(double value) {
  if (value == 0) value = 0;  // no "-0"
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) throw BakeError("cannot format a number");
  return std::string(buffer.data(), end);
}

std::string formatNumber(int value) { return std::to_string(value); }

std::string formatVector(std::initializer_list<double> values) {
  std::string out;
  for (double v : values) {
    if (!out.empty()) out += ',';
    out += formatNumber(v);
  }
  return out;
}

namespace {

// It shares the target's folder because rename cannot cross file systems; the process id keeps
// parallel runs apart.
std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
  return file.parent_path() / (file.filename().string() + ".tmp" + std::to_string(::getpid()));
}

void prepareFolder(const std::filesystem::path& file) {
  std::error_code ec;
  // A bare file name has no parent, and there is then nothing to create.
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) throw BakeError(file.parent_path().string() + ": cannot create the folder: " + ec.message());
}

void moveInPlace(const std::filesystem::path& temporary, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    throw BakeError(file.string() + ": cannot replace the file: " + ec.message());
  }
}

}  // namespace

void writeTextFile(const std::filesystem::path& file, std::string_view text) {
  prepareFolder(file);
  const auto temporary = temporaryBeside(file);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing first makes a failed flush count in the check, which also catches a file that never
    // opened.
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
      throw BakeError(file.string() + ": cannot write the file");
    }
  }
  moveInPlace(temporary, file);
}

void writePngFile(const std::filesystem::path& file, const Bitmap& image) {
  prepareFolder(file);
  const auto temporary = temporaryBeside(file);
  try {
    savePng(image, temporary);
  } catch (const BakeError& e) {
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    throw BakeError(file.string() + ": " + e.what());
  }
  moveInPlace(temporary, file);
}

}  // namespace bake
