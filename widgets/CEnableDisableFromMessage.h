#pragma once
// CEnableDisableFromMessage: switches a list of scene objects on with the
// text "enable" and off with "disable", compared exactly; any other text
// (other case included) does nothing.

#include <string>
#include <vector>

#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CEnableDisableFromMessage : public host::Component {
  HOST_COMPONENT(CEnableDisableFromMessage, host::Component)

 public:
  static void describe(host::TypeBuilder<CEnableDisableFromMessage>& t);

  std::vector<host::ObjectRef> m_Objects;

  void ProcessMessages(std::string _arguments);
};

namespace widgets_messages {
// Sets every object of the list active or inactive in order. An entry that
// names no object (never set, or destroyed) is reported and passed over; the
// list is read by index, so an object that edits it while switching cannot
// break the walk.
void SetObjectsActive(const host::Component& _owner, const std::vector<host::ObjectRef>& _objects, bool _active,
                      const char* _listName);
}  // namespace widgets_messages
