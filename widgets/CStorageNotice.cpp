/*
 * On being enabled, deactivates its own object unless the host reports the data directory
 * unavailable.
 */
#include "widgets/CStorageNotice.h"

#include "host/paths.h"

void CStorageNotice::describe(host::TypeBuilder<CStorageNotice>&) {}

bool CStorageNotice::SettingsNotKept() { return host::dataDirUnavailable().has_value(); }

void CStorageNotice::onEnable() {
  if (!SettingsNotKept()) object().setActive(false);
}
