/*
 * Builds a CPoolManager from a list of CPoolPrefab entries and follows its copies from creation to
 * removal. Enabling the manager turns each named entry with a count above zero into a group of
 * inactive copies; callers then take the next free copy by group name, index or template, and give
 * it back through EnableItem, HideAll or FindAndDisableItem. A copy hidden by EnableItem stays
 * unavailable for a cool-down, so the tests advance the world in fixed steps. Entries must be in
 * place before the manager or a CPoolPrefabList is first enabled.
 */
#include "core/CPoolManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/core_fixture.h"
#include "host/log.h"
#include "host/scene.h"

using host::Vec3;

namespace {

class PoolTest : public CoreTest {
 protected:
  // A template whose copies must not carry its rotation, and a manager that
  // is configured before it is enabled, as a scene would load it.
  host::SceneObject& makeTemplate(const std::string& name, Vec3 position = {1.0f, 2.0f, 3.0f}) {
    host::SceneObject& t = world.createObject(name);
    t.setLocalPosition(position);
    t.setLocalEulerAngles({0.0f, 0.0f, 45.0f});
    return t;
  }

  CPoolManager& makePool(std::vector<CPoolPrefab> prefabs) {
    host::SceneObject& o = world.createObject("Pool");
    // Adding the component to an active object would enable it at once, with m_Prefabs still
    // empty.
    o.setActive(false);
    CPoolManager& pool = o.addComponent<CPoolManager>();
    pool.m_Prefabs = std::move(prefabs);
    o.setActive(true);
    // A frame of zero length lets the manager finish processing without using up any cool-down.
    world.runFrame(0.0f);
    return pool;
  }

  // Fixed steps of the default 0.02 s.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(world.time().fixedStep);
  }

  // Accepts a null item and one whose object has been destroyed, so a failed lookup shows up as a
  // mismatch instead of a crash.
  static std::string nameOf(const CPoolItem* item) {
    return item && item->m_Object ? item->m_Object->name() : "<none>";
  }
};

TEST_F(PoolTest, EnablingCreatesNamedInactiveCopiesOnceUnderTheGroupParent) {
  host::SceneObject& ball = makeTemplate("Ball");
  host::SceneObject& dice = makeTemplate("Dice");
  host::SceneObject& diceParent = world.createObject("DiceHolder");
  // Each entry gives group name, number of copies, template and parent.
  CPoolManager& pool =
      makePool({{"ball", 3, &ball, nullptr}, {"dice", 2, &dice, &diceParent}, {"none", 0, &ball, nullptr}});
  EXPECT_EQ(CPoolManager::Instance(), &pool);
  EXPECT_TRUE(pool.finishedProcessing());
  ASSERT_EQ(pool.m_GroupCount, 2);  // an entry without copies makes no group

  CPoolGroup* balls = pool.FindGroup("ball");
  ASSERT_NE(balls, nullptr);
  ASSERT_EQ(balls->m_ItemCount, 3);
  host::SceneObject* holder = balls->m_ParentObject.get();
  ASSERT_NE(holder, nullptr);
  // With no parent given, the manager makes one named after the group; the copies take the
  // template's name and their index.
  EXPECT_EQ(holder->name(), "ball");
  EXPECT_EQ(holder->parent(), &pool.object());
  for (int i = 0; i < 3; ++i) {
    const host::SceneObject* copy = balls->m_PoolPrefabArray[static_cast<size_t>(i)].m_Object.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Ball_" + std::to_string(i));
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->localPosition(), Vec3(1.0f, 2.0f, 3.0f));
    // An unrotated quaternion has a w of 1 or -1; the template's 45 degrees about z would give
    // cos(22.5) = 0.92.
    EXPECT_NEAR(std::abs(copy->rotation().w), 1.0f, 1e-5f);  // unrotated
  }
  // An authored parent stays where the scene put it.
  EXPECT_EQ(pool.FindGroup("dice")->m_ParentObject.get(), &diceParent);
  EXPECT_EQ(diceParent.parent(), nullptr);
  EXPECT_EQ(diceParent.childCount(), 2u);

  // Group names are exact; template names are not.
  EXPECT_EQ(pool.FindGroup("Ball"), nullptr);
  EXPECT_EQ(pool.GetPrefabByName("BALL"), &pool.m_Prefabs[0]);
  EXPECT_EQ(pool.GetPrefabByObject(&dice), &pool.m_Prefabs[1]);

  // A second enable makes no second set.
  pool.object().setActive(false);
  pool.object().setActive(true);
  EXPECT_EQ(pool.FindGroup("ball")->m_PoolPrefabArray.size(), 3u);
  EXPECT_EQ(holder->childCount(), 3u);
}

TEST_F(PoolTest, HiddenCopyIsNotHandedOutAgainWithinTheCoolDown) {
  host::SceneObject& ball = makeTemplate("Ball");
  CPoolManager& pool = makePool({{"ball", 2, &ball, nullptr}, {"single", 1, &ball, nullptr}});

  CPoolItem* first = pool.GetNextFromGroupAndShow("ball", Vec3(5.0f, 6.0f, 7.0f));
  ASSERT_EQ(nameOf(first), "Ball_0");
  EXPECT_TRUE(first->m_Object->activeSelf());
  EXPECT_EQ(first->m_Object->position(), Vec3(5.0f, 6.0f, 7.0f));
  steps(10);  // while it is shown the cool-down does not run
  EXPECT_FLOAT_EQ(first->m_UsageTimer, 0.15f);

  pool.EnableItem(first, false);
  // The wait is 0.15 s: seven steps of 0.02 s fall just short, so the second copy is given, and
  // the eighth step passes it.
  steps(7);  // 0.14 s
  EXPECT_EQ(nameOf(pool.GetNextAvaibleItemFromGroup("ball")), "Ball_1");
  steps(1);  // 0.16 s
  CPoolItem* again = pool.GetNextAvaibleItemFromGroup("ball");
  EXPECT_EQ(nameOf(again), "Ball_0");
  EXPECT_TRUE(again->m_Enabled);
  EXPECT_FALSE(again->m_Object->activeSelf());  // handed out, left for the caller to show

  // With one copy there is nothing else to give.
  CPoolItem* only = pool.GetNextAvaibleItemFromGroup("single");
  ASSERT_NE(only, nullptr);
  steps(3);
  // Only 0.06 s have passed since the copy was taken, still inside the 0.15 s.
  EXPECT_EQ(pool.GetNextAvaibleItemFromGroup("single"), nullptr);
  // In "ball", Ball_0 was taken 0.06 s ago and Ball_1 0.08 s ago, both under 0.15 s.
  EXPECT_EQ(pool.GetNextAvaibleItemFromGroup(&ball), nullptr);  // the first entry of that template: "ball", now busy
}

TEST_F(PoolTest, HideAllFreesEveryCopyAtOnce) {
  host::SceneObject& ball = makeTemplate("Ball");
  CPoolManager& pool = makePool({{"ball", 3, &ball, nullptr}});
  pool.GetNextFromGroupAndShow("ball", Vec3(0.0f));
  pool.GetNextFromGroupAndShow("ball", Vec3(0.0f));
  EXPECT_TRUE(pool.AnyItemsVisible("ball"));
  EXPECT_EQ(nameOf(pool.GetFirstVisiblePoolItem("ball")), "Ball_0");

  // HideAll is reached as a named operation, the way a message record would call it. It skips the
  // cool-down too: Ball_0 comes back without a single step.
  pool.object().sendMessage("HideAll", std::string("ball"));
  EXPECT_FALSE(pool.AnyItemsVisible("ball"));
  EXPECT_EQ(pool.GetFirstVisiblePoolItem("ball"), nullptr);
  EXPECT_EQ(nameOf(pool.GetNextAvaibleItemFromGroup("ball")), "Ball_0");
}

TEST_F(PoolTest, ArrayIdReachesACopyWhateverItsState) {
  host::SceneObject& ball = makeTemplate("Ball");
  CPoolManager& pool = makePool({{"ball", 6, &ball, nullptr}});
  // Copy 5 is shown first so that the next lookup finds it in use and must return it all the same;
  // ids run from 0 to 5, and others give null.
  pool.EnableItem(pool.GetAvailableItemUsingArrayId("ball", 5), true);

  CPoolItem* five = pool.GetAvailableItemUsingArrayId("ball", 5);
  EXPECT_EQ(nameOf(five), "Ball_5");
  EXPECT_TRUE(five->m_Object->activeSelf());
  EXPECT_TRUE(five->m_Enabled);
  EXPECT_EQ(pool.GetAvailableItemUsingArrayId("ball", 6), nullptr);
  EXPECT_EQ(pool.GetAvailableItemUsingArrayId("ball", -1), nullptr);
  EXPECT_EQ(pool.GetAvailableItemUsingArrayId("balls", 0), nullptr);

  pool.FindAndDisableItem("ball", five->m_Object.get());
  EXPECT_FALSE(five->m_Object->activeSelf());
  EXPECT_FALSE(five->m_Enabled);
}

TEST_F(PoolTest, UnnamedEntryGoesToAnUnlistedDefaultGroup) {
  host::SceneObject& ball = makeTemplate("Ball");
  CPoolManager& pool = makePool({{"", 2, &ball, nullptr}});
  // The unnamed entry is counted in no group and neither name finds it, so its copies can't be
  // handed out by name.
  EXPECT_EQ(pool.m_GroupCount, 0);
  EXPECT_EQ(pool.FindGroup("default"), nullptr);
  EXPECT_EQ(pool.FindGroup(""), nullptr);
  EXPECT_EQ(pool.GetNextAvaibleItemFromGroup("default"), nullptr);
  EXPECT_EQ(pool.GetNextAvaibleItemFromGroup(""), nullptr);
  // The copies exist, straight under the manager.
  ASSERT_EQ(pool.object().childCount(), 2u);
  EXPECT_EQ(pool.object().child(0)->name(), "Ball_0");
  EXPECT_FALSE(pool.object().child(0)->activeSelf());
}

TEST_F(PoolTest, ShowByIndexActivatesThenPlacesAndAMissingGroupIsLogged) {
  Game& game = makeGame();
  // The missing-group line is logged as General, and without a Game no line would be written at
  // all.
  game.m_LogSettings.m_LogTypes = 1u << static_cast<int>(Logging::_LogType::General);
  host::SceneObject& ball = makeTemplate("Ball");
  CPoolManager& pool = makePool({{"ball", 1, &ball, nullptr}, {"drawnBall", 1, &ball, nullptr}});

  CPoolItem* out = nullptr;
  EXPECT_EQ(nameOf(pool.GetNextFromGroupAndShow(1, Vec3(9.0f, 8.0f, 0.0f), out)), "Ball_0");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out, &pool.FindGroup("drawnBall")->m_PoolPrefabArray[0]);
  EXPECT_EQ(out->m_Object->position(), Vec3(9.0f, 8.0f, 0.0f));
  EXPECT_EQ(pool.GetNextFromGroupAndShow(1, Vec3(0.0f), out), nullptr);  // its only copy is out
  // On failure out is set back to null, so the item from the last call can't be mistaken for a new
  // one.
  EXPECT_EQ(out, nullptr);

  {
    host::ScopedLogCapture capture;
    EXPECT_EQ(pool.GetNextFromGroupAndShow(2, Vec3(0.0f), out), nullptr);  // past the end: quietly none
    EXPECT_FALSE(capture.contains("[ Missing Pool Group ]"));
    // A negative index is treated as a missing group and logged, unlike one past the end.
    EXPECT_EQ(pool.GetNextFromGroupAndShow(-1, Vec3(0.0f), out), nullptr);
    EXPECT_TRUE(capture.contains("[ Missing Pool Group ]"));
  }

  EXPECT_EQ(nameOf(pool.GetNextFromGroupAndShow("ball", Vec3(1.0f), out)), "Ball_0");
  EXPECT_EQ(out, &pool.FindGroup("ball")->m_PoolPrefabArray[0]);
  EXPECT_EQ(pool.GetNextFromGroupAndShow("missing", Vec3(1.0f), out), nullptr);
}

TEST_F(PoolTest, DestroyedCopyIsNeverHandedOutAndTheInstanceIsForgotten) {
  host::SceneObject& ball = makeTemplate("Ball");
  CPoolManager& pool = makePool({{"ball", 2, &ball, nullptr}});
  // The object behind item 0 is destroyed without telling the manager, so the search must notice
  // the dead reference and move on to Ball_1.
  world.destroy(*pool.GetAvailableItemUsingArrayId("ball", 0)->m_Object);
  world.runFrame(0.0f);
  EXPECT_EQ(nameOf(pool.GetNextAvaibleItemFromGroup("ball")), "Ball_1");
  EXPECT_EQ(pool.GetNextAvaibleItemFromGroup("ball"), nullptr);

  // This looks at the template's own active state and not at the copies: no copy is shown here,
  // yet the answer is true until the template is switched off.
  EXPECT_TRUE(pool.AnyPrefabsVisible("ball"));
  ball.setActive(false);
  EXPECT_FALSE(pool.AnyPrefabsVisible("ball"));
  EXPECT_FALSE(pool.AnyPrefabsVisible("Ball"));

  world.destroy(pool.object());
  world.runFrame(0.0f);
  // Instance() would otherwise be left pointing at a destroyed component.
  EXPECT_EQ(CPoolManager::Instance(), nullptr);
}

}  // namespace

namespace {

// A scene's own pool groups (a tool's): handed to the manager once, when the
// list is first enabled, and forgotten when the list goes with its scene.
TEST_F(PoolTest, APrefabListAddsItsGroupsOnceAndTakesThemAwayWhenItGoes) {
  CPoolManager& pool = makePool({});
  host::SceneObject& ball = makeTemplate("Ball");
  host::SceneObject& holder = world.createObject("Holder");
  host::SceneObject& owner = world.createObject("Tool");
  // Kept inactive so that m_Prefabs is filled before the first enable, when the list is handed
  // over.
  owner.setActive(false);
  CPoolPrefabList& list = owner.addComponent<CPoolPrefabList>();
  list.m_Prefabs = {{"ball", 4, &ball, &holder}};
  EXPECT_EQ(pool.FindGroup("ball"), nullptr) << "nothing is made before the list is enabled";

  owner.setActive(true);
  ASSERT_NE(pool.FindGroup("ball"), nullptr);
  EXPECT_EQ(pool.FindGroup("ball")->m_ItemCount, 4);
  EXPECT_EQ(holder.childCount(), 4u);
  EXPECT_EQ(pool.m_GroupCount, 1);
  owner.setActive(false);
  owner.setActive(true);
  EXPECT_EQ(holder.childCount(), 4u) << "enabling again makes no second set";
  EXPECT_EQ(nameOf(pool.GetAvailableItemUsingArrayId("ball", 3)), "Ball_3");

  world.destroy(owner);
  // The group goes once the owner is destroyed, and so does the matching entry that
  // GetPrefabByName would find in the manager's m_Prefabs.
  world.runFrame(0.0f);
  EXPECT_EQ(pool.FindGroup("ball"), nullptr);
  EXPECT_EQ(pool.m_GroupCount, 0);
  EXPECT_EQ(pool.GetPrefabByName("ball"), nullptr);
}

}  // namespace
