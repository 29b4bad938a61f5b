// The overlay labels (frame-rate label, on-screen log) drawn with a bitmap
// font through the renderer's overlay painter.

#include <gtest/gtest.h>

#include "core/Logging.h"
#include "core/Util.h"
#include "font_fixture.h"
#include "graphics/COverlayText.h"
#include "host/log.h"

namespace {

using host::Vec2;

// Keeps what the painter drew.
class Canvas : public host::OverlayCanvas {
 public:
  void drawTriangles(const std::shared_ptr<host::Texture>& _texture, host::BlendMode,
                     std::span<const host::OverlayVertex> _vertices, std::span<const int32_t> _indices) override {
    ++calls;
    texture = _texture;
    vertices = _vertices.size();
    indices = _indices.size();
  }
  int calls = 0;
  std::shared_ptr<host::Texture> texture;
  size_t vertices = 0;
  size_t indices = 0;
};

host::TextStyle Style(int _size, host::TextAnchor _anchor) {
  host::TextStyle style;
  style.fontSize = _size;
  style.alignment = _anchor;
  style.color = {1.0f, 1.0f, 0.0f, 1.0f};
  return style;
}

// The fixture font's letters reach from 2 below the line's base (é) to 20
// above it: a line height of 22, so a 22-pixel label draws them at size.
TEST_F(FontTest, LabelsAreLaidOutInTheirRectangleByTheirAnchor) {
  makeFonts();
  struct Case {
    host::TextAnchor anchor;
    Vec2 firstTopLeft;
  };
  const Case cases[] = {
      {host::TextAnchor::UpperLeft, {10, 20}},
      {host::TextAnchor::MiddleCenter, {10 + (200 - 30) / 2.0f, 20 + (50 - 44) / 2.0f}},
      {host::TextAnchor::LowerRight, {10 + 200 - 30, 20 + 50 - 44}},
  };
  for (const Case& c : cases) {
    host::Overlay overlay;
    overlay.label({10, 20, 200, 50}, "AB\nAZ", Style(22, c.anchor));
    COverlayText text;
    text.Build(overlay, CFontManager::Instance());
    const auto& v = text.Vertices();
    ASSERT_EQ(v.size(), 12u);  // Z is missing: A, B and A
    EXPECT_EQ(text.Indices().size(), 18u);
    EXPECT_EQ(v[0].position, c.firstTopLeft);
    EXPECT_EQ(v[2].position, c.firstTopLeft + Vec2(10, 20));  // A's bottom-right
    EXPECT_EQ(v[4].position.x, c.firstTopLeft.x + 10);        // B follows A
    EXPECT_EQ(v[0].color, (host::Color{1, 1, 0, 1}));
  }

  // Size and UVs: a 11-pixel label halves the letters; A is cut from the top-left.
  host::Overlay overlay;
  overlay.label({0, 0, 100, 11}, "A", Style(11, host::TextAnchor::UpperLeft));
  COverlayText text;
  text.Build(overlay, CFontManager::Instance());
  ASSERT_EQ(text.Vertices().size(), 4u);
  EXPECT_EQ(text.Vertices()[2].position, Vec2(5, 10));
  EXPECT_FLOAT_EQ(text.Vertices()[0].uv.x, 0.0f);
  EXPECT_FLOAT_EQ(text.Vertices()[0].uv.y, 1.0f);
  EXPECT_FLOAT_EQ(text.Vertices()[2].uv.x, 0.1f);
  EXPECT_FLOAT_EQ(text.Vertices()[2].uv.y, 0.8f);
}

TEST_F(FontTest, ThePainterDrawsThisFramesLabelsAndRebuildsOnlyWhenTheyChange) {
  host::ScopedLogCapture log;
  COverlayText text("Test_10_Regular");
  Canvas canvas;
  host::Overlay overlay;
  overlay.label({0, 0, 100, 20}, "ABC", Style(20, host::TextAnchor::UpperLeft));

  text.Paint(overlay, canvas);  // no font manager yet: nothing to draw with
  EXPECT_EQ(canvas.calls, 0);

  CFontManager& fonts = makeFonts();
  text.Paint(overlay, canvas);
  EXPECT_EQ(canvas.calls, 1);
  EXPECT_EQ(canvas.vertices, 12u);
  EXPECT_EQ(canvas.texture, fonts.Get("Test_10_Regular")->m_Material->mainTexture);

  const uint64_t builds = text.BuildCount();
  const auto* kept = text.Vertices().data();
  text.Paint(overlay, canvas);
  EXPECT_EQ(text.BuildCount(), builds);
  EXPECT_EQ(text.Vertices().data(), kept);
  EXPECT_EQ(canvas.calls, 2);

  overlay.clear();
  overlay.label({0, 0, 100, 20}, "ABD", Style(20, host::TextAnchor::UpperLeft));
  text.Paint(overlay, canvas);
  EXPECT_EQ(text.BuildCount(), builds + 1);

  // Fonts loaded again count as a change; letters the font lacks say nothing.
  fonts.m_InitialFontList.push_back(Library());
  fonts.LoadLibrary();
  overlay.clear();
  overlay.label({0, 0, 100, 20}, "12 ms (60 fps)", Style(20, host::TextAnchor::UpperLeft));
  text.Paint(overlay, canvas);
  EXPECT_EQ(text.BuildCount(), builds + 2);
  EXPECT_FALSE(log.contains("Cannot Find Letter"));
}

TEST_F(FontTest, ThePainterDrawsTheLinesOfTheOnScreenLog) {
  Logging::ResetForTesting();
  game->m_pLogging = std::make_unique<Logging>();  // its line slots, made for an empty log
  makeFonts();
  Util::Log(nullptr, "ABBA", nullptr, Logging::_LogType::General);
  frames(1);
  Canvas canvas;
  COverlayText::Painter()(world.overlay(), canvas);
  // The log line's four letters; the frame-rate label's digits and small
  // letters are not in the fixture font.
  EXPECT_EQ(canvas.vertices, 16u);
  Logging::ResetForTesting();
}

}  // namespace
