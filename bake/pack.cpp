#include "bake/pack.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

#include "bake/bake_error.h"

namespace bake {
namespace {

// The top outline of everything placed so far: segments left to right, each
// with the y below which the sheet is still free.
class Skyline {
 public:
  Skyline(int width, int height) : width_(width), height_(height), segments_{{0, 0, width}} {}

  // Places a w x h rectangle (spacing already added); nullopt when it does
  // not fit.
  std::optional<std::pair<int, int>> insert(int w, int h) {
    int bestBottom = std::numeric_limits<int>::max();
    int bestX = 0;
    int bestY = 0;
    size_t bestIndex = segments_.size();
    for (size_t i = 0; i < segments_.size(); ++i) {
      const int x = segments_[i].x;
      if (x + w > width_) break;
      // The rectangle rests on the highest segment under its span.
      int y = 0;
      int covered = 0;
      for (size_t j = i; j < segments_.size() && covered < w; ++j) {
        y = std::max(y, segments_[j].y);
        covered = segments_[j].x + segments_[j].w - x;
      }
      if (y + h > height_) continue;
      if (y + h < bestBottom || (y + h == bestBottom && x < bestX)) {
        bestBottom = y + h;
        bestX = x;
        bestY = y;
        bestIndex = i;
      }
    }
    if (bestIndex == segments_.size()) return std::nullopt;
    raise(bestX, bestY + h, w);
    return std::make_pair(bestX, bestY);
  }

 private:
  struct Segment {
    int x;
    int y;
    int w;
  };

  // Sets the outline to `y` over [x, x + w), which starts at a segment.
  void raise(int x, int y, int w) {
    std::vector<Segment> next;
    next.reserve(segments_.size() + 2);
    bool inserted = false;
    for (const Segment& s : segments_) {
      const int s0 = s.x;
      const int s1 = s.x + s.w;
      if (s1 <= x || s0 >= x + w) {
        if (!inserted && s0 >= x + w) {
          next.push_back({x, y, w});
          inserted = true;
        }
        next.push_back(s);
        continue;
      }
      if (s0 < x) next.push_back({s0, s.y, x - s0});
      if (!inserted) {
        next.push_back({x, y, w});
        inserted = true;
      }
      if (s1 > x + w) next.push_back({x + w, s.y, s1 - (x + w)});
    }
    if (!inserted) next.push_back({x, y, w});
    // Merge neighbours of equal height so the search stays short.
    segments_.clear();
    for (const Segment& s : next) {
      if (!segments_.empty() && segments_.back().y == s.y) {
        segments_.back().w += s.w;
      } else {
        segments_.push_back(s);
      }
    }
  }

  int width_;
  int height_;
  std::vector<Segment> segments_;
};

int nextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

// Packs as many of `order` as fit on one sheet of the given size (in order),
// returning the placements of those that fit and leaving the rest in `rest`.
std::vector<std::pair<size_t, PackPlacement>> fill(const std::vector<size_t>& order, const std::vector<PackSize>& sizes,
                                                   int spacing, int width, int height, std::vector<size_t>& rest) {
  // The spacing sits to the right of and below each rectangle; growing the
  // sheet by it lets the last rectangle of a row touch the sheet's edge.
  Skyline sky(width + spacing, height + spacing);
  std::vector<std::pair<size_t, PackPlacement>> placed;
  rest.clear();
  for (size_t i : order) {
    const auto at = sky.insert(sizes[i].w + spacing, sizes[i].h + spacing);
    if (at) {
      placed.push_back({i, PackPlacement{0, at->first, at->second}});
    } else {
      rest.push_back(i);
    }
  }
  return placed;
}

}  // namespace

PackResult pack(const std::vector<PackSize>& sizes, const PackSettings& settings,
                const std::vector<std::string>& names) {
  const auto nameOf = [&](size_t i) { return i < names.size() ? names[i] : "rectangle " + std::to_string(i); };
  if (settings.maxWidth <= 0 || settings.maxHeight <= 0 || settings.spacing < 0) {
    throw BakeError("pack settings out of range");
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (sizes[i].w <= 0 || sizes[i].h <= 0) {
      throw BakeError(nameOf(i) + ": size " + std::to_string(sizes[i].w) + " x " + std::to_string(sizes[i].h) +
                      " cannot be packed");
    }
    if (sizes[i].w > settings.maxWidth || sizes[i].h > settings.maxHeight) {
      throw BakeError(nameOf(i) + ": " + std::to_string(sizes[i].w) + " x " + std::to_string(sizes[i].h) +
                      " is larger than a sheet (" + std::to_string(settings.maxWidth) + " x " +
                      std::to_string(settings.maxHeight) + ")");
    }
  }

  // Tallest first, then widest; ties by input order, so the result only
  // depends on the input.
  std::vector<size_t> remaining(sizes.size());
  std::iota(remaining.begin(), remaining.end(), size_t{0});
  std::stable_sort(remaining.begin(), remaining.end(), [&](size_t a, size_t b) {
    if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
    return sizes[a].w > sizes[b].w;
  });

  // Candidate sheet sizes, smallest area first (wider before taller at equal
  // area), up to the maximum.
  std::vector<PackSize> candidates;
  for (int w = 1; w <= nextPowerOfTwo(settings.maxWidth); w *= 2) {
    for (int h = 1; h <= nextPowerOfTwo(settings.maxHeight); h *= 2) {
      candidates.push_back({std::min(w, settings.maxWidth), std::min(h, settings.maxHeight)});
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](PackSize a, PackSize b) {
    const long long areaA = static_cast<long long>(a.w) * a.h;
    const long long areaB = static_cast<long long>(b.w) * b.h;
    if (areaA != areaB) return areaA < areaB;
    return a.w > b.w;
  });

  PackResult result;
  result.placements.resize(sizes.size());
  std::vector<size_t> rest;
  while (!remaining.empty()) {
    const int sheet = static_cast<int>(result.sheets.size());
    bool done = false;
    long long needed = 0;
    for (size_t i : remaining) needed += static_cast<long long>(sizes[i].w) * sizes[i].h;
    for (const PackSize& c : candidates) {
      if (static_cast<long long>(c.w) * c.h < needed) continue;
      auto placed = fill(remaining, sizes, settings.spacing, c.w, c.h, rest);
      if (!rest.empty()) continue;
      for (auto& [i, p] : placed) result.placements[i] = {sheet, p.x, p.y};
      result.sheets.push_back(c);
      remaining.clear();
      done = true;
      break;
    }
    if (done) break;
    // Not all on one sheet: fill a full-size sheet and go on with the rest.
    auto placed = fill(remaining, sizes, settings.spacing, settings.maxWidth, settings.maxHeight, rest);
    // Cannot happen (every rectangle fits an empty sheet), but an empty
    // sheet would loop for ever.
    if (placed.empty()) throw BakeError(nameOf(remaining.front()) + ": cannot be placed on an empty sheet");
    for (auto& [i, p] : placed) result.placements[i] = {sheet, p.x, p.y};
    result.sheets.push_back({settings.maxWidth, settings.maxHeight});
    remaining = rest;
  }
  return result;
}

}  // namespace bake
