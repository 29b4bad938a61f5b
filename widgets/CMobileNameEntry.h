#pragma once
// CMobileNameEntry: asks for a name on the on-screen keyboard (the player
// name of the local leaderboards) and, when the user is done, sends one of
// several finish lists, the one the caller picked, with the name as every
// message's argument. A cancelled or lost keyboard leaves the name as it was
// and sends nothing. A name holding "," or "|" is refused like an edit box's
// text (it would add fields where it is stored): the previous name stays and
// the finish list goes out with it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "host/registry.h"
#include "host/scene.h"
#include "widgets/KeyboardHandle.h"

class CMobileNameEntry : public host::Component {
  HOST_COMPONENT(CMobileNameEntry, host::Component)

 public:
  static void describe(host::TypeBuilder<CMobileNameEntry>& t);

  struct CFinishMessageData {
    int32_t m_ID = 0;  // not read
    MessageList m_OnFinishEntryMessages;

    static void describe(host::RecordBuilder<CFinishMessageData>& _record) {
      _record.name("CFinishMessageData")
          .field("m_ID", &CFinishMessageData::m_ID)
          .field("m_OnFinishEntryMessages", &CFinishMessageData::m_OnFinishEntryMessages);
    }
  };

  std::string m_DefaultValue;        // the current name
  std::string m_SavedSettingsValue;  // preference key of the name; empty: not stored
  widgets::KeyboardHandle m_Keyboard;
  bool m_EnteringName = false;
  MessageList m_OnShowEntryMessages;
  std::vector<CFinishMessageData> m_FinishEntryMessages;
  bool m_Initialised = false;
  int32_t m_StoredId = 0;  // the finish group to send

  // ---- properties ----
  const std::string& DefaultValue() const { return m_DefaultValue; }
  void DefaultValue(const std::string& _value) { m_DefaultValue = _value; }
  const std::string& SavedSettingsValue() const { return m_SavedSettingsValue; }
  void SavedSettingsValue(const std::string& _value) { m_SavedSettingsValue = _value; }
  int32_t StoredId() const { return m_StoredId; }
  void StoredId(int32_t _value) { m_StoredId = _value; }

  // ---- operations ----
  // Empty text: group 0; else the text as a whole number, limited to the
  // groups there are. A text that is no number fails the call; nothing opens.
  void EnterText(std::string _text);
  void CallMessages();

  // ---- lifecycle ----
  void onUpdate() override;
  void onFixedStep() override;
};
