/*
 * Sends random values at intervals, switches objects by device type and limits how often an object
 * may be shown. The components work separately, driven by host callbacks, and two of them report
 * their results through message lists. State is updated before the messages go out, so a receiver
 * finds the new value or count. Only the view counter keeps anything beyond the run, in the
 * preference store and under its own key.
 */
#include "animation/SceneUtilities.h"

#include "core/Util.h"
#include "host/prefs.h"
#include "host/random.h"

// ---- CRandomizer ----------------------------------------------------------------

void CRandomizer::describe(host::TypeBuilder<CRandomizer>& t) {
  using S = CRandomizer;
  t.field("m_MinMaxValues_INTERNAL", &S::m_MinMaxValues_INTERNAL)
      .field("m_TimeBetweenValues_INTERNAL", &S::m_TimeBetweenValues_INTERNAL)
      .field("m_Expanded_INTERNAL", &S::m_Expanded_INTERNAL)
      .field("m_MessageSize_INTERNAL", &S::m_MessageSize_INTERNAL)
      .field("m_RandomValue", &S::m_RandomValue)
      .field("m_OnValueMessages_INTERNAL", &S::m_OnValueMessages_INTERNAL)
      .field("m_Timer", &S::m_Timer);
}

void CRandomizer::onFixedStep() {
  m_Timer -= world().time().fixedStep;
  // The first step passes whatever the timer holds, so a value goes out without waiting for an
  // interval.
  if (!m_First && m_Timer > 0.0f) return;
  m_First = false;
  // Starts a full interval and drops any overshoot: with 0.5 between values and steps of 0.2, a
  // value comes every third step, after 0.6.
  m_Timer = m_TimeBetweenValues_INTERNAL;
  m_RandomValue = host::Random::range(m_MinMaxValues_INTERNAL.x, m_MinMaxValues_INTERNAL.y);
  Util::ProcessMessages(m_OnValueMessages_INTERNAL, this);
}

// ---- CEnableOnDevice ------------------------------------------------------------

void CEnableOnDevice::CDevice::describe(host::RecordBuilder<CDevice>& _record) {
  _record.name("CDevice").field("m_Device", &CDevice::m_Device).field("m_Objects", &CDevice::m_Objects);
}

void CEnableOnDevice::describe(host::TypeBuilder<CEnableOnDevice>& t) {
  t.field("m_KeepChecking", &CEnableOnDevice::m_KeepChecking)
      .field("m_EnableOnDevice", &CEnableOnDevice::m_EnableOnDevice)
      .op("Check", &CEnableOnDevice::Check);
}

// Only switches objects on; entries for other devices are left untouched, not hidden. With
// m_KeepChecking set, a listed object switched off elsewhere comes back at the next fixed step.
void CEnableOnDevice::Check() {
  for (CDevice& entry : m_EnableOnDevice) {
    if (entry.m_Device != kRunningDevice) continue;
    for (host::ObjectRef& ref : entry.m_Objects)
      if (host::SceneObject* o = ref.get()) o->setActive(true);
  }
}

// ---- CEnableDisableViaAppStore --------------------------------------------------

void CEnableDisableViaAppStore::CDeviceObject::describe(host::RecordBuilder<CDeviceObject>& _record) {
  _record.name("CDeviceObject")
      .field("m_Enabled", &CDeviceObject::m_Enabled)
      .field("m_Device", &CDeviceObject::m_Device)
      .field("m_Objects", &CDeviceObject::m_Objects);
}

void CEnableDisableViaAppStore::describe(host::TypeBuilder<CEnableDisableViaAppStore>& t) {
  t.field("m_EnableDisableViaAppStore", &CEnableDisableViaAppStore::m_EnableDisableViaAppStore);
}

void CEnableDisableViaAppStore::onEnable() {
  for (CDeviceObject& entry : m_EnableDisableViaAppStore) {
    // Both device types count as a match. Entries apply in list order, so an object named in two
    // matching entries ends with the later entry's m_Enabled.
    if (entry.m_Device != enums::_DeviceType::FacebookNotInstalled && entry.m_Device != enums::_DeviceType::Android)
      continue;
    for (host::ObjectRef& ref : entry.m_Objects)
      if (host::SceneObject* o = ref.get()) o->setActive(entry.m_Enabled);
  }
}

// ---- CObjectEnableCounter -------------------------------------------------------

void CObjectEnableCounter::describe(host::TypeBuilder<CObjectEnableCounter>& t) {
  using S = CObjectEnableCounter;
  t.field("m_MaxViewsAllowed", &S::m_MaxViewsAllowed)
      .field("m_SavedSettingsRef", &S::m_SavedSettingsRef)
      .field("m_OnDisableMessages", &S::m_OnDisableMessages)
      .field("m_OnEnableAllowedMessages", &S::m_OnEnableAllowedMessages)
      .field("m_OnEnableDisallowedMessages", &S::m_OnEnableDisallowedMessages)
      .field("m_InternalCount", &S::m_InternalCount)
      .op("ResetSavedSettings", &S::ResetSavedSettings);
}

// The count is the number of views left, and a maximum of zero or less means no limit. With a
// maximum of 3, three enablings leave 2, 1 and 0, and the fourth is disallowed.
void CObjectEnableCounter::onEnable() {
  if (m_MaxViewsAllowed <= 0) {
    Util::ProcessMessages(m_OnEnableAllowedMessages, this);
    return;
  }
  host::Preferences& prefs = host::Preferences::shared();
  // Without a key the count lives in this component only (a preference
  // under an empty name would be shared by every such counter).
  const bool keyed = !m_SavedSettingsRef.empty();
  // Tells a count never started from one that has run down to 0; reading the number alone would
  // mix them up.
  const bool known = keyed ? prefs.hasKey(m_SavedSettingsRef) : m_Counted;
  if (known) {
    const int32_t stored = keyed ? prefs.getInt(m_SavedSettingsRef, 0) : m_InternalCount;
    if (stored <= 0) {
      m_InternalCount = stored;
      Util::ProcessMessages(m_OnEnableDisallowedMessages, this);
      return;
    }
    m_InternalCount = stored - 1;
  } else {
    m_InternalCount = m_MaxViewsAllowed - 1;
  }
  m_Counted = true;
  if (keyed) {
    prefs.setInt(m_SavedSettingsRef, m_InternalCount);
    prefs.save();
  }
  Util::ProcessMessages(m_OnEnableAllowedMessages, this);
}

// Sent after disallowed enablings too.
void CObjectEnableCounter::onDisable() { Util::ProcessMessages(m_OnDisableMessages, this); }

void CObjectEnableCounter::ResetSavedSettings() {
  host::Preferences& prefs = host::Preferences::shared();
  if (m_SavedSettingsRef.empty() || !prefs.hasKey(m_SavedSettingsRef)) return;
  // Stores the full maximum, as the next enabling takes its view off: 3 becomes 2. A key not yet
  // stored needs no reset, since counting then starts from the maximum anyway.
  prefs.setInt(m_SavedSettingsRef, m_MaxViewsAllowed);
  prefs.save();
}
