/*
 * Small synthetic images go through bake::buildAtlas, and the XML from bake::describeAtlas is read
 * back by position and compared with the sheet's pixels, the source images and worked numbers. The
 * reader, readDescription, relies on attributeAt and parseList, which give empty values for absent
 * attributes, so the tests check list lengths before indexing. The AtlasFiles tests start from SVG
 * files in a temporary folder instead, first through the source search alone and then through the
 * whole command, bake::atlasMain.
 */
#include "bake/atlas.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <charconv>
#include <clocale>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "bake/bake_error.h"
#include "host/temp_dir.h"

namespace {

using bake::Bitmap;
using bake::Rgba;
using bake::SourceImage;
using bake::TrimMode;

// A w x h image: transparent margin, then a solid block whose pixels encode
// their own position, so a sheet can be checked pixel for pixel.
Bitmap patterned(int w, int h, int margin, uint8_t tag) {
  Bitmap b(w, h);
  for (int y = margin; y < h - margin; ++y) {
    for (int x = margin; x < w - margin; ++x) {
      // Coordinates are stored in 8 bits, so positions stay distinct only up to 255; the largest
      // image here is 100 wide. The tag tells images apart: pixel (5, 5) of patterned(40, 30, 5,
      // 1) is {5, 5, 1, 255}.
      b(x, y) = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), tag, 255};
    }
  }
  return b;
}

// std::from_chars ignores the locale and takes only a point as decimal mark. A number written as
// "0,25" therefore reads as two values, 0 and 25, and shows up as a list of the wrong length.
// Empty text gives an empty list without a failure.
std::vector<double> parseList(const char* text) {
  std::vector<double> out;
  const char* p = text;
  const char* end = text + std::strlen(text);
  while (p < end) {
    double v = 0;
    const auto [next, ec] = std::from_chars(p, end, v);
    EXPECT_EQ(ec, std::errc()) << "\"" << text << "\" is not a list of decimal numbers";
    // On a failed parse next equals p, so going on would loop forever.
    if (ec != std::errc()) break;
    out.push_back(v);
    p = next;
    if (p < end) {
      // An ASSERT cannot be used in a function that returns a value. After a wrong separator the
      // reader steps over one character and carries on.
      EXPECT_EQ(*p, ',') << text;
      ++p;
    }
  }
  return out;
}

// Running past the last attribute gives pugixml's null attribute, whose value is "" and whose
// as_int is the given default, so callers need no check of their own.
pugi::xml_attribute attributeAt(pugi::xml_node node, int index) {
  pugi::xml_attribute a = node.first_attribute();
  for (int i = 0; i < index && a; ++i) a = a.next_attribute();
  return a;
}

struct ReadImage {
  std::vector<double> size, trimSize, trim, position, uv;
  // -1 stays when the attribute is absent, which keeps a missing rotation apart from a real 0.
  int rotation = -1;
  std::string file;
  // Counted from 0 in document order, so it indexes Atlas::sheets directly, while the texture
  // names count from 1.
  int sheet = -1;
};

// Reads a description the way the app's atlas manager does: elements by
// position, attributes by index.
std::vector<ReadImage> readDescription(const std::string& text, std::vector<std::string>* textures = nullptr) {
  pugi::xml_document doc;
  // Comments are dropped by default; keeping them lets the node type checks below catch one that
  // would shift a reader going by position.
  EXPECT_TRUE(doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_comments));
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "Settings");
  const pugi::xml_node list = root.first_child();
  EXPECT_EQ(list.type(), pugi::node_element);
  // The list's first attribute states how many sheets follow; it is checked against the number
  // walked once the loop ends.
  const int count = attributeAt(list, 0).as_int();
  std::vector<ReadImage> out;
  int s = 0;
  for (pugi::xml_node sheet = list.first_child(); sheet; sheet = sheet.next_sibling(), ++s) {
    EXPECT_EQ(sheet.type(), pugi::node_element) << "only elements may stand between the elements read";
    if (textures) textures->push_back(attributeAt(sheet, 1).value());
    for (pugi::xml_node image = sheet.first_child(); image; image = image.next_sibling()) {
      EXPECT_EQ(image.type(), pugi::node_element);
      ReadImage r;
      // Indexes 1 to 6 and 9 are the ones used, so putting a new attribute before any of these
      // shifts the values read here and breaks the tests.
      r.size = parseList(attributeAt(image, 1).value());
      r.trimSize = parseList(attributeAt(image, 2).value());
      r.trim = parseList(attributeAt(image, 3).value());
      r.rotation = attributeAt(image, 4).as_int(-1);
      r.position = parseList(attributeAt(image, 5).value());
      r.file = attributeAt(image, 6).value();
      r.uv = parseList(attributeAt(image, 9).value());
      r.sheet = s;
      out.push_back(r);
    }
  }
  EXPECT_EQ(s, count);
  return out;
}

TEST(AtlasDescription, AttributesByIndexMatchTheSheetPixels) {
  std::vector<SourceImage> images;
  images.push_back({"balls/ball_red.png", patterned(40, 30, 5, 1), TrimMode::Centred});
  images.push_back({"frames/panel.png", patterned(24, 24, 3, 2), TrimMode::None});
  images.push_back({"icons/back.png", patterned(16, 50, 0, 3), TrimMode::Centred});
  bake::AtlasSettings settings;
  settings.sheetBase = "textures/atlases/test";
  const bake::Atlas atlas = bake::buildAtlas(images, settings);
  std::vector<std::string> textures;
  const auto read = readDescription(bake::describeAtlas(atlas), &textures);

  // Exactly one sheet is required, since the pixel comparison below looks at sheets[0] alone.
  ASSERT_EQ(textures, std::vector<std::string>{"textures/atlases/test_1.png"});
  ASSERT_EQ(read.size(), 3u);
  const Bitmap& sheet = atlas.sheets[0].pixels;
  const double sw = sheet.width(), sh = sheet.height();
  for (size_t i = 0; i < read.size(); ++i) {
    const ReadImage& r = read[i];
    // Descriptions are expected in input order, so index i pairs both lists; the name check below
    // confirms it.
    const SourceImage& source = images[i];
    SCOPED_TRACE(r.file);
    EXPECT_EQ(r.file, source.name);
    // These lengths must hold before the elements are indexed, hence ASSERT rather than EXPECT.
    ASSERT_EQ(r.size.size(), 2u);
    ASSERT_EQ(r.trimSize.size(), 2u);
    ASSERT_EQ(r.trim.size(), 4u);
    ASSERT_EQ(r.position.size(), 2u);
    ASSERT_EQ(r.uv.size(), 4u);
    EXPECT_EQ(r.size[0], source.bitmap.width());
    EXPECT_EQ(r.size[1], source.bitmap.height());
    EXPECT_EQ(r.rotation, 0);
    // Trim amounts left, top, right, bottom add up with the trimmed size.
    EXPECT_EQ(r.trim[0] + r.trimSize[0] + r.trim[2], r.size[0]);
    EXPECT_EQ(r.trim[1] + r.trimSize[1] + r.trim[3], r.size[1]);
    // UV: left, top, right, bottom, V measured down from the sheet's top.
    EXPECT_DOUBLE_EQ(r.uv[0], r.position[0] / sw);
    EXPECT_DOUBLE_EQ(r.uv[1], r.position[1] / sh);
    EXPECT_DOUBLE_EQ(r.uv[2], (r.position[0] + r.trimSize[0]) / sw);
    EXPECT_DOUBLE_EQ(r.uv[3], (r.position[1] + r.trimSize[1]) / sh);
    // The rectangle holds exactly the trimmed source.
    const int px = static_cast<int>(r.position[0]), py = static_cast<int>(r.position[1]);
    for (int y = 0; y < static_cast<int>(r.trimSize[1]); ++y) {
      for (int x = 0; x < static_cast<int>(r.trimSize[0]); ++x) {
        // The left and top trim turn a position within the sheet's rectangle into one in the
        // source. For ball_red, trimmed by 5, the rectangle's pixel (0, 0) must equal source pixel
        // (5, 5).
        const Rgba& want = source.bitmap(x + static_cast<int>(r.trim[0]), y + static_cast<int>(r.trim[1]));
        if (want.a == 0) continue;  // clear pixels carry a bled colour
        ASSERT_EQ(sheet(px + x, py + y), want) << "at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(read[0].trim, (std::vector<double>{5, 5, 5, 5}));
  EXPECT_EQ(read[1].trim, (std::vector<double>{0, 0, 0, 0}));  // a frame keeps its border
  EXPECT_EQ(read[1].trimSize, (std::vector<double>{24, 24}));
}

// An image is marked opaque only when every pixel it keeps after trimming
// has alpha 255: the app then draws it without blending.
TEST(AtlasDescription, MarksOnlyFullyOpaqueImages) {
  Bitmap solid = patterned(20, 20, 0, 1);
  Bitmap trimmedToSolid = patterned(30, 30, 4, 2);  // the clear margin is trimmed away
  Bitmap oneSoftPixel = patterned(20, 20, 0, 3);
  // One step below full alpha in a single pixel is enough to lose the mark.
  oneSoftPixel(7, 13).a = 254;
  Bitmap frame = patterned(30, 30, 4, 4);  // a frame keeps its clear border
  std::vector<SourceImage> images{{"background/solid.png", solid, TrimMode::Centred},
                                  {"background/margin.png", trimmedToSolid, TrimMode::Centred},
                                  {"icons/soft.png", oneSoftPixel, TrimMode::Centred},
                                  {"frames/panel.png", frame, TrimMode::None}};
  bake::AtlasSettings settings;
  settings.sheetBase = "textures/atlases/test";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(bake::describeAtlas(bake::buildAtlas(images, settings)).c_str()));
  std::map<std::string, std::string> opaque;
  // Only the first sheet's children are visited, so all four images have to fit on it. An absent
  // attribute reads as "", so images without the mark still get an entry in the map.
  for (pugi::xml_node image : doc.document_element().first_child().first_child().children())
    opaque[image.attribute("file").value()] = image.attribute("opaque").value();
  EXPECT_EQ(opaque, (std::map<std::string, std::string>{{"background/solid.png", "1"},
                                                        {"background/margin.png", "1"},
                                                        {"icons/soft.png", ""},
                                                        {"frames/panel.png", ""}}));
}

TEST(AtlasDescription, BordersAreRepeatedAndNeighboursKeptApart) {
  std::vector<SourceImage> images;
  for (int i = 0; i < 12; ++i)
    images.push_back({"a/" + std::to_string(i) + ".png", patterned(10, 10, 0, 9), TrimMode::Centred});
  bake::AtlasSettings settings;  // border 2, gutter 2
  const bake::Atlas atlas = bake::buildAtlas(images, settings);
  const Bitmap& sheet = atlas.sheets[0].pixels;
  for (const bake::AtlasImage& a : atlas.images) {
    SCOPED_TRACE(a.name);
    // The pixel just outside each edge repeats the edge.
    if (a.area.x >= 1) {
      EXPECT_EQ(sheet(a.area.x - 1, a.area.y), sheet(a.area.x, a.area.y));
    }
    // An image at row 0 or column 0 has no pixel outside that edge to compare.
    if (a.area.y >= 1) {
      EXPECT_EQ(sheet(a.area.x, a.area.y - 1), sheet(a.area.x, a.area.y));
    }
    EXPECT_EQ(sheet(a.area.x + a.area.w, a.area.y), sheet(a.area.x + a.area.w - 1, a.area.y));
    for (const bake::AtlasImage& b : atlas.images) {
      // Every image overlaps itself, so the same element is skipped by address.
      if (&a == &b) continue;
      // Both neighbours' borders and the gutter lie between two areas: 2 * 2 + 2 = 6 pixels. An
      // area 10 wide at x = 2 ends at 12, so a neighbour to its right starts at 18 or later. Being
      // clear along one axis is enough.
      const int gap = 2 * settings.extrude + settings.gutter;
      const bool apart = a.area.x + a.area.w + gap <= b.area.x || b.area.x + b.area.w + gap <= a.area.x ||
                         a.area.y + a.area.h + gap <= b.area.y || b.area.y + b.area.h + gap <= a.area.y;
      EXPECT_TRUE(apart) << b.name;
    }
  }
}

TEST(AtlasDescription, SpreadsOverSeveralSheets) {
  std::vector<SourceImage> images;
  for (int i = 0; i < 6; ++i)
    images.push_back({"big/" + std::to_string(i) + ".png", patterned(100, 100, 0, 1), TrimMode::None});
  bake::AtlasSettings settings;
  // Two 100 pixel images fit side by side in 256, a third does not, so a sheet holds at most four
  // and six images need at least two sheets.
  settings.maxSheetSize = 256;
  settings.sheetBase = "textures/atlases/big";
  const bake::Atlas atlas = bake::buildAtlas(images, settings);
  std::vector<std::string> textures;
  const auto read = readDescription(bake::describeAtlas(atlas), &textures);
  ASSERT_GE(textures.size(), 2u);
  EXPECT_EQ(textures[0], "textures/atlases/big_1.png");
  EXPECT_EQ(textures[1], "textures/atlases/big_2.png");
  ASSERT_EQ(read.size(), images.size());
  for (const ReadImage& r : read) {
    const Bitmap& sheet = atlas.sheets[static_cast<size_t>(r.sheet)].pixels;
    EXPECT_LE(r.position[0] + r.trimSize[0], sheet.width());
    // The bottom V must stay within the sheet; uv[3] is the lower edge.
    EXPECT_LE(r.uv[3], 1.0);
  }
}

TEST(AtlasDescription, NumbersKeepAPointInACommaLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // The returned pointer may be overwritten by the next setlocale call, so the name is copied
  // before the locale changes.
  const std::string saved = previous ? previous : "C";
  // A failed setlocale changes nothing, so skipping here leaves no locale to restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  std::vector<SourceImage> images{{"a/x.png", patterned(3, 3, 0, 1), TrimMode::None}};
  const std::string text = bake::describeAtlas(bake::buildAtlas(images, {}));
  // Restored before the first assertion, so a failing one cannot leave the German locale to later
  // tests.
  std::setlocale(LC_ALL, saved.c_str());
  const auto read = readDescription(text);
  ASSERT_EQ(read.size(), 1u);
  // The 3 pixel image sits at 2, behind its border, on a sheet 8 wide: 2 / 8 = 0.25 and 5 / 8 =
  // 0.625. With decimal commas parseList would return eight numbers instead of four.
  EXPECT_EQ(read[0].uv, (std::vector<double>{0.25, 0.25, 0.625, 0.625})) << text;
}

// Even identical pixels do not excuse a repeated name.
TEST(AtlasDescription, RefusesDuplicateNames) {
  std::vector<SourceImage> images{{"a/x.png", patterned(3, 3, 0, 1), TrimMode::None},
                                  {"a/x.png", patterned(3, 3, 0, 1), TrimMode::None}};
  EXPECT_THROW(bake::buildAtlas(images, {}), bake::BakeError);
}

// Missing folders are created and an existing file is replaced, which the broken SVG test uses to
// mend its input.
void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

const char* const kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="6" fill="#fff"/></svg>)";

TEST(AtlasFiles, ImagesAreNamedByTheirPathUnderTheArtFolder) {
  host::test::TempDir dir;
  writeFile(dir / "art/balls/ball_red.svg", kSquare);
  writeFile(dir / "art/balls/10.svg", kSquare);
  writeFile(dir / "art/icons/tools/dice.svg", kSquare);
  writeFile(dir / "art/icons/notes.txt", "not art");
  writeFile(dir / "generated/balls/2.svg", kSquare);
  writeFile(dir / "art/templates/ignored.svg", kSquare);
  bake::AtlasJob job;
  job.roots = {dir / "art", dir / "generated"};
  // Only these folders are searched, subfolders included, which leaves out templates; notes.txt
  // drops out because it is not an SVG.
  job.folders = {"balls", "icons"};
  std::vector<std::string> names;
  for (const auto& s : bake::findSvgSources(job)) names.push_back(s.name);
  // Sources of both roots are merged into one order in which 2 comes before 10, as numbers rather
  // than as text. The extension becomes .png.
  EXPECT_EQ(names,
            (std::vector<std::string>{"balls/2.png", "balls/10.png", "balls/ball_red.png", "icons/tools/dice.png"}));

  // The same relative path now exists under both roots, which must be an error rather than one
  // silently winning.
  writeFile(dir / "generated/balls/10.svg", kSquare);
  try {
    bake::findSvgSources(job);
    FAIL() << "no error for two sources of balls/10.png";
  } catch (const bake::BakeError& e) {
    EXPECT_NE(std::string(e.what()).find("balls/10.png"), std::string::npos) << e.what();
  }
  // This folder exists under neither root.
  job.folders = {"missing"};
  EXPECT_THROW(bake::findSvgSources(job), bake::BakeError);
}

// A file that cannot be opened gives an empty string, so a vanished description would also fail
// the comparison with "earlier".
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AtlasFiles, ABrokenSvgFailsTheBakeNamingItAndWritesNothing) {
  host::test::TempDir dir;
  writeFile(dir / "art/icons/good.svg", kSquare);
  writeFile(dir / "art/icons/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><rect");
  const auto out = dir / "content";
  // What an earlier good bake left stays as it was.
  writeFile(out / "atlases/ui.xml", "earlier");

  // argv keeps pointers into these strings, so they must outlive both atlasMain calls.
  const std::string root = (dir / "art").string();
  const std::string outDir = out.string();
  const char* argv[] = {"bake_atlas",          "--out",  outDir.c_str(), "--description", "atlases/ui.xml", "--sheets",
                        "textures/atlases/ui", "--root", root.c_str(),   "--folder",      "icons"};
  std::ostringstream captured;
  std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
  const int status = bake::atlasMain(static_cast<int>(std::size(argv)), argv);
  // The stream gets its own buffer back before anything is checked, so a failed assertion cannot
  // leave std::cerr pointing at a destroyed local.
  std::cerr.rdbuf(old);

  EXPECT_EQ(status, 1);
  EXPECT_NE(captured.str().find((dir / "art/icons/broken.svg").string()), std::string::npos) << captured.str();
  EXPECT_EQ(readFile(out / "atlases/ui.xml"), "earlier");
  // The good image alone must not produce a sheet either.
  EXPECT_FALSE(std::filesystem::exists(out / "textures/atlases/ui_1.png"));

  // Mended, the same command writes the atlas.
  writeFile(dir / "art/icons/broken.svg", kSquare);
  // The error text is cleared and the same buffer now takes standard output, keeping the
  // successful run quiet.
  captured.str("");
  old = std::cout.rdbuf(captured.rdbuf());
  EXPECT_EQ(bake::atlasMain(static_cast<int>(std::size(argv)), argv), 0);
  std::cout.rdbuf(old);
  const auto read = readDescription(readFile(out / "atlases/ui.xml"));
  ASSERT_EQ(read.size(), 2u);
  // good.svg was written first, but the result is ordered by name.
  EXPECT_EQ(read[0].file, "icons/broken.png");
  EXPECT_EQ(read[1].file, "icons/good.png");
  EXPECT_TRUE(std::filesystem::exists(out / "textures/atlases/ui_1.png"));
}

}  // namespace
