#pragma once
// Writing the baker's outputs: numbers in the form the content formats read
// (decimal point, shortest exact form), and files written whole or not at
// all, so a failed or interrupted bake never leaves a half-written file for
// the app to load.

#include <filesystem>
#include <string>
#include <string_view>

#include "bake/bitmap.h"

namespace bake {

// "12", "0.5", "-3.25": shortest text that reads back as the same double,
// with a point whatever the locale.
std::string formatNumber(double value);
std::string formatNumber(int value);

// Joins numbers with commas: "12,40".
std::string formatVector(std::initializer_list<double> values);

// Write to a temporary file beside the target, then rename over it. Parent
// folders are created. Throw BakeError naming the file.
void writeTextFile(const std::filesystem::path& file, std::string_view text);
void writePngFile(const std::filesystem::path& file, const Bitmap& image);

}  // namespace bake
