#pragma once

#include "host/scene.h"

// Keeps its object (and the root it hangs under) across scene changes.
class CDontDestroyOnLoad : public host::Component {
  HOST_COMPONENT(CDontDestroyOnLoad, host::Component)

 public:
  void onCreate() override;
};
