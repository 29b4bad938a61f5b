#pragma once
// CBaseFontLibraryData: one font's letters, read from a font library (the
// XML description of a font sheet), or built from atlas images for a
// sprite-atlas font.
//
// Font library format:
//   <...root...>                   first top-level element whose name contains "root" (any case)
//     <...details... W H>          its first child whose name contains "details";
//                                  attribute 0 = sheet width, 1 = sheet height (pixels)
//       <font font= size= style=>  one per font, in order; name = font_size_style
//         <letter ascii= actualArea= letterArea= positionalOffsets=
//                 previousOverlap= overlapWidth=/>
// actualArea is x, y, width, height on the sheet in pixels, y from the top;
// the vectors are comma-separated decimal numbers.
//
// Libraries are content, but read as untrusted input: a missing element or
// attribute, a number that does not parse or a sheet without a size is a
// host::ParseError naming the file and the element, and the font being read
// is left as it was.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/math.h"
#include "host/xml.h"

class CBaseFontLibraryData {
 public:
  struct CharacterData {
    std::string m_UsableCharacters;  // filled for sprite-atlas fonts
    int32_t m_SheetWidth = 0;
    int32_t m_SheetHeight = 0;
    int32_t m_Amount = 0;  // not read

    const std::string& UsableCharacters() const { return m_UsableCharacters; }
    int32_t SheetWidth() const { return m_SheetWidth; }
    int32_t SheetHeight() const { return m_SheetHeight; }
  };

  struct Letter {
    int32_t m_Code = -1;
    host::Vec4 m_Offset{0.0f};      // y lifts the letter; x, z, w are not used
    host::Vec4 m_ActualArea{0.0f};  // x, y on the sheet (from the top-left), width, height
    host::Vec4 m_LetterArea{0.0f};  // cell rectangle; not used by the layout
    float m_Scale = 1.0f;
    // UV edges; V is measured upwards.
    double m_Top = 0.0;
    double m_Bottom = 0.0;
    double m_Left = 0.0;
    double m_Right = 0.0;
    double m_PreviousOverlap = 0.0;  // pull towards the previous letter
    double m_OverlapWidth = 0.0;     // taken off the next letter's pull
  };

  std::string m_FontName;
  CharacterData m_Data;
  std::vector<Letter> m_LetterData;
  // The parsed library while fonts are being read from it.
  std::shared_ptr<host::XmlDocument> m_Document;

  // Reads and parses a library resource and keeps the document. Throws
  // host::ParseError naming the resource when it is missing or no XML.
  void LoadXmlDataFile(const std::string& _xmlDataFile);
  // The same from text already read; `_source` names it in errors.
  void LoadXmlDataText(const std::string& _text, const std::string& _source);
  // Number of font elements of the kept document (0 without one).
  int32_t FontCount() const;
  // Reads font number `_id` of the kept document (parsing `_xmlDataFile`
  // first when none is kept). The letters are always read: a font without
  // them could draw nothing. Throws host::ParseError on a malformed font.
  void LoadFontDataFromXml(const std::string& _xmlDataFile, int32_t _id, bool _scanViaInspector);
  void ReleaseDocument() { m_Document.reset(); }

  // The first letter with that code, or null. Indexed: the layout looks up
  // every character of every text.
  const Letter* FindLetter(int32_t _code) const;
  // Counts every change of the letters made through this class, so a text
  // can tell that the letters it laid out with are no longer the same.
  uint64_t Revision() const { return m_Revision; }
  // Call after changing m_LetterData directly.
  void LettersChanged();

 private:
  void RebuildIndex() const;

  uint64_t m_Revision = 0;
  // Index of the first letter of each code below 256, -1 for none; other
  // codes are searched.
  mutable std::array<int16_t, 256> m_Index{};
  mutable const Letter* m_IndexedData = nullptr;
  mutable size_t m_IndexedCount = static_cast<size_t>(-1);
};
