/*
 * Switches listed objects on or off from an exact command word, through a list-walking function
 * that CEnableDisableToggle also uses.
 */
#include "widgets/CEnableDisableFromMessage.h"

#include "widgets/CSendMessagesCommon.h"

void CEnableDisableFromMessage::describe(host::TypeBuilder<CEnableDisableFromMessage>& t) {
  t.field("m_Objects", &CEnableDisableFromMessage::m_Objects)
      .op("ProcessMessages", &CEnableDisableFromMessage::ProcessMessages);
}

void CEnableDisableFromMessage::ProcessMessages(std::string _arguments) {
  if (_arguments == "enable") widgets_messages::SetObjectsActive(*this, m_Objects, true, "m_Objects");
  else if (_arguments == "disable") widgets_messages::SetObjectsActive(*this, m_Objects, false, "m_Objects");
}

void widgets_messages::SetObjectsActive(const host::Component& _owner, const std::vector<host::ObjectRef>& _objects,
                                        bool _active, const char* _listName) {
  // A bad entry does not stop the walk: with three entries and the second empty, entries 0 and 2
  // are switched and entry 1 is reported. The list name goes into the report so the owner's lists
  // can be told apart.
  for (size_t i = 0; i < _objects.size(); ++i) {
    host::SceneObject* target = _objects[i].get();
    if (target) target->setActive(_active);
    else
      ReportFault(_owner,
                  std::string("[ Missing object ] ") + _listName + " entry " + std::to_string(i) + " names no object");
  }
}
