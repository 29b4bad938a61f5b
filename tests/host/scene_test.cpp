/*
 * Drives a World frame by frame and asserts what its objects do: lifecycle order, messages,
 * template copies, transforms, lookups, scene changes, timed routines and scripted touches.
 * Recorder turns its lifecycle calls into strings such as "r:create" and sends them through a
 * global pointer to the running test's event list, which tests compare and clear between steps.
 * Creation, enabling and messages take effect inside the call that causes them, while starts,
 * fixed steps, updates and the removal of destroyed objects wait for runFrame.
 */
#include "host/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/log.h"

using namespace host;

namespace {

std::vector<std::string>* g_events = nullptr;

struct Recorder : Component {
  HOST_COMPONENT(Recorder, Component)

 public:
  static void describe(TypeBuilder<Recorder>& t) {
    t.field("tag", &Recorder::tag)
        .op("Ping", &Recorder::Ping)
        .op("Echo", &Recorder::Echo)
        .op("Number", &Recorder::Number)
        .op("Fail", &Recorder::Fail)
        .op("SelfDestruct", &Recorder::SelfDestruct)
        .op("Recurse", &Recorder::Recurse);
  }
  std::string tag = "r";
  int pings = 0;
  std::vector<std::string> echoes;
  std::vector<int32_t> numbers;

  // The tag is read when the call comes. On an active object addComponent runs onCreate and
  // onEnable before it returns, so those two are noted with the default "r" whatever tag is set
  // later.
  void note(const std::string& what) {
    if (g_events) g_events->push_back(tag + ":" + what);
  }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void onUpdate() override { note("update"); }
  void onFixedStep() override { note("step"); }

  void Ping() { ++pings; }
  void Echo(std::string text) { echoes.push_back(text); }
  void Number(int32_t n) { numbers.push_back(n); }
  void Fail() { throw std::runtime_error("bad number text"); }
  void SelfDestruct() { world().destroy(object()); }
  void Recurse() {
    // Counting before sending again makes pings the number of levels entered, including the
    // deepest, whose own send is turned away.
    ++pings;
    object().sendMessage("Recurse");
  }
};

// A later, lower update order runs first.
struct Early : Component {
  HOST_COMPONENT(Early, Component)

 public:
  static void describe(TypeBuilder<Early>& t) { t.updateOrder(-100); }
  void onUpdate() override {
    if (g_events) g_events->push_back("early:update");
  }
};

struct Linker : Component {
  HOST_COMPONENT(Linker, Component)

 public:
  struct Record {
    ObjectRef target;
    Ref<Recorder> script;
  };
  ObjectRef child;
  ObjectRef outside;
  Ref<Recorder> childRecorder;
  std::vector<Record> records;
};

class SceneTest : public ::testing::Test {
 protected:
  // TearDown runs before the fixture's members are destroyed, so anything a component reports
  // while world goes away finds a null pointer and is dropped.
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  std::vector<std::string> events;
  World world;
};

TEST_F(SceneTest, LifecycleRunsInOrderAndStartsOnceBeforeTheFirstUpdate) {
  SceneObject& o = world.createObject("A");
  Recorder& r = o.addComponent<Recorder>();
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
  events.clear();
  world.runFrame(0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"r:start", "r:step", "r:update"}));
  events.clear();
  world.runFrame(0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"r:step", "r:update"}));
  events.clear();

  o.setActive(false);
  // The object is inactive, so this frame adds no step or update. Reactivating then gives enable
  // without a second create or start.
  world.runFrame(0.02f);
  o.setActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:disable", "r:enable"}));
  events.clear();

  r.setEnabled(false);
  world.runFrame(0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"r:disable"}));

  // These wrappers notice the removal, but o and r do not and must not be used after the next
  // runFrame. An empty Ref gives nullptr from get and throws from the arrow operator.
  Ref<Recorder> ref(&r);
  ObjectRef objectRef(&o);
  world.destroy(o);
  EXPECT_TRUE(ref);  // destruction waits for the end of the frame
  world.runFrame(0.0f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objectRef);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_THROW((void)ref->pings, MissingReference);
}

TEST_F(SceneTest, ComponentsOfAnInactiveObjectAreCreatedOnlyWhenItFirstBecomesActive) {
  SceneObject& parent = world.createObject("P");
  parent.setActive(false);
  // The parent is already inactive, so the child's own flag is on while the hierarchy keeps it
  // off. Not even create is noted until the parent is activated, which delivers create and enable
  // at once, without a frame.
  SceneObject& child = world.createObject("C", &parent);
  child.addComponent<Recorder>();
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  world.runFrame(0.02f);
  EXPECT_TRUE(events.empty());
  parent.setActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
}

TEST_F(SceneTest, FixedStepAccumulatorRunsZeroOrSeveralStepsAndCapsAStall) {
  world.createObject("A").addComponent<Recorder>();
  auto steps = [&] { return std::count(events.begin(), events.end(), std::string("r:step")); };
  struct Case {
    float frame;
    long expected;
  };
  // The cases run on from one another, so their order matters. With a step of 0.02 s, 0.01 gives
  // no step, the next 0.01 completes one, 0.05 gives two and leaves 0.01, and 0.01 more completes
  // another. The 5 s frame would owe 250 steps but is held to 8.
  for (Case c : {Case{0.01f, 0}, Case{0.01f, 1}, Case{0.05f, 2}, Case{0.01f, 1}, Case{5.0f, 8}}) {
    events.clear();
    world.runFrame(c.frame);
    EXPECT_EQ(steps(), c.expected) << "frame of " << c.frame;
  }
  // Time beyond the cap is dropped; carried over, it would make later frames go on catching up.
  EXPECT_LT(world.time().accumulator, world.time().fixedStep);
}

TEST_F(SceneTest, UpdateOrderPutsLowerOrdersFirstWhateverTheCreationOrder) {
  world.createObject("A").addComponent<Recorder>();
  world.createObject("B").addComponent<Early>();
  world.runFrame(0.0f);
  // This discards the create, enable and start notes. Zero-length frames add no fixed steps, so
  // the second frame leaves just the two updates.
  events.clear();
  world.runFrame(0.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"early:update", "r:update"}));
}

TEST_F(SceneTest, NamedMessagesReachRegisteredOperationsOfMatchingKindOnly) {
  SceneObject& o = world.createObject("A");
  Recorder& a = o.addComponent<Recorder>();
  Recorder& b = o.addComponent<Recorder>();
  // The result counts the components that have the operation, not those that ran it without
  // trouble: it stays 2 even when the argument does not fit or the operation throws.
  EXPECT_EQ(o.sendMessage("Ping"), 2u);
  EXPECT_EQ(a.pings, 1);
  EXPECT_EQ(b.pings, 1);

  EXPECT_EQ(o.sendMessage("Echo", std::string("3")), 2u);
  EXPECT_EQ(o.sendMessage("Echo"), 2u);  // no argument: the empty text
  {
    ScopedLogCapture quiet;
    EXPECT_EQ(o.sendMessage("Echo", true), 2u);  // found, but a bool does not reach a text operation
    EXPECT_TRUE(quiet.contains("A Recorder operation Echo: takes text, given bool"));
  }
  EXPECT_EQ(a.echoes, (std::vector<std::string>{"3", ""}));
  EXPECT_EQ(o.sendMessage("Number", 2.0f), 2u);  // numbers reach int and float alike
  EXPECT_EQ(a.numbers, (std::vector<int32_t>{2}));

  EXPECT_EQ(o.sendMessage("NoSuchOperation", std::string("x")), 0u);
  o.setActive(false);
  EXPECT_EQ(o.sendMessage("Ping"), 0u);
  EXPECT_EQ(a.pings, 1);
}

TEST_F(SceneTest, AFailingOperationIsLoggedAndEndsOnlyItself) {
  SceneObject& o = world.createObject("Holder");
  Recorder& a = o.addComponent<Recorder>();
  o.addComponent<Recorder>();
  ScopedLogCapture log;
  EXPECT_EQ(o.sendMessage("Fail"), 2u);
  EXPECT_TRUE(log.contains("[ Failed ] Holder Recorder operation Fail: "));
  EXPECT_TRUE(log.contains("bad number text"));
  o.sendMessage("Ping");
  EXPECT_EQ(a.pings, 1);
}

TEST_F(SceneTest, AMessageThatKeepsTriggeringItselfStopsAtTheDepthLimit) {
  SceneObject& o = world.createObject("Loop");
  Recorder& r = o.addComponent<Recorder>();
  ScopedLogCapture log;
  // With one Recorder on the object each level sends once more, so pings equals the depth. A
  // second Recorder would make the levels branch and break the equality.
  o.sendMessage("Recurse");
  EXPECT_EQ(r.pings, World::kMaxMessageDepth);
  EXPECT_TRUE(log.contains("depth"));
}

TEST_F(SceneTest, DestroyingTheTargetDuringASendFinishesTheSendThenReadsAsNone) {
  SceneObject& o = world.createObject("Doomed");
  o.addComponent<Recorder>();
  Recorder& second = o.addComponent<Recorder>();
  o.addComponent<Recorder>();
  ObjectRef ref(&o);
  // The first destroy request does not cut the send short. Three requests for the same object
  // still give one destroy note per component, 3 in total.
  EXPECT_EQ(o.sendMessage("SelfDestruct"), 3u);
  // Valid because removal waits for the end of the frame; after runFrame this reference would
  // dangle.
  second.Ping();
  world.runFrame(0.0f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(std::count(events.begin(), events.end(), std::string("r:destroy")), 3);
}

TEST_F(SceneTest, TemplateCopiesRemapReferencesInsideTheTreeOnly) {
  SceneObject& outside = world.createObject("Outside");
  SceneObject& tmpl = world.createObject("Template");
  SceneObject& child = world.createObject("Child", &tmpl);
  child.setLocalPosition({1, 2, 3});
  Recorder& childRec = child.addComponent<Recorder>();
  childRec.tag = "child";
  Linker& link = tmpl.addComponent<Linker>();
  link.child = &child;
  link.outside = &outside;
  link.childRecorder = &childRec;
  link.records.push_back({ObjectRef(&child), Ref<Recorder>(&childRec)});
  link.records.push_back({ObjectRef(&outside), Ref<Recorder>()});

  // References into the tree must lead to the copied objects, or work done through the copy would
  // change the template. Those to objects outside it must stay as they are.
  SceneObject& copy = world.instantiate(tmpl);
  ASSERT_EQ(copy.childCount(), 1u);
  SceneObject* copiedChild = copy.child(0);
  EXPECT_EQ(copiedChild->name(), "Child");
  EXPECT_EQ(copiedChild->localPosition(), Vec3(1, 2, 3));
  Linker* copiedLink = copy.getComponent<Linker>();
  Recorder* copiedRec = copiedChild->getComponent<Recorder>();
  ASSERT_NE(copiedLink, nullptr);
  ASSERT_NE(copiedRec, nullptr);
  EXPECT_NE(copiedRec, &childRec);
  EXPECT_EQ(copiedRec->tag, "child");
  EXPECT_EQ(copiedLink->child.get(), copiedChild);
  EXPECT_EQ(copiedLink->outside.get(), &outside);
  EXPECT_EQ(copiedLink->childRecorder.get(), copiedRec);
  EXPECT_EQ(copiedLink->records[0].target.get(), copiedChild);
  EXPECT_EQ(copiedLink->records[0].script.get(), copiedRec);
  EXPECT_EQ(copiedLink->records[1].target.get(), &outside);
  // The template keeps its own references.
  EXPECT_EQ(link.child.get(), &child);
  EXPECT_EQ(link.childRecorder.get(), &childRec);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldTransformOrTheLocalOne) {
  SceneObject& a = world.createObject("A");
  a.setPosition({10, 0, 0});
  a.setLocalScale({2, 2, 2});
  a.setLocalEulerAngles({0, 0, 90});
  SceneObject& b = world.createObject("B");
  b.setPosition({10, 2, 0});

  // b lies (0, 2, 0) from a. Undoing a's 90 degree turn gives (2, 0, 0), and dividing by its scale
  // of 2 gives the local (1, 0, 0). To keep world scale 1 and angle 0, b's local ones become 0.5
  // and -90.
  b.setParent(&a, true);
  EXPECT_NEAR(b.position().x, 10.0f, 1e-4f);
  EXPECT_NEAR(b.position().y, 2.0f, 1e-4f);
  EXPECT_NEAR(b.localPosition().x, 1.0f, 1e-4f);  // 2 up in the world is 1 along a's rotated, scaled x
  EXPECT_NEAR(b.lossyScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(b.eulerAngles().z, 0.0f, 1e-3f);

  SceneObject& c = world.createObject("C");
  c.setLocalPosition({1, 0, 0});
  // Here the local values stay: (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved by
  // a's position to (10, 2, 0).
  c.setParent(&a, false);
  EXPECT_EQ(c.localPosition(), Vec3(1, 0, 0));
  EXPECT_NEAR(c.position().y, 2.0f, 1e-4f);

  ScopedLogCapture log;
  a.setParent(&b);  // b is a's child: refused
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_TRUE(log.contains("Refused"));
}

TEST_F(SceneTest, FindingSeesActiveObjectsByNameAndEveryComponentOfAType) {
  SceneObject& root = world.createObject("Root");
  SceneObject& hidden = world.createObject("Hidden", &root);
  hidden.addComponent<Recorder>();
  world.createObject("Shown", &root).addComponent<Recorder>();
  hidden.setActive(false);
  // find skips inactive objects, while findIncludingInactive, findChild and findAll see them, so
  // both Recorders are counted below.
  EXPECT_EQ(world.find("Hidden"), nullptr);
  EXPECT_EQ(world.findIncludingInactive("Hidden"), &hidden);
  EXPECT_NE(world.find("Root/Shown"), nullptr);
  EXPECT_EQ(root.findChild("Hidden"), &hidden);
  EXPECT_EQ(world.findAll<Recorder>().size(), 2u);
}

TEST_F(SceneTest, ObjectsKeptAcrossLoadsSurviveASceneChange) {
  SceneObject& kept = world.createObject("Kept");
  SceneObject& keptChild = world.createObject("KeptChild", &kept);
  SceneObject& gone = world.createObject("Gone");
  world.keepAcrossLoads(keptChild);  // keeps its whole root
  ObjectRef goneRef(&gone), keptRef(&kept);
  // Unlike destroy, unloading empties goneRef without a frame in between.
  world.unloadScene();
  EXPECT_FALSE(goneRef);
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(kept.childCount(), 1u);
}

struct Waiter : Component {
  HOST_COMPONENT(Waiter, Component)

 public:
  std::vector<std::string> log;
  bool flag = false;
  // Each entry after "begin" is added once the wait before it ends, so the last entry tells how
  // far the routine got.
  Routine run() {
    log.push_back("begin");
    co_await nextFrame();
    log.push_back("frame");
    co_await seconds(0.1);
    log.push_back("seconds");
    co_await until([this] { return flag; });
    log.push_back("until");
  }
  Routine failing() {
    co_await nextFrame();
    throw std::runtime_error("routine broke");
  }
};

TEST_F(SceneTest, TimedRoutinesWaitForFramesSecondsAndConditions) {
  SceneObject& o = world.createObject("W");
  Waiter& w = o.addComponent<Waiter>();
  w.startRoutine(w.run());
  EXPECT_EQ(w.log, (std::vector<std::string>{"begin"}));
  world.runFrame(0.016f);
  EXPECT_EQ(w.log.back(), "frame");
  // The seconds wait began in the first frame. Six more frames make 0.096 s, still short of 0.1,
  // and the seventh makes 0.112 and ends it.
  for (int i = 0; i < 5; ++i) world.runFrame(0.016f);  // 0.08 s: not yet
  EXPECT_EQ(w.log.back(), "frame");
  world.runFrame(0.016f);
  world.runFrame(0.016f);
  EXPECT_EQ(w.log.back(), "seconds");
  world.runFrame(0.016f);
  EXPECT_EQ(w.log.back(), "seconds");
  w.flag = true;
  world.runFrame(0.016f);
  EXPECT_EQ(w.log.back(), "until");
}

TEST_F(SceneTest, RoutinesStopWithTheirObjectAndFailuresEndOnlyThatRoutine) {
  SceneObject& o = world.createObject("W");
  Waiter& w = o.addComponent<Waiter>();
  w.startRoutine(w.run());
  world.runFrame(0.016f);
  o.setActive(false);
  o.setActive(true);
  w.flag = true;
  // These frames add 0.32 s and flag is set, enough to finish run, so staying at "frame" shows
  // that reactivation does not resume a stopped routine.
  for (int i = 0; i < 20; ++i) world.runFrame(0.016f);
  EXPECT_EQ(w.log.back(), "frame");  // stopped when the object went inactive

  ScopedLogCapture log;
  w.startRoutine(w.failing());
  w.startRoutine(w.run());
  // Three frames are 0.048 s, so the new run is still in its 0.1 s wait. It logged "begin" first,
  // so the "frame" found below is a new entry.
  for (int i = 0; i < 3; ++i) world.runFrame(0.016f);
  EXPECT_TRUE(log.contains("routine broke"));
  EXPECT_EQ(w.log.back(), "frame");  // the other routine goes on
}

TEST_F(SceneTest, ScriptedTouchesReportOnePhaseChangePerFrame) {
  auto input = std::make_shared<ScriptedInput>();
  world.addInputSource(input);
  // Press, move and release are queued before a frame runs, yet come out one phase per frame, so
  // code that looks once a frame misses none of them. The fourth frame has no touch.
  input->press(0, {10, 20});
  input->move(0, {15, 20});
  input->release(0, 2);
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 4; ++i) {
    world.runFrame(0.016f);
    for (const PlatformTouch& t : world.input().touches()) phases.push_back(t.phase);
  }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));

  input->press(1, {0, 0});
  world.runFrame(0.016f);
  world.runFrame(0.016f);
  ASSERT_EQ(world.input().touches().size(), 1u);
  EXPECT_EQ(world.input().touches()[0].phase, TouchPhase::Stationary);
  input->cancel(1);
  world.runFrame(0.016f);
  EXPECT_EQ(world.input().touches()[0].phase, TouchPhase::Canceled);
  world.runFrame(0.016f);
  EXPECT_TRUE(world.input().touches().empty());
}

}  // namespace
