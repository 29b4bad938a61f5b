/*
 * Reads a font library from XML, turns one chosen font into a list of letters with texture
 * coordinates, and finds letters by character code. Loading has two stages: the document is parsed
 * and kept, then LoadFontDataFromXml converts one numbered font from it, so several fonts can be
 * read from one parse. Bad input is reported as host::ParseError with the place in the document.
 * FindLetter uses a small table for codes below 256, rebuilt on demand, and whoever changes the
 * letters calls LettersChanged so that the table and the texts drawn with them notice.
 */
#include "graphics/CBaseFontLibraryData.h"

#include <limits>

#include "graphics/BitmapFontLayout.h"
#include "host/resources.h"
#include "host/text.h"

namespace {

// Only _text is lowered, so _part must be given in lower case.
bool ContainsIgnoringCase(const std::string& _text, std::string_view _part) {
  return host::toLower(_text).find(_part) != std::string::npos;
}

// The details element of a library: the first top-level "…root…" element's
// first "…details…" child.
host::XmlNode FindDetails(const host::XmlDocument& _doc) {
  for (const host::XmlNode& top : _doc.root().children()) {
    if (!ContainsIgnoringCase(top.name(), "root")) continue;
    for (const host::XmlNode& child : top.children())
      if (ContainsIgnoringCase(child.name(), "details")) return child;
    // A first root without details ends the search; later roots are not tried.
    return {};
  }
  return {};
}

// Never returns, so callers can use a value straight after the check that guards it.
[[noreturn]] void Fail(const std::string& _where, const std::string& _why) {
  throw host::ParseError(_where + ": " + _why);
}

// Only an absent attribute fails here. An empty value passes and is left to the caller to judge.
std::string Required(const host::XmlNode& _node, std::string_view _name, const std::string& _where) {
  std::optional<std::string> value = _node.attribute(_name);
  if (!value) Fail(_where, "missing attribute \"" + std::string(_name) + "\"");
  return std::move(*value);
}

double Number(const std::string& _text, std::string_view _name, const std::string& _where) {
  const std::optional<double> v = host::parseDouble(_text);
  if (!v) Fail(_where, "attribute \"" + std::string(_name) + "\" is no number: \"" + _text + "\"");
  return *v;
}

// Exactly four fields are accepted: "10,20,30,40" gives x 10, y 20, z 30 and w 40, while three or
// five fields fail.
host::Vec4 Vector4(const std::string& _text, std::string_view _name, const std::string& _where) {
  const std::vector<std::string> fields = host::split(_text, ',');
  if (fields.size() != 4)
    Fail(_where, "attribute \"" + std::string(_name) + "\" needs four comma-separated numbers: \"" + _text + "\"");
  host::Vec4 v{0.0f};
  for (int i = 0; i < 4; ++i) {
    const std::optional<float> f = host::parseFloat(fields[static_cast<size_t>(i)]);
    if (!f) Fail(_where, "attribute \"" + std::string(_name) + "\" is no vector of numbers: \"" + _text + "\"");
    v[i] = *f;
  }
  return v;
}

// The size is found by position, not by name: attribute 0 of the details element is the width and
// attribute 1 the height, so their order in the file matters.
int32_t SheetSize(const host::XmlNode& _details, size_t _index, const std::string& _where) {
  const std::optional<host::XmlAttribute> attribute = _details.attributeAt(_index);
  if (!attribute)
    Fail(_where, std::string("missing the sheet ") + (_index == 0 ? "width" : "height") + " (attribute " +
                     std::to_string(_index) + ")");
  const std::optional<int32_t> v = host::parseInt32(attribute->value);
  // Every UV is a division by the sheet size.
  if (!v || *v <= 0)
    Fail(_where, "sheet " + std::string(_index == 0 ? "width" : "height") + " \"" + attribute->value +
                     "\" is no positive whole number");
  return *v;
}

}  // namespace

void CBaseFontLibraryData::LoadXmlDataFile(const std::string& _xmlDataFile) {
  std::string error;
  const std::optional<std::string> text = host::readResourceText(_xmlDataFile, &error);
  if (!text) throw host::ParseError("font library " + _xmlDataFile + ": " + error);
  LoadXmlDataText(*text, _xmlDataFile);
}

// Replaces the document only if the parse succeeds; after a failure the previous one is still
// there. The letters don't change until a font is loaded from it.
void CBaseFontLibraryData::LoadXmlDataText(const std::string& _text, const std::string& _source) {
  try {
    m_Document = std::make_shared<host::XmlDocument>(host::XmlDocument::parse(_text, _source));
  } catch (const host::XmlError& e) {
    // Turned into ParseError so that callers have one exception type to handle for the whole load.
    throw host::ParseError(std::string("font library ") + e.what());
  }
}

int32_t CBaseFontLibraryData::FontCount() const {
  if (!m_Document) return 0;
  const host::XmlNode details = FindDetails(*m_Document);
  return static_cast<int32_t>(details.childCount());
}

void CBaseFontLibraryData::LoadFontDataFromXml(const std::string& _xmlDataFile, int32_t _id,
                                               bool /*_scanViaInspector*/) {
  // The file is read only when no document is held. To move to another library, load that document
  // first; passing a new file name here is not enough.
  if (!m_Document) LoadXmlDataFile(_xmlDataFile);
  const std::string source = m_Document->source();
  const host::XmlNode details = FindDetails(*m_Document);
  if (!details) Fail(source, "no root element with a details element");
  const std::string detailsWhere = source + ": <" + details.name() + ">";
  CharacterData data;
  data.m_SheetWidth = SheetSize(details, 0, detailsWhere);
  data.m_SheetHeight = SheetSize(details, 1, detailsWhere);

  // A negative number is caught before the cast, which would turn it into a huge index. Valid
  // numbers run from 0 to FontCount() - 1.
  const host::XmlNode font = _id >= 0 ? details.childAt(static_cast<size_t>(_id)) : host::XmlNode();
  if (!font) Fail(detailsWhere, "no font number " + std::to_string(_id));
  const std::string fontWhere = source + ": font " + std::to_string(_id) + " <" + font.name() + ">";
  // This is the name that texts ask for: font "Menu", size "32" and style "Bold" give
  // "Menu_32_Bold".
  const std::string name = Required(font, "font", fontWhere) + "_" + Required(font, "size", fontWhere) + "_" +
                           Required(font, "style", fontWhere);

  const double width = data.m_SheetWidth;
  const double height = data.m_SheetHeight;
  std::vector<Letter> letters;
  letters.reserve(font.childCount());
  std::vector<char32_t> codes;
  std::vector<uint32_t> offsets;
  size_t index = 0;
  for (const host::XmlNode& node : font.children()) {
    const std::string where =
        source + ": font " + name + ", letter " + std::to_string(index++) + " <" + node.name() + ">";
    Letter letter;
    bitmapfont::DecodeUtf8(Required(node, "ascii", where), codes, offsets);
    if (codes.empty()) Fail(where, "attribute \"ascii\" is empty");
    // Only the first code point counts, so "AB" stands for A. Despite the attribute's name it may
    // be any UTF-8 character.
    letter.m_Code = static_cast<int32_t>(codes.front());
    letter.m_ActualArea = Vector4(Required(node, "actualArea", where), "actualArea", where);
    letter.m_LetterArea = Vector4(Required(node, "letterArea", where), "letterArea", where);
    letter.m_Offset = Vector4(Required(node, "positionalOffsets", where), "positionalOffsets", where);
    letter.m_PreviousOverlap = Number(Required(node, "previousOverlap", where), "previousOverlap", where);
    letter.m_OverlapWidth = Number(Required(node, "overlapWidth", where), "overlapWidth", where);
    const host::Vec4& area = letter.m_ActualArea;
    // The area is x, y, width and height in sheet pixels with y counted from the top, while v runs
    // upwards, hence the 1 minus. On a 256 by 128 sheet the area 64,32,16,24 gives left 0.25,
    // right 80/256 = 0.3125, top 0.75 and bottom 1 - 56/128 = 0.5625.
    letter.m_Left = area.x / width;
    letter.m_Right = (static_cast<double>(area.x) + area.z) / width;
    letter.m_Top = 1.0 - area.y / height;
    letter.m_Bottom = 1.0 - (static_cast<double>(area.y) + area.w) / height;
    letters.push_back(letter);
  }

  // Members change only from here on, after every letter has been read, so a failure above leaves
  // the earlier font whole.
  m_FontName = name;
  data.m_Amount = static_cast<int32_t>(letters.size());
  // The line below replaces m_Data as a whole, so the character list, which the XML doesn't
  // supply, has to be carried over first.
  data.m_UsableCharacters = std::move(m_Data.m_UsableCharacters);
  m_Data = std::move(data);
  m_LetterData = std::move(letters);
  LettersChanged();
}

// Must follow any change to m_LetterData. The largest size_t can't be the size of a real list, so
// the next FindLetter rebuilds the table.
void CBaseFontLibraryData::LettersChanged() {
  ++m_Revision;
  m_IndexedCount = static_cast<size_t>(-1);
}

void CBaseFontLibraryData::RebuildIndex() const {
  m_Index.fill(-1);
  // Table entries are int16_t, so positions past 32767 can't be stored.
  for (size_t i = 0; i < m_LetterData.size() && i <= static_cast<size_t>(std::numeric_limits<int16_t>::max()); ++i) {
    const int32_t code = m_LetterData[i].m_Code;
    // The first letter with a code wins: with code 65 at positions 3 and 9, entry 65 holds 3. The
    // linear search in FindLetter picks the same one.
    if (code >= 0 && code < 256 && m_Index[static_cast<size_t>(code)] < 0)
      m_Index[static_cast<size_t>(code)] = static_cast<int16_t>(i);
  }
  m_IndexedData = m_LetterData.data();
  m_IndexedCount = m_LetterData.size();
}

const CBaseFontLibraryData::Letter* CBaseFontLibraryData::FindLetter(int32_t _code) const {
  // Comparing size and address also notices a list that was resized, reallocated or copied along
  // with its table, even without LettersChanged.
  if (m_IndexedCount != m_LetterData.size() || m_IndexedData != m_LetterData.data()) RebuildIndex();
  // With a longer list the table may lack letters, so an empty entry would prove nothing and the
  // linear search is used instead.
  const bool indexed = m_LetterData.size() <= static_cast<size_t>(std::numeric_limits<int16_t>::max());
  if (indexed && _code >= 0 && _code < 256) {
    const int16_t i = m_Index[static_cast<size_t>(_code)];
    if (i < 0) return nullptr;
    // The entry is checked against the letter itself, because a code edited in place changes
    // neither size nor address.
    if (static_cast<size_t>(i) < m_LetterData.size() && m_LetterData[static_cast<size_t>(i)].m_Code == _code)
      return &m_LetterData[static_cast<size_t>(i)];
  }
  // Codes past the index, and a letter changed in place without LettersChanged.
  for (const Letter& letter : m_LetterData)
    if (letter.m_Code == _code) return &letter;
  return nullptr;
}
