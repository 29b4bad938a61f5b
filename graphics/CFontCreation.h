#pragma once
// CFontCreation: the settings of the font-sheet maker, kept in the scene
// beside the fonts they made: which faces, at which sizes, with which
// characters. Nothing reads them while the app runs; the content baker
// makes the sheets and font libraries from its own font list.

#include <cstdint>
#include <string>
#include <vector>

#include "core/CSingleton.h"

class CFontCreation : public CSingleton<CFontCreation> {
  HOST_COMPONENT(CFontCreation, CSingleton<CFontCreation>)

 public:
  enum class Characters : int32_t { All = 0, Numbers = 1, LettersNumbers = 2, LettersNumbersSymbols = 3, Custom = 4 };

  // The character set a new entry starts with (UTF-8).
  static const char* const kDefaultCharacters;

  struct CFontData {
    std::string m_FontName;
    std::string m_Sizes = "100";
    bool m_Enabled = true;
    Characters m_CharacterSelection = Characters::All;
    std::string m_Characters = kDefaultCharacters;
    int32_t m_FontSelectedId = 0;
    bool m_Expanded = true;
  };

  std::vector<CFontData> m_FontData;
};

template <>
struct host::EnumNames<CFontCreation::Characters> {
  using E = CFontCreation::Characters;
  static constexpr std::array<std::pair<std::string_view, E>, 5> members{
      {{"All", E::All},
       {"Numbers", E::Numbers},
       {"LettersNumbers", E::LettersNumbers},
       {"LettersNumbersSymbols", E::LettersNumbersSymbols},
       {"Custom", E::Custom}}};
};
