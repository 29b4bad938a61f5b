#pragma once
// CItemHeader: a small lookup of named entries kept beside the option
// widgets.

#include <string>
#include <vector>

#include "host/registry.h"
#include "host/scene.h"

class CItemHeader : public host::Component {
  HOST_COMPONENT(CItemHeader, host::Component)

 public:
  struct CItemHeaderData {
    std::string m_ItemName;

    static void describe(host::RecordBuilder<CItemHeaderData>& _record) {
      _record.name("CItemHeaderData").field("m_ItemName", &CItemHeaderData::m_ItemName);
    }
  };

  static void describe(host::TypeBuilder<CItemHeader>& t) { t.field("m_Data", &CItemHeader::m_Data); }

  std::vector<CItemHeaderData> m_Data;

  // The first entry whose name contains the text, ignoring ASCII case; null
  // when none does.
  const CItemHeaderData* Get(const std::string& _text) const;
};
