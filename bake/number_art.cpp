/*
 * Turns text into SVG path data taken from a font's outlines and fits it into a marked element of
 * an SVG template. outlineText walks the letters and has FreeType call the small functions below,
 * which append to one shared OutlineWriter. setTextInto calls it twice, first to measure and then
 * with the scale and shift that follow from the measurement. numberSvg parses the template anew
 * for each number, because filling it in removes the marker. numbersMain writes one file per
 * number and the stamp last.
 */
#include "bake/number_art.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>

#include "bake/bake_error.h"
#include "bake/charsets.h"
#include "bake/output.h"

namespace bake {
namespace {

// Collects the path over all letters of one text. FreeType hands over points relative to the
// current letter, so penX must hold that letter's start before its outline is decomposed.
struct OutlineWriter {
  std::string path;
  double scale = 1;  // outline units (26.6 at the set size) to pixels
  double dx = 0, dy = 0;
  double penX = 0;  // in outline units
  bool open = false;

  // FreeType's y axis points up and SVG's down, hence the minus. With penX 1280, scale 0.5 and dx
  // 10, an x of 640 becomes 1920 / 64 * 0.5 + 10 = 25. Results are rounded to hundredths of a
  // pixel, which keeps the path short.
  void point(const FT_Vector* v) {
    const double x = (static_cast<double>(v->x) + penX) / 64.0 * scale + dx;
    const double y = -static_cast<double>(v->y) / 64.0 * scale + dy;
    path += formatNumber(std::round(x * 100) / 100);
    path += ' ';
    path += formatNumber(std::round(y * 100) / 100);
  }
};

// FreeType announces the start of a contour but not its end, so the contour before is closed here
// and a letter's last one in outlineText. Returning 0, here and in the functions below, tells
// FreeType to go on.
int moveTo(const FT_Vector* to, void* user) {
  auto* w = static_cast<OutlineWriter*>(user);
  if (w->open) w->path += "Z";
  w->path += "M";
  w->point(to);
  w->open = true;
  return 0;
}
int lineTo(const FT_Vector* to, void* user) {
  auto* w = static_cast<OutlineWriter*>(user);
  w->path += "L";
  w->point(to);
  return 0;
}
// FreeType's conic and cubic arcs are the same curves as SVG's Q and C, with the points in the
// same order, so they need no conversion. Each arc starts at the last point written.
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* w = static_cast<OutlineWriter*>(user);
  w->path += "Q";
  w->point(control);
  w->path += ' ';
  w->point(to);
  return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* w = static_cast<OutlineWriter*>(user);
  w->path += "C";
  w->point(c1);
  w->path += ' ';
  w->point(c2);
  w->path += ' ';
  w->point(to);
  return 0;
}

struct LibraryDeleter {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};

// stod also accepts "inf" and "nan", which would spread into every coordinate, so only finite
// values pass. Trailing characters, as in "72px", are refused because used falls short of the
// length.
double parseNumber(const std::string& text, std::string_view what, std::string_view where) {
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !std::isfinite(value)) {
    throw BakeError(std::string(where) + ": " + std::string(what) + " \"" + text + "\" is not a number");
  }
  return value;
}

}  // namespace

// Scale and shift apply to the finished outline and not to the font size, so the letters keep the
// same shapes and spacing at every scale. Text without ink returns an empty path and bounds of 0.
TextOutline outlineText(const std::filesystem::path& font, std::string_view text, double size, double scale, double dx,
                        double dy) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) throw BakeError("cannot start FreeType");
  // Declared before the face so that it is destroyed after it.
  std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), font.c_str(), 0, &rawFace) != 0) {
    throw BakeError(font.string() + ": FreeType cannot open the font");
  }
  std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter> face(rawFace);
  // At 72 dots per inch a point is one pixel, so size counts pixels per em. FreeType takes it in
  // 1/64 units: 72 becomes 4608, and a fraction such as 10.5 becomes 672.
  if (FT_Set_Char_Size(face.get(), 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72) != 0) {
    throw BakeError(font.string() + ": cannot set the size");
  }

  OutlineWriter writer;
  writer.scale = scale;
  writer.dx = dx;
  writer.dy = dy;
  TextOutline out;
  // The bounds start out inverted, so the first letter with ink sets all four. If right is still
  // below left at the end, nothing was drawn.
  double left = std::numeric_limits<double>::max(), top = left;
  double right = std::numeric_limits<double>::lowest(), bottom = right;
  FT_Outline_Funcs funcs{};
  funcs.move_to = moveTo;
  funcs.line_to = lineTo;
  funcs.conic_to = conicTo;
  funcs.cubic_to = cubicTo;
  FT_UInt previous = 0;
  for (char32_t code : decodeUtf8(text)) {
    const FT_UInt index = FT_Get_Char_Index(face.get(), code);
    if (index == 0) throw BakeError(font.string() + ": no glyph for character " + std::to_string(code));
    if (previous != 0 && FT_HAS_KERNING(face.get())) {
      FT_Vector kern{};
      // Unscaled kerning comes in font units, and x_scale turns it into 1/64 pixel. The default
      // mode would round it to whole pixels, which would show once the outline is scaled.
      if (FT_Get_Kerning(face.get(), previous, index, FT_KERNING_UNSCALED, &kern) == 0) {
        writer.penX += static_cast<double>(FT_MulFix(kern.x, face->size->metrics.x_scale));
      }
    }
    // Hinting would bend the outlines towards the pixel grid of this size, and an embedded bitmap
    // would have no outline to read.
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      throw BakeError(font.string() + ": character " + std::to_string(code) + " has no outline");
    }
    FT_Outline* outline = &face->glyph->outline;
    // A space has no points and adds only its advance.
    if (outline->n_points > 0) {
      FT_BBox box{};
      // The control box encloses the curves' control points as well, so it is never smaller than
      // the ink.
      FT_Outline_Get_CBox(outline, &box);
      left = std::min(left, (static_cast<double>(box.xMin) + writer.penX) / 64.0);
      right = std::max(right, (static_cast<double>(box.xMax) + writer.penX) / 64.0);
      // Turning y over swaps the ends: the highest point, say yMax 3200, becomes the smallest SVG
      // value, -50.
      top = std::min(top, -static_cast<double>(box.yMax) / 64.0);
      bottom = std::max(bottom, -static_cast<double>(box.yMin) / 64.0);
      if (FT_Outline_Decompose(outline, &funcs, &writer) != 0) {
        throw BakeError(font.string() + ": cannot read the outline of character " + std::to_string(code));
      }
      if (writer.open) writer.path += "Z";
      writer.open = false;
    }
    // Added after the decomposition, since the callbacks read penX as the start of the current
    // letter.
    writer.penX += static_cast<double>(face->glyph->advance.x);
    previous = index;
  }
  out.path = std::move(writer.path);
  if (right >= left) {
    // The bounds go through the same scale and shift as the points, so they fit the returned path.
    out.left = left * scale + dx;
    out.right = right * scale + dx;
    out.top = top * scale + dy;
    out.bottom = bottom * scale + dy;
  }
  return out;
}

// All attributes are read and both outlines made before the element is changed, so an error leaves
// it as it was.
void setTextInto(pugi::xml_node target, const char* marker, std::string_view templateName,
                 const std::filesystem::path& font, std::string_view text) {
  const std::string where(templateName);
  const auto need = [&](const char* name) {
    const auto a = target.attribute(name);
    if (!a) throw BakeError(where + ": the " + marker + " element lacks " + name);
    return std::string(a.value());
  };
  const double size = parseNumber(need("data-font-size"), "data-font-size", where);
  const std::string centre = need("data-centre");
  const auto comma = centre.find(',');
  if (comma == std::string::npos) throw BakeError(where + ": data-centre \"" + centre + "\" is not x,y");
  const double cx = parseNumber(centre.substr(0, comma), "data-centre x", where);
  const double cy = parseNumber(centre.substr(comma + 1), "data-centre y", where);
  const double maxWidth = parseNumber(need("data-max-width"), "data-max-width", where);
  if (!(size > 0) || !(maxWidth > 0)) throw BakeError(where + ": data-font-size and data-max-width must be above 0");

  // Measure first, then set again scaled and moved into place.
  const TextOutline measured = outlineText(font, text, size);
  const double width = measured.right - measured.left;
  // Text is only ever scaled down. Ink from 4 to 134 is 130 wide, so a maximum of 104 gives 0.8;
  // with the centre at 96, dx is 96 - 69 * 0.8 = 40.8 and the ink runs from 44 to 148. Blank text
  // has width 0 and keeps scale 1, so nothing is divided by 0.
  const double scale = width > maxWidth ? maxWidth / width : 1.0;
  const double dx = cx - (measured.left + measured.right) / 2 * scale;
  const double dy = cy - (measured.top + measured.bottom) / 2 * scale;
  const TextOutline placed = outlineText(font, text, size, scale, dx, dy);

  for (const char* name : {marker, "data-font-size", "data-centre", "data-max-width"}) target.remove_attribute(name);
  if (!target.attribute("d")) target.append_attribute("d");
  target.attribute("d") = placed.path.c_str();
}

// The returned node is a handle into doc, which must outlive it. load_buffer copies the text, so
// templateText need not.
pugi::xml_node loadTemplate(pugi::xml_document& doc, std::string_view templateText, std::string_view templateName) {
  const auto parsed = doc.load_buffer(templateText.data(), templateText.size());
  if (!parsed) {
    throw BakeError(std::string(templateName) + ": not valid XML at byte " + std::to_string(parsed.offset) + ": " +
                    parsed.description());
  }
  return doc.document_element();
}

// The search runs depth first through the descendants of root; root itself is not tested.
pugi::xml_node markedElement(const pugi::xml_node& root, const char* marker, std::string_view templateName) {
  const pugi::xml_node target =
      root.find_node([marker](pugi::xml_node n) { return static_cast<bool>(n.attribute(marker)); });
  if (!target) throw BakeError(std::string(templateName) + ": no element is marked with " + marker);
  return target;
}

// pugixml puts an XML declaration in front when the template has none.
std::string svgText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

std::string numberSvg(std::string_view templateText, std::string_view templateName, const std::filesystem::path& font,
                      int number) {
  pugi::xml_document doc;
  const pugi::xml_node root = loadTemplate(doc, templateText, templateName);
  setTextInto(markedElement(root, "data-number", templateName), "data-number", templateName, font,
              std::to_string(number));
  return svgText(doc);
}

int numbersMain(int argc, const char* const* argv) {
  std::filesystem::path templateFile, font, out;
  // An empty range to begin with, so leaving out --last with a first number of 0 or more fails the
  // test below.
  int first = 0, last = -1;
  try {
    for (int i = 1; i < argc; i += 2) {
      const std::string option = argv[i];
      if (i + 1 >= argc) throw BakeError("option " + option + " needs a value");
      const std::string value = argv[i + 1];
      if (option == "--template") {
        templateFile = value;
      } else if (option == "--font") {
        font = value;
      } else if (option == "--out") {
        out = value;
      } else if (option == "--first") {
        first = static_cast<int>(parseNumber(value, "--first", "bake_numbers"));
      } else if (option == "--last") {
        last = static_cast<int>(parseNumber(value, "--last", "bake_numbers"));
      } else {
        throw BakeError("unknown option " + option);
      }
    }
    if (templateFile.empty() || font.empty() || out.empty() || last < first) throw BakeError("missing options");
  } catch (const std::exception& e) {
    std::cerr << "bake_numbers: " << e.what()
              << "\nusage: bake_numbers --template FILE.svg --font FILE.ttf --out DIR --first N --last N\n";
    return 2;
  }
  try {
    // Read once, in binary, so the parser gets the file's bytes unchanged for each number.
    std::ifstream in(templateFile, std::ios::binary);
    if (!in) throw BakeError(templateFile.string() + ": cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    for (int n = first; n <= last; ++n) {
      writeTextFile(out / (std::to_string(n) + ".svg"), numberSvg(text.str(), templateFile.string(), font, n));
    }
    // Reached only when every number has been written, so a run that stops early does not renew
    // the stamp.
    writeTextFile(out / ".stamp", "");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bake_numbers: error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace bake
