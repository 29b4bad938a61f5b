/*
 * Linear search that lowers both sides on every call; an empty text matches the first entry, if
 * any.
 */
#include "widgets/CItemHeader.h"

#include "host/text.h"

const CItemHeader::CItemHeaderData* CItemHeader::Get(const std::string& _text) const {
  const std::string wanted = host::toLower(_text);
  for (const CItemHeaderData& entry : m_Data)
    if (host::toLower(entry.m_ItemName).find(wanted) != std::string::npos) return &entry;
  return nullptr;
}
