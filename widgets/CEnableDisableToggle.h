#pragma once
// CEnableDisableToggle: two records of objects to switch, one for "on" and
// one for "off" (any case). Each record lists objects to activate and
// objects to deactivate; " invert" after the word swaps the two. The
// activation list goes first.

#include <string>
#include <vector>

#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

class CEnableDisableToggle : public host::Component {
  HOST_COMPONENT(CEnableDisableToggle, host::Component)

 public:
  static void describe(host::TypeBuilder<CEnableDisableToggle>& t);

  struct CObjects {
    std::vector<host::ObjectRef> m_Enable;
    std::vector<host::ObjectRef> m_Disable;

    static void describe(host::RecordBuilder<CObjects>& r) {
      r.name("CObjects").field("m_Enable", &CObjects::m_Enable).field("m_Disable", &CObjects::m_Disable);
    }
  };

  CObjects m_OnMessage;
  CObjects m_OffMessage;

  void ProcessMessages(std::string _arguments);

 private:
  void Apply(const CObjects& _objects, bool _invert, const char* _enableName, const char* _disableName);
};
