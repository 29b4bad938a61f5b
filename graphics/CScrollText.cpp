/*
 * Scrolls a long string through a short window on a bitmap-font text. The fixed step counts a
 * timer down; when it runs out, Window cuts the piece at m_StringOffset, the font shows it and the
 * offset moves on by one. The decoded characters are kept until the source text changes.
 */
#include "graphics/CScrollText.h"

#include "graphics/BitmapFontLayout.h"
#include "graphics/CBaseBitmapFont.h"

void CScrollText::describe(host::TypeBuilder<CScrollText>& t) {
  t.field("m_Font", &CScrollText::m_Font)
      .field("m_TextToScroll", &CScrollText::m_TextToScroll)
      .field("m_MaxCharacters", &CScrollText::m_MaxCharacters)
      .field("m_ScrollSpeed", &CScrollText::m_ScrollSpeed)
      .field("m_StringOffset", &CScrollText::m_StringOffset);
}

std::string CScrollText::Window() {
  const std::string text = m_TextToScroll.starts_with('@') ? CBaseBitmapFont::Localise(m_TextToScroll) : m_TextToScroll;
  if (text != m_DecodedFrom || m_Codes.empty()) {
    bitmapfont::DecodeUtf8(text, m_Codes, m_Offsets);
    m_DecodedFrom = text;
  }
  std::string window;
  const auto count = static_cast<int32_t>(m_Codes.size());
  if (count == 0 || m_MaxCharacters <= 0) return window;
  if (m_StringOffset < 0 || m_StringOffset >= count) m_StringOffset = 0;
  for (int32_t k = 0; k < m_MaxCharacters; ++k) {
    // With 5 characters, offset 3 and a window of 4, the indices are 3, 4, 0, 1. m_Offsets must
    // hold one entry more than m_Codes, because the last character's end is read too.
    const auto i = static_cast<size_t>((m_StringOffset + k) % count);
    window.append(text, m_Offsets[i], m_Offsets[i + 1] - m_Offsets[i]);
  }
  return window;
}

void CScrollText::onFixedStep() {
  if (!m_Initialised) {
    // The first step only arms the timer, so the first window appears one m_ScrollSpeed later.
    m_InternalTimer = m_ScrollSpeed;
    m_Initialised = true;
    return;
  }
  m_InternalTimer -= world().time().fixedStep;
  if (m_InternalTimer > 0.0f) return;
  m_TempString = Window();
  if (CBaseBitmapFont* font = m_Font.get()) font->ShowUntranslated(m_TempString);
  ++m_StringOffset;
  if (m_StringOffset >= static_cast<int32_t>(m_Codes.size())) m_StringOffset = 0;
  m_InternalTimer = m_ScrollSpeed;
}
