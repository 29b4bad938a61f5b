#pragma once
// The immediate-mode overlay: each frame, components with an overlay pass
// (the frame-rate label, the on-screen log, the debug data display) add
// labels; the renderer draws this frame's labels above everything else and
// tests read them directly.

#include <string>
#include <vector>

#include "host/math.h"

namespace host {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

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
  void label(const Rect& rect, std::string text, const TextStyle& style) {
    labels_.push_back({rect, std::move(text), style});
  }
  const std::vector<OverlayLabel>& labels() const { return labels_; }
  void clear() { labels_.clear(); }

 private:
  std::vector<OverlayLabel> labels_;
};

}  // namespace host
