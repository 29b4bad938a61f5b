#pragma once
// The object pool: named groups of ready-made copies of object templates,
// made once when the manager is first enabled and then handed out and taken
// back instead of being created and destroyed. A copy is free when it is
// inactive and its short reuse cool-down has run out; the cool-down runs
// only while the copy is hidden, so a copy put away this step is not handed
// straight back out to a different caller. One manager per scene, reached
// through Instance().
//
// Items are returned as pointers into the groups' lists: use them at once,
// never keep them across frames (creating more copies in a group may move
// its list).

#include <cstdint>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/registry.h"
#include "host/scene.h"

// An authored template entry: which template, how many copies, under which parent.
struct CPoolPrefab {
  std::string m_Name;  // the group name
  int32_t m_Amount = 0;
  host::ObjectRef m_Object;  // the template
  host::ObjectRef m_Parent;  // none: a new object named after the group, under the manager

  static void describe(host::RecordBuilder<CPoolPrefab>& _record);
};

// One copy.
struct CPoolItem {
  bool m_Enabled = false;  // in use, as far as the caller has said
  int32_t m_PrefabID = -1;
  float m_UsageTimer = 0.0f;  // reuse cool-down; free only at <= 0
  host::ObjectRef m_Object;
};

struct CPoolGroup {
  std::string m_GroupName;
  host::ObjectRef m_ParentObject;
  int32_t m_ItemCount = 0;  // copies lookups consider, from the start of the list
  std::vector<CPoolItem> m_PoolPrefabArray;
};

class CPoolManager;

// A scene's own pool groups: its template entries go to the scene's pool
// manager (the start scene's) once, when this component is first enabled
// and the manager is there, and their groups are forgotten again when this
// component goes (its scene is unloaded). Nothing is made twice.
class CPoolPrefabList : public host::Component {
  HOST_COMPONENT(CPoolPrefabList, host::Component)

 public:
  static void describe(host::TypeBuilder<CPoolPrefabList>& t);

  std::vector<CPoolPrefab> m_Prefabs;
  bool m_Added = false;  // run-time

  // Hands the entries to the pool manager unless that is done; false without a manager.
  bool AddToPool();

  void onEnable() override { AddToPool(); }
  void onFixedStep() override {
    if (!m_Added) AddToPool();
  }
  void onDestroy() override;
};

class CPoolManager : public CSingleton<CPoolManager> {
  HOST_COMPONENT(CPoolManager, CSingleton<CPoolManager>)

 public:
  static void describe(host::TypeBuilder<CPoolManager>& t);

  CPoolManager() = default;
  // A copy of the manager (a template copy) takes the settings only; it makes
  // copies of its own when it is enabled.
  CPoolManager(const CPoolManager& _other);
  CPoolManager& operator=(const CPoolManager&) = delete;
  ~CPoolManager() override;

  float m_UsageTimer = 0.15f;
  std::vector<CPoolPrefab> m_Prefabs;
  std::vector<CPoolGroup> m_CompletePrefabArray;
  bool m_FinishedProcessing = false;
  int32_t m_GroupCount = 0;

  bool finishedProcessing() const { return m_FinishedProcessing; }

  // ---- lookups (group names exact, template names ignoring case) ----
  CPoolGroup* FindGroup(const std::string& _name);
  CPoolPrefab* GetPrefabByName(const std::string& _name);
  // The template entry whose template is this object (not a copy of it).
  CPoolPrefab* GetPrefabByObject(const host::SceneObject* _object);

  void CreatePoolItems(int32_t _amount, const std::string& _poolName, CPoolPrefab* _prefab);
  // Template entries of a scene that loads later (a tool's own groups):
  // appended to m_Prefabs, their copies made now.
  void AddPrefabs(const std::vector<CPoolPrefab>& _prefabs);
  // Forgets every group and template entry of that name; the copies are
  // left to whoever owns their parent.
  void RemoveGroups(const std::string& _name);

  // Hands out the first free copy (cool-down started, m_Enabled set) but
  // leaves it inactive; none when the group is missing or has no free copy.
  CPoolItem* GetNextAvaibleItemFromGroup(const std::string& _name);
  CPoolItem* GetNextAvaibleItemFromGroup(const host::SceneObject* _templateObject);
  // Copy number _id of the first group with that name that has one, in any state.
  CPoolItem* GetAvailableItemUsingArrayId(const std::string& _name, int32_t _id);

  // Place at the world position, then activate; the first free copy of the groups with that name.
  CPoolItem* GetNextFromGroupAndShow(const std::string& _name, host::Vec3 _position);
  // Activate, then place, within the group at that index. An index past the
  // end gives none; a negative one is a missing group and is logged.
  CPoolItem* GetNextFromGroupAndShow(int32_t _groupIndex, host::Vec3 _position, CPoolItem*& _poolItem);
  // The index form for every group with that name, in order; the copy of the last of them.
  CPoolItem* GetNextFromGroupAndShow(const std::string& _name, host::Vec3 _position, CPoolItem*& _poolItem);

  void EnableItem(CPoolItem* _item, bool _enable);
  void FindAndDisableItem(const std::string& _name, const host::SceneObject* _object);
  // Hides every copy and clears its cool-down, so it is free at once.
  void HideAll(const std::string& _name);
  bool AnyItemsVisible(const std::string& _name);
  bool AnyPrefabsVisible(const std::string& _name);
  CPoolItem* GetFirstVisiblePoolItem(const std::string& _name);

  void onEnable() override;
  void onStart() override;
  void onFixedStep() override;

 private:
  static bool IsFree(const CPoolItem& _item);
  static size_t ConsideredCount(const CPoolGroup& _group);
  CPoolItem* ShowInGroup(CPoolGroup& _group, host::Vec3 _position);

  bool m_Created = false;
};
