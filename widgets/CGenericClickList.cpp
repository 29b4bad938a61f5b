#include "widgets/CGenericClickList.h"

#include <algorithm>

#include "host/text.h"

void CGenericClickList::describe(host::TypeBuilder<CGenericClickList>& t) {
  using S = CGenericClickList;
  t.field("m_Enable", &S::m_Enable)
      .field("m_ProcessGenericClicks", &S::m_ProcessGenericClicks)
      .field("m_EnableTimer", &S::m_EnableTimer)
      .field("m_StoredEnable", &S::m_StoredEnable)
      .op("ProcessGenericClicks", &S::ProcessGenericClicks)
      .op("Add", &S::Add)
      .op("Remove", &S::Remove)
      .op("Clear", &S::Clear)
      .op("Enable", &S::Enable)
      .op("DisableTime", &S::DisableTime);
}

CGenericClickList::CGenericClickList(const CGenericClickList& _other)
    : host::Component(_other),
      m_Enable(_other.m_Enable),
      m_ProcessGenericClicks(_other.m_ProcessGenericClicks),
      m_EnableTimer(_other.m_EnableTimer),
      m_StoredEnable(_other.m_StoredEnable) {}

void CGenericClickList::ProcessGenericClicks(bool _doubleClicked) {
  if (!m_Enable) return;
  // A list that holds its own object (directly or through another list)
  // would forward to itself until the host's nesting limit.
  widgets_messages::BusyScope busy(m_Forwarding, *this, "ProcessGenericClicks");
  if (!busy.entered()) return;
  // A receiver may add, remove or clear entries (a tapped ball leaves its
  // list): the walk goes over the entries as they were when it began.
  m_Receivers.assign(m_ProcessGenericClicks.begin(), m_ProcessGenericClicks.end());
  for (const host::ObjectRef& entry : m_Receivers) {
    host::SceneObject* receiver = entry.get();
    if (receiver && receiver->activeSelf()) receiver->sendMessage("ProcessGenericClicks", _doubleClicked);
  }
  m_Receivers.clear();
}

void CGenericClickList::Add(host::SceneObject* _object) {
  if (!_object) {
    widgets_messages::ReportFault(*this, "[ Missing object ] Add was given no scene object");
    return;
  }
  const host::ObjectRef entry(_object);
  if (std::find(m_ProcessGenericClicks.begin(), m_ProcessGenericClicks.end(), entry) == m_ProcessGenericClicks.end())
    m_ProcessGenericClicks.push_back(entry);
}

void CGenericClickList::Remove(host::SceneObject* _object) {
  if (!_object) {
    widgets_messages::ReportFault(*this, "[ Missing object ] Remove was given no scene object");
    return;
  }
  const auto it = std::find(m_ProcessGenericClicks.begin(), m_ProcessGenericClicks.end(), host::ObjectRef(_object));
  if (it != m_ProcessGenericClicks.end()) m_ProcessGenericClicks.erase(it);
}

void CGenericClickList::Clear() { m_ProcessGenericClicks.clear(); }

void CGenericClickList::Enable(std::string _arguments) {
  const std::vector<std::string> parts = host::split(host::toLower(_arguments), ',');
  // The time is read before anything changes: a text whose time is no
  // number fails the call and leaves the list as it was.
  const float timer = parts.size() > 1 ? host::toFloat(parts[1]) : 0.0f;
  if (parts[0] == "0" || parts[0] == "false") m_Enable = false;
  else if (parts[0] == "1" || parts[0] == "true") m_Enable = true;
  if (parts.size() > 1) {
    m_Enable = false;
    m_EnableTimer = timer;
  }
  if (parts.size() > 2) m_Enable = true;
  m_StoredEnable = m_Enable;
}

void CGenericClickList::DisableTime(std::string _arguments) {
  const float timer = host::toFloat(_arguments);
  m_Enable = false;
  m_StoredEnable = false;
  m_EnableTimer = timer;
}

void CGenericClickList::onFixedStep() {
  if (m_Enable || m_EnableTimer <= 0.0f) return;
  m_EnableTimer -= world().time().deltaTime();
  if (m_EnableTimer <= 0.0f) {
    m_EnableTimer = 0.0f;
    m_Enable = m_StoredEnable;
  }
}
