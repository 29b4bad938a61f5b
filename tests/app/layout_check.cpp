// Checks a scene dump of a screen laid out for the output's shape
// (run_shapes.cmake):
//
//   layout_check DUMP HEADER RESULT [EXCEPT]
//
// In world units of the fitted screen (the design width 1080 when the
// screen is as narrow as 9 : 16 or narrower, else the design height 1920,
// centred on the origin): the drawn box of the object at path HEADER has its
// top at the screen's top edge (within 30 units); every drawn box lies
// inside the screen (within 2 units), but for objects left out by EXCEPT
// (fragments separated by "|": a path containing one is left out; one that
// starts with "=" leaves out that path only); and RESULT, a path, shows a text or has a shown
// object under it. Prints what it found; exit status 0 when all hold, 1 when
// one does not, 2 on bad arguments or an unreadable dump.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: layout_check DUMP HEADER RESULT [EXCEPT]\n");
    return 2;
  }
  nlohmann::json dump;
  try {
    std::ifstream in(argv[1]);
    dump = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "layout_check: cannot read %s: %s\n", argv[1], e.what());
    return 2;
  }
  const std::string header = argv[2], result = argv[3];
  std::vector<std::string> except;
  {
    std::stringstream list(argc > 4 ? argv[4] : "");
    for (std::string part; std::getline(list, part, '|');)
      if (!part.empty()) except.push_back(part);
  }
  auto leftOut = [&](const std::string& path) {
    for (const std::string& e : except)
      if (e[0] == '=' ? path == e.substr(1) : path.find(e) != std::string::npos) return true;
    return false;
  };
  const double w = dump["screen"][0].get<double>(), h = dump["screen"][1].get<double>();
  const bool narrow = w * 1920.0 <= h * 1080.0;
  const double halfW = narrow ? 540.0 : 960.0 * w / h;
  const double o = narrow ? 540.0 * h / w : 960.0;

  int problems = 0;
  bool headerSeen = false, resultSeen = false;
  for (const auto& object : dump["objects"]) {
    const std::string path = object["path"].get<std::string>();
    if (path == result || path.rfind(result + "/", 0) == 0) {
      if (path != result || (object.contains("shows") && object["shows"].contains("text") &&
                             !object["shows"]["text"].get<std::string>().empty()))
        resultSeen = true;
    }
    if (!object.contains("centre")) continue;
    const double cx = object["centre"][0].get<double>(), cy = object["centre"][1].get<double>();
    const double bw = object["size"][0].get<double>(), bh = object["size"][1].get<double>();
    const double left = cx - bw / 2, right = cx + bw / 2, bottom = cy - bh / 2, top = cy + bh / 2;
    if (path == header) {
      headerSeen = true;
      if (std::fabs(top - o) > 30.0) {
        std::printf("the header %s has its top at %.1f, not at the screen's top edge %.1f\n", path.c_str(), top, o);
        ++problems;
      }
    }
    if (leftOut(path)) continue;
    if (left < -halfW - 2 || right > halfW + 2 || bottom < -o - 2 || top > o + 2) {
      std::printf("%s (%.1f, %.1f to %.1f, %.1f) is cut off by the screen (%.1f x %.1f around the centre)\n",
                  path.c_str(), left, bottom, right, top, 2 * halfW, 2 * o);
      ++problems;
    }
  }
  if (!headerSeen) {
    std::printf("no %s is drawn\n", header.c_str());
    ++problems;
  }
  if (!resultSeen) {
    std::printf("nothing is shown at or under %s\n", result.c_str());
    ++problems;
  }
  if (problems == 0)
    std::printf("laid out on %.0f x %.0f (%.0f x %.0f world units): header at the top, nothing cut off, %s shown\n", w,
                h, 2 * halfW, 2 * o, result.c_str());
  return problems == 0 ? 0 : 1;
}
