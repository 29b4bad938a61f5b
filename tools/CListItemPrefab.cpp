/*
 * Fills and marks one row of a list. SetText cuts a long entry by characters and then shrinks what
 * is left by width, while a tap goes back to the owner as a row index, so the owner decides on the
 * selection and m_isSelected only mirrors it.
 */
#include "tools/CListItemPrefab.h"

#include <algorithm>

#include "tools/CRandomLists.h"

void CListItemPrefab::describe(host::TypeBuilder<CListItemPrefab>& t) {
  using P = CListItemPrefab;
  t.field("m_Text", &P::m_Text)
      .field("m_SelectedOutline", &P::m_SelectedOutline)
      .field("m_isSelected", &P::m_isSelected)
      .field("m_Owner", &P::m_Owner)
      .field("m_Row", &P::m_Row)
      .field("m_MaxTextWidth", &P::m_MaxTextWidth)
      .op("Clicked", &P::Clicked);
}

std::string CListItemPrefab::ShownText(const std::string& _entry, size_t _maxCharacters) {
  size_t chars = 0;
  for (size_t i = 0; i < _entry.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut falls
    // in front of a whole character. With a limit of 34, an entry of 34 characters stays as it is
    // and one of 35 gets the ellipsis.
    if ((static_cast<unsigned char>(_entry[i]) & 0xC0) == 0x80) continue;
    if (chars == _maxCharacters) return _entry.substr(0, i) + "…";
    ++chars;
  }
  return _entry;
}

void CListItemPrefab::ShowOnOneLine(CBaseBitmapFont* _label, const std::string& _text, float _maxWidth) {
  if (!_label) return;
  _label->ShowUntranslated(_text);
  float width = 0.0f;
  for (const CBaseBitmapFont::CStringData& line : _label->Strings()) width = std::max(width, line.m_PixelWidth);
  if (width > _maxWidth && _maxWidth > 0.0f) {
    // A text 1100 wide with a limit of 880 gets the scale 0.8. A limit of 0 or less turns the
    // shrinking off.
    _label->m_FitToScaleScale = _maxWidth / width;
    _label->UpdateObjectFromInspector(false);
  }
}

void CListItemPrefab::SetText(const std::string& _text) {
  // The label's own text is compared too, so a label that something else has written to is filled
  // again.
  if (_text == m_Shown && m_Text && m_Text->m_Settings.m_DefaultText == m_Shown) return;
  m_Shown = _text;
  ShowOnOneLine(m_Text.get(), ShownText(_text), m_MaxTextWidth);
}

void CListItemPrefab::Selected(bool _value) {
  m_isSelected = _value;
  if (host::SceneObject* outline = m_SelectedOutline.get()) outline->setActive(_value);
}

void CListItemPrefab::Show() { object().setActive(true); }

void CListItemPrefab::Hide() { object().setActive(false); }

void CListItemPrefab::AddToFadeComp(CLegacyArrayFade* _fadeComp) {
  if (!_fadeComp) return;
  CBaseBitmapFont* text = m_Text.get();
  // The text stands for the pair: if it is missing or already in the group, the outline is not
  // added either.
  if (!text || _fadeComp->AlreadyInArray(text)) return;
  _fadeComp->m_GraphicObjects.emplace_back(text);
  if (host::SceneObject* outline = m_SelectedOutline.get())
    if (CSprite* sprite = outline->getComponent<CSprite>()) _fadeComp->m_GraphicObjects.emplace_back(sprite);
}

void CListItemPrefab::Clicked() {
  if (CRandomLists* owner = m_Owner.get()) owner->SelectRow(m_Row);
}
