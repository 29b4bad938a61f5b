#pragma once
// CCheckBox: a two-state option that shows or hides a tick object and tells
// its listeners the state, "1" (checked) or "0". CRadioButton groups boxes so
// that exactly one of them is checked. The state is kept in the preference
// store under m_SavedSettingVar (when set) and loaded at the first fixed
// step. Buttons drive the box with Toggle; tools restore it with SetToggle.
//
// Applying a state (ModifyGraphic) needs the tick: a box without one changes
// its state value but shows, stores and sends nothing. With it: the tick is
// shown or hidden, the state stored, every message of both lists is sent the
// state text ("1" or "0") as its argument, and then the list of the state is
// sent as a normal message list with its own arguments.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CRadioButton;

class CCheckBox : public host::Component {
  HOST_COMPONENT(CCheckBox, host::Component)

 public:
  static void describe(host::TypeBuilder<CCheckBox>& t);

  host::ObjectRef m_Tick;
  host::Ref<CRadioButton> m_RadioButtonComp;
  std::string m_SavedSettingVar;  // preference key of the state; empty: not stored
  bool m_InitialValue = false;    // the state: checked = true
  MessageList m_OnCheckedMessages;
  MessageList m_OnUnCheckedMessages;
  MessageList m_OnToggleMessages;
  bool m_Initialised = false;

  bool Checked() const { return m_InitialValue; }

  // ---- operations ----
  // Flips the state (a grouped box is selected in its group, so it always
  // ends checked), applies it and sends the toggle list.
  void Toggle(std::string _arguments);
  // The state from the text's first comma field ("1" checks); a grouped box
  // that becomes checked is selected in its group. No toggle list.
  void SetToggle(std::string _arguments);
  void IsChecked(bool _value);
  void ModifyGraphic();

  // ---- lifecycle ----
  void onFixedStep() override;

 private:
  // The named-message form: the argument is not read, so it runs whatever a
  // list sends, the sender's object included.
  void ToggleAnyArgument() { Toggle({}); }
};

class CRadioButton : public host::Component {
  HOST_COMPONENT(CRadioButton, host::Component)

 public:
  static void describe(host::TypeBuilder<CRadioButton>& t);

  std::vector<host::Ref<CCheckBox>> m_CheckBoxArray;

  // Unchecks every box of the group in order (each applies and sends its
  // unchecked lists), then checks the given one.
  void CheckAndSelect(CCheckBox& _box);
  // Named-message form: the check box on the given object.
  void CheckAndSelect(host::SceneObject* _boxObject);
};
