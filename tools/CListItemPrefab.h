#pragma once
// One row of the lists tool's list box: the entry's text and the outline
// shown while the row is selected. The tool takes its twenty rows from the
// object pool group "listItem" and places, fills, shows and hides them; a
// tap on a row's background selects that row (the tool decides what that
// means, the row only reports its index).
//
// Rows show entries exactly as typed: the text is never looked up as a
// localisation key. An entry too long for the row shows its beginning and
// an ellipsis; the entry itself is unchanged.

#include <cstdint>
#include <string>

#include "animation/CLegacyArrayFade.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CRandomLists;

class CListItemPrefab : public host::Component {
  HOST_COMPONENT(CListItemPrefab, host::Component)

 public:
  static void describe(host::TypeBuilder<CListItemPrefab>& t);

  // Characters a row shows before it cuts the text with an ellipsis.
  static constexpr size_t kMaxShownCharacters = 34;

  // ---- settings (run-time state marked) ----
  host::Ref<CBaseBitmapFont> m_Text;
  host::ObjectRef m_SelectedOutline;  // shown while the row is selected; carries a CSprite
  bool m_isSelected = false;          // run-time
  host::Ref<CRandomLists> m_Owner;    // run-time: the tool the row reports taps to
  int32_t m_Row = -1;                 // run-time: the row's index in the list box
  float m_MaxTextWidth = 880.0f;      // a wider text is shrunk to this width

  // ---- operations ----
  void SetText(const std::string& _text);
  void Selected(bool _value);
  void Show();
  void Hide();
  // Adds the text and the outline's sprite to the fade group, unless the
  // text is already in it.
  void AddToFadeComp(CLegacyArrayFade* _fadeComp);
  // A tap on the row: the owner selects it.
  void Clicked();

  // The text a row shows for an entry: the entry itself, or its first
  // _maxCharacters characters and "…".
  static std::string ShownText(const std::string& _entry, size_t _maxCharacters = kMaxShownCharacters);
  // Shows the text untranslated on one line (the label does not wrap),
  // shrunk to _maxWidth when it is wider.
  static void ShowOnOneLine(CBaseBitmapFont* _label, const std::string& _text, float _maxWidth);

 private:
  std::string m_Shown;  // what the label was last given, so an unchanged text is not laid out again
};
