#pragma once
// The settings page's language list: one row per language of the
// localisation table, made from a row template once the table has loaded,
// each showing the language by its own name (the text of the key
// "lang_" + code, which the table keeps untranslated; the table's language
// name when it has none) and a tick on the language in use. A tap on a row
// switches the app's language (CLocalization::SetLanguageCode, which stores
// the choice), and every text on screen follows.
//
// The row template carries a CSprite with a click list (the chooser sets its
// first message to Choose with the row's code), a CBaseBitmapFont under
// m_LabelPath and a tick object under m_TickPath. Rows go m_RowSpacing apart
// downwards from the template's place and join m_ClickList.
//
// With a scroll viewer (m_ScrollViewer) the rows are that viewer's items of
// content type m_ContentType instead, added after the items it already has
// and laid out by it, so a list longer than its panel scrolls; a row then
// chooses when the finger lifts, unless the list was dragged.

#include <string>
#include <vector>

#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/routine.h"
#include "host/scene.h"
#include "widgets/CGenericClickList.h"
#include "widgets/CScrollViewer.h"

class CLanguageChooser : public host::Component {
  HOST_COMPONENT(CLanguageChooser, host::Component)

 public:
  static void describe(host::TypeBuilder<CLanguageChooser>& t);

  static constexpr const char* kNameKeyPrefix = "lang_";
  // How far a finger may move on a scrolling list and still choose a row.
  static constexpr float kTapSlop = 12.0f;

  host::ObjectRef m_RowTemplate;
  host::ObjectRef m_RowParent;
  host::Vec3 m_RowSpacing{0.0f, -112.0f, 0.0f};
  std::string m_LabelPath = "Label";
  std::string m_TickPath = "Tick";
  host::Ref<CGenericClickList> m_ClickList;
  host::Ref<UI::CScrollViewer> m_ScrollViewer;
  int32_t m_ContentType = 0;

  // The code of each row, in table order (run-time).
  std::vector<std::string> m_Codes;

  void Choose(std::string _arguments);
  // Ticks the row of the language in use.
  void ShowCurrent();

  void onEnable() override;

 private:
  host::Routine BuildRows();
  std::vector<host::ObjectRef> m_Rows;
  bool m_Built = false;
};
