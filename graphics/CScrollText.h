#pragma once
// CScrollText: shows a moving window of a longer string on a text, one
// character further every m_ScrollSpeed seconds, wrapping round to the
// start. The window is shown untranslated: it is a piece of a string, not a
// localisation key (a text that begins with "@" is translated once, whole,
// before it scrolls).

#include <cstdint>
#include <string>
#include <vector>

#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CBaseBitmapFont;

class CScrollText : public host::Component {
  HOST_COMPONENT(CScrollText, host::Component)

 public:
  static void describe(host::TypeBuilder<CScrollText>& t);

  host::Ref<CBaseBitmapFont> m_Font;
  std::string m_TextToScroll;
  int32_t m_MaxCharacters = 10;
  float m_ScrollSpeed = 0.25f;  // seconds per step
  // ---- run-time ----
  bool m_Initialised = false;
  int32_t m_StringOffset = 0;  // in characters
  float m_InternalTimer = 0.0f;
  std::string m_TempString;

  // The window of m_MaxCharacters characters from m_StringOffset, wrapping.
  std::string Window();

  void onFixedStep() override;

 private:
  std::string m_DecodedFrom;
  std::vector<char32_t> m_Codes;
  std::vector<uint32_t> m_Offsets;
};
