#pragma once
// Previews of the baked content: mock screens drawn from the atlas
// descriptions and the font library exactly as they were written (elements
// by position, attributes by index, letters laid out by the text layout's
// rules), sampled bilinearly like a texture on the screen. They show how the
// art looks together and catch a wrong UV rectangle, a bleeding edge or a
// letter out of place at a glance.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bake/bitmap.h"

namespace bake {

struct Colour {
  float r = 1, g = 1, b = 1, a = 1;
};

class PreviewCanvas {
 public:
  // Loads atlas descriptions and font libraries from the content folder.
  explicit PreviewCanvas(std::filesystem::path contentDir, int width = 1080, int height = 1920);
  void loadAtlas(const std::string& description);
  void loadFonts(const std::string& library, const std::string& texture);

  // Draws an atlas image centred on (cx, cy) at scale times its trimmed size.
  void image(const std::string& name, double cx, double cy, double scale = 1, Colour tint = {});
  // Draws an atlas image as a nine-slice frame over the rectangle.
  void nineSlice(const std::string& name, double x, double y, double w, double h, double corner, Colour tint = {});
  // Draws text with its base line (the bottom of the text's line box) at y;
  // align -1 left from x, 0 centred on x, 1 right to x.
  void text(const std::string& font, const std::string& text, double x, double y, int align, Colour colour,
            double scale = 1);
  double textWidth(const std::string& font, const std::string& text, double scale = 1);

  Bitmap& pixels() { return canvas_; }

 private:
  struct Sprite {
    const Bitmap* sheet = nullptr;
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // V downwards from the top
    double w = 0, h = 0;                    // trimmed size
  };
  struct Letter {
    double x = 0, y = 0, w = 0, h = 0;  // on the sheet
    double lift = 0, previousOverlap = 0, overlapWidth = 0;
  };
  struct Font {
    std::map<char32_t, Letter> letters;
    const Bitmap* sheet = nullptr;
    int size = 0;
  };

  const Sprite& sprite(const std::string& name) const;
  const Font& font(const std::string& name) const;
  // Fills the destination rectangle from the UV rectangle.
  void draw(const Bitmap& sheet, double u0, double v0, double u1, double v1, double x, double y, double w, double h,
            Colour tint);

  std::filesystem::path contentDir_;
  Bitmap canvas_;
  std::vector<std::unique_ptr<Bitmap>> sheets_;
  std::map<std::string, Sprite> sprites_;
  std::map<std::string, Font> fonts_;
};

// The bake_preview program: --content DIR --out DIR. Writes title.png,
// tool.png and the atlas sheets over a checkerboard (sheet_*.png).
int previewMain(int argc, const char* const* argv);

}  // namespace bake
