#pragma once
// CGenericClickList: a switchable group of click receivers. Put the list's
// object among Game's click receivers and the widgets' objects in the list
// (not in Game's): each "ProcessGenericClicks" then reaches them only while
// m_Enable is set. Tools add and remove entries as they make and drop
// copies; a swiper may name a list whose m_Enable it needs to start a drag.
//
// Enable(text) takes up to three comma-separated parts: "0"/"false" or
// "1"/"true", then a time (which leaves the list disabled), then anything
// (which enables it again); the result is also what a timed disable
// restores when its time runs out.

#include <string>
#include <vector>

#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"
#include "widgets/CSendMessagesCommon.h"

class CGenericClickList : public host::Component {
  HOST_COMPONENT(CGenericClickList, host::Component)

 public:
  static void describe(host::TypeBuilder<CGenericClickList>& t);

  CGenericClickList() = default;
  // The forwarding buffer is scratch: a copy starts with none.
  CGenericClickList(const CGenericClickList& _other);
  CGenericClickList& operator=(const CGenericClickList&) = delete;

  bool m_Enable = true;
  std::vector<host::ObjectRef> m_ProcessGenericClicks;
  float m_EnableTimer = 0.0f;
  bool m_StoredEnable = true;

  // Forwards the call to every listed object that exists and is itself
  // active, while enabled. Objects added during the call wait for the next.
  void ProcessGenericClicks(bool _doubleClicked);
  void Add(host::SceneObject* _object);
  void Remove(host::SceneObject* _object);
  void Clear();
  void Enable(std::string _arguments);
  void DisableTime(std::string _arguments);

  void onFixedStep() override;

 private:
  widgets_messages::BusyFlag m_Forwarding;
  // Reused each call, so forwarding a held touch allocates nothing.
  std::vector<host::ObjectRef> m_Receivers;
};
