/*
 * Runs a text edit from opening the keyboard to accepting, refusing or abandoning what was typed.
 * Edit saves the value and the label, onUpdate polls the keyboard, and SendMessages checks, stores
 * and sends the result. m_EditStarted marks the saved copies as live: while it is set, Value()
 * answers with the old value and a cancel or refusal can restore the label. SetText and the first
 * fixed step change the value without sending the finish list.
 */
#include "widgets/CEditBox.h"

#include "core/Util.h"
#include "data/StoredValues.h"
#include "host/prefs.h"
#include "host/text.h"
#include "widgets/WidgetSupport.h"

void CEditBox::describe(host::TypeBuilder<CEditBox>& t) {
  using E = CEditBox;
  t.field("m_ClearEdit", &E::m_ClearEdit)
      .field("m_ClearOnFinish", &E::m_ClearOnFinish)
      .field("m_UnfocusOnReturn", &E::m_UnfocusOnReturn)
      .field("m_OnErrorDefaultValue", &E::m_OnErrorDefaultValue)
      .field("m_SavedSettingVar", &E::m_SavedSettingVar)
      .field("m_MaxCharacters", &E::m_MaxCharacters)
      .field("m_BackSpaceClickTimer", &E::m_BackSpaceClickTimer)
      .field("m_DefaultClickTimer", &E::m_DefaultClickTimer)
      .field("m_Label", &E::m_Label)
      .field("m_OnEditMessages", &E::m_OnEditMessages)
      .field("m_OnFinishMessages", &E::m_OnFinishMessages)
      .field("m_OnRejectMessages", &E::m_OnRejectMessages)
      .field("m_OriginalText", &E::m_OriginalText)
      .field("m_KeyClick", &E::m_KeyClick)
      .field("m_Initialised", &E::m_Initialised)
      .field("m_AllowSeparators", &E::m_AllowSeparators)
      .op("Edit", &E::Edit)
      .op("SetText", &E::SetText)
      .op("ClearEditBox", &E::ClearEditBox)
      .op("SendMessages", &E::SendMessages);
  t.field("m_TextSettings.m_Type", &E::m_TextSettings, &CTextSettings::m_Type);
  t.field("m_TextSettings.m_Text", &E::m_TextSettings, &CTextSettings::m_Text);
  t.field("m_TextSettings.m_MinMaxValues", &E::m_TextSettings, &CTextSettings::m_MinMaxValues);
}

// ---- the label ------------------------------------------------------------------

void CEditBox::ShowInLabel(const std::string& _text) {
  CBaseBitmapFont* label = m_Label.get();
  if (!label) return;
  // A value is shown as it is: a typed word that happens to be a
  // localisation key must not turn into that key's translation.
  label->ShowUntranslated(_text);
  // The label's own list goes out for blanks too, so its receivers also get the single space used
  // to clear it.
  Util::ProcessMessages(label->m_OnSetTextMessages, _text);
}

// If Localise turns "HELLO" into "Bonjour" and the label showed "Bonjour", the key "HELLO" goes
// back through SetText. If the label showed "HELLO" itself, that was a plain value and is shown
// untranslated.
void CEditBox::RestoreLabel() {
  CBaseBitmapFont* label = m_Label.get();
  if (!label) return;
  // An authored text (perhaps a key) goes back through SetText, so it stays
  // translated; a value the box showed goes back as it was shown.
  if (CBaseBitmapFont::Localise(m_OriginalText) == m_OriginalShown) label->SetText(m_OriginalText);
  else ShowInLabel(m_OriginalShown);
}

// ---- operations -----------------------------------------------------------------

void CEditBox::Edit() {
  CBaseBitmapFont* label = m_Label.get();
  // A second Edit while editing starts the keyboard again but keeps what the
  // first one saved: by now the label and the value are blank.
  if (!(m_IsFocus && m_EditStarted)) {
    m_ValueBeforeEdit = m_TextSettings.m_Text;
    m_OriginalText = label ? label->m_Settings.m_UnmodifiedText : std::string();
    m_OriginalShown = label ? label->m_Settings.m_DefaultText : std::string();
    m_EditStarted = true;
  }
  m_IsFocus = true;
  if (m_ClearEdit && label) ShowInLabel(" ");
  // With a label, a box holding "5" now has a blank text and the keyboard opens empty, while
  // Value() still gives "5". Without a label the text stays and the keyboard opens with it.
  if (label) {
    label->m_Settings.m_UnmodifiedText.clear();
    m_TextSettings.m_Text.clear();
  }
  m_Keyboard.Open(m_TextSettings.m_Text);
  Util::ProcessMessages(m_OnEditMessages, this);
}

void CEditBox::SetText(std::string _text) {
  m_TextSettings.m_Text = std::move(_text);
  // Keeps Value() on the new text even when an edit is in progress.
  m_ValueBeforeEdit = m_TextSettings.m_Text;
  ShowInLabel(m_TextSettings.m_Text);
  if (!m_SavedSettingVar.empty()) widgets::StoreText(m_SavedSettingVar, m_TextSettings.m_Text);
}

void CEditBox::ClearEditBox() { ShowInLabel(" "); }

// Separators are tested first, so "1,5" in a number box is reported as splitting into fields, not
// as a bad number.
bool CEditBox::IsRejected(std::string& _why) const {
  const std::string& text = m_TextSettings.m_Text;
  if (!m_AllowSeparators && widgets::HasFieldSeparator(text)) {
    _why = "holds \",\" or \"|\", which would split it into fields";
    return true;
  }
  if (m_TextSettings.m_Type != _Type::NumbersOnly) return false;
  const std::optional<int32_t> number = host::parseInt32(text);
  if (!number) {
    _why = "is not a whole 32-bit decimal number";
    return true;
  }
  const auto value = static_cast<float>(*number);
  // Both ends are allowed: 1 to 100 takes 100 and refuses 101. The default limits of -1 and -1
  // admit only -1, so a NumbersOnly box needs its range configured.
  if (value < m_TextSettings.m_MinMaxValues.x || value > m_TextSettings.m_MinMaxValues.y) {
    _why = "is outside " + host::formatShortest(m_TextSettings.m_MinMaxValues.x) + " to " +
           host::formatShortest(m_TextSettings.m_MinMaxValues.y);
    return true;
  }
  return false;
}

// With range 1 to 10 and old value "5", typing "12" puts "5" back, stores "5", sends the refusal
// list and then sends "5" to the finish list. The check comes first, since blanking the label
// sends messages that could change the text.
void CEditBox::SendMessages() {
  std::string why;
  const bool rejected = IsRejected(why);
  if (m_ClearOnFinish && m_Label) ShowInLabel(" ");
  if (rejected) {
    Util::Log(this, "[ Edit box ] \"" + m_TextSettings.m_Text + "\" " + why + "; keeping \"" + m_ValueBeforeEdit + "\"",
              &object(), Logging::_LogType::Widgets);
    m_TextSettings.m_Text = m_ValueBeforeEdit;
    // A refusal overwrites the blank from m_ClearOnFinish. Without an edit in progress there is no
    // saved label to restore, so the value itself is shown.
    if (m_EditStarted) RestoreLabel();
    else ShowInLabel(m_TextSettings.m_Text);
  }
  if (!m_SavedSettingVar.empty()) widgets::StoreText(m_SavedSettingVar, m_TextSettings.m_Text);
  m_ValueBeforeEdit = m_TextSettings.m_Text;
  // Cleared before the lists go out, so a receiver that calls Value() gets the final text.
  m_EditStarted = false;
  // A receiver here may call SetText; the finish list then carries that text, because the copy is
  // taken afterwards.
  if (rejected) Util::ProcessMessages(m_OnRejectMessages, this);
  // Copied: a receiver may change the box's text while the list goes out.
  const std::string text = m_TextSettings.m_Text;
  Util::ProcessMessages(m_OnFinishMessages, text);
}

// ---- lifecycle ---------------------------------------------------------------------

void CEditBox::onStart() { m_ValueBeforeEdit = m_TextSettings.m_Text; }

void CEditBox::onUpdate() {
  if (!m_IsFocus) return;
  if (m_Keyboard.IsOpen()) {
    switch (m_Keyboard.Poll(world().input())) {
      case host::KeyboardStatus::Visible: return;
      case host::KeyboardStatus::Done:
        // Focus and keyboard are released before SendMessages, so a receiver can call Edit again
        // without its new keyboard being closed here.
        m_IsFocus = false;
        m_TextSettings.m_Text = m_Keyboard.Session()->text();
        m_Keyboard.Close();
        ShowInLabel(m_TextSettings.m_Text);
        SendMessages();
        return;
      case host::KeyboardStatus::Canceled:
      case host::KeyboardStatus::LostFocus: break;
    }
  }
  // Cancelled, taken away, or never opened: nothing was entered, so the box
  // goes back to what it held and showed, and tells nobody.
  m_IsFocus = false;
  m_Keyboard.Close();
  // False when SendMessages was called while the keyboard was open: that edit is already settled
  // and must not be undone.
  if (m_EditStarted) {
    m_TextSettings.m_Text = m_ValueBeforeEdit;
    RestoreLabel();
    m_EditStarted = false;
  }
}

void CEditBox::onFixedStep() {
  if (m_Initialised) return;
  if (m_SavedSettingVar.empty()) {
    ShowInLabel(m_TextSettings.m_Text);
  } else if (std::optional<std::string> stored =
                 StoredValues::ReadText(host::Preferences::shared(), m_SavedSettingVar)) {
    m_TextSettings.m_Text = *stored;
    ShowInLabel(m_TextSettings.m_Text);
  } else {
    widgets::StoreText(m_SavedSettingVar, m_TextSettings.m_Text);
  }
  // Replaces the value taken in onStart. With "3" configured and "8" stored, a refusal without a
  // preceding Edit goes back to "8". During an edit the saved value is left alone.
  if (!m_EditStarted) m_ValueBeforeEdit = m_TextSettings.m_Text;
  m_Initialised = true;
}
