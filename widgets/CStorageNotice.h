#pragma once
// CStorageNotice: its object shows only while this run cannot keep the
// user's settings (the data folder cannot be used, host/paths.h), as the
// settings page's note that changes last until the app closes. When settings
// are kept, the object hides itself as it is shown.

#include "host/registry.h"
#include "host/scene.h"

class CStorageNotice : public host::Component {
  HOST_COMPONENT(CStorageNotice, host::Component)

 public:
  static void describe(host::TypeBuilder<CStorageNotice>& t);

  // True when this run keeps no settings.
  static bool SettingsNotKept();

  void onEnable() override;
};
