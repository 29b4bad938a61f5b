#pragma once
// CBackKeyMessages: sends its message list when the platform's back key
// (Escape on the desktop) goes down while its object is active, so a screen
// can leave by the back key the way its back control leaves. The key press
// that showed the screen (the frame it was enabled) is not taken again, so
// one press never leaves two screens; nor is it taken while one of
// m_BlockingObjects is active (a page open over this screen that the key
// closes first).

#include <cstdint>
#include <vector>

#include "core/ComponentMessenger.h"
#include "host/registry.h"
#include "host/scene.h"

class CBackKeyMessages : public host::Component {
  HOST_COMPONENT(CBackKeyMessages, host::Component)

 public:
  static void describe(host::TypeBuilder<CBackKeyMessages>& t);

  MessageList m_OnBackMessages;
  std::vector<host::ObjectRef> m_BlockingObjects;

  // True when one of the objects is active in the scene.
  static bool AnyActive(const std::vector<host::ObjectRef>& _objects);

  void onEnable() override;
  void onUpdate() override;

 private:
  uint64_t m_EnabledFrame = 0;
};
