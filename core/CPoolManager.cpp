/*
 * Turns template entries into groups of inactive copies and lends these out by scanning a group
 * from the front for the first free one. Entries come from the manager's own list in onEnable, or
 * from a CPoolPrefabList through AddPrefabs, and both end in CreatePoolItems. Handing a copy out
 * fills its timer, onFixedStep runs that down while the copy is hidden, and IsFree reads it
 * together with the active flag. Nothing is made on demand: when a group has no free copy, the
 * caller gets null.
 */
#include "core/CPoolManager.h"

#include <algorithm>
#include <optional>

#include "core/Logging.h"
#include "core/Util.h"
#include "host/log.h"
#include "host/text.h"

void CPoolManager::describe(host::TypeBuilder<CPoolManager>& t) {
  t.field("m_UsageTimer", &CPoolManager::m_UsageTimer)
      .field("m_FinishedProcessing", &CPoolManager::m_FinishedProcessing)
      .field("m_GroupCount", &CPoolManager::m_GroupCount)
      .op("HideAll", &CPoolManager::HideAll);
}

void CPoolPrefab::describe(host::RecordBuilder<CPoolPrefab>& _record) {
  _record.name("CPoolPrefab")
      .field("m_Name", &CPoolPrefab::m_Name)
      .field("m_Amount", &CPoolPrefab::m_Amount)
      .field("m_Object", &CPoolPrefab::m_Object)
      .field("m_Parent", &CPoolPrefab::m_Parent);
}

void CPoolPrefabList::describe(host::TypeBuilder<CPoolPrefabList>& t) {
  t.field("m_Prefabs", &CPoolPrefabList::m_Prefabs).field("m_Added", &CPoolPrefabList::m_Added);
}

bool CPoolPrefabList::AddToPool() {
  if (m_Added) return true;
  CPoolManager* pool = CPoolManager::Instance();
  // Leaves m_Added false, so onFixedStep tries again on later steps until a manager has started.
  if (!pool) return false;
  // Set before the copies are made, so a call that comes back here meanwhile does not add the
  // entries twice.
  m_Added = true;
  pool->AddPrefabs(m_Prefabs);
  return true;
}

void CPoolPrefabList::onDestroy() {
  // A list that handed nothing over must not remove groups of the same name that came from
  // elsewhere.
  if (!m_Added) return;
  if (CPoolManager* pool = CPoolManager::Instance())
    for (const CPoolPrefab& prefab : m_Prefabs) pool->RemoveGroups(prefab.m_Name);
}

// m_Created and the group list keep their defaults; copying them would leave the new manager
// sharing the old one's copies and making none itself.
CPoolManager::CPoolManager(const CPoolManager& _other)
    : CSingleton(_other), m_UsageTimer(_other.m_UsageTimer), m_Prefabs(_other.m_Prefabs) {}

CPoolManager::~CPoolManager() = default;

// ---- lifecycle --------------------------------------------------------------

void CPoolManager::onEnable() {
  // The copies are made the first time only: enabling again would add a
  // second set to every group that its item count then leaves unused.
  if (m_Created) return;
  m_Created = true;
  for (size_t i = 0; i < m_Prefabs.size(); ++i) {
    if (m_Prefabs[i].m_Amount <= 0) continue;
    // By name, as the entry asks; an earlier entry of the same name (ignoring
    // case) supplies the template.
    const std::string name = m_Prefabs[i].m_Name;
    // Groups match by exact name, templates ignoring case: entries "Coin" with 5 and "coin" with 3
    // give two groups, both copied from the first entry's template.
    CreatePoolItems(m_Prefabs[i].m_Amount, name, GetPrefabByName(name));
  }
  m_FinishedProcessing = true;
  m_GroupCount = static_cast<int32_t>(m_CompletePrefabArray.size());
}

void CPoolManager::onStart() { StartSingleton(); }

void CPoolManager::onFixedStep() {
  const float step = world().time().fixedStep;
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // number.
  const size_t groups = std::min(m_CompletePrefabArray.size(), static_cast<size_t>(std::max(m_GroupCount, 0)));
  for (size_t g = 0; g < groups; ++g) {
    CPoolGroup& group = m_CompletePrefabArray[g];
    const size_t count = ConsideredCount(group);
    for (size_t i = 0; i < count; ++i) {
      CPoolItem& item = group.m_PoolPrefabArray[i];
      const host::SceneObject* o = item.m_Object.get();
      // A copy in use keeps its cool-down; it runs down once it is hidden.
      if (!o || o->activeInHierarchy() || item.m_UsageTimer <= 0.0f) continue;
      // With a timer of 0.15 and a step of 0.02, a hidden copy is free after 8 steps: seven leave
      // about 0.01 and the eighth stops at 0.
      item.m_UsageTimer = std::max(0.0f, item.m_UsageTimer - step);
    }
  }
}

// ---- helpers ----------------------------------------------------------------

bool CPoolManager::IsFree(const CPoolItem& _item) {
  // activeSelf ignores the parents, so a copy that is switched on under a hidden parent still
  // counts as taken, though its timer runs. An item whose object is gone is never free.
  const host::SceneObject* o = _item.m_Object.get();
  return o && !o->activeSelf() && _item.m_UsageTimer <= 0.0f;
}

size_t CPoolManager::ConsideredCount(const CPoolGroup& _group) {
  return std::min(_group.m_PoolPrefabArray.size(), static_cast<size_t>(std::max(_group.m_ItemCount, 0)));
}

CPoolItem* CPoolManager::ShowInGroup(CPoolGroup& _group, host::Vec3 _position) {
  const size_t count = ConsideredCount(_group);
  for (size_t i = 0; i < count; ++i) {
    CPoolItem& item = _group.m_PoolPrefabArray[i];
    if (!IsFree(item)) continue;
    // The timer stands still while the copy shows, so the full wait starts when it is hidden.
    // m_Enabled is left alone here.
    item.m_UsageTimer = m_UsageTimer;
    item.m_Object->setActive(true);
    item.m_Object->setPosition(_position);
    return &item;
  }
  return nullptr;
}

// ---- lookups ----------------------------------------------------------------

CPoolGroup* CPoolManager::FindGroup(const std::string& _name) {
  for (CPoolGroup& group : m_CompletePrefabArray)
    if (group.m_GroupName == _name) return &group;
  return nullptr;
}

CPoolPrefab* CPoolManager::GetPrefabByName(const std::string& _name) {
  for (CPoolPrefab& prefab : m_Prefabs)
    if (host::iequals(prefab.m_Name, _name)) return &prefab;
  return nullptr;
}

CPoolPrefab* CPoolManager::GetPrefabByObject(const host::SceneObject* _object) {
  // Without this a null argument would match the first entry whose template is gone.
  if (!_object) return nullptr;
  for (CPoolPrefab& prefab : m_Prefabs)
    if (prefab.m_Object.get() == _object) return &prefab;
  return nullptr;
}

// ---- creation -----------------------------------------------------------------

void CPoolManager::CreatePoolItems(int32_t _amount, const std::string& _poolName, CPoolPrefab* _prefab) {
  if (!_prefab) return;
  const host::SceneObject* original = _prefab->m_Object.get();
  if (!original) return;

  host::SceneObject& manager = object();
  CPoolGroup unlisted;  // copies of an unnamed entry: kept in the scene, reachable by no lookup
  // The group is held by index: a copy's own start-up may reach the pool and
  // grow the group list while the copies are being made.
  std::optional<size_t> listed;
  host::SceneObject* parent = nullptr;

  if (_poolName.empty()) {
    unlisted.m_GroupName = "default";
    unlisted.m_ParentObject = &manager;
    parent = &manager;
  } else if (CPoolGroup* existing = FindGroup(_poolName)) {
    listed = static_cast<size_t>(existing - m_CompletePrefabArray.data());
    parent = existing->m_ParentObject.get();
  } else {
    parent = _prefab->m_Parent.get();
    if (!parent) parent = &world().createObject(_poolName);
    CPoolGroup added;
    added.m_GroupName = _poolName;
    added.m_ParentObject = parent;
    listed = m_CompletePrefabArray.size();
    m_CompletePrefabArray.push_back(std::move(added));
  }
  // Looked up afresh on each use, because a reference would dangle once the group list grows.
  const auto group = [&]() -> CPoolGroup& { return listed ? m_CompletePrefabArray[*listed] : unlisted; };

  // The last read of _prefab, which may point into m_Prefabs; past this line that list can grow
  // and move. Only a parent the entry did not name goes under the manager, and one already there
  // is left.
  if (!_prefab->m_Parent && parent && parent != &manager && parent->parent() != &manager) parent->setParent(&manager);

  const std::string baseName = original->name();
  const host::Vec3 localPosition = original->localPosition();
  for (int32_t i = 0; i < _amount; ++i) {
    host::SceneObject& copy = world().instantiate(*original, parent);
    copy.setName(baseName + "_" + std::to_string(i));
    // Copies start unrotated wherever the template is turned; they sit at the
    // template's own place under their parent.
    copy.setRotation(host::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    copy.setLocalPosition(localPosition);
    copy.setActive(false);
    CPoolItem item;
    item.m_Object = &copy;
    group().m_PoolPrefabArray.push_back(item);
  }
  // The count covers this call only: 3 copies added to a group of 5 leave 8 in the list, of which
  // lookups consider the first 3.
  group().m_ItemCount = _amount;
}

void CPoolManager::AddPrefabs(const std::vector<CPoolPrefab>& _prefabs) {
  for (const CPoolPrefab& prefab : _prefabs) {
    if (prefab.m_Amount <= 0) continue;
    // Kept in m_Prefabs too, so that lookups by template object and AnyPrefabsVisible find it.
    m_Prefabs.push_back(prefab);
    // A copy of the entry: creating copies may reach the pool and add entries.
    CPoolPrefab entry = prefab;
    CreatePoolItems(entry.m_Amount, entry.m_Name, &entry);
  }
  m_GroupCount = static_cast<int32_t>(m_CompletePrefabArray.size());
}

void CPoolManager::RemoveGroups(const std::string& _name) {
  // Later groups move down, so group indexes and item pointers taken before this call no longer
  // hold.
  std::erase_if(m_CompletePrefabArray, [&](const CPoolGroup& _group) { return _group.m_GroupName == _name; });
  std::erase_if(m_Prefabs, [&](const CPoolPrefab& _prefab) { return _prefab.m_Name == _name; });
  m_GroupCount = static_cast<int32_t>(m_CompletePrefabArray.size());
}

// ---- handing out --------------------------------------------------------------

CPoolItem* CPoolManager::GetNextAvaibleItemFromGroup(const std::string& _name) {
  CPoolGroup* group = FindGroup(_name);
  if (!group) return nullptr;
  const size_t count = ConsideredCount(*group);
  for (size_t i = 0; i < count; ++i) {
    CPoolItem& item = group->m_PoolPrefabArray[i];
    if (!IsFree(item)) continue;
    // The copy stays inactive, so its timer already runs and is all that keeps it from being
    // handed out again; the caller has to activate it before the timer ends. IsFree does not look
    // at m_Enabled.
    item.m_UsageTimer = m_UsageTimer;
    item.m_Enabled = true;
    return &item;
  }
  return nullptr;
}

CPoolItem* CPoolManager::GetNextAvaibleItemFromGroup(const host::SceneObject* _templateObject) {
  const CPoolPrefab* prefab = GetPrefabByObject(_templateObject);
  if (!prefab) return nullptr;
  return GetNextAvaibleItemFromGroup(prefab->m_Name);
}

CPoolItem* CPoolManager::GetAvailableItemUsingArrayId(const std::string& _name, int32_t _id) {
  if (_id < 0) return nullptr;
  for (CPoolGroup& group : m_CompletePrefabArray)
    if (group.m_GroupName == _name && static_cast<size_t>(_id) < ConsideredCount(group))
      return &group.m_PoolPrefabArray[static_cast<size_t>(_id)];
  return nullptr;
}

CPoolItem* CPoolManager::GetNextFromGroupAndShow(const std::string& _name, host::Vec3 _position) {
  for (CPoolGroup& group : m_CompletePrefabArray) {
    if (group.m_GroupName != _name) continue;
    const size_t count = ConsideredCount(group);
    for (size_t i = 0; i < count; ++i) {
      CPoolItem& item = group.m_PoolPrefabArray[i];
      if (!IsFree(item)) continue;
      item.m_UsageTimer = m_UsageTimer;
      // Placed while still hidden, so it never shows at its former place.
      item.m_Object->setPosition(_position);
      item.m_Object->setActive(true);
      return &item;
    }
  }
  return nullptr;
}

CPoolItem* CPoolManager::GetNextFromGroupAndShow(int32_t _groupIndex, host::Vec3 _position, CPoolItem*& _poolItem) {
  // Cleared first, so that a failed call does not leave the caller's previous item in place.
  _poolItem = nullptr;
  if (_groupIndex < 0) {
    Util::Log(this, "[ Missing Pool Group ]", nullptr, Logging::_LogType::General);
    return nullptr;
  }
  if (static_cast<size_t>(_groupIndex) >= m_CompletePrefabArray.size()) return nullptr;
  _poolItem = ShowInGroup(m_CompletePrefabArray[static_cast<size_t>(_groupIndex)], _position);
  return _poolItem;
}

CPoolItem* CPoolManager::GetNextFromGroupAndShow(const std::string& _name, host::Vec3 _position,
                                                 CPoolItem*& _poolItem) {
  _poolItem = nullptr;
  // Two groups of one name each show a copy, but only the second's is returned, and null if that
  // group had none free.
  for (size_t g = 0; g < m_CompletePrefabArray.size(); ++g)
    if (m_CompletePrefabArray[g].m_GroupName == _name)
      GetNextFromGroupAndShow(static_cast<int32_t>(g), _position, _poolItem);
  return _poolItem;
}

// ---- taking back and asking -----------------------------------------------------

void CPoolManager::EnableItem(CPoolItem* _item, bool _enable) {
  if (!_item) return;
  _item->m_Enabled = _enable;
  // The timer is untouched, so a copy disabled here waits out what is left of its cool-down before
  // it is free.
  if (host::SceneObject* o = _item->m_Object.get()) o->setActive(_enable);
}

void CPoolManager::FindAndDisableItem(const std::string& _name, const host::SceneObject* _object) {
  if (!_object) return;
  for (CPoolGroup& group : m_CompletePrefabArray) {
    if (group.m_GroupName != _name) continue;
    for (CPoolItem& item : group.m_PoolPrefabArray)
      if (item.m_Object.get() == _object) EnableItem(&item, false);
  }
}

void CPoolManager::HideAll(const std::string& _name) {
  for (CPoolGroup& group : m_CompletePrefabArray) {
    if (group.m_GroupName != _name) continue;
    for (CPoolItem& item : group.m_PoolPrefabArray) {
      item.m_UsageTimer = 0.0f;
      if (host::SceneObject* o = item.m_Object.get()) o->setActive(false);
    }
  }
}

bool CPoolManager::AnyItemsVisible(const std::string& _name) {
  // Only the first group of that name is asked, unlike GetFirstVisiblePoolItem, which goes on to
  // later ones.
  const CPoolGroup* group = FindGroup(_name);
  if (!group) return false;
  const size_t count = ConsideredCount(*group);
  for (size_t i = 0; i < count; ++i)
    if (const host::SceneObject* o = group->m_PoolPrefabArray[i].m_Object.get(); o && o->activeSelf()) return true;
  return false;
}

bool CPoolManager::AnyPrefabsVisible(const std::string& _name) {
  for (const CPoolPrefab& prefab : m_Prefabs)
    if (prefab.m_Name == _name) {
      // Asks about the template object itself, not its copies, and the first entry of that name
      // decides.
      const host::SceneObject* o = prefab.m_Object.get();
      return o && o->activeSelf();
    }
  return false;
}

CPoolItem* CPoolManager::GetFirstVisiblePoolItem(const std::string& _name) {
  for (CPoolGroup& group : m_CompletePrefabArray) {
    if (group.m_GroupName != _name) continue;
    const size_t count = ConsideredCount(group);
    for (size_t i = 0; i < count; ++i)
      if (const host::SceneObject* o = group.m_PoolPrefabArray[i].m_Object.get(); o && o->activeSelf())
        return &group.m_PoolPrefabArray[i];
  }
  return nullptr;
}
