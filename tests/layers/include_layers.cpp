// Checks that no include climbs the layer order. The project root is a
// public include path, so "widgets/CSlider.h" compiles from any folder; this
// check is what keeps core/ from reaching widgets/ and platform libraries out
// of the layers above host/ (docs/architecture.md, "Layers").
//
//   include_layers ROOT
//
// reads every .h, .hpp and .cpp under ROOT's source, bench, bake and test
// folders, prints each include that breaks the rules as "path:line: why" and
// exits 1, or prints the number of files checked and exits 0. Exit 2: ROOT
// is not a source tree.
//
// The rules:
//  - a folder includes itself and the folders below it: host <- core <-
//    data, audio <- graphics <- animation <- widgets <- tools <- app;
//  - flow/, ads/ and services/ are placed when their first code arrives (a
//    file there is reported until the table below places the folder);
//  - bake/ (build-time programs) includes itself and host/; bench/ anything;
//  - tests/<folder>/ includes what <folder> may include, and any test helper
//    (a path found under tests/, as the test binaries resolve it first);
//    tests/support/ includes host/;
//  - platform libraries (SDL, pugixml, curl, nlohmann-json, libpng, cairo,
//    librsvg, FreeType, OpenGL) only in host/, bake/, bench/ and tests/;
//    test and benchmark frameworks only in tests/ and bench/.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kLayerOrder = {"host",      "core",    "data",  "audio", "graphics",
                                              "animation", "widgets", "tools", "app"};

// The folders each source folder may include besides itself.
const std::map<std::string, std::set<std::string>>& mayInclude() {
  static const std::map<std::string, std::set<std::string>> table = {
      {"host", {}},
      {"core", {"host"}},
      {"data", {"core", "host"}},
      {"audio", {"core", "host"}},
      {"graphics", {"audio", "data", "core", "host"}},
      {"animation", {"graphics", "audio", "data", "core", "host"}},
      {"widgets", {"animation", "graphics", "audio", "data", "core", "host"}},
      {"tools", {"widgets", "animation", "graphics", "audio", "data", "core", "host"}},
      {"app",
       {"tools", "widgets", "animation", "graphics", "audio", "data", "core", "host", "flow", "ads", "services"}},
      {"bake", {"host"}},
      {"support", {"host"}},  // tests/support: helpers over host/ alone
      {"bench",
       {"app", "tools", "widgets", "animation", "graphics", "audio", "data", "core", "host", "flow", "ads",
        "services"}},
  };
  return table;
}

const std::set<std::string> kOurFolders = {"host",  "core", "data", "audio", "graphics", "animation", "widgets",
                                           "tools", "app",  "flow", "ads",   "services", "bake",      "bench"};

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The header of a line `#include "x"` or `#include <x>` (spaces allowed
// around the # and after it); false for any other line.
bool includedHeader(const std::string& line, std::string& header) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return false;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return false;
  const size_t end = line.find(line[i] == '"' ? '"' : '>', i + 1);
  if (end == std::string::npos) return false;
  header = line.substr(i + 1, end - i - 1);
  return true;
}

// Headers of the platform libraries behind host/, and of the test and
// benchmark frameworks.
bool isPlatformLibrary(const std::string& header) {
  for (const char* p : {"SDL", "pugixml", "curl/", "nlohmann/", "png.h", "pngconf.h", "cairo", "librsvg/", "ft2build.h",
                        "freetype/", "GL/", "EGL/", "GLES"})
    if (startsWith(header, p)) return true;
  return false;
}
bool isTestFramework(const std::string& header) {
  return startsWith(header, "gtest/") || startsWith(header, "gmock/") || startsWith(header, "benchmark/");
}

struct Checker {
  fs::path root;
  int files = 0;
  int problems = 0;

  void report(const fs::path& file, int line, const std::string& why) {
    std::printf("%s:%d: %s\n", fs::relative(file, root).generic_string().c_str(), line, why.c_str());
    ++problems;
  }

  // `layer`: the source folder whose rules apply; `inTests`: the file is a
  // test's, so test helpers resolve first and frameworks are allowed.
  void checkFile(const fs::path& file, const std::string& layer, bool inTests) {
    ++files;
    const auto rules = mayInclude().find(layer);
    std::ifstream in(file);
    std::string text;
    int line = 0;
    bool reportedUnplaced = false;
    while (std::getline(in, text)) {
      ++line;
      std::string header;
      if (!includedHeader(text, header)) continue;
      if (rules == mayInclude().end()) {
        if (!reportedUnplaced)
          report(file, line,
                 layer +
                     "/ has no place in the layer order yet: add it to tests/layers/include_layers.cpp "
                     "and docs/architecture.md");
        reportedUnplaced = true;
        continue;
      }
      const auto slash = header.find('/');
      const std::string first = slash == std::string::npos ? "" : header.substr(0, slash);
      if (inTests && fs::exists(root / "tests" / header)) continue;  // a test helper
      if (kOurFolders.count(first)) {
        if (first != layer && !rules->second.count(first))
          report(file, line,
                 "includes " + header + ": " + layer + "/ builds on " + describe(rules->second) + ", not on " + first +
                     "/");
        continue;
      }
      const bool libraryLayer = layer == "host" || layer == "bake" || layer == "bench" || inTests;
      if (isPlatformLibrary(header) && !libraryLayer)
        report(file, line, "includes " + header + ": platform libraries are host/'s alone");
      else if (isTestFramework(header) && !inTests && layer != "bench")
        report(file, line, "includes " + header + ": test and benchmark frameworks belong to tests/ and bench/");
    }
  }

  static std::string describe(const std::set<std::string>& folders) {
    if (folders.empty()) return "no other folder of ours";
    std::vector<std::string> ordered(folders.begin(), folders.end());
    std::sort(ordered.begin(), ordered.end(), [](const std::string& a, const std::string& b) {
      const auto rank = [](const std::string& f) {
        return std::find(kLayerOrder.begin(), kLayerOrder.end(), f) - kLayerOrder.begin();
      };
      return rank(a) > rank(b);
    });
    std::string out;
    for (const std::string& f : ordered) out += (out.empty() ? "" : ", ") + f + "/";
    return out;
  }

  void checkTree(const fs::path& folder, const std::string& layer, bool inTests) {
    if (!fs::is_directory(folder)) return;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp")) paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) checkFile(p, layer, inTests);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !fs::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: include_layers ROOT (the source tree)\n");
    return 2;
  }
  Checker checker;
  checker.root = fs::path(argv[1]);
  for (const std::string& folder : kOurFolders) checker.checkTree(checker.root / folder, folder, false);
  const fs::path tests = checker.root / "tests";
  if (fs::is_directory(tests)) {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(tests))
      if (entry.is_directory()) folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
      const std::string name = folder.filename().string();
      if (name == "layers") continue;  // this check and its fixtures
      checker.checkTree(folder, name, true);
    }
  }
  if (checker.problems) {
    std::printf("include_layers: %d include(s) break the layer order (%d files checked)\n", checker.problems,
                checker.files);
    return 1;
  }
  if (checker.files == 0) {
    std::fprintf(stderr, "include_layers: no source files under %s\n", argv[1]);
    return 2;
  }
  std::printf("include_layers: %d files checked, no include climbs the layer order\n", checker.files);
  return 0;
}
