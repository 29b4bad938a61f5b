// Several worlds at once: references resolve in their own world whichever is
// current, and a reference into a destroyed world reads as none, also once a
// newer world has taken its place, whatever order the worlds go in.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "host/log.h"
#include "host/registry.h"
#include "host/scene.h"

using namespace host;

namespace {

struct Tagged : Component {
  HOST_COMPONENT(Tagged, Component)

 public:
  std::string tag;
  ObjectRef link;            // any object, perhaps of another world
  Ref<Tagged> linkedTagged;  // the same for a component
  ComponentRef anyComponent;
  void Ping() {}
  void Pong() {}
};

// One world with a few objects, and references to them held from outside.
struct Populated {
  std::unique_ptr<World> world = std::make_unique<World>();
  std::string name;
  std::vector<ObjectRef> objects;
  std::vector<Ref<Tagged>> components;

  explicit Populated(std::string worldName, int count = 3) : name(std::move(worldName)) {
    // A destroyed object first, so generations move on as in a real scene.
    world->destroy(world->createObject("scratch"));
    world->runFrame(0.0f);
    for (int i = 0; i < count; ++i) {
      SceneObject& o = world->createObject(name + "/" + std::to_string(i));
      Tagged& t = o.addComponent<Tagged>();
      t.tag = o.name();
      objects.emplace_back(&o);
      components.emplace_back(&t);
    }
  }

  // Every reference still names its own object.
  void expectLive() const {
    for (size_t i = 0; i < objects.size(); ++i) {
      const std::string expected = name + "/" + std::to_string(i);
      ASSERT_TRUE(objects[i]) << expected;
      EXPECT_EQ(objects[i]->name(), expected);
      EXPECT_EQ(&objects[i]->world(), world.get());
      ASSERT_TRUE(components[i]) << expected;
      EXPECT_EQ(components[i]->tag, expected);
    }
  }
};

void expectNone(const std::vector<ObjectRef>& objects, const std::vector<Ref<Tagged>>& components,
                const std::string& what) {
  for (const ObjectRef& r : objects) {
    EXPECT_EQ(r.get(), nullptr) << what;
    EXPECT_FALSE(r) << what;
    EXPECT_TRUE(r == ObjectRef()) << what;
    EXPECT_THROW((void)r->name(), MissingReference) << what;
  }
  for (const Ref<Tagged>& r : components) {
    EXPECT_EQ(r.get(), nullptr) << what;
    EXPECT_THROW((void)r->tag, MissingReference) << what;
  }
}

// Destroys n worlds in every order; after each destruction a new world takes
// the freed place (with objects at the same slots), and no reference into a
// destroyed world reaches it. Run under the sanitizers, this also shows that
// no world is touched once freed.
void destroyInEveryOrder(int n) {
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  do {
    std::string orderText;
    for (int i : order) orderText += std::to_string(i);
    std::vector<std::unique_ptr<Populated>> worlds;
    for (int i = 0; i < n; ++i) worlds.push_back(std::make_unique<Populated>("w" + std::to_string(i)));
    // Each world links to the previous one: a reference across worlds.
    for (int i = 1; i < n; ++i) {
      worlds[static_cast<size_t>(i)]->components[0]->link = worlds[static_cast<size_t>(i - 1)]->objects[0];
      worlds[static_cast<size_t>(i)]->components[0]->linkedTagged = worlds[static_cast<size_t>(i - 1)]->components[0];
    }
    for (const auto& w : worlds) w->expectLive();
    EXPECT_EQ(World::currentOrNull(), worlds.back()->world.get());

    std::vector<ObjectRef> staleObjects;
    std::vector<Ref<Tagged>> staleComponents;
    std::vector<std::unique_ptr<Populated>> newcomers;
    for (int k : order) {
      Populated& gone = *worlds[static_cast<size_t>(k)];
      staleObjects.insert(staleObjects.end(), gone.objects.begin(), gone.objects.end());
      staleComponents.insert(staleComponents.end(), gone.components.begin(), gone.components.end());
      gone.world.reset();
      const std::string what = "order " + orderText + ", world " + std::to_string(k) + " gone";
      expectNone(staleObjects, staleComponents, what);

      // The living keep their objects, and a link into the destroyed world reads as none.
      for (int i = 0; i < n; ++i) {
        const Populated& w = *worlds[static_cast<size_t>(i)];
        if (!w.world) continue;
        w.expectLive();
        if (i > 0) {
          const bool previousLives = worlds[static_cast<size_t>(i - 1)]->world != nullptr;
          EXPECT_EQ(static_cast<bool>(w.components[0]->link), previousLives) << what;
          EXPECT_EQ(static_cast<bool>(w.components[0]->linkedTagged), previousLives) << what;
        }
      }

      // The current world is the newest of those living.
      World* newest = nullptr;
      for (const auto& w : newcomers) newest = w->world.get();
      if (!newest)
        for (const auto& w : worlds)
          if (w->world) newest = w->world.get();
      EXPECT_EQ(World::currentOrNull(), newest) << what;

      // A newer world in the freed place makes objects at the same slots;
      // none of the old references names them.
      newcomers.push_back(std::make_unique<Populated>("new" + std::to_string(k)));
      newcomers.back()->expectLive();
      expectNone(staleObjects, staleComponents, what + ", new world made");
    }
    // The newcomers go in the order they came, the reverse of the usual.
    for (auto& w : newcomers) {
      std::vector<ObjectRef> objects = w->objects;
      std::vector<Ref<Tagged>> components = w->components;
      w->world.reset();
      expectNone(objects, components, "order " + orderText + ", newcomer " + w->name + " gone");
    }
    EXPECT_EQ(World::currentOrNull(), nullptr);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Worlds, TwoWorldsDestroyedInEitherOrderLeaveNoReferenceToEither) { destroyInEveryOrder(2); }

TEST(Worlds, ThreeWorldsDestroyedInEveryOrderLeaveNoReferenceToAny) { destroyInEveryOrder(3); }

TEST(Worlds, ReferencesMadeAndCopiedInAnOlderWorldStayInIt) {
  World older;
  SceneObject& outside = older.createObject("Outside");
  SceneObject& tmpl = older.createObject("Template");
  SceneObject& child = older.createObject("Child", &tmpl);
  Tagged& holder = tmpl.addComponent<Tagged>();
  holder.link = &child;
  Tagged& childTagged = child.addComponent<Tagged>();
  childTagged.tag = "child";
  holder.linkedTagged = &childTagged;

  World newer;  // now the current world, with objects at the same slots
  SceneObject& decoy = newer.createObject("Decoy");
  Tagged& decoyTagged = decoy.addComponent<Tagged>();
  newer.createObject("Decoy2").addComponent<Tagged>();
  childTagged.link = &decoy;  // a reference out of the copied tree, into another world

  ASSERT_EQ(World::currentOrNull(), &newer);
  EXPECT_EQ(holder.link.get(), &child);
  EXPECT_EQ(ObjectRef(&outside)->name(), "Outside");

  SceneObject& copy = older.instantiate(tmpl);
  ASSERT_EQ(copy.childCount(), 1u);
  const Tagged* copiedHolder = copy.getComponent<Tagged>();
  const Tagged* copiedChild = copy.child(0)->getComponent<Tagged>();
  ASSERT_NE(copiedHolder, nullptr);
  ASSERT_NE(copiedChild, nullptr);
  EXPECT_EQ(copiedHolder->link.get(), copy.child(0));
  EXPECT_EQ(copiedHolder->linkedTagged.get(), copiedChild);
  EXPECT_EQ(copiedChild->link.get(), &decoy);  // not remapped: it points outside the tree
  EXPECT_EQ(&copiedChild->link->world(), &newer);
  EXPECT_EQ(copiedChild->tag, "child");

  // Each world answers only for its own ids.
  EXPECT_EQ(older.resolve(decoy.id()), nullptr);
  EXPECT_EQ(newer.resolve(decoy.id()), &decoy);
  EXPECT_EQ(newer.resolve(decoyTagged.id()), &decoyTagged);
  EXPECT_EQ(newer.resolve(child.id()), nullptr);
}

TEST(Worlds, ObjectsOfTwoWorldsDoNotMix) {
  World a;
  World b;
  SceneObject& inA = a.createObject("InA");
  SceneObject& inB = b.createObject("InB");
  ScopedLogCapture log;
  inA.setParent(&inB);
  EXPECT_EQ(inA.parent(), nullptr);
  EXPECT_TRUE(log.contains("of another world"));
  EXPECT_THROW(a.createObject("Child", &inB), std::invalid_argument);
  EXPECT_THROW(a.instantiate(inB), std::invalid_argument);
  EXPECT_THROW(a.instantiate(inA, &inB), std::invalid_argument);
  EXPECT_EQ(a.objectCount(), 1u);
  EXPECT_EQ(b.objectCount(), 1u);
}

struct Uncopyable : Component {
  HOST_COMPONENT(Uncopyable, Component)

 public:
  Uncopyable() = default;
  Uncopyable(const Uncopyable&) = delete;
  Uncopyable& operator=(const Uncopyable&) = delete;
};

TEST(Worlds, AReferenceToAComponentLeftOutOfACopyReadsAsNoneForGood) {
  World world;
  SceneObject& tmpl = world.createObject("Template");
  Tagged& tagged = tmpl.addComponent<Tagged>();
  tagged.anyComponent = &tmpl.addComponent<Uncopyable>();
  ScopedLogCapture log;
  const Tagged* copied = world.instantiate(tmpl).getComponent<Tagged>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(log.contains("cannot be copied"));
  EXPECT_FALSE(copied->anyComponent);
  // The next component made takes the slot the left-out copy would have had.
  world.createObject("Next").addComponent<Tagged>();
  EXPECT_FALSE(copied->anyComponent);
  EXPECT_TRUE(tagged.anyComponent);
}

struct Timer : Component {
  HOST_COMPONENT(Timer, Component)

 public:
  bool done = false;
  void onStart() override { startRoutine(wait()); }
  Routine wait() {
    co_await seconds(0.1);
    done = true;
  }
};

TEST(Worlds, ARoutineWaitsOnTheClockOfItsOwnWorld) {
  World older;
  Timer& timer = older.createObject("Timer").addComponent<Timer>();
  World newer;  // current, and its clock never moves
  for (int i = 0; i < 4; ++i) older.runFrame(0.02f);
  EXPECT_FALSE(timer.done);
  for (int i = 0; i < 3; ++i) older.runFrame(0.02f);
  EXPECT_TRUE(timer.done);
  EXPECT_EQ(newer.time().time, 0.0);
}

TEST(Registry, RefusesANameGivenTwice) {
  Registry registry;
  TypeInfo first;
  first.name = "CTwin";
  TypeInfo second;
  second.name = "CTwin";
  registry.add(first);
  registry.add(first);  // the same type again is no clash
  try {
    registry.add(second);
    ADD_FAILURE() << "a second type named CTwin was taken";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("CTwin registered twice"), std::string::npos) << e.what();
  }
  EXPECT_EQ(registry.find("CTwin"), &first);

  // An operation or field bound twice to one type, or a record field given twice.
  TypeInfo info;
  info.name = "Tagged";
  TypeBuilder<Tagged> builder(info);
  builder.field("tag", &Tagged::tag).op("Ping", &Tagged::Ping);
  EXPECT_THROW(builder.op("Ping", &Tagged::Pong), std::logic_error);
  EXPECT_THROW(builder.field("tag", &Tagged::link), std::logic_error);
  EXPECT_EQ(info.operations.size(), 1u);
  EXPECT_EQ(info.fields.size(), 1u);

  struct Entry {
    int32_t a = 0;
    int32_t b = 0;
  };
  RecordInfo record;
  record.name = "Entry";
  RecordBuilder<Entry> records(record);
  records.field("a", &Entry::a);
  EXPECT_THROW(records.field("a", &Entry::b), std::logic_error);

  // A derived type may answer a name its base binds.
  TypeInfo derived;
  derived.name = "TaggedMore";
  derived.base = &info;
  TypeBuilder<Tagged> derivedBuilder(derived);
  EXPECT_NO_THROW(derivedBuilder.op("Ping", &Tagged::Pong));
}

}  // namespace
