/*
 * Keeps a two-state option, its tick, its stored preference and its listeners in step, alone or
 * within a group. The state-changing calls set m_InitialValue and then run ModifyGraphic, which
 * shows, stores and announces it. A group works through IsChecked on its boxes, which never calls
 * back into the group, so selecting cannot recurse.
 */
#include "widgets/CCheckBox.h"

#include "core/Util.h"
#include "data/StoredValues.h"
#include "host/prefs.h"
#include "widgets/WidgetSupport.h"

void CCheckBox::describe(host::TypeBuilder<CCheckBox>& t) {
  using C = CCheckBox;
  t.field("m_Tick", &C::m_Tick)
      .field("m_RadioButtonComp", &C::m_RadioButtonComp)
      .field("m_SavedSettingVar", &C::m_SavedSettingVar)
      .field("m_InitialValue", &C::m_InitialValue)
      .field("m_OnCheckedMessages", &C::m_OnCheckedMessages)
      .field("m_OnUnCheckedMessages", &C::m_OnUnCheckedMessages)
      .field("m_OnToggleMessages", &C::m_OnToggleMessages)
      .field("m_Initialised", &C::m_Initialised)
      .op("Toggle", &C::ToggleAnyArgument)
      .op("SetToggle", &C::SetToggle)
      .op("IsChecked", &C::IsChecked)
      .op("ModifyGraphic", &C::ModifyGraphic);
}

void CCheckBox::Toggle(std::string /*_arguments*/) {
  m_InitialValue = !m_InitialValue;
  // For a grouped box the group overrides the flip. With a tick and a place in the group's array,
  // a checked box goes to false by the flip, is sent out as "0" and then "1" by the group, and is
  // applied as "1" once more below.
  if (CRadioButton* group = m_RadioButtonComp.get()) group->CheckAndSelect(*this);
  ModifyGraphic();
  Util::ProcessMessages(m_OnToggleMessages, this);
}

void CCheckBox::SetToggle(std::string _arguments) {
  m_InitialValue = Util::ParseBool(_arguments);
  // Only a box that becomes checked takes the group's selection: restoring
  // a group box by box ("0", "1", "0") must leave the "1" selected, not
  // whichever box was restored last.
  if (CRadioButton* group = m_RadioButtonComp.get(); group && m_InitialValue) group->CheckAndSelect(*this);
  ModifyGraphic();
}

// Sets the state despite its name; Checked() is the reader. It leaves the group alone, which
// CheckAndSelect relies on.
void CCheckBox::IsChecked(bool _value) {
  m_InitialValue = _value;
  ModifyGraphic();
}

void CCheckBox::ModifyGraphic() {
  host::SceneObject* tick = m_Tick.get();
  if (!tick) return;
  tick->setActive(m_InitialValue);
  const std::string state = m_InitialValue ? "1" : "0";
  // Stored before any message goes out, so a listener that reads the preference finds the new
  // state.
  if (!m_SavedSettingVar.empty()) widgets::StoreText(m_SavedSettingVar, state);

  // Every listener of either list learns the state, whichever it is.
  for (MessageList* list : {&m_OnCheckedMessages, &m_OnUnCheckedMessages})
    for (size_t i = 0; i < list->size(); ++i) {
      const MessageData& m = (*list)[i];
      if (!m.m_Enabled || m.m_Method.empty()) continue;
      if (host::Component* target = m.m_Script.get()) {
        const std::string method = m.m_Method;  // the send may grow the list
        target->object().sendMessage(method, state);
      }
    }
  // The state is read again here: if a listener changed it during the loop, the list chosen
  // follows the newer value.
  Util::ProcessMessages(m_InitialValue ? m_OnCheckedMessages : m_OnUnCheckedMessages, this);
}

// Runs its work once, and announces the initial state to the listeners even when nothing was
// stored.
void CCheckBox::onFixedStep() {
  if (m_Initialised) return;
  if (!m_SavedSettingVar.empty()) {
    if (std::optional<std::string> stored = StoredValues::ReadText(host::Preferences::shared(), m_SavedSettingVar)) {
      if (*stored == "1") m_InitialValue = true;
      else if (*stored == "0") m_InitialValue = false;
      else
        widgets::LogProblem(*this, "stored state \"" + *stored + "\" under \"" + m_SavedSettingVar +
                                       "\" is neither 1 nor 0; keeping the configured state");
    } else {
      // Written here because ModifyGraphic stores nothing for a box without a tick.
      widgets::StoreText(m_SavedSettingVar, m_InitialValue ? "1" : "0");
    }
  }
  ModifyGraphic();
  m_Initialised = true;
}

// ---- CRadioButton ---------------------------------------------------------------

void CRadioButton::describe(host::TypeBuilder<CRadioButton>& t) {
  // The cast picks the object overload, since the name alone is ambiguous.
  t.field("m_CheckBoxArray", &CRadioButton::m_CheckBoxArray)
      .op("CheckAndSelect", static_cast<void (CRadioButton::*)(host::SceneObject*)>(&CRadioButton::CheckAndSelect));
}

// In a group A, B, C, selecting B applies 0 to A, B and C and then 1 to B, so B also announces "0"
// on the way. The reference is taken before the loop because each IsChecked can run listeners.
void CRadioButton::CheckAndSelect(CCheckBox& _box) {
  const host::Ref<CCheckBox> selected(&_box);
  for (size_t i = 0; i < m_CheckBoxArray.size(); ++i)
    if (CCheckBox* box = m_CheckBoxArray[i].get()) box->IsChecked(false);
  // A listener may have destroyed the box meanwhile.
  if (CCheckBox* box = selected.get()) box->IsChecked(true);
}

void CRadioButton::CheckAndSelect(host::SceneObject* _boxObject) {
  CCheckBox* box = _boxObject ? _boxObject->getComponent<CCheckBox>() : nullptr;
  if (!box) {
    widgets::LogProblem(*this, "CheckAndSelect needs an object with a check box");
    return;
  }
  CheckAndSelect(*box);
}
