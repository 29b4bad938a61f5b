/*
 * Draws the overlay's labels with a bitmap font as one list of textured triangles. Paint calls
 * Build, which lays the labels out again only when the font record, its letter revision or a label
 * has changed, and otherwise keeps the stored triangles. Measure derives the line metrics from the
 * letters, and LayOutLabel uses them to scale and place the letters. Painter wraps a shared
 * instance in a callback, so the stored layout lasts from one call to the next.
 */
#include "graphics/COverlayText.h"

#include <algorithm>

#include "graphics/BitmapFontLayout.h"
#include "graphics/CBaseFontLibraryData.h"
#include "graphics/CFontManager.h"

namespace {

// Covers the label values that the layout reads. A further value used by LayOutLabel has to be
// compared here too, or changing it would leave old triangles in use.
bool SameLabel(const host::OverlayLabel& _a, const host::OverlayLabel& _b) {
  return _a.rect == _b.rect && _a.style.color == _b.style.color && _a.style.fontSize == _b.style.fontSize &&
         _a.style.alignment == _b.style.alignment && _a.text == _b.text;
}

bool SameLabels(const std::vector<host::OverlayLabel>& _a, const std::vector<host::OverlayLabel>& _b) {
  if (_a.size() != _b.size()) return false;
  for (size_t i = 0; i < _a.size(); ++i)
    if (!SameLabel(_a[i], _b[i])) return false;
  return true;
}

// 0 left or upper, 1 centre or middle, 2 right or lower.
int Column(host::TextAnchor _anchor) {
  switch (_anchor) {
    case host::TextAnchor::UpperLeft:
    case host::TextAnchor::MiddleLeft:
    case host::TextAnchor::LowerLeft: return 0;
    case host::TextAnchor::UpperCenter:
    case host::TextAnchor::MiddleCenter:
    case host::TextAnchor::LowerCenter: return 1;
    default: return 2;
  }
}

int Row(host::TextAnchor _anchor) {
  switch (_anchor) {
    case host::TextAnchor::UpperLeft:
    case host::TextAnchor::UpperCenter:
    case host::TextAnchor::UpperRight: return 0;
    case host::TextAnchor::MiddleLeft:
    case host::TextAnchor::MiddleCenter:
    case host::TextAnchor::MiddleRight: return 1;
    default: return 2;
  }
}

}  // namespace

// Line height runs from the highest letter top (lift + height) down to the lowest lift. Letters
// with lift 0, height 30 and lift -8, height 28 give top 30 and bottom -8, so the ascent is 30 and
// the line height 38.
COverlayText::FontMetrics COverlayText::Measure(const CBaseFontLibraryData& _letters) {
  FontMetrics m;
  if (_letters.m_LetterData.empty()) return m;
  float top = 0.0f;
  float bottom = 0.0f;
  bool first = true;
  for (const CBaseFontLibraryData::Letter& letter : _letters.m_LetterData) {
    const float lift = letter.m_Offset.y;
    // The first letter sets both limits; starting from 0 would stretch the line when all letters
    // sit above or below the base line.
    top = first ? lift + letter.m_ActualArea.w : std::max(top, lift + letter.m_ActualArea.w);
    bottom = first ? lift : std::min(bottom, lift);
    first = false;
  }
  m.m_Ascent = top;
  m.m_LineHeight = top - bottom;
  // This width also stands in for characters the font lacks. Without a space or an 'n', a line
  // height of 40 gives 12.
  if (const CBaseFontLibraryData::Letter* space = _letters.FindLetter(' ')) m.m_SpaceWidth = space->m_ActualArea.z;
  else if (const CBaseFontLibraryData::Letter* n = _letters.FindLetter('n')) m.m_SpaceWidth = n->m_ActualArea.z;
  else m.m_SpaceWidth = m.m_LineHeight * 0.3f;
  return m;
}

void COverlayText::Build(const host::Overlay& _overlay, const CFontManager* _fonts) {
  std::shared_ptr<CFontManager::CFontData> font;
  if (_fonts) {
    font = _fonts->Get(m_FontName);
    if (!font && !_fonts->m_Fonts.empty()) font = _fonts->m_Fonts.front();
  }
  const CBaseFontLibraryData* letters = font ? font->m_BaseFontData.get() : nullptr;
  const uint64_t revision = letters ? letters->Revision() : 0;
  const std::shared_ptr<const void> identity = font;
  // The records are the same when neither owner sorts before the other, so a reload under the same
  // name counts as a change. The revision catches letters changed within one record. Without a
  // font this is false, and the build is never skipped.
  const bool sameFont =
      font && !m_Font.owner_before(identity) && !identity.owner_before(m_Font) && revision == m_FontRevision;
  if (m_Built && sameFont && SameLabels(m_Labels, _overlay.labels())) return;

  m_Vertices.clear();
  m_Indices.clear();
  m_Labels = _overlay.labels();
  m_Font = identity;
  m_FontRevision = revision;
  // Set before the early returns below, so a font without a usable line height is not tried again
  // until something changes.
  m_Built = true;
  ++m_BuildCount;
  m_Texture.reset();
  if (!letters) return;
  // The metrics depend on the letters alone, so a change of labels reuses them.
  if (!sameFont) m_Metrics = Measure(*letters);
  // LayOutLabel divides by the line height, so it must be positive from here on.
  if (m_Metrics.m_LineHeight <= 0.0f) return;
  if (font->m_Material) {
    m_Texture = font->m_Material->mainTexture;
    m_Blend = font->m_Material->shader().blend;
  }
  for (const host::OverlayLabel& label : m_Labels) LayOutLabel(label, *letters);
}

void COverlayText::LayOutLabel(const host::OverlayLabel& _label, const CBaseFontLibraryData& _letters) {
  if (_label.text.empty() || _label.style.fontSize <= 0) return;
  const float size = static_cast<float>(_label.style.fontSize);
  // Converts sheet pixels to label size: line height 40 at font size 20 gives 0.5, so a letter 24
  // wide takes 12.
  const float k = size / m_Metrics.m_LineHeight;
  bitmapfont::DecodeUtf8(_label.text, m_Codes, m_Offsets);

  size_t lines = 1;
  for (const char32_t c : m_Codes) lines += c == U'\n' ? 1 : 0;
  const float blockHeight = static_cast<float>(lines) * size;
  const host::Rect& r = _label.rect;
  const int row = Row(_label.style.alignment);
  // Two lines of size 20 make a block of 40; in a rectangle with y 100 and height 100 they start
  // at 100, 130 or 160 for upper, middle and lower.
  float lineTop = row == 0 ? r.y : (row == 1 ? r.y + (r.height - blockHeight) * 0.5f : r.y + r.height - blockHeight);
  const int column = Column(_label.style.alignment);
  const host::Color colour = _label.style.color;

  size_t start = 0;
  // The <= also admits the empty line after a final line break. At the end of the text, start
  // becomes size + 1 and the loop stops.
  while (start <= m_Codes.size()) {
    size_t end = start;
    while (end < m_Codes.size() && m_Codes[end] != U'\n') ++end;
    // Summed with the same advances as the drawing pass below, since centred and right-aligned
    // lines need their width before the first letter is placed.
    float width = 0.0f;
    for (size_t i = start; i < end; ++i) {
      const CBaseFontLibraryData::Letter* letter = _letters.FindLetter(static_cast<int32_t>(m_Codes[i]));
      width += (letter ? letter->m_ActualArea.z : m_Metrics.m_SpaceWidth) * k;
    }
    float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - width) * 0.5f : r.x + r.width - width);
    const float base = lineTop + m_Metrics.m_Ascent * k;
    for (size_t i = start; i < end; ++i) {
      const CBaseFontLibraryData::Letter* letter = _letters.FindLetter(static_cast<int32_t>(m_Codes[i]));
      if (!letter) {
        x += m_Metrics.m_SpaceWidth * k;
        continue;
      }
      const float w = letter->m_ActualArea.z * k;
      // y grows downwards here, so lift is subtracted: base 100, lift 10, height 40 and k 0.5 give
      // bottom 95 and top 75.
      const float bottom = base - letter->m_Offset.y * k;
      const float top = bottom - letter->m_ActualArea.w * k;
      const auto L = static_cast<float>(letter->m_Left);
      const auto R = static_cast<float>(letter->m_Right);
      const auto T = static_cast<float>(letter->m_Top);
      const auto B = static_cast<float>(letter->m_Bottom);
      // Taken before the four corners are added, because the indices count from the start of the
      // whole list. The two triangles share the diagonal from top left to bottom right.
      const auto first = static_cast<int32_t>(m_Vertices.size());
      m_Vertices.push_back({{x, top}, {L, T}, colour});
      m_Vertices.push_back({{x + w, top}, {R, T}, colour});
      m_Vertices.push_back({{x + w, bottom}, {R, B}, colour});
      m_Vertices.push_back({{x, bottom}, {L, B}, colour});
      for (const int32_t offset : {0, 1, 2, 0, 2, 3}) m_Indices.push_back(first + offset);
      x += w;
    }
    lineTop += size;
    start = end + 1;
  }
}

void COverlayText::Paint(const host::Overlay& _overlay, host::OverlayCanvas& _canvas) {
  Build(_overlay, CFontManager::Instance());
  if (m_Indices.empty()) return;
  _canvas.drawTriangles(m_Texture, m_Blend, m_Vertices, m_Indices);
}

host::OverlayPainter COverlayText::Painter(std::string _fontName) {
  // Copies of the returned callback share this one instance, and it lives as long as the last of
  // them.
  auto text = std::make_shared<COverlayText>(std::move(_fontName));
  return [text](const host::Overlay& _overlay, host::OverlayCanvas& _canvas) { text->Paint(_overlay, _canvas); };
}
