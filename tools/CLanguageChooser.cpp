/*
 * Builds one selectable row per language once the localisation data is there, and keeps a tick on
 * the row in use. The first enable starts BuildRows, which waits frame by frame and then makes all
 * rows in one pass, either as scroll viewer items or as copies of a template. Each row's button
 * sends its language code to Choose, which switches the language and lets ShowCurrent move the
 * tick. m_Rows and m_Codes run in parallel, so they must grow together.
 */
#include "tools/CLanguageChooser.h"

#include "core/ComponentMessenger.h"
#include "data/CLocalization.h"
#include "graphics/CBaseBitmapFont.h"
#include "graphics/CSprite.h"
#include "widgets/WidgetSupport.h"

void CLanguageChooser::describe(host::TypeBuilder<CLanguageChooser>& t) {
  t.field("m_RowTemplate", &CLanguageChooser::m_RowTemplate)
      .field("m_RowParent", &CLanguageChooser::m_RowParent)
      .field("m_RowSpacing", &CLanguageChooser::m_RowSpacing)
      .field("m_ScrollViewer", &CLanguageChooser::m_ScrollViewer)
      .field("m_ContentType", &CLanguageChooser::m_ContentType)
      .field("m_LabelPath", &CLanguageChooser::m_LabelPath)
      .field("m_TickPath", &CLanguageChooser::m_TickPath)
      .field("m_ClickList", &CLanguageChooser::m_ClickList)
      .op("Choose", &CLanguageChooser::Choose)
      .op("ShowCurrent", &CLanguageChooser::ShowCurrent);
}

void CLanguageChooser::onEnable() {
  if (!m_Built) {
    startRoutine(BuildRows());
    return;
  }
  ShowCurrent();
}

host::Routine CLanguageChooser::BuildRows() {
  // Both the object and its data are checked on every frame, as either may come later than this
  // component. The dereference of Instance() further down relies on this wait.
  auto loaded = [] {
    const CLocalization* localization = CLocalization::Instance();
    return localization && localization->DataLoaded();
  };
  while (!loaded()) co_await host::nextFrame();
  // Resolved after the wait, since a raw pointer held across frames could outlive its object.
  const host::SceneObject* rowTemplate = m_RowTemplate.get();
  UI::CScrollViewer* viewer = m_ScrollViewer.get();
  // m_Built is still false on this exit, so a later enable tries again.
  if (!rowTemplate && !viewer) {
    widgets::LogProblem(*this, "[ No Row Template ] the language list stays empty");
    co_return;
  }
  m_Built = true;
  host::SceneObject* parent = m_RowParent.get() ? m_RowParent.get() : &object();
  const CLocalization& localization = *CLocalization::Instance();
  const host::Vec3 start = rowTemplate ? rowTemplate->localPosition() : host::Vec3(0.0f);
  for (const CLocalization::CLanguages& language : localization.m_Languages) {
    host::SceneObject* made = nullptr;
    if (viewer) {
      UI::CScrollViewItem* item = viewer->AddContentItem(m_ContentType);
      if (!item) {
        widgets::LogProblem(*this, "its scroll viewer has no content type " + std::to_string(m_ContentType) +
                                       "; the language list stays empty");
        co_return;
      }
      made = &item->object();
    } else {
      made = &world().instantiate(*rowTemplate, parent);
      // m_Codes grows at the end of each pass, so its size is the index of this row. The third row
      // sees 2 and, with the default spacing, sits 224 below the template.
      made->setLocalPosition(start + m_RowSpacing * static_cast<float>(m_Codes.size()));
    }
    host::SceneObject& row = *made;
    row.setName("Language_" + language.m_Abbreviation);
    row.setActive(true);
    if (CSprite* button = row.getComponent<CSprite>()) {
      // In a scrolling list a press may start a drag: the row chooses when
      // the finger lifts, and only if the list did not move (Choose checks).
      MessageList& list = viewer ? button->m_ButtonData.m_OnRelease : button->m_ButtonData.m_OnClick;
      // Only the first message is overwritten, so further messages set up on the row's button
      // still go out. An empty list gets one to fill.
      if (list.empty()) list.emplace_back();
      MessageData& choose = list.front();
      choose.m_Script = this;
      // Must match the operation name registered in describe.
      choose.m_Method = "Choose";
      choose.m_Arguments = language.m_Abbreviation;
    }
    if (host::SceneObject* label = row.findChild(m_LabelPath))
      if (CBaseBitmapFont* text = label->getComponent<CBaseBitmapFont>()) {
        // The table's own name of the language, where it has one.
        const std::string key = kNameKeyPrefix + language.m_Abbreviation;
        // For a code \"fr\" the key is \"lang_fr\": if the table has it the label gets
        // \"@lang_fr\", otherwise the plain language name.
        bool named = false;
        for (const CLocalization::CTextString& s : localization.m_Strings) named = named || s.m_StringName == key;
        text->SetText(named ? "@" + key : language.m_ActualLanguageString);
      }
    if (CGenericClickList* clicks = m_ClickList.get()) clicks->Add(&row);
    // Pushed side by side so that index i means the same language in both lists; ShowCurrent
    // compares codes on that basis.
    m_Rows.push_back(&row);
    m_Codes.push_back(language.m_Abbreviation);
  }
  if (viewer) viewer->UpdateScrollViewItems();
  ShowCurrent();
}

void CLanguageChooser::Choose(std::string _arguments) {
  // A move of exactly 12 still chooses and anything beyond counts as a drag. Without a viewer or
  // swiper there is no such check.
  if (const UI::CScrollViewer* viewer = m_ScrollViewer.get())
    if (const CSwiper* swiper = viewer->m_Swiper.get(); swiper && swiper->TotalMovedDistance() > kTapSlop) return;
  CLocalization* localization = CLocalization::Instance();
  if (!localization) {
    widgets::LogProblem(*this, "[ No Localisation ] cannot switch to " + _arguments);
    return;
  }
  localization->SetLanguageCode(_arguments);
  // The tick is worked out from the language now in force, not from the argument, so it cannot
  // show a choice that did not take effect.
  ShowCurrent();
}

void CLanguageChooser::ShowCurrent() {
  const CLocalization* localization = CLocalization::Instance();
  if (!localization) return;
  std::string current = localization->GetAbbreviationCodeFromLanguage(localization->GetCurrentLanguage());
  // A device language the table lacks shows the default texts.
  if (current.empty() || !localization->GetLanguageDataFromAbbreviationCode(current))
    current = CLocalization::kDefaultLanguageCode;
  // A row whose object is gone, or which has no tick object, is passed over. Every other tick is
  // set on or off, which also clears the old one.
  for (size_t i = 0; i < m_Rows.size() && i < m_Codes.size(); ++i)
    if (host::SceneObject* row = m_Rows[i].get())
      if (host::SceneObject* tick = row->findChild(m_TickPath)) tick->setActive(m_Codes[i] == current);
}
