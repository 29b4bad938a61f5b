#pragma once
// COverlayText: draws the overlay pass's labels (the frame-rate label, the
// on-screen log) with a loaded bitmap font. The renderer draws the overlay
// after every mesh through its painter hook; Painter() is what the app
// installs there (host::Renderer::setOverlayPainter).
//
// Labels are laid out in design pixels from the top-left of the screen, the
// overlay's own convention: each line of a label is scaled so the font's
// line height equals the label's font size, and placed in the label's
// rectangle by its anchor. The font is looked up by name in the scene's font
// manager at each paint (none or unknown: its first font); without any font
// nothing is drawn. Letters the font lacks advance like a space and are not
// reported: the on-screen log draws itself, and a log line per missing
// letter would feed itself every frame.
//
// The geometry is kept: a paint whose labels and font are the same as the
// last one's draws the kept triangles and allocates nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/overlay.h"
#include "host/renderer.h"

class CFontManager;
class CBaseFontLibraryData;

class COverlayText {
 public:
  explicit COverlayText(std::string _fontName = "") : m_FontName(std::move(_fontName)) {}

  std::string m_FontName;

  // Lays this frame's labels out with the manager's font; rebuilds only
  // when the labels or the font changed. Without a manager or a font the
  // geometry is empty.
  void Build(const host::Overlay& _overlay, const CFontManager* _fonts);
  // Build with the scene's font manager, then draw onto the canvas.
  void Paint(const host::Overlay& _overlay, host::OverlayCanvas& _canvas);

  const std::vector<host::OverlayVertex>& Vertices() const { return m_Vertices; }
  const std::vector<int32_t>& Indices() const { return m_Indices; }
  // How many times the geometry was laid out, for tests and benchmarks.
  uint64_t BuildCount() const { return m_BuildCount; }

  // A painter drawing with a font of that name.
  static host::OverlayPainter Painter(std::string _fontName = "");

 private:
  struct FontMetrics {
    float m_Ascent = 0.0f;      // highest letter top above the line's base
    float m_LineHeight = 0.0f;  // highest top less lowest bottom
    float m_SpaceWidth = 0.0f;
  };
  static FontMetrics Measure(const CBaseFontLibraryData& _letters);
  void LayOutLabel(const host::OverlayLabel& _label, const CBaseFontLibraryData& _letters);

  std::vector<host::OverlayLabel> m_Labels;  // as last laid out
  std::weak_ptr<const void> m_Font;
  uint64_t m_FontRevision = 0;
  FontMetrics m_Metrics;
  std::shared_ptr<host::Texture> m_Texture;
  host::BlendMode m_Blend = host::BlendMode::Alpha;
  std::vector<host::OverlayVertex> m_Vertices;
  std::vector<int32_t> m_Indices;
  std::vector<char32_t> m_Codes;
  std::vector<uint32_t> m_Offsets;
  uint64_t m_BuildCount = 0;
  bool m_Built = false;
};
