/*
 * Decides which scene files load together, joins them up while they are out of sight, and checks
 * the joined result. toolScenes lists the tool files and screenSet puts the main scene before
 * them. wireScreens hands the tools to the title and adds click lists to Game's receivers.
 * checkScreens starts from those receivers, so its answers hold for a set that has been wired
 * first. Both look for Game in the current world, not in the scenes they are given.
 */
#include "app/screens.h"

#include <algorithm>
#include <set>

#include "core/Game.h"
#include "host/registry.h"
#include "host/resources.h"
#include "tools/CBaseApp.h"
#include "tools/CGameManager.h"
#include "tools/CTitle.h"
#include "tools/CToolEntry.h"
#include "widgets/CGenericClickList.h"

namespace app {

namespace {

constexpr const char* kMainScene = "main";
constexpr const char* kToolFolder = "tools";

// Every component of type T among the objects of the staged files (their
// roots and everything below; templates left out, since only their copies
// ever run).
void collectObjects(const host::SceneObject& o, std::vector<const host::SceneObject*>& out) {
  out.push_back(&o);
  for (size_t i = 0; i < o.childCount(); ++i)
    if (const host::SceneObject* child = o.child(i)) collectObjects(*child, out);
}

// The order is file by file and root by root, with each parent before its children. The pointers
// are borrowed, so they hold only while the scenes' objects live. A root reference that yields
// null is skipped.
std::vector<const host::SceneObject*> stagedObjects(const std::vector<host::LoadedScene>& scenes) {
  std::vector<const host::SceneObject*> out;
  for (const host::LoadedScene& s : scenes)
    for (const host::ObjectRef& r : s.roots)
      if (const host::SceneObject* root = r.get()) collectObjects(*root, out);
  return out;
}

// Keeps the order of stagedObjects, so the first entry comes from the earliest file that has a T.
// wireScreens relies on this when it takes the first manager.
template <class T>
std::vector<T*> staged(const std::vector<host::LoadedScene>& scenes) {
  std::vector<T*> out;
  for (const host::SceneObject* o : stagedObjects(scenes))
    for (T* c : o->getComponents<T>()) out.push_back(c);
  return out;
}

// Declared ahead because the two functions call each other: a record asks about its fields, and a
// field that is itself a record asks about the fields inside it.
bool hasMessages(const host::FieldShape& f, const void* member);

bool recordHasMessages(const host::RecordInfo& info, const void* record) {
  for (const host::RecordField& f : info.fields)
    if (f.memberConst && hasMessages(f, f.memberConst(record))) return true;
  return false;
}

// Whether a field holds a message record, however deep in records and lists.
bool hasMessages(const host::FieldShape& f, const void* member) {
  if (!member) return false;
  // An empty message list counts as no message, so a receiver with nothing to send is not taken
  // for a control.
  if (f.kind == host::ValueKind::MessageList) return f.list && f.list->size(member) > 0;
  if (f.kind == host::ValueKind::RecordList && f.list && f.list->element.kind == host::ValueKind::Record) {
    const host::RecordInfo& info = f.list->element.record();
    for (size_t i = 0, n = f.list->size(member); i < n; ++i)
      if (recordHasMessages(info, f.list->atConst(member, i))) return true;
    return false;
  }
  if (f.kind == host::ValueKind::Record && f.record) return recordHasMessages(f.record(), member);
  return false;
}

// A control: a click receiver that sends messages of its own.
bool isControl(const host::Component& c) {
  // A click list passes touches on to other objects, so it counts as part of the route and not as
  // a control, whatever its fields hold.
  if (dynamic_cast<const CGenericClickList*>(&c) || !c.type().findOperation("ProcessGenericClicks")) return false;
  // The walk goes up through the base types, so a message field declared in a base class counts
  // too.
  for (const host::TypeInfo* t = &c.type(); t; t = t->base)
    for (const host::FieldInfo& f : t->fields)
      if (f.memberConst && hasMessages(f, f.memberConst(c))) return true;
  return false;
}

}  // namespace

std::vector<std::string> toolScenes(const std::vector<std::string>& only) {
  std::vector<std::string> names = host::sceneNames(kToolFolder);
  if (!only.empty())
    std::erase_if(names, [&](const std::string& n) {
      // "tools/dice" becomes "dice" before the comparison. A name with no slash stays whole, since
      // npos + 1 wraps round to 0. Entries of `only` that match no file are passed over here;
      // loadScreenScene tests for them.
      return std::find(only.begin(), only.end(), n.substr(n.find('/') + 1)) == only.end();
    });
  return names;
}

// The named scene comes first in the result, which sceneCheckPlan counts on when it removes it.
// For a name other than "main", `only` has no effect.
std::vector<std::string> screenSet(std::string_view name, const std::vector<std::string>& only) {
  std::vector<std::string> names{std::string(name)};
  if (name == kMainScene)
    for (std::string& t : toolScenes(only)) names.push_back(std::move(t));
  return names;
}

std::vector<host::SceneError> wireScreens(const std::vector<host::LoadedScene>& scenes) {
  std::vector<host::SceneError> errors;
  const std::vector<CToolEntry*> tools = staged<CToolEntry>(scenes);
  const std::vector<CTitle*> titles = staged<CTitle>(scenes);
  const std::vector<CGameManager*> managers = staged<CGameManager>(scenes);
  // With several managers the first in file order is used; with none, BuildToolPages is given
  // null.
  CGameManager* manager = managers.empty() ? nullptr : managers.front();
  if (!tools.empty() && titles.empty())
    errors.push_back({scenes.empty() ? std::string() : scenes.front().source, 0, "",
                      "the screens have tools but no title (CTitle) to show them"});
  for (CTitle* title : titles) {
    // The file the title is in, for the reports.
    std::string source;
    // A title may sit on a root or anywhere below it, so both cases are tested.
    for (const host::LoadedScene& s : scenes)
      for (const host::ObjectRef& r : s.roots)
        if (const host::SceneObject* root = r.get();
            root && (root == &title->object() || title->object().isDescendantOf(*root)))
          source = s.source;
    for (std::string& problem : title->BuildToolPages(tools, manager))
      errors.push_back({source, 0, "", title->object().name() + "#CTitle: " + problem});
  }

  // Click lists at the top level of a file are Game's receivers; a tool's
  // own list is reached through the main list instead (once is enough).
  std::set<const host::SceneObject*> toolLists;
  for (const CToolEntry* t : tools)
    if (const CGenericClickList* list = t->m_ClickList.get()) toolLists.insert(&list->object());
  Game* game = nullptr;
  for (Game* g : host::World::current().findAll<Game>()) game = game ? game : g;
  // Just the roots are looked at, so a click list deeper in a file has to be named by another
  // list. A root that is already a receiver is not added again, so wiring twice leaves one entry.
  if (game)
    for (const host::LoadedScene& s : scenes)
      for (const host::ObjectRef& r : s.roots)
        if (host::SceneObject* o = r.get(); o && o->getComponent<CGenericClickList>() && !toolLists.count(o))
          if (std::find(game->m_ProcessGenericClicks.begin(), game->m_ProcessGenericClicks.end(), r) ==
              game->m_ProcessGenericClicks.end())
            game->m_ProcessGenericClicks.push_back(r);
  return errors;
}

std::vector<host::SceneError> checkScreens(const std::vector<host::LoadedScene>& scenes,
                                           const host::SceneLocator& locate) {
  // The tests are independent and add up: a tool with neither icon nor title name gives two
  // problems.
  std::vector<host::SceneError> problems;
  // The tools' declarations.
  for (const CToolEntry* t : staged<CToolEntry>(scenes)) {
    const host::SceneObject& o = t->object();
    if (t->m_Icon.empty()) problems.push_back(locate.where(o, "the tool has no title icon (CToolEntry.m_Icon)"));
    if (t->m_TitleName.empty())
      problems.push_back(locate.where(o, "the tool has no title name (CToolEntry.m_TitleName)"));
    if (!t->Tool()) problems.push_back(locate.where(o, "the tool entry has no tool component (a CBaseApp) beside it"));
    for (const CAtlasManager::AtlasData& sheet : t->m_Sheets)
      if (sheet.m_Name.empty() || !host::resolveResource(sheet.m_AtlasData))
        problems.push_back(locate.where(o, "the sheet \"" + sheet.m_Name + "\" names the atlas description \"" +
                                               sheet.m_AtlasData + "\", which is not in the content"));
  }
  // The opposite direction to the test above, which starts from the entries and asks for a tool;
  // this one starts from the tools and asks for an entry.
  for (const CBaseApp* app : staged<CBaseApp>(scenes))
    if (!app->object().getComponent<CToolEntry>())
      problems.push_back(locate.where(app->object(), "the tool has no CToolEntry: the title cannot show it"));

  // Every control is reached from Game's receivers through click lists.
  std::set<const host::SceneObject*> reached;
  // Objects still to visit, used as a stack. It starts with Game's receivers and grows by what
  // their click lists name, for example from the main list to a tool's list and on to a button.
  std::vector<const host::SceneObject*> todo;
  for (const Game* g : host::World::current().findAll<Game>())
    for (const host::ObjectRef& r : g->m_ProcessGenericClicks)
      if (const host::SceneObject* o = r.get()) todo.push_back(o);
  while (!todo.empty()) {
    const host::SceneObject* o = todo.back();
    todo.pop_back();
    // insert tells whether the object is new. Skipping known ones lets the walk end even when two
    // lists name each other.
    if (!reached.insert(o).second) continue;
    for (const CGenericClickList* list : o->getComponents<CGenericClickList>())
      for (const host::ObjectRef& r : list->m_ProcessGenericClicks)
        if (const host::SceneObject* next = r.get()) todo.push_back(next);
  }
  for (const host::SceneObject* o : stagedObjects(scenes)) {
    // Objects are marked as reached, not components, so several controls on one reached object all
    // pass.
    if (reached.count(o)) continue;
    for (const host::Component* c : o->components())
      if (isControl(*c))
        problems.push_back(locate.where(*o, c->type().name +
                                                " sends messages on touches, but no click list reaches it: add it "
                                                "to its screen's or its tool's click list"));
  }
  return problems;
}

host::SceneCheckPlan sceneCheckPlan() {
  host::SceneCheckPlan plan;
  plan.companions = [](std::string_view scene) {
    std::vector<std::string> set = screenSet(scene);
    // screenSet holds at least the name itself, so there is an element to remove. For "main" the
    // tool files are left, for another scene nothing.
    set.erase(set.begin());
    return set;
  };
  // The wiring has to come before the extra check: without it the lists that wireScreens adds
  // would be missing, and their controls would be reported as unreached.
  plan.prepare = wireScreens;
  plan.extra = checkScreens;
  return plan;
}

}  // namespace app
