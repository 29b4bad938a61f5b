#pragma once
// Scene utilities that layout and other screens lean on:
//
//   CRandomizer                 a random value every so often, passed on by messages
//   CEnableOnDevice             objects shown on the device the app runs as
//   CEnableDisableViaAppStore   objects shown or hidden per store build
//   CObjectEnableCounter        how often an object may still be shown (a
//                               count kept in the preference store)
//
// The app runs as an Android build (the platform's store and device type),
// which is what the device lists are matched against.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ComponentMessenger.h"
#include "core/enums.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CRandomizer : public host::Component {
  HOST_COMPONENT(CRandomizer, host::Component)

 public:
  static void describe(host::TypeBuilder<CRandomizer>& t);

  host::Vec2 m_MinMaxValues_INTERNAL{-1.0f, 1.0f};
  float m_TimeBetweenValues_INTERNAL = 0.5f;
  bool m_Expanded_INTERNAL = false;    // scene-editor only
  int32_t m_MessageSize_INTERNAL = 0;  // scene-editor only
  float m_RandomValue = 0.0f;
  MessageList m_OnValueMessages_INTERNAL;
  float m_Timer = 0.0f;

  void onFixedStep() override;

 private:
  bool m_First = true;
};

class CEnableOnDevice : public host::Component {
  HOST_COMPONENT(CEnableOnDevice, host::Component)

 public:
  static void describe(host::TypeBuilder<CEnableOnDevice>& t);
  static constexpr enums::_DeviceType kRunningDevice = enums::_DeviceType::Android;

  struct CDevice {
    enums::_DeviceType m_Device = enums::_DeviceType::None;
    std::vector<host::ObjectRef> m_Objects;
    static void describe(host::RecordBuilder<CDevice>& _record);
  };

  bool m_KeepChecking = false;
  std::vector<CDevice> m_EnableOnDevice;

  void Check();
  void onStart() override { Check(); }
  void onEnable() override { Check(); }
  void onFixedStep() override {
    if (m_KeepChecking) Check();
  }
};

class CEnableDisableViaAppStore : public host::Component {
  HOST_COMPONENT(CEnableDisableViaAppStore, host::Component)

 public:
  static void describe(host::TypeBuilder<CEnableDisableViaAppStore>& t);

  struct CDeviceObject {
    bool m_Enabled = false;
    enums::_DeviceType m_Device = enums::_DeviceType::None;
    std::vector<host::ObjectRef> m_Objects;
    static void describe(host::RecordBuilder<CDeviceObject>& _record);
  };

  std::vector<CDeviceObject> m_EnableDisableViaAppStore;

  void onEnable() override;
};

class CObjectEnableCounter : public host::Component {
  HOST_COMPONENT(CObjectEnableCounter, host::Component)

 public:
  static void describe(host::TypeBuilder<CObjectEnableCounter>& t);

  int32_t m_MaxViewsAllowed = -1;
  std::string m_SavedSettingsRef;
  MessageList m_OnDisableMessages;
  MessageList m_OnEnableAllowedMessages;
  MessageList m_OnEnableDisallowedMessages;
  int32_t m_InternalCount = 0;

  // Stores the maximum again, when the key is set and already stored.
  void ResetSavedSettings();

  void onEnable() override;
  void onDisable() override;

 private:
  bool m_Counted = false;  // a count without a key has been started
};
