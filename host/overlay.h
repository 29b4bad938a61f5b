#pragma once
// The immediate-mode overlay: each frame, components with an overlay pass
// (the frame-rate label, the on-screen log, the debug data display) add
// labels; the renderer draws this frame's labels above everything else and
// tests read them directly.

#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"

namespace host {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextStyle {
  Color color{};
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
};

struct OverlayLabel {
  Rect rect;
  std::string text;
  TextStyle style;
};

class Overlay {
 public:
  // The text is copied into a string kept from an earlier frame, so a frame
  // whose labels are no longer than before allocates nothing.
  void label(const Rect& rect, std::string_view text, const TextStyle& style) {
    std::string kept;
    if (!spare_.empty()) {
      kept = std::move(spare_.back());
      spare_.pop_back();
    }
    kept.assign(text);
    labels_.push_back({rect, std::move(kept), style});
  }
  const std::vector<OverlayLabel>& labels() const { return labels_; }
  void clear() {
    for (OverlayLabel& l : labels_) spare_.push_back(std::move(l.text));
    labels_.clear();
  }

 private:
  std::vector<OverlayLabel> labels_;
  std::vector<std::string> spare_;
};

}  // namespace host
