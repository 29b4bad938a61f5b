#pragma once
// Atlases: art images trimmed, packed onto sheets and described in the atlas
// description format the app's atlas manager reads.
//
// Description layout (elements by position, attributes by index; no comments
// between them):
//   <Settings>
//     <Sheets count="S">                              attribute 0: sheet count
//       <Sheet index="0" texture="textures/atlases/ui_1.png" size="W,H">
//         <Image id size trimSize trim rotation position file sheet scale uv/>
// Image attributes by index: 0 id (running number, not read), 1 source size
// "w,h", 2 trimmed size "w,h", 3 trim amounts "left,top,right,bottom" in
// pixels, 4 rotation (always 0: images are never turned), 5 position of the
// trimmed image on the sheet "x,y" from the top-left, 6 file name
// ("balls/ball_red.png"), 7 sheet index and 8 bake scale (both not read),
// 9 UV rectangle "left,top,right,bottom" with V measured downwards from the
// top of the sheet. Sizes are in sheet pixels. After them, by name and only
// on an image whose every pixel is fully opaque: opaque="1" (a reader that
// does not know it loses nothing but the chance to draw the image without
// blending).

#include <filesystem>
#include <string>
#include <vector>

#include "bake/bitmap.h"

namespace bake {

// How an image loses its transparent border.
//  None: kept whole. Nine-slice frames need this: their corner size is
//        measured from the image's edge, so it must stay as designed.
//  Centred: the same amount comes off both sides of each axis (the smaller
//        of the two margins). Sprites draw an image centred at its trimmed
//        size, so this keeps the art where the designer put it; a tight trim
//        would move every off-centre shape.
enum class TrimMode { None, Centred };

// Images inside a folder named "frames" are kept whole; all others are
// trimmed centred.
TrimMode trimModeFor(const std::string& name);

struct SourceImage {
  std::string name;  // file name in the atlas, "balls/ball_red.png"
  Bitmap bitmap;
  TrimMode trim = TrimMode::Centred;
};

struct AtlasImage {
  std::string name;
  int sourceWidth = 0;
  int sourceHeight = 0;
  // Pixels trimmed off each side of the source.
  int trimLeft = 0;
  int trimTop = 0;
  int trimRight = 0;
  int trimBottom = 0;
  int sheet = 0;
  Rect area;  // the trimmed image on its sheet
  // Every pixel of the trimmed image (and so of its repeated border) has
  // alpha 255: drawn in opaque colours it covers what is behind it.
  bool opaque = false;
};

struct AtlasSheet {
  std::string texture;  // resource path, "textures/atlases/ui_1.png"
  Bitmap pixels;
};

struct Atlas {
  std::vector<AtlasSheet> sheets;
  std::vector<AtlasImage> images;  // in input order
  double scale = 1;
};

struct AtlasSettings {
  int maxSheetSize = 2048;
  // Edge pixels repeated around each image, and transparent pixels between
  // the repeated borders of neighbours: bilinear filtering at an image's edge
  // reads its own colour, never a neighbour's.
  int extrude = 2;
  int gutter = 2;
  // Sheet textures are named sheetBase + "_" + number (from 1) + ".png".
  std::string sheetBase = "textures/atlases/atlas";
  double scale = 1;  // recorded in the description
};

// The trim rectangle of an image under a mode (the whole image for None and
// for a fully transparent image).
Rect trimRect(const Bitmap& image, TrimMode mode);

// Trims, packs and draws the sheets. Throws BakeError (naming the image) for
// an image larger than a sheet or a duplicate name.
Atlas buildAtlas(const std::vector<SourceImage>& images, const AtlasSettings& settings);

// The description text; images listed sheet by sheet, each sheet's in input
// order.
std::string describeAtlas(const Atlas& atlas);

// A whole atlas bake from SVG files: every *.svg under root/folder (for each
// root and folder, recursively) becomes the image folder/....png.
struct AtlasJob {
  std::filesystem::path outputDir;  // the content folder
  std::string description;          // relative to it, "atlases/ui.xml"
  std::vector<std::filesystem::path> roots;
  std::vector<std::string> folders;
  AtlasSettings settings;
};

struct SvgSource {
  std::filesystem::path file;
  std::string name;
};

// Orders names with their digit runs compared as numbers, so balls/2.png
// comes before balls/10.png.
bool naturalLess(const std::string& a, const std::string& b);

// The SVG files of a job, in natural order of image name. Throws BakeError for a folder
// found under no root and for two files that give the same image name.
std::vector<SvgSource> findSvgSources(const AtlasJob& job);

// Renders every source, builds the atlas and writes the sheets and then the
// description. Any failure throws before a file is written; sheets left over
// from an earlier bake with more sheets are removed. Returns the atlas.
Atlas bakeAtlas(const AtlasJob& job);

// The bake_atlas program: parses the command line, bakes, prints a summary
// line or the error. Returns the exit status.
int atlasMain(int argc, const char* const* argv);

}  // namespace bake
