/*
 * Bakes folders of SVG art into PNG texture sheets and an XML description of where each image
 * lies. atlasMain turns the command line into a job, and bakeAtlas runs it: sources are found and
 * sorted, rendered in parallel, trimmed, packed and drawn onto sheets, then described and written.
 * While an atlas is built, its images, trims, pack sizes and placements are matched by index, so
 * their order must stay the same throughout. Failures travel as exceptions up to atlasMain, which
 * turns them into exit codes.
 */
#include "bake/atlas.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <future>
#include <iostream>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>

#include "bake/bake_error.h"
#include "bake/output.h"
#include "bake/pack.h"
#include "bake/svg_render.h"

namespace bake {

// Only the folders of the name count: "ui/frames/box.png" stays untrimmed, while "ui/frames.png"
// is trimmed.
TrimMode trimModeFor(const std::string& name) {
  const std::filesystem::path path(name);
  for (const auto& part : path.parent_path()) {
    if (part == "frames") return TrimMode::None;
  }
  return TrimMode::Centred;
}

// Cuts the same amount from opposite sides, so the image's centre stays put. With a width of 100
// and opaque pixels from 10 to 70, the margins are 10 and 30; 10 goes from each side, leaving 80
// around the old centre at 50.
Rect trimRect(const Bitmap& image, TrimMode mode) {
  const Rect whole{0, 0, image.width(), image.height()};
  if (mode == TrimMode::None) return whole;
  const Rect bounds = opaqueBounds(image);
  // A fully clear image has no bounds to trim to and keeps its full size.
  if (bounds.empty()) return whole;
  const int side = std::min(bounds.x, image.width() - (bounds.x + bounds.w));
  const int end = std::min(bounds.y, image.height() - (bounds.y + bounds.h));
  return {side, end, image.width() - 2 * side, image.height() - 2 * end};
}

Atlas buildAtlas(const std::vector<SourceImage>& images, const AtlasSettings& settings) {
  if (settings.extrude < 0 || settings.gutter < 0 || settings.maxSheetSize <= 0) {
    throw BakeError("atlas settings out of range");
  }
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < images.size(); ++i) {
    if (images[i].bitmap.empty()) throw BakeError(images[i].name + ": the image is empty");
    // The name is what identifies an image in the description, so it must be unique.
    if (!seen.emplace(images[i].name, i).second) throw BakeError(images[i].name + ": two images have this name");
  }

  Atlas atlas;
  atlas.scale = settings.scale;
  std::vector<Rect> trims;
  std::vector<PackSize> sizes;
  std::vector<std::string> names;
  for (const SourceImage& source : images) {
    const Rect t = trimRect(source.bitmap, source.trim);
    trims.push_back(t);
    // Each image travels with its repeated border, so the packer keeps
    // border + gutter + border between any two images.
    sizes.push_back({t.w + 2 * settings.extrude, t.h + 2 * settings.extrude});
    names.push_back(source.name);
  }
  // Placements are read back by the index of the size they belong to, and the names run in that
  // same order.
  const PackResult packed = pack(sizes, {settings.maxSheetSize, settings.maxSheetSize, settings.gutter}, names);

  for (size_t s = 0; s < packed.sheets.size(); ++s) {
    AtlasSheet sheet;
    // File names count from 1, while the sheet indices in the images and the description count
    // from 0.
    sheet.texture = settings.sheetBase + "_" + std::to_string(s + 1) + ".png";
    sheet.pixels = Bitmap(packed.sheets[s].w, packed.sheets[s].h);
    atlas.sheets.push_back(std::move(sheet));
  }
  for (size_t i = 0; i < images.size(); ++i) {
    const Rect t = trims[i];
    const PackPlacement& p = packed.placements[i];
    AtlasImage image;
    image.name = images[i].name;
    image.sourceWidth = images[i].bitmap.width();
    image.sourceHeight = images[i].bitmap.height();
    image.trimLeft = t.x;
    image.trimTop = t.y;
    image.trimRight = image.sourceWidth - (t.x + t.w);
    image.trimBottom = image.sourceHeight - (t.y + t.h);
    image.sheet = p.sheet;
    // The placement includes the border, the area does not: placed at 0,0 with a border of 2, the
    // image itself starts at 2,2.
    image.area = {p.x + settings.extrude, p.y + settings.extrude, t.w, t.h};

    Bitmap piece = crop(images[i].bitmap, t);
    // Judged on the trimmed piece, so clear margins that were cut away do not count against it.
    image.opaque = std::all_of(piece.pixels().begin(), piece.pixels().end(), [](const Rgba& c) { return c.a == 255; });
    // Deep enough for the repeated border and a little scaling beyond it.
    bleedColour(piece, settings.extrude + 2);
    Bitmap& sheet = atlas.sheets[static_cast<size_t>(p.sheet)].pixels;
    blit(sheet, piece, image.area.x, image.area.y);
    // Must follow the blit, because the border is repeated from pixels already on the sheet.
    extrude(sheet, image.area, settings.extrude);
    atlas.images.push_back(std::move(image));
  }
  // A sheet is the smallest power-of-two size that holds its images, which
  // can leave half of it empty; the app holds every sheet of an open tool in
  // memory, so each sheet is cut down to what its images use (with their
  // border and a gutter's width of clear space, as between two images).
  // Images keep their places, counted from the top-left.
  for (size_t s = 0; s < atlas.sheets.size(); ++s) {
    Bitmap& sheet = atlas.sheets[s].pixels;
    // Starting from 1 keeps the size above zero whatever the images need.
    int w = 1, h = 1;
    for (const AtlasImage& image : atlas.images) {
      if (image.sheet != static_cast<int>(s)) continue;
      // An image at x 2, 60 wide, with a border of 2 and a gutter of 4, needs a width of 68.
      w = std::max(w, image.area.x + image.area.w + settings.extrude + settings.gutter);
      h = std::max(h, image.area.y + image.area.h + settings.extrude + settings.gutter);
    }
    // An image near the sheet's edge may ask for a gutter beyond it, and the crop must not reach
    // outside the sheet.
    w = std::min(w, sheet.width());
    h = std::min(h, sheet.height());
    if (w < sheet.width() || h < sheet.height()) sheet = crop(sheet, {0, 0, w, h});
  }
  return atlas;
}

// Must run on the finished atlas: texture coordinates are fractions of the sheet size after
// cutting down, and a later crop would make them wrong.
std::string describeAtlas(const Atlas& atlas) {
  pugi::xml_document doc;
  auto declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  auto root = doc.append_child("Settings");
  auto list = root.append_child("Sheets");
  list.append_attribute("count") = formatNumber(static_cast<int>(atlas.sheets.size())).c_str();
  // Runs on across the sheets, so an id is unique in the whole atlas.
  int id = 0;
  for (size_t s = 0; s < atlas.sheets.size(); ++s) {
    const AtlasSheet& sheet = atlas.sheets[s];
    // Kept as double so that the divisions for the texture coordinates below are not whole-number
    // ones, which would give 0 for nearly every position.
    const double w = sheet.pixels.width();
    const double h = sheet.pixels.height();
    auto node = list.append_child("Sheet");
    node.append_attribute("index") = formatNumber(static_cast<int>(s)).c_str();
    node.append_attribute("texture") = sheet.texture.c_str();
    node.append_attribute("size") = formatVector({w, h}).c_str();
    for (const AtlasImage& image : atlas.images) {
      if (image.sheet != static_cast<int>(s)) continue;
      const Rect& a = image.area;
      auto e = node.append_child("Image");
      // The order of these attributes is the format: they are read by index.
      e.append_attribute("id") = formatNumber(id++).c_str();
      e.append_attribute("size") =
          formatVector({static_cast<double>(image.sourceWidth), static_cast<double>(image.sourceHeight)}).c_str();
      e.append_attribute("trimSize") = formatVector({static_cast<double>(a.w), static_cast<double>(a.h)}).c_str();
      e.append_attribute("trim") =
          formatVector({static_cast<double>(image.trimLeft), static_cast<double>(image.trimTop),
                        static_cast<double>(image.trimRight), static_cast<double>(image.trimBottom)})
              .c_str();
      e.append_attribute("rotation") = "0";
      e.append_attribute("position") = formatVector({static_cast<double>(a.x), static_cast<double>(a.y)}).c_str();
      e.append_attribute("file") = image.name.c_str();
      e.append_attribute("sheet") = formatNumber(image.sheet).c_str();
      e.append_attribute("scale") = formatNumber(atlas.scale).c_str();
      // Left, top, right, bottom as fractions of the sheet: an area at 2,2 of 60x30 on a 128x64
      // sheet gives 0.015625, 0.03125, 0.484375, 0.5.
      e.append_attribute("uv") = formatVector({a.x / w, a.y / h, (a.x + a.w) / w, (a.y + a.h) / h}).c_str();
      // Present only for opaque images, so it has to stay last; anywhere earlier it would shift
      // the index of the attributes behind it.
      if (image.opaque) e.append_attribute("opaque") = "1";
    }
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

// Orders text with digit runs taken as numbers, so "step2" comes before "step10". It serves as the
// ordering of a map, so two different names must never count as equal.
bool naturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool da = a[i] >= '0' && a[i] <= '9';
    const bool db = b[j] >= '0' && b[j] <= '9';
    if (da && db) {
      size_t ie = i, je = j;
      while (ie < a.size() && a[ie] >= '0' && a[ie] <= '9') ++ie;
      while (je < b.size() && b[je] >= '0' && b[je] <= '9') ++je;
      // Compare the runs as numbers: shorter (without leading zeros) is smaller.
      size_t ia = i, jb = j;
      while (ia + 1 < ie && a[ia] == '0') ++ia;
      while (jb + 1 < je && b[jb] == '0') ++jb;
      if (ie - ia != je - jb) return ie - ia < je - jb;
      // Runs of equal length compare digit by digit as their values do, and no conversion can
      // overflow on a long run.
      const int c = a.compare(ia, ie - ia, b, jb, je - jb);
      if (c != 0) return c < 0;
      // Equal values with different leading zeros: "1" goes before "01". Without this the map
      // would take "a1" and "a01" for the same name.
      if (ie - i != je - j) return ie - i < je - j;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // One text has run out, so the one that is a prefix of the other comes first.
  return a.size() - i < b.size() - j;
}

std::vector<SvgSource> findSvgSources(const AtlasJob& job) {
  // The map does two jobs: it sorts the images by natural order, which sets their order in the
  // atlas, and it exposes two files that would give the same image name.
  std::map<std::string, std::filesystem::path, bool (*)(const std::string&, const std::string&)> byName(naturalLess);
  for (const std::string& folder : job.folders) {
    bool found = false;
    for (const auto& root : job.roots) {
      const auto dir = root / folder;
      std::error_code ec;
      // A folder may be missing under some roots, as long as one of them has it.
      if (!std::filesystem::is_directory(dir, ec)) continue;
      found = true;
      for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".svg") continue;
        // Named relative to the root, not the folder: under root "art", "art/ui/ok.svg" becomes
        // "ui/ok.png". The same path under two roots therefore clashes, and so does a file reached
        // twice through overlapping folders.
        auto name = it->path().lexically_relative(root);
        name.replace_extension(".png");
        const std::string key = name.generic_string();
        const auto [at, fresh] = byName.emplace(key, it->path());
        if (!fresh) {
          throw BakeError(it->path().string() + ": gives the image " + key + ", as " + at->second.string() + " does");
        }
      }
      // An error while opening or stepping ends the loop just as the last file does, so it has to
      // be told apart here.
      if (ec) throw BakeError(dir.string() + ": cannot list the folder: " + ec.message());
    }
    if (!found) throw BakeError("art folder " + folder + " is under none of the art roots");
  }
  std::vector<SvgSource> out;
  for (auto& [name, file] : byName) out.push_back({file, name});
  return out;
}

namespace {

// Renders in parallel: the whole bake runs in every clean build, and the
// SVGs are independent.
std::vector<SourceImage> renderAll(const std::vector<SvgSource>& sources, double scale) {
  // Sized up front, so each worker fills its own slots without a lock, and the order follows the
  // sources whichever render ends first.
  std::vector<SourceImage> images(sources.size());
  // Between 1 and 4 workers, and no more than there are sources: 8 hardware threads and 3 files
  // give 3. The hardware count may be 0 when unknown, and the inner max keeps the upper bound from
  // falling below the lower one.
  const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1,
                                            std::min<size_t>(4, std::max<size_t>(1, sources.size())));
  std::vector<std::future<void>> jobs;
  std::atomic<size_t> next{0};
  for (size_t w = 0; w < workers; ++w) {
    jobs.push_back(std::async(std::launch::async, [&] {
      // Each increment hands out an index once, so no image is rendered twice. A worker whose
      // render throws stops, and the others carry on with what is left.
      for (size_t i = next++; i < sources.size(); i = next++) {
        images[i].name = sources[i].name;
        images[i].trim = trimModeFor(sources[i].name);
        images[i].bitmap = renderSvgFile(sources[i].file, scale);
      }
    }));
  }
  // Wait for all before rethrowing, so no worker outlives the images.
  for (auto& job : jobs) job.wait();
  // Rethrows the failure of the first failed worker in list order.
  for (auto& job : jobs) job.get();
  return images;
}

}  // namespace

Atlas bakeAtlas(const AtlasJob& job) {
  const auto sources = findSvgSources(job);
  if (sources.empty()) throw BakeError(job.description + ": no SVG art found");
  const Atlas atlas = buildAtlas(renderAll(sources, job.settings.scale), job.settings);
  const std::string description = describeAtlas(atlas);

  for (const AtlasSheet& sheet : atlas.sheets) writePngFile(job.outputDir / sheet.texture, sheet.pixels);
  // The description last: whoever sees it finds its sheets in place.
  writeTextFile(job.outputDir / job.description, description);
  // Clears sheets left by an earlier, larger bake. With 2 sheets now and 4 before, 3 and 4 are
  // removed and the missing 5 ends the loop. A removal that fails ends it too, without failing the
  // bake.
  for (size_t n = atlas.sheets.size() + 1;; ++n) {
    const auto stale = job.outputDir / (job.settings.sheetBase + "_" + std::to_string(n) + ".png");
    std::error_code ec;
    if (!std::filesystem::remove(stale, ec)) break;
  }
  return atlas;
}

namespace {

const char* const kAtlasUsage =
    "usage: bake_atlas --out DIR --description atlases/NAME.xml --sheets textures/atlases/NAME\n"
    "                  --root ART_DIR [--root ART_DIR...] --folder NAME [--folder NAME...]\n"
    "                  [--scale S] [--max-sheet PX]\n";

}  // namespace

// Returns 0 when the atlas is written, 2 with the usage text when the options are wrong, and 1
// when the bake itself fails.
int atlasMain(int argc, const char* const* argv) {
  AtlasJob job;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string option = argv[i];
      // Options come in pairs, each with a value, so the loop takes two arguments per round.
      if (i + 1 >= argc) throw BakeError("option " + option + " needs a value");
      const std::string value = argv[++i];
      if (option == "--out") {
        job.outputDir = value;
      } else if (option == "--description") {
        job.description = value;
      } else if (option == "--sheets") {
        job.settings.sheetBase = value;
      } else if (option == "--root") {
        job.roots.emplace_back(value);
      } else if (option == "--folder") {
        job.folders.push_back(value);
      } else if (option == "--scale") {
        size_t used = 0;
        job.settings.scale = std::stod(value, &used);
        // The conversion stops quietly at the first character that does not fit: "1.5x" reads as
        // 1.5 with 3 of 4 characters used, and is refused here. Text with no number at all throws
        // by itself and ends in the same catch.
        if (used != value.size()) throw BakeError("--scale " + value + " is not a number");
      } else if (option == "--max-sheet") {
        size_t used = 0;
        job.settings.maxSheetSize = std::stoi(value, &used);
        if (used != value.size()) throw BakeError("--max-sheet " + value + " is not a number");
      } else {
        throw BakeError("unknown option " + option);
      }
    }
    if (job.outputDir.empty() || job.description.empty() || job.roots.empty() || job.folders.empty()) {
      throw BakeError("missing options");
    }
  } catch (const std::exception& e) {
    std::cerr << "bake_atlas: " << e.what() << "\n" << kAtlasUsage;
    return 2;
  }
  try {
    const Atlas atlas = bakeAtlas(job);
    std::cout << job.description << ": " << atlas.images.size() << " images on " << atlas.sheets.size()
              << (atlas.sheets.size() == 1 ? " sheet" : " sheets");
    for (const AtlasSheet& sheet : atlas.sheets) {
      std::cout << " " << sheet.pixels.width() << "x" << sheet.pixels.height();
    }
    std::cout << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bake_atlas: error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace bake
