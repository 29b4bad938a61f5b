/*
 * Runs a name prompt as a small state machine on the frame update. EnterText picks the finish
 * group, sends the show list and opens the keyboard; onUpdate then polls until the keyboard is no
 * longer visible, takes over an accepted name and hands on to CallMessages. m_EnteringName marks
 * the prompt as open, and m_StoredId carries the chosen group between these calls.
 */
#include "widgets/CMobileNameEntry.h"

#include <algorithm>

#include "core/Util.h"
#include "data/StoredValues.h"
#include "host/prefs.h"
#include "host/text.h"
#include "widgets/WidgetSupport.h"

void CMobileNameEntry::describe(host::TypeBuilder<CMobileNameEntry>& t) {
  using N = CMobileNameEntry;
  t.field("m_DefaultValue", &N::m_DefaultValue)
      .field("m_SavedSettingsValue", &N::m_SavedSettingsValue)
      .field("m_EnteringName", &N::m_EnteringName)
      .field("m_OnShowEntryMessages", &N::m_OnShowEntryMessages)
      .field("m_FinishEntryMessages", &N::m_FinishEntryMessages)
      .field("m_Initialised", &N::m_Initialised)
      .field("m_StoredId", &N::m_StoredId)
      .op("EnterText", &N::EnterText)
      .op("CallMessages", &N::CallMessages);
}

void CMobileNameEntry::EnterText(std::string _text) {
  int32_t id = 0;
  if (!_text.empty()) id = host::toInt32(_text);  // throws: the call fails before anything opens
  // With three groups last is 2, so "7" gives 2 and "-4" gives 0. With no groups last is -1, and
  // the max keeps the clamp range valid at 0 to 0.
  const auto last = static_cast<int32_t>(m_FinishEntryMessages.size()) - 1;
  // Past either end picks the nearest group there is.
  m_StoredId = std::clamp(id, 0, std::max(last, 0));
  Util::ProcessMessages(m_OnShowEntryMessages, this);
  m_EnteringName = true;
  m_Keyboard.Open(m_DefaultValue);
}

void CMobileNameEntry::CallMessages() {
  // Checked again here because StoredId() takes any number and the list may be empty.
  if (m_StoredId < 0 || static_cast<size_t>(m_StoredId) >= m_FinishEntryMessages.size()) return;
  // Copied: a receiver may change the name while the list goes out.
  const std::string name = m_DefaultValue;
  Util::ProcessMessages(m_FinishEntryMessages[static_cast<size_t>(m_StoredId)].m_OnFinishEntryMessages, name);
}

void CMobileNameEntry::onUpdate() {
  if (!m_EnteringName) return;
  const host::KeyboardStatus status =
      m_Keyboard.IsOpen() ? m_Keyboard.Poll(world().input()) : host::KeyboardStatus::Canceled;
  if (status == host::KeyboardStatus::Visible) return;
  // Cleared before CallMessages, so a finish receiver can call EnterText and start a new prompt.
  m_EnteringName = false;
  if (status != host::KeyboardStatus::Done) {
    m_Keyboard.Close();
    return;
  }
  const std::string typed = m_Keyboard.Session()->text();
  m_Keyboard.Close();
  if (widgets::HasFieldSeparator(typed)) {
    Util::Log(this, "[ Name entry ] \"" + typed + "\" holds \",\" or \"|\"; keeping \"" + m_DefaultValue + "\"",
              &object(), Logging::_LogType::Widgets);
  } else {
    m_DefaultValue = typed;
    if (!m_SavedSettingsValue.empty()) widgets::StoreText(m_SavedSettingsValue, m_DefaultValue);
  }
  CallMessages();
}

void CMobileNameEntry::onFixedStep() {
  if (m_Initialised) return;
  // A stored name replaces the default; with none stored, the default is written under the key.
  if (!m_SavedSettingsValue.empty()) {
    if (std::optional<std::string> stored = StoredValues::ReadText(host::Preferences::shared(), m_SavedSettingsValue))
      m_DefaultValue = *stored;
    else widgets::StoreText(m_SavedSettingsValue, m_DefaultValue);
  }
  m_Initialised = true;
}
