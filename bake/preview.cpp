/*
 * Draws two mock screens from baked content and shows three texture sheets over a checkerboard,
 * writing each as a PNG. previewMain builds a canvas, which parses the atlas and font XML into
 * name-keyed sprites and fonts pointing into sheet bitmaps the canvas owns. The atlases and fonts
 * must be loaded before a screen function uses their names, because a failed lookup throws.
 * Images, nine-slices and letters all end in draw, which samples a sheet and blends onto the
 * canvas, so later calls cover earlier ones.
 */
#include "bake/preview.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "bake/bake_error.h"
#include "bake/charsets.h"
#include "bake/output.h"

namespace bake {
namespace {

// Splits text at commas and demands exactly count values, so callers can index the result without
// further checks. With count 2, "12,40" gives 12 and 40, while "12" throws. The where string only
// serves the error message.
std::vector<double> numbers(const char* text, size_t count, const std::string& where) {
  std::vector<double> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    double v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // from_chars ignores the locale and skips no leading blanks. Comparing end with the end of the
    // part also refuses trailing characters, so "12px" and " 12" both fail, as does an empty part
    // between two commas.
    if (ec != std::errc() || end != part.data() + part.size()) {
      throw BakeError(where + ": \"" + text + "\" is not a list of numbers");
    }
    out.push_back(v);
  }
  if (out.size() != count)
    throw BakeError(where + ": \"" + std::string(text) + "\" needs " + std::to_string(count) + " numbers");
  return out;
}

// Counts attributes from 0 by position, ignoring their names. Past the last one it returns
// pugixml's null attribute, whose value reads as an empty string and whose as_int is 0, so a
// missing number list fails later in numbers().
pugi::xml_attribute attributeAt(pugi::xml_node node, int index) {
  pugi::xml_attribute a = node.first_attribute();
  for (int i = 0; i < index && a; ++i) a = a.next_attribute();
  return a;
}

pugi::xml_document parse(const std::filesystem::path& file) {
  pugi::xml_document doc;
  const auto result = doc.load_file(file.c_str());
  if (!result) throw BakeError(file.string() + ": " + result.description());
  return doc;
}

// Maps 0..1 to 0..255 with rounding, so 0.5 becomes 128. The clamp comes before the narrowing
// cast, so a value slightly outside the range cannot wrap round.
uint8_t toByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }

}  // namespace

PreviewCanvas::PreviewCanvas(std::filesystem::path contentDir, int width, int height)
    : contentDir_(std::move(contentDir)), canvas_(width, height) {
  // Starts from opaque black. draw changes only the colour channels, so alpha stays 255 and the
  // saved screens have no transparent pixels.
  for (Rgba& p : canvas_.pixels()) p = {0, 0, 0, 255};
}

// Adds one atlas to those already loaded. Sprites from all atlases share one map, so an image
// whose name is already present replaces the earlier entry.
void PreviewCanvas::loadAtlas(const std::string& description) {
  const auto file = contentDir_ / description;
  const auto doc = parse(file);
  const pugi::xml_node root = doc.child("Settings");
  const pugi::xml_node list = root.first_child();
  if (!list) throw BakeError(file.string() + ": no sheet list");
  // The list's first attribute is the sheet count and bounds the loop below; sheets beyond it are
  // not read, and a missing or non-numeric count reads as 0 and loads none.
  const int count = list.first_attribute().as_int();
  int s = 0;
  for (pugi::xml_node sheet = list.first_child(); sheet && s < count; sheet = sheet.next_sibling(), ++s) {
    const std::string texture = attributeAt(sheet, 1).value();
    // Each bitmap has its own heap allocation, so the sprites' raw pointers stay valid when
    // sheets_ grows and when the whole canvas is moved.
    sheets_.push_back(std::make_unique<Bitmap>(loadImage(contentDir_ / texture)));
    const Bitmap* pixels = sheets_.back().get();
    for (pugi::xml_node image = sheet.first_child(); image; image = image.next_sibling()) {
      // The fixed positions are the contract with the description's writer: attribute 2 holds the
      // trimmed size, 6 the name and 9 the UV rectangle. Adding or reordering attributes there
      // means changing these indices too.
      const std::string name = attributeAt(image, 6).value();
      const auto trim = numbers(attributeAt(image, 2).value(), 2, file.string() + " " + name);
      const auto uv = numbers(attributeAt(image, 9).value(), 4, file.string() + " " + name);
      sprites_[name] = Sprite{pixels, uv[0], uv[1], uv[2], uv[3], trim[0], trim[1]};
    }
  }
}

// Loads a font library whose letters all lie on a single texture. The sheet goes into the same
// sheets_ list as the atlas bitmaps, and the fonts keep a pointer to it.
void PreviewCanvas::loadFonts(const std::string& library, const std::string& texture) {
  const auto file = contentDir_ / library;
  const auto doc = parse(file);
  pugi::xml_node root, details;
  for (pugi::xml_node n : doc.children()) {
    // Matching part of the name accepts an element with a namespace prefix or other text around
    // "root". If none matches, root stays null, its child loop runs zero times and the missing
    // details element raises the error below.
    if (std::string(n.name()).find("root") != std::string::npos) {
      root = n;
      break;
    }
  }
  for (pugi::xml_node n : root.children()) {
    if (std::string(n.name()).find("details") != std::string::npos) {
      details = n;
      break;
    }
  }
  if (!details) throw BakeError(file.string() + ": no root/details");
  sheets_.push_back(std::make_unique<Bitmap>(loadImage(contentDir_ / texture)));
  const Bitmap* pixels = sheets_.back().get();
  // Letter areas are in sheet pixels and are later divided by the bitmap's size to get UVs. A
  // texture of another size would shift every letter, so the mismatch is refused here.
  if (pixels->width() != attributeAt(details, 0).as_int() || pixels->height() != attributeAt(details, 1).as_int()) {
    throw BakeError(file.string() + ": the sheet size differs from " + texture);
  }
  for (pugi::xml_node f : details.children()) {
    Font font;
    font.sheet = pixels;
    font.size = f.attribute("size").as_int();
    // Builds the key the drawing calls use, as in "Roboto_64_Bold". The size enters as the text of
    // the attribute, not the parsed number, so "64.0" would give a different key.
    const std::string name = std::string(f.attribute("font").value()) + "_" + f.attribute("size").value() + "_" +
                             f.attribute("style").value();
    for (pugi::xml_node l : f.children()) {
      // Letters are keyed by the first code point, and entries that decode to nothing are skipped.
      const std::u32string code = decodeUtf8(l.attribute("ascii").value());
      if (code.empty()) continue;
      const auto area = numbers(l.attribute("actualArea").value(), 4, file.string());
      const auto offsets = numbers(l.attribute("positionalOffsets").value(), 4, file.string());
      // Of the four positional offsets only the second is kept, as the lift. All four must still
      // be present and numeric for the entry to load.
      font.letters[code[0]] = Letter{area[0],
                                     area[1],
                                     area[2],
                                     area[3],
                                     offsets[1],
                                     l.attribute("previousOverlap").as_double(),
                                     l.attribute("overlapWidth").as_double()};
    }
    fonts_[name] = std::move(font);
  }
}

// Throws for an unknown name, so a screen that asks for an image the bake did not produce stops
// the preview instead of leaving a gap.
const PreviewCanvas::Sprite& PreviewCanvas::sprite(const std::string& name) const {
  const auto it = sprites_.find(name);
  if (it == sprites_.end()) throw BakeError("preview: no image " + name);
  return it->second;
}

const PreviewCanvas::Font& PreviewCanvas::font(const std::string& name) const {
  const auto it = fonts_.find(name);
  if (it == fonts_.end()) throw BakeError("preview: no font " + name);
  return it->second;
}

// Walks the destination pixels and maps each centre back into the sheet, so any stretch or shrink
// is covered without holes. Coordinates may be fractional or partly off the canvas.
void PreviewCanvas::draw(const Bitmap& sheet, double u0, double v0, double u1, double v1, double x, double y, double w,
                         double h, Colour tint) {
  if (w <= 0 || h <= 0) return;
  // floor and ceil take in every pixel the rectangle touches, clipped to the canvas. The centre
  // tests below then drop pixels mostly outside: with x = 10.6 the loop starts at 10, but centre
  // 10.5 gives a negative fx and is skipped.
  const int x0 = std::max(0, static_cast<int>(std::floor(x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(y)));
  const int x1 = std::min(canvas_.width(), static_cast<int>(std::ceil(x + w)));
  const int y1 = std::min(canvas_.height(), static_cast<int>(std::ceil(y + h)));
  // Clamping repeats the sheet's border texels for samples outside it. It does not stop at the
  // sprite's own UV rectangle, so near that edge the filter can pick up neighbouring texels, which
  // is how bleeding becomes visible.
  const auto texel = [&](int tx, int ty) -> const Rgba& {
    return sheet(std::clamp(tx, 0, sheet.width() - 1), std::clamp(ty, 0, sheet.height() - 1));
  };
  for (int py = y0; py < y1; ++py) {
    const double fy = (py + 0.5 - y) / h;
    if (fy < 0 || fy > 1) continue;
    // Taking off 0.5 puts texel centres on whole numbers. At scale 1 on whole coordinates each
    // sample then hits one texel exactly: for u0 = 0, width 100 and x = 10, pixel 10 gives fx =
    // 0.005 and sx = 0.
    const double sy = (v0 + fy * (v1 - v0)) * sheet.height() - 0.5;
    for (int px = x0; px < x1; ++px) {
      const double fx = (px + 0.5 - x) / w;
      if (fx < 0 || fx > 1) continue;
      const double sx = (u0 + fx * (u1 - u0)) * sheet.width() - 0.5;
      // floor, not truncation, matters below zero: sx = -0.25 must give ix = -1 and ax = 0.75,
      // whereas truncating would give a negative weight.
      const int ix = static_cast<int>(std::floor(sx));
      const int iy = static_cast<int>(std::floor(sy));
      const double ax = sx - ix;
      const double ay = sy - iy;
      // Bilinear on straight colour, as a GPU samples a straight-alpha texture.
      double c[4] = {0, 0, 0, 0};
      const Rgba* t[4] = {&texel(ix, iy), &texel(ix + 1, iy), &texel(ix, iy + 1), &texel(ix + 1, iy + 1)};
      const double wgt[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
      for (int k = 0; k < 4; ++k) {
        c[0] += wgt[k] * t[k]->r;
        c[1] += wgt[k] * t[k]->g;
        c[2] += wgt[k] * t[k]->b;
        c[3] += wgt[k] * t[k]->a;
      }
      // Ordinary "over" blending with the tint multiplied in. An opaque white texel with tint
      // alpha 0.35 over black comes out as 89 in each colour channel.
      const double a = c[3] / 255.0 * tint.a;
      Rgba& d = canvas_(px, py);
      d.r = toByte((c[0] / 255.0 * tint.r) * a + d.r / 255.0 * (1 - a));
      d.g = toByte((c[1] / 255.0 * tint.g) * a + d.g / 255.0 * (1 - a));
      d.b = toByte((c[2] / 255.0 * tint.b) * a + d.b / 255.0 * (1 - a));
    }
  }
}

// Turns the centre into the top left corner that draw expects. The size is the trimmed one, so the
// visible part of the art is centred rather than any margin that was cut away.
void PreviewCanvas::image(const std::string& name, double cx, double cy, double scale, Colour tint) {
  const Sprite& s = sprite(name);
  const double w = s.w * scale;
  const double h = s.h * scale;
  draw(*s.sheet, s.u0, s.v0, s.u1, s.v1, cx - w / 2, cy - h / 2, w, h, tint);
}

void PreviewCanvas::nineSlice(const std::string& name, double x, double y, double w, double h, double corner,
                              Colour tint) {
  const Sprite& s = sprite(name);
  // Converts the corner from pixels to UV units. A sprite 160 wide that spans 0.25 in U, with
  // corner 64, gives 0.25 / 160 * 64 = 0.1. The same corner length is used on the canvas, so
  // corners keep their size while edges and middle stretch.
  const double cu = (s.u1 - s.u0) / s.w * corner;
  const double cv = (s.v1 - s.v0) / s.h * corner;
  const double us[4] = {s.u0, s.u0 + cu, s.u1 - cu, s.u1};
  const double vs[4] = {s.v0, s.v0 + cv, s.v1 - cv, s.v1};
  const double xs[4] = {x, x + corner, x + w - corner, x + w};
  const double ys[4] = {y, y + corner, y + h - corner, y + h};
  // When the frame is exactly two corners high or wide, the middle strip has no extent and draw
  // skips it. The slider track at y = 1510 with height 40 and corner 20 gets the edges 1510, 1530,
  // 1530 and 1550.
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      draw(*s.sheet, us[i], vs[j], us[i + 1], vs[j + 1], xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j], tint);
    }
  }
}

namespace {
struct Placed {
  double pen = 0;
  char32_t code = 0;
};
}  // namespace

// Measures the line by running the pen as text() does, so the two loops must be changed together
// or centred and right-aligned text drifts. It also throws for a character the font lacks.
double PreviewCanvas::textWidth(const std::string& fontName, const std::string& text, double scale) {
  const Font& f = font(fontName);
  double pen = 0, carried = 0;
  for (char32_t c : decodeUtf8(text)) {
    if (c == ' ') {
      // A space needs no letter entry: at size 32 it advances 8.32 pixels. It leaves carried
      // untouched, so the overlap of the letter before the space still applies to the letter after
      // it.
      pen += f.size * 0.26 * scale;
      continue;
    }
    const auto it = f.letters.find(c);
    if (it == f.letters.end()) throw BakeError("preview: " + fontName + " has no letter for \"" + encodeUtf8(c) + "\"");
    // With widths 20 and 10, previous overlaps of 1 and overlap widths of 2, two letters measure 1
    // + 20 + (1 - 2) + 10 = 30.
    pen += (it->second.previousOverlap - carried) * scale;
    carried = it->second.overlapWidth;
    pen += it->second.w * scale;
  }
  return pen;
}

void PreviewCanvas::text(const std::string& fontName, const std::string& text, double x, double y, int align,
                         Colour colour, double scale) {
  // The layout of the app's bitmap text: the pen moves by each letter's
  // width, pulled by its previous overlap less the last letter's overlap
  // width; a letter is drawn half its previous overlap further on and lifted
  // by its positional offset. A space moves the pen by a set amount.
  const Font& f = font(fontName);
  // Runs before any drawing, so an absent letter is reported with a clear message and nothing is
  // half drawn. It is also why the at() lookup below can rely on finding each letter.
  const double width = textWidth(fontName, text, scale);
  const double start = align < 0 ? x : align == 0 ? x - width / 2 : x - width;
  double pen = 0, carried = 0;
  for (char32_t c : decodeUtf8(text)) {
    if (c == ' ') {
      pen += f.size * 0.26 * scale;
      continue;
    }
    const Letter& l = f.letters.at(c);
    pen += (l.previousOverlap - carried) * scale;
    const double qx = start + pen + 0.5 * l.previousOverlap * scale;
    // Y grows downwards, so subtracting the lift raises the letter. The quad then extends upwards
    // from this bottom edge by the letter's height.
    const double bottom = y - l.lift * scale;
    const double sw = f.sheet->width();
    const double sh = f.sheet->height();
    draw(*f.sheet, l.x / sw, l.y / sh, (l.x + l.w) / sw, (l.y + l.h) / sh, qx, bottom - l.h * scale, l.w * scale,
         l.h * scale, colour);
    carried = l.overlapWidth;
    pen += l.w * scale;
  }
}

namespace {

// Tints multiply the texel colours: white leaves the art as it is, and a dark tint reaches its
// full colour only where the art is white.
const Colour kWhite{1, 1, 1, 1};
const Colour kNavy{0.118f, 0.106f, 0.227f, 1};
const Colour kMuted{0.42f, 0.40f, 0.56f, 1};
const Colour kLavender{0.82f, 0.79f, 0.96f, 1};

void drawTitle(PreviewCanvas& c) {
  c.image("background/background.png", 540, 960);
  c.text("Roboto_64_Bold", "Randomiser Toolbox", 540, 250, 0, kWhite);
  c.text("Roboto_32_Regular", "Tap a tool to start", 540, 310, 0, kLavender);
  const char* tools[9][2] = {{"lottery", "Lottery"},
                             {"single_number", "Number"},
                             {"large_ball", "Large ball"},
                             {"number_set", "Number set"},
                             {"dice", "Dice"},
                             {"cards", "Cards"},
                             {"random_lists", "Lists"},
                             {"wheel", "Wheel"},
                             {"whack_a_ball", "Whack-a-ball"}};
  for (int i = 0; i < 9; ++i) {
    // Three columns centred at 200, 540 and 880, and rows at 560, 940 and 1320. The integer
    // division i / 3 picks the row.
    const double x = 200 + (i % 3) * 340;
    const double y = 560 + (i / 3) * 380;
    c.image(std::string("icons/tool_") + tools[i][0] + ".png", x, y);
    c.text("Roboto_32_Regular", tools[i][1], x, y + 180, 0, kWhite);
  }
  for (int i = 0; i < 3; ++i) {
    c.image("widgets/page_dot.png", 490 + i * 50, 1640, 1, i == 0 ? kWhite : Colour{1, 1, 1, 0.35f});
  }
  const char* icons[] = {"settings", "sound_on", "language", "share"};
  for (int i = 0; i < 4; ++i) {
    // Each frame starts at 130 + 220 * i and is 160 wide, so its centre is 210 + 220 * i, the x of
    // the icon drawn over it. The icon sits 12 pixels above the frame's centre.
    c.nineSlice("frames/button_secondary.png", 150 + i * 220 - 20, 1740 - 16, 160, 160, 64, {1, 1, 1, 1});
    c.image(std::string("icons/") + icons[i] + ".png", 150 + i * 220 + 60, 1740 + 60 - 8, 0.75, kNavy);
  }
}

void drawTool(PreviewCanvas& c) {
  c.image("background/background.png", 540, 960);
  c.nineSlice("frames/header.png", 0, 0, 1080, 300, 80);
  c.image("icons/back.png", 92, 118, 0.8, kNavy);
  c.image("icons/settings.png", 988, 118, 0.8, kNavy);
  c.text("Roboto_64_Bold", "Lottery", 540, 150, 0, kNavy);
  c.text("Roboto_32_Regular", "Draw numbers from 1 to 49, no repeats", 540, 214, 0, kMuted);

  // The three layers share centre and scale and rely on the order: ball first, then the number,
  // then the shine on top of both.
  c.image("balls/ball_yellow.png", 540, 600, 2.2);
  c.image("balls/42.png", 540, 600, 2.2);
  c.image("balls/shine.png", 540, 600, 2.2);

  const int drawn[] = {3, 17, 25, 38, 51, 64, 79, 86, 93, 100};
  const char* colours[] = {"white", "aqua", "purple", "green", "blue", "red", "orange", "grey", "black", "red"};
  for (int i = 0; i < 10; ++i) {
    const double x = 90 + i * 100;
    c.image(std::string("balls/ball_") + colours[i] + ".png", x, 960, 0.5);
    c.image("balls/" + std::to_string(drawn[i]) + ".png", x, 960, 0.5);
    c.image("balls/shine.png", x, 960, 0.5);
  }
  c.text("Roboto_160_Bold", "42", 540, 1230, 0, kWhite);

  c.nineSlice("frames/panel.png", 40, 1250, 1000, 420, 80);
  c.text("Roboto_48_Bold", "Settings", 120, 1350, -1, kNavy);
  c.nineSlice("frames/field.png", 620, 1290, 160, 88, 32);
  c.text("Roboto_48_Regular", "1", 700, 1358, 0, kNavy);
  c.nineSlice("frames/field.png", 800, 1290, 160, 88, 32);
  c.text("Roboto_48_Regular", "49", 880, 1358, 0, kNavy);
  c.image("widgets/checkbox_on.png", 140, 1440);
  c.text("Roboto_32_Regular", "Speak numbers", 196, 1455, -1, kNavy);
  c.image("widgets/checkbox_off.png", 560, 1440);
  c.text("Roboto_32_Regular", "Show board", 616, 1455, -1, kNavy);
  c.image("widgets/toggle_on.png", 150, 1530);
  c.image("widgets/toggle_off.png", 300, 1530);
  c.image("widgets/radio_on.png", 430, 1530);
  c.image("widgets/radio_off.png", 520, 1530);
  // Track and fill share their left edge and height, so the fill covers the first 220 of 380
  // pixels. The knob at 816 is drawn last, over the fill's right end at 820.
  c.nineSlice("frames/slider_track.png", 600, 1510, 380, 40, 20);
  c.nineSlice("frames/slider_fill.png", 600, 1510, 220, 40, 20);
  c.image("widgets/slider_knob.png", 816, 1530);
  // Mixes accented letters, ligatures and punctuation from several languages. Each character
  // except the space must exist in the font, or the whole preview fails here.
  c.text("Roboto_32_Regular", "Ziehung · Réinitialiser · ¿Otra vez? ¡Sí! Größe ÀÉÎÔÜ œ «»", 540, 1630, 0, kMuted);

  c.nineSlice("frames/button_primary.png", 60, 1700, 600, 176, 64);
  c.text("Roboto_64_Bold", "Draw", 360, 1812, 0, kWhite);
  c.nineSlice("frames/button_secondary.png", 680, 1700, 340, 176, 64);
  c.text("Roboto_48_Bold", "Reset", 850, 1804, 0, {1.0f, 0.478f, 0.27f, 1});
}

// Flattens a sheet onto 16-pixel squares so transparent areas can be told from dark art. The
// squares have a blue cast: a fully transparent pixel at (0, 0) becomes 70, 70, 100. Each channel
// is a weighted mean of two values within 0..255, so the plain casts cannot overflow.
Bitmap checkerboard(const Bitmap& sheet) {
  Bitmap out(sheet.width(), sheet.height());
  for (int y = 0; y < sheet.height(); ++y) {
    for (int x = 0; x < sheet.width(); ++x) {
      const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
      const double bg = dark ? 70 : 110;
      const Rgba& s = sheet(x, y);
      const double a = s.a / 255.0;
      out(x, y) = {static_cast<uint8_t>(s.r * a + bg * (1 - a)), static_cast<uint8_t>(s.g * a + bg * (1 - a)),
                   static_cast<uint8_t>(s.b * a + (bg + 30) * (1 - a)), 255};
    }
  }
  return out;
}

}  // namespace

int previewMain(int argc, const char* const* argv) {
  std::filesystem::path content, out;
  // Reads options in pairs. Unknown options are skipped with their value, a final argument without
  // a partner is ignored, and a repeated option keeps its last value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--content") content = argv[i + 1];
    if (option == "--out") out = argv[i + 1];
  }
  if (content.empty() || out.empty()) {
    std::cerr << "usage: bake_preview --content DIR --out DIR\n";
    return 2;
  }
  try {
    // Each screen gets a fresh canvas, since drawing on a used one would show the earlier screen
    // underneath. The cost is that atlases and fonts are read again.
    const auto make = [&] {
      PreviewCanvas c(content);
      c.loadAtlas("atlases/ui.xml");
      c.loadAtlas("atlases/balls.xml");
      c.loadFonts("fonts/roboto.xml", "textures/fonts/roboto.png");
      return c;
    };
    PreviewCanvas title = make();
    drawTitle(title);
    writePngFile(out / "title.png", title.pixels());
    PreviewCanvas tool = make();
    drawTool(tool);
    writePngFile(out / "tool.png", tool.pixels());
    for (const char* sheet :
         {"textures/atlases/ui_1.png", "textures/atlases/balls_1.png", "textures/fonts/roboto.png"}) {
      // Only the file name is kept, so textures/atlases/ui_1.png becomes sheet_ui_1.png.
      writePngFile(out / ("sheet_" + std::filesystem::path(sheet).filename().string()),
                   checkerboard(loadImage(content / sheet)));
    }
    std::cout << "previews written to " << out.string() << "\n";
    return 0;
  } catch (const std::exception& e) {
    // Errors end with status 1, distinct from 2 for wrong usage. Images written before the failure
    // stay in the output folder.
    std::cerr << "bake_preview: error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace bake
