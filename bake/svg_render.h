#pragma once
// Rendering SVG art with librsvg. One SVG pixel is one design pixel; `scale`
// multiplies both (2 renders a 96 px icon at 192 x 192).

#include <filesystem>
#include <string_view>

#include "bake/bitmap.h"

namespace bake {

// The image size is the document's width and height (or its viewBox when it
// has none) times scale, rounded up. Throws BakeError naming the file when it
// cannot be read or parsed, has no size, or does not render.
Bitmap renderSvgFile(const std::filesystem::path& file, double scale = 1.0);

// The same for SVG text in memory; `name` stands for the file in errors.
Bitmap renderSvgText(std::string_view svg, std::string_view name, double scale = 1.0);

}  // namespace bake
