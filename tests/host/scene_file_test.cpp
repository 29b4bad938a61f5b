// Scene files: every field kind by name, errors that name their place,
// malformed input, additive and single loads, unloading, and the wiring check.

#include "host/scene_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/random.h"
#include "host/resources.h"
#include "host/scene.h"

namespace host {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// ---- test components ----------------------------------------------------------

enum class SfMode : int32_t { Off = 0, Slow = 1, Fast = 2 };
}  // namespace
// The unnamed namespace closes here because a template of host can be specialised only in a
// namespace that encloses it. SfMode stays visible, since the unnamed namespace's names carry into
// host.
template <>
struct EnumNames<SfMode> {
  // These strings are what a scene file writes for the enum, and their order is the order in which
  // a bad value's error lists them: "one of Off, Slow, Fast".
  static constexpr std::array<std::pair<std::string_view, SfMode>, 3> members{
      {{"Off", SfMode::Off}, {"Slow", SfMode::Slow}, {"Fast", SfMode::Fast}}};
};
namespace {

// A message record of the tests' own, shaped like core's.
struct SfMessage {
  // A scene file gives the target as a path with a component type, such as "T#SfTarget". The
  // operation is a bare name that loading does not test, so a wrong one shows up in the wiring
  // check.
  ComponentRef m_Target;
  std::string m_Op;
  std::string m_Text;
  static void describe(RecordBuilder<SfMessage>& r) {
    r.name("SfMessage")
        .field("m_Target", &SfMessage::m_Target)
        .field("m_Op", &SfMessage::m_Op)
        .field("m_Text", &SfMessage::m_Text)
        .wiring([](const SfMessage& m) {
          // The wiring check sees a message through this summary and never sends it. A record type
          // with other member names needs its own mapping here, or its messages cannot be judged.
          MessageWiring w;
          w.target = m.m_Target;
          w.operation = m.m_Op;
          // Text counts as sent once it is not empty. A record with text and the operation "Count"
          // is thus a mismatch, since Count takes an int, while the same record without text
          // claims to send none.
          w.sendsText = !m.m_Text.empty();
          return w;
        });
  }
};
}  // namespace
// Marks the record as a message for the host's templates. It sits outside the unnamed namespace
// for the same reason as the enum names above.
template <>
struct MessageRecord<SfMessage> : std::true_type {};
namespace {

// Nests lists and messages inside a record, so that loading and checking have to go down more than
// one level. A miss in here is reported with the whole route, as in m_Entries[1].m_OnPick[0].
struct SfEntry {
  std::string m_Name;
  int32_t m_Weight = 0;
  std::vector<std::string> m_Tags;
  std::vector<SfMessage> m_OnPick;
  static void describe(RecordBuilder<SfEntry>& r) {
    r.name("SfEntry")
        .field("m_Name", &SfEntry::m_Name)
        .field("m_Weight", &SfEntry::m_Weight)
        .field("m_Tags", &SfEntry::m_Tags)
        .field("m_OnPick", &SfEntry::m_OnPick);
  }
};

// A settings record that does not describe itself: its owner registers its
// members under dotted names.
struct SfButton {
  std::vector<SfMessage> m_OnClick;
  float m_Hold = 0.0f;
};

// The receiving end of the messages. Its registered operations take nothing, a text and an int,
// which gives the check both matching and mismatching arguments to tell apart.
class SfTarget : public Component {
  HOST_COMPONENT(SfTarget, Component)
 public:
  static void describe(TypeBuilder<SfTarget>& t) {
    // The quoted names are the ones scene files and messages use. Secret is left out on purpose:
    // adding it here would make the tests for unregistered operations fail.
    t.field("m_Level", &SfTarget::m_Level)
        .op("Hit", &SfTarget::Hit)
        .op("Say", &SfTarget::Say)
        .op("Count", &SfTarget::Count);
  }
  void Hit() { ++hits; }
  void Say(const std::string& text) { said = text; }
  void Count(int32_t) {}
  void Secret() { ++secrets; }  // a public method that is not registered
  int32_t m_Level = 0;
  int hits = 0;
  // Shows whether Secret ran at all. A send that reported no receiver but still called the method
  // would leave this above 0.
  int secrets = 0;
  std::string said;
};

// Declares no field or operation of its own, so a SfTarget reference that accepts it, or an
// operation found on it, must have come through the base type.
class SfDerived : public SfTarget {
  HOST_COMPONENT(SfDerived, SfTarget)
};

// Holds one member for each kind of value a scene file can set in these tests: plain values,
// vectors, colours, an enum, references, a curve, lists and nested records.
class SfKinds : public Component {
  HOST_COMPONENT(SfKinds, Component)
 public:
  static void describe(TypeBuilder<SfKinds>& t) {
    using K = SfKinds;
    // A member can be reached from a file once it is listed here. Errors and "did you mean" hints
    // use the same strings, so renaming one means changing the fixtures and the expected messages
    // with it.
    t.field("m_Bool", &K::m_Bool)
        .field("m_Int", &K::m_Int)
        .field("m_Big", &K::m_Big)
        .field("m_Float", &K::m_Float)
        .field("m_Text", &K::m_Text)
        .field("m_V2", &K::m_V2)
        .field("m_V3", &K::m_V3)
        .field("m_V4", &K::m_V4)
        .field("m_Colour", &K::m_Colour)
        .field("m_Tint", &K::m_Tint)
        .field("m_Mode", &K::m_Mode)
        .field("m_Object", &K::m_Object)
        .field("m_Any", &K::m_Any)
        .field("m_Typed", &K::m_Typed)
        .field("m_Template", &K::m_Template)
        .field("m_Curve", &K::m_Curve)
        .field("m_Ints", &K::m_Ints)
        .field("m_Modes", &K::m_Modes)
        .field("m_Objects", &K::m_Objects)
        .field("m_Entry", &K::m_Entry)
        .field("m_Entries", &K::m_Entries)
        .field("m_Messages", &K::m_Messages)
        .field("m_Button.m_OnClick", &K::m_Button, &SfButton::m_OnClick)
        .field("m_Button.m_Hold", &K::m_Button, &SfButton::m_Hold);
  }
  // The plain defaults differ from the values the kinds scene is expected to give, for example
  // false against true and 0 against -42, so a field the loader skipped would fail its test.
  bool m_Bool = false;
  int32_t m_Int = 0;
  uint64_t m_Big = 0;
  float m_Float = 0.0f;
  std::string m_Text;
  Vec2 m_V2{0.0f};
  Vec3 m_V3{0.0f};
  Vec4 m_V4{0.0f};
  Color m_Colour;
  Color m_Tint;
  SfMode m_Mode = SfMode::Off;
  ObjectRef m_Object;
  ComponentRef m_Any;
  Ref<SfTarget> m_Typed;
  ObjectRef m_Template;
  Curve m_Curve;
  std::vector<int32_t> m_Ints;
  std::vector<SfMode> m_Modes;
  std::vector<ObjectRef> m_Objects;
  SfEntry m_Entry;
  std::vector<SfEntry> m_Entries;
  std::vector<SfMessage> m_Messages;
  SfButton m_Button;
  int32_t m_Unregistered = 7;  // a member the registry does not list
};

// Records what runs, to show that fields are set before any callback and
// that a check runs nothing.
class SfLife : public Component {
  HOST_COMPONENT(SfLife, Component)
 public:
  static void describe(TypeBuilder<SfLife>& t) { t.field("m_Value", &SfLife::m_Value); }
  // One log serves the whole process and outlives each test's world. A test that reads it must
  // clear it first, or it would see entries left by an earlier test.
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  // The value goes into the entry to show when the fields were set: a callback that ran too early
  // would log the default, "A create 0" instead of "A create 4".
  void onCreate() override { log().push_back(object().name() + " create " + std::to_string(m_Value)); }
  void onEnable() override { log().push_back(object().name() + " enable"); }
  int32_t m_Value = 0;
};

// The tests' directory comes from the build as a macro, so the fixtures are found whatever the
// working directory is.
std::filesystem::path fixtures() { return std::filesystem::path(RANDOMISER_TESTS_DIR) / "host" / "fixtures"; }

// Reads in binary mode so that the bytes and line breaks arrive unchanged. A file that cannot be
// opened gives an empty string and no error, so a caller that depends on the content has to test
// for that.
std::string readFixture(const std::string& name) {
  std::ifstream in(fixtures() / "scenes" / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Joins the errors, one to a line, both to explain a failed assertion and to let a test search all
// the messages without relying on their order.
std::string allText(const std::vector<SceneError>& errors) {
  std::string out;
  for (const SceneError& e : errors) out += e.text() + "\n";
  return out;
}

// Scenes by name come from the fixtures folder while a test runs.
class SceneFileTest : public ::testing::Test {
 protected:
  // The content root belongs to the process and not to the world, so the destructor has to reset
  // it. Otherwise later tests would go on reading from the fixtures.
  SceneFileTest() { setContentRoot(fixtures()); }
  ~SceneFileTest() override { setContentRoot(std::nullopt); }
  World world;
};

// ---- every field kind -----------------------------------------------------------

TEST_F(SceneFileTest, EveryFieldKindLoadsByName) {
  // The name "kinds" stands for scenes/kinds.json under the content root. The expected values
  // below mirror that file, so the two must change together.
  const LoadedScene scene = loadScene(world, "kinds");
  ASSERT_TRUE(scene.ok()) << allText(scene.errors);

  SceneObject* board = world.find("Board");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->layer(), 5u);
  EXPECT_EQ(board->localPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(board->localEulerAngles().z, 90.0f, 1e-3f);
  EXPECT_EQ(board->localScale(), Vec3(2, 2, 2));
  SceneObject* first = world.find("Board/Slots/First");
  // Second is inactive in the file, hence the lookup that includes inactive objects.
  SceneObject* second = world.findIncludingInactive("Second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(second->getComponent<SfTarget>()->m_Level, 3);
  EXPECT_FALSE(first->getComponent<SfDerived>()->enabled());

  const SfKinds& k = *board->getComponent<SfKinds>();
  EXPECT_TRUE(k.m_Bool);
  EXPECT_EQ(k.m_Int, -42);
  // The largest 64-bit value shows that whole numbers are not read through a double: a double is
  // exact only up to 2^53 and would round this one to 2^64.
  EXPECT_EQ(k.m_Big, UINT64_MAX);
  EXPECT_EQ(k.m_Float, 2.5f);
  // The two escapes are the UTF-8 bytes of an accented e. The second one ends before the "l"
  // because that is not a hexadecimal digit.
  EXPECT_EQ(k.m_Text, "h\xc3\xa9llo, \"world\"");
  EXPECT_EQ(k.m_V2, Vec2(1, 2));
  EXPECT_EQ(k.m_V3, Vec3(1, 2, 3));
  EXPECT_EQ(k.m_V4, Vec4(1, 2, 3, 4));
  // Expected channels are bytes divided by 255, so green is 128/255, about 0.502, and alpha
  // 64/255, about 0.251. The comparison is exact, so writing rounded decimals here would not
  // match.
  EXPECT_EQ(k.m_Colour, (Color{1.0f, 128.0f / 255.0f, 0.0f, 64.0f / 255.0f}));
  EXPECT_EQ(k.m_Tint, (Color{0.5f, 0.25f, 1.0f, 1.0f}));
  EXPECT_EQ(k.m_Mode, SfMode::Fast);

  // References, forwards too; "#Type:1" is the second component that is a SfTarget.
  EXPECT_EQ(k.m_Object.get(), second);
  // An untyped component reference and a typed one end at different components here: the first is
  // the SfDerived, the second the first component in the list of those that count as SfTarget.
  EXPECT_EQ(k.m_Any.get(), first->getComponent<SfDerived>());
  EXPECT_EQ(k.m_Typed.get(), first->getComponents<SfTarget>()[0]);
  EXPECT_EQ(k.m_Template.get(), scene.findTemplate("Ball"));

  ASSERT_EQ(k.m_Curve.keyCount(), 3u);
  EXPECT_EQ(k.m_Curve.evaluate(1.5f), 10.0f);  // the infinite out-tangent holds the value
  EXPECT_EQ(k.m_Curve.keys()[2].inTangent, -1.0f);
  // By 2.0 the hold has ended and the curve has jumped from 10 straight to 20, without passing
  // through the values between.
  EXPECT_EQ(k.m_Curve.evaluate(2.0f), 20.0f);

  // The numbers are out of order in the expected list because a list keeps the file's order and is
  // not sorted.
  EXPECT_EQ(k.m_Ints, (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(k.m_Modes, (std::vector<SfMode>{SfMode::Off, SfMode::Slow}));
  ASSERT_EQ(k.m_Objects.size(), 3u);
  EXPECT_EQ(k.m_Objects[0].get(), board);
  // An empty entry keeps its place in the list. Dropping it would move First from index 2 to index
  // 1.
  EXPECT_EQ(k.m_Objects[1].get(), nullptr);
  EXPECT_EQ(k.m_Objects[2].get(), first);

  EXPECT_EQ(k.m_Entry.m_Name, "solo");
  ASSERT_EQ(k.m_Entries.size(), 2u);
  EXPECT_EQ(k.m_Entries[0].m_Weight, 2);
  EXPECT_EQ(k.m_Entries[0].m_Tags, (std::vector<std::string>{"x", "y"}));
  ASSERT_EQ(k.m_Entries[0].m_OnPick.size(), 1u);
  EXPECT_EQ(k.m_Entries[0].m_OnPick[0].m_Target.get(), second->getComponent<SfTarget>());
  EXPECT_EQ(k.m_Entries[0].m_OnPick[0].m_Text, "picked a");
  EXPECT_EQ(k.m_Entries[1].m_Name, "b");
  ASSERT_EQ(k.m_Messages.size(), 2u);
  EXPECT_EQ(k.m_Messages[0].m_Op, "Hit");
  EXPECT_EQ(k.m_Messages[1].m_Target.get(), board->getComponent<SfKinds>());
  // A message may have a target and no operation. The wiring check lets this one pass too, as the
  // kinds scene is expected to give no misses.
  EXPECT_EQ(k.m_Messages[1].m_Op, "");
  // Dotted names, as an object or as a key.
  EXPECT_EQ(k.m_Button.m_Hold, 0.75f);
  ASSERT_EQ(k.m_Button.m_OnClick.size(), 1u);
  EXPECT_EQ(k.m_Button.m_OnClick[0].m_Target.get(), first->getComponent<SfDerived>());

  // "parent" puts a top-level object under another; it keeps its local transform.
  SceneObject* badge = world.find("Board/Slots/Badge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->localPosition(), Vec3(0, 5, 0));
  EXPECT_EQ(scene.roots.size(), 2u);

  // Templates wait out of the scene; a copy gets its references remapped.
  SceneObject* ball = scene.findTemplate("Ball");
  ASSERT_NE(ball, nullptr);
  // The template's own flag stays on, and it is inactive only through what it hangs under. That is
  // why a copy made outside the holder is active at once, with no flag to switch.
  EXPECT_TRUE(ball->activeSelf());
  EXPECT_FALSE(ball->activeInHierarchy());
  EXPECT_EQ(world.find("Ball"), nullptr);
  SceneObject& copy = world.instantiate(*ball);
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.getComponent<SfKinds>()->m_Int, 7);
  // The copy has to point at its own child. Keeping the template's reference would tie every copy
  // to one shared Shine that is never active.
  EXPECT_EQ(copy.getComponent<SfKinds>()->m_Object.get(), copy.findChild("Shine"));
  EXPECT_EQ(copy.getComponent<SfKinds>()->m_Typed.get(), nullptr);
}

TEST_F(SceneFileTest, FieldsAreSetBeforeAnyCallbackAndObjectsWakeInFileOrder) {
  SfLife::log().clear();
  const LoadedScene scene = loadSceneText(world, R"({"objects": [
      {"name": "A", "components": [{"type": "SfLife", "fields": {"m_Value": 4}}],
       "children": [{"name": "A1", "components": [{"type": "SfLife", "fields": {"m_Value": 5}}]}]},
      {"name": "B", "components": [{"type": "SfLife", "fields": {"m_Value": 6}}]}]})",
                                          "inline");
  ASSERT_TRUE(scene.ok()) << allText(scene.errors);
  // An object is created and enabled before its children, and its children before the next
  // top-level object: A, then A1, then B. Components that look for earlier objects can build on
  // this order.
  EXPECT_EQ(SfLife::log(),
            (std::vector<std::string>{"A create 4", "A enable", "A1 create 5", "A1 enable", "B create 6", "B enable"}));
}

TEST_F(SceneFileTest, AWorldThatIsNotTheCurrentOneLoadsWithItsOwnReferences) {
  World newer;  // current from here on, with objects at the same slots
  // Gives the newer world an object of the same name and component, so that a lookup in the wrong
  // world would find something and not just fail.
  newer.createObject("Target").addComponent<SfTarget>();
  const LoadedScene scene = loadSceneText(world, R"({"objects": [
      {"name": "Target", "components": [{"type": "SfTarget"}]},
      {"name": "Holder", "components": [{"type": "SfKinds",
       "fields": {"m_Object": "Target", "m_Typed": "Target#SfTarget"}}]}]})",
                                          "older");
  ASSERT_TRUE(scene.ok()) << allText(scene.errors);
  const SfKinds* holder = world.findFirst<SfKinds>();
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(holder->m_Object);
  // A reference that is not null proves little here, since the current world has a Target as well.
  // Comparing the worlds shows which of the two was reached.
  EXPECT_EQ(&holder->m_Object->world(), &world);
  ASSERT_TRUE(holder->m_Typed);
  EXPECT_EQ(&holder->m_Typed->world(), &world);
  EXPECT_EQ(newer.findFirst<SfKinds>(), nullptr);
}

// ---- errors -------------------------------------------------------------------------

TEST_F(SceneFileTest, EachErrorNamesItsPlace) {
  // One broken file and the error it must give. The pointer and the phrases are matched as parts
  // of the text, so a case can name just the tail of a long pointer, such as "/fields/m_Mode".
  struct Case {
    const char* what;
    const char* text;
    int line;
    const char* pointer;
    std::vector<const char*> says;
  };
  const auto component = [](const char* fields) {
    return std::string(
               "{\"objects\": [\n  {\"name\": \"X\", \"components\": [{\"type\": \"SfKinds\", \"fields\": {\n") +
           fields + "\n}}]},\n  {\"name\": \"Y\", \"components\": [{\"type\": \"SfTarget\"}]}\n]}";
  };
  const std::string wrongKind = component("\"m_Int\": 1,\n\"m_Float\": \"fast\"");
  const std::string badEnum = component("\"m_Mode\": \"Quick\"");
  const std::string unresolved = component("\"m_Object\": \"Nowhere/Else\"");
  const std::string noSuchComponent = component("\"m_Any\": \"Y#SfKinds\"");
  // X does have a SfKinds, so the path resolves and the type is what fails. In the case before, Y
  // lacks the component altogether.
  const std::string wrongType = component("\"m_Typed\": \"X#SfKinds\"");
  const std::string objectForComponent = component("\"m_Any\": \"Y\"");
  const std::string unknownField = component("\"m_Unregistered\": 3");
  // Three billion is above the int32_t maximum of 2147483647. The loader must refuse it, not wrap
  // it to a negative number.
  const std::string tooBig = component("\"m_Int\": 3000000000");
  const std::string recordNotObject = component("\"m_Entries\": [{\"m_Name\": \"a\"}, 5]");
  // One letter away from m_Hold, so the hint has a near match, and it must give the full dotted
  // name.
  const std::string nestedUnknown = component("\"m_Button\": {\"m_Hols\": 1}");
  const std::vector<Case> cases = {
      {"unknown component",
       "{\"objects\": [\n {\"name\": \"X\",\n  \"components\": [{\"type\": \"SfKind\"}]}]}",
       3,
       "/objects/0/components/0/type",
       {"unknown component type \"SfKind\"", "did you mean SfKinds?"}},
      {"unknown field",
       unknownField.c_str(),
       3,
       "/objects/0/components/0/fields/m_Unregistered",
       {"X#SfKinds", "no field \"m_Unregistered\""}},
      {"wrong kind",
       wrongKind.c_str(),
       4,
       "/objects/0/components/0/fields/m_Float",
       {"X#SfKinds.m_Float wants a number, got \"fast\""}},
      {"bad enum member", badEnum.c_str(), 3, "/fields/m_Mode", {"one of Off, Slow, Fast", "\"Quick\""}},
      {"unresolved reference", unresolved.c_str(), 3, "/fields/m_Object", {"no object \"Nowhere/Else\""}},
      {"component missing on the object", noSuchComponent.c_str(), 3, "/fields/m_Any", {"\"Y\" has no SfKinds"}},
      {"reference of the wrong type", wrongType.c_str(), 3, "/fields/m_Typed", {"wants a SfTarget", "is a SfKinds"}},
      {"object given for a component", objectForComponent.c_str(), 3, "/fields/m_Any", {"#<component type>"}},
      {"number out of range", tooBig.c_str(), 3, "/fields/m_Int", {"a whole number from"}},
      {"record that is not an object",
       recordNotObject.c_str(),
       3,
       "/fields/m_Entries/1",
       {"m_Entries[1] wants an object of SfEntry fields"}},
      {"unknown member of a nested record",
       nestedUnknown.c_str(),
       3,
       "/fields/m_Button/m_Hols",
       {"no field \"m_Button.m_Hols\"", "did you mean m_Button.m_Hold?"}},
      {"bad JSON", "{\"objects\": [\n  {\"name\": \"X\",}\n]}", 2, "", {"bad JSON"}},
      {"truncated JSON", "{\"objects\": [\n  {\"name\": \"X\"", 2, "", {"bad JSON"}},
      {"key given twice",
       "{\"objects\": [\n {\"name\": \"X\",\n  \"name\": \"Y\"}]}",
       3,
       "",
       {"\"name\" appears twice"}},
      {"unknown object key",
       "{\"objects\": [{\"name\": \"X\", \"actve\": true}]}",
       1,
       "/objects/0/actve",
       {"did you mean active?"}},
      {"top-level key on a child",
       "{\"objects\": [{\"name\": \"X\", \"children\": [{\"name\": \"C\", \"template\": true}]}]}",
       1,
       "/objects/0/children/0/template",
       {"top-level objects only"}},
      {"slash in a name", "{\"objects\": [{\"name\": \"A/B\"}]}", 1, "/objects/0/name", {"cannot hold \"/\""}},
      {"layer out of range", "{\"objects\": [{\"name\": \"X\", \"layer\": 32}]}", 1, "/objects/0/layer", {"0 to 31"}},
      {"ambiguous path",
       "{\"objects\": [{\"name\": \"X\"}, {\"name\": \"X\"},\n {\"name\": \"Z\", \"parent\": \"X\"}]}",
       2,
       "/objects/2/parent",
       {"ambiguous"}},
      {"not a scene", "[1, 2]", 1, "", {"\"objects\" list"}},
  };
  // The cases share one world, so something left behind by one would carry over into the next. The
  // object count is taken afresh for each case to show which one did it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = world.objectCount();
    const LoadedScene scene = loadSceneText(world, c.text, "scenes/bad.json");
    ASSERT_FALSE(scene.ok());
    // Only the first error is held to the expected place. A case may give more, so the number of
    // errors is not tested here.
    const SceneError& e = scene.errors.front();
    EXPECT_EQ(e.file, "scenes/bad.json");
    EXPECT_EQ(e.line, c.line) << e.text();
    EXPECT_THAT(e.pointer, HasSubstr(c.pointer)) << e.text();
    for (const char* s : c.says) EXPECT_THAT(e.text(), HasSubstr(s));
    // All or nothing: a failed load leaves no object behind once the frame ends.
    world.runFrame(0.0f);
    EXPECT_EQ(world.objectCount(), before);
    EXPECT_TRUE(scene.roots.empty());
  }
}

TEST_F(SceneFileTest, AMissingSceneNamesItsFile) {
  const LoadedScene scene = loadScene(world, "nowhere");
  ASSERT_EQ(scene.errors.size(), 1u);
  EXPECT_THAT(scene.errors[0].text(), HasSubstr("scenes/nowhere.json"));
  EXPECT_FALSE(loadScene(world, "../kinds").ok());  // resources stay inside the content folder
}

TEST_F(SceneFileTest, TruncatedOrFlippedFilesOnlyEverFail) {
  const std::string good = readFixture("kinds.json");
  ASSERT_FALSE(good.empty());
  size_t failed = 0;
  const auto attempt = [&](const std::string& text) {
    // Single mode lets a damaged file that still loads replace the one before it, so the world
    // does not fill up over hundreds of attempts.
    const LoadedScene scene = loadSceneText(world, text, "fuzz", SceneLoadMode::Single);
    if (!scene.ok()) {
      ++failed;
      // An assertion inside a lambda returns from the lambda alone, so a missing message ends this
      // attempt and the loop goes on with the next.
      for (const SceneError& e : scene.errors) ASSERT_FALSE(e.message.empty());
    }
    // Running a frame finishes the removals and also updates whatever did load, so a scene that
    // was accepted despite the damage gets used as well.
    world.runFrame(0.0f);
  };
  // Cuts at 0, 7, 14 bytes and so on, beginning with an empty text. A file of 1000 bytes gives 143
  // cuts, the last of them keeping 994 bytes.
  for (size_t n = 0; n < good.size(); n += 7) attempt(good.substr(0, n));
  // The fixed seed gives the same damaged files on every run, so a failure can be repeated.
  Rng rng(12345);
  for (int i = 0; i < 400; ++i) {
    std::string flipped = good;
    // Depends on range leaving out its upper bound, because the size itself is not an index that
    // may be written. Up to three bytes change, fewer if a position comes up twice or a byte gets
    // its old value.
    for (int f = 0; f < 3; ++f)
      flipped[static_cast<size_t>(rng.range(0, static_cast<int32_t>(flipped.size())))] =
          static_cast<char>(rng.range(0, 256));
    attempt(flipped);
  }
  EXPECT_GT(failed, good.size() / 7);  // nearly every cut fails; none crashed
}

// ---- additive loading and unloading -----------------------------------------------------------

TEST_F(SceneFileTest, AdditiveLoadingKeepsTheFirstSceneAndSingleReplacesIt) {
  const LoadedScene first = loadScene(world, "first");
  ASSERT_TRUE(first.ok()) << allText(first.errors);
  const LoadedScene second = loadSceneAdditive(world, "second");
  ASSERT_TRUE(second.ok()) << allText(second.errors);
  ASSERT_NE(world.find("Menu"), nullptr);
  ASSERT_NE(world.find("Splash"), nullptr);
  // The second file names the first one's objects by path.
  const SfKinds* splash = world.find("Splash")->getComponent<SfKinds>();
  // References are looked up in what is already loaded as well as in the file itself, which is why
  // the second scene has to come after the first.
  EXPECT_EQ(splash->m_Object.get(), world.find("Menu"));
  EXPECT_EQ(splash->m_Messages[0].m_Target.get(), world.find("Services")->getComponent<SfTarget>());
  EXPECT_NE(world.find("Services/Banner"), nullptr);

  // A single load that fails leaves the scene as it was.
  EXPECT_FALSE(loadSceneText(world, "{\"objects\": [{\"name\": 5}]}", "bad", SceneLoadMode::Single).ok());
  world.runFrame(0.0f);
  EXPECT_NE(world.find("Splash"), nullptr);

  // A single load replaces all but what is kept across loads; a reference to
  // an object that goes with the old scene does not resolve.
  const LoadedScene again = loadScene(world, "second", SceneLoadMode::Single);
  // Single mode resolves references as if the old scene had already gone. Menu is still in the
  // world at this moment, yet naming it is an error, since it would vanish as soon as the load
  // succeeded.
  ASSERT_FALSE(again.ok());
  EXPECT_THAT(again.errors[0].text(), HasSubstr("no object \"Menu\" in the file or kept across loads"));
  const LoadedScene replaced = loadScene(world, "first", SceneLoadMode::Single);
  ASSERT_TRUE(replaced.ok()) << allText(replaced.errors);
  // The old objects are removed in the course of a frame, so one has to run before their absence
  // is tested.
  world.runFrame(0.0f);
  EXPECT_EQ(world.find("Splash"), nullptr);
  EXPECT_EQ(world.findIncludingInactive("Splash"), nullptr);
  EXPECT_NE(world.find("Menu"), nullptr);
  // The kept object of the first load stays, with what the second hung under it.
  ASSERT_NE(first.roots[0].get(), nullptr);
  EXPECT_NE(first.roots[0]->findChild("Banner"), nullptr);
  // A root handle becomes null when its object goes. It does not move on to an object that the
  // reload made, so an old LoadedScene can be kept without reaching into the new one.
  EXPECT_EQ(first.roots[1].get(), nullptr);
}

TEST_F(SceneFileTest, UnloadingRemovesOneSceneOrEveryScene) {
  const LoadedScene first = loadScene(world, "first");
  const LoadedScene kinds = loadSceneAdditive(world, "kinds");
  ASSERT_TRUE(first.ok() && kinds.ok()) << allText(first.errors) << allText(kinds.errors);
  // The holder exists because this scene has a template. Unloading must take it away too, since it
  // is not something a search of the scene by name would turn up.
  ASSERT_NE(kinds.templateHolder.get(), nullptr);

  unloadLoadedScene(world, kinds);
  world.runFrame(0.0f);
  EXPECT_EQ(world.findIncludingInactive("Board"), nullptr);
  EXPECT_EQ(kinds.findTemplate("Ball"), nullptr);
  EXPECT_EQ(kinds.templateHolder.get(), nullptr);
  EXPECT_NE(world.find("Menu"), nullptr);

  world.unloadScene();
  // No frame runs in between: after unloadScene the old objects must be out of reach at once.
  EXPECT_EQ(world.find("Menu"), nullptr);
  ASSERT_NE(world.find("Services"), nullptr);  // kept across loads
  EXPECT_EQ(world.rootObjects().size(), 1u);   // and nothing of the loader lingers
}

// ---- only what is registered -----------------------------------------------------------------------

TEST_F(SceneFileTest, AFileReachesOnlyRegisteredFieldsAndOperations) {
  // A member the registry does not list cannot be set...
  const LoadedScene refused = loadSceneText(
      world, R"({"objects": [{"name": "X", "components": [{"type": "SfKinds", "fields": {"m_Unregistered": 1}}]}]})",
      "t");
  EXPECT_FALSE(refused.ok());
  // ...nor a type that is not a registered component (the base class is not one).
  EXPECT_FALSE(
      loadSceneText(world, R"({"objects": [{"name": "X", "components": [{"type": "Component"}]}]})", "t").ok());

  // A record that names an unregistered method reaches nothing when sent,
  // and the check says so.
  const char* text = R"({"objects": [
      {"name": "T", "components": [{"type": "SfTarget"}]},
      {"name": "S", "components": [{"type": "SfKinds", "fields": {
          "m_Messages": [{"m_Target": "T#SfTarget", "m_Op": "Secret"}]}}]}]})";
  // The check answers for the text alone, and its single miss is the unregistered name. The target
  // and its type are right, so nothing else can be the cause.
  const auto misses = checkSceneText(world, text, "t");
  ASSERT_EQ(misses.size(), 1u) << allText(misses);
  EXPECT_THAT(misses[0].text(), HasSubstr("\"Secret\""));
  // The same text loads without error. Loading resolves references but does not judge operation
  // names, so a wrong name is reported by the check and is otherwise silent.
  const LoadedScene scene = loadSceneText(world, text, "t");
  ASSERT_TRUE(scene.ok());
  SfTarget* target = world.find("T")->getComponent<SfTarget>();
  const SfMessage& record = world.find("S")->getComponent<SfKinds>()->m_Messages[0];
  EXPECT_EQ(record.m_Target.get(), target);
  // The result is the number of receivers. Zero, together with the untouched counter below, shows
  // that the method was neither found nor called.
  EXPECT_EQ(target->object().sendMessage(record.m_Op), 0u);
  EXPECT_EQ(target->secrets, 0);
}

// ---- sets ---------------------------------------------------------------------------------------

// A frame and two parts that name it: the parts load after the frame, as a
// tool's file loads after the main scene.
const std::vector<SceneSource> kSet = {
    {"frame.json", R"({"objects": [{"name": "Frame", "components": [{"type": "SfTarget"}]}]})"},
    {"a.json", R"({"objects": [{"name": "A", "components": [{"type": "SfKinds", "fields": {
        "m_Object": "Frame", "m_Messages": [{"m_Target": "Frame#SfTarget", "m_Op": "Hit"}]}}]}]})"},
    {"b.json", R"({"objects": [{"name": "B", "components": [
        {"type": "SfKinds", "fields": {"m_Object": "Frame"}}, {"type": "SfLife"}]}]})"}};

TEST_F(SceneFileTest, ASetLoadsAsOneAfterItsPreparationSawItOutOfSight) {
  SfLife::log().clear();
  std::vector<std::string> seen;
  // The preparation runs after the files have been staged and before anything wakes, so it can
  // still inspect the set or stop it.
  const LoadedSceneSet set =
      loadSceneSetText(world, kSet, SceneLoadMode::Additive, [&](const std::vector<LoadedScene>& staged) {
        for (const LoadedScene& s : staged) {
          seen.push_back(s.source + ":" + s.roots.at(0)->name());
          // Out of sight: nothing has woken, nothing is findable.
          EXPECT_EQ(world.find(s.roots[0]->name()), nullptr);
        }
        EXPECT_TRUE(SfLife::log().empty());
        // An empty list lets the load go on. A list with an error in it makes the whole set fail.
        return std::vector<SceneError>{};
      });
  ASSERT_TRUE(set.ok()) << allText(set.errors);
  EXPECT_EQ(seen, (std::vector<std::string>{"frame.json:Frame", "a.json:A", "b.json:B"}));
  ASSERT_EQ(set.scenes.size(), 3u);
  // B is the one object with a SfLife. It sets no value and so logs the default 0, and the single
  // pair of entries shows that the set woke once.
  EXPECT_EQ(SfLife::log(), (std::vector<std::string>{"B create 0", "B enable"}));
  // The later files' references reach the earlier file's objects.
  SceneObject* frame = world.find("Frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(world.find("A")->getComponent<SfKinds>()->m_Object.get(), frame);
  EXPECT_EQ(world.find("A")->getComponent<SfKinds>()->m_Messages[0].m_Target.get(), frame->getComponent<SfTarget>());
  EXPECT_EQ(world.find("B")->getComponent<SfKinds>()->m_Object.get(), frame);
}

TEST_F(SceneFileTest, ASetWithAnyProblemLoadsNothing) {
  // One count serves the whole test, because a set that fails must bring the world back to exactly
  // this number before the next attempt.
  const size_t before = world.objectCount();
  const auto nothingLoaded = [&](const LoadedSceneSet& set) {
    EXPECT_FALSE(set.ok());
    EXPECT_TRUE(set.scenes.empty());
    // The frame comes before the count because staged objects may need it to be removed for good.
    world.runFrame(0.0f);
    EXPECT_EQ(world.objectCount(), before);
    EXPECT_EQ(world.findIncludingInactive("Frame"), nullptr);
  };

  // An earlier file never sees a later one: the frame cannot name a part.
  std::vector<SceneSource> backwards = kSet;
  backwards[0].text =
      R"({"objects": [{"name": "Frame", "components": [{"type": "SfKinds", "fields": {"m_Object": "A"}}]}]})";
  LoadedSceneSet set = loadSceneSetText(world, backwards);
  // (and the part that names the frame's SfTarget, which this frame lacks, says so too)
  ASSERT_EQ(set.errors.size(), 2u) << allText(set.errors);
  EXPECT_THAT(set.errors[1].text(), HasSubstr("a.json:2: "));
  EXPECT_THAT(set.errors[0].text(), HasSubstr("frame.json:1: /objects/0/components/0/fields/m_Object"));
  EXPECT_THAT(set.errors[0].text(), HasSubstr("no object \"A\""));
  nothingLoaded(set);

  // Two files with one top-level name: paths could not tell them apart.
  std::vector<SceneSource> twice = kSet;
  // The clash is reported on the later file and names the earlier one, so the message leads to
  // both.
  twice[2].text = R"({"objects": [{"name": "A"}]})";
  set = loadSceneSetText(world, twice);
  ASSERT_EQ(set.errors.size(), 1u) << allText(set.errors);
  EXPECT_THAT(set.errors[0].text(),
              HasSubstr("b.json:1: /objects/0: A: the top-level name \"A\" is also used by a.json"));
  nothingLoaded(set);

  // The preparation refuses.
  set = loadSceneSetText(world, kSet, SceneLoadMode::Additive, [](const std::vector<LoadedScene>&) {
    return std::vector<SceneError>{{"a.json", 0, "", "not today"}};
  });
  ASSERT_EQ(set.errors.size(), 1u);
  EXPECT_EQ(set.errors[0].message, "not today");
  nothingLoaded(set);

  // A file that is missing, by name.
  set = loadSceneSet(world, {"first", "nowhere"});
  ASSERT_EQ(set.errors.size(), 1u);
  EXPECT_THAT(set.errors[0].text(), HasSubstr("scenes/nowhere.json"));
  nothingLoaded(set);
}

TEST_F(SceneFileTest, ASingleSetReplacesTheOldSceneOnceAndItsLaterFilesCannotNameIt) {
  ASSERT_TRUE(loadSceneText(world, R"({"objects": [{"name": "Old"}]})", "old.json").ok());
  std::vector<SceneSource> naming = kSet;
  naming[2].text =
      R"({"objects": [{"name": "B", "components": [{"type": "SfKinds", "fields": {"m_Object": "Old"}}]}]})";
  // The preceding additive load left Old in the world, so this failure comes from Single mode and
  // not from a missing object.
  const LoadedSceneSet refused = loadSceneSetText(world, naming, SceneLoadMode::Single);
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.errors[0].text(), HasSubstr("no object \"Old\" in the file or kept across loads"));
  const LoadedSceneSet set = loadSceneSetText(world, kSet, SceneLoadMode::Single);
  ASSERT_TRUE(set.ok()) << allText(set.errors);
  world.runFrame(0.0f);
  EXPECT_EQ(world.findIncludingInactive("Old"), nullptr);
  // All three must be present. If each file of the set replaced what came before it, Frame and A
  // would be gone and only B would remain.
  for (const char* name : {"Frame", "A", "B"}) EXPECT_NE(world.find(name), nullptr) << name;
}

TEST_F(SceneFileTest, TheCheckOfASetWiresItAndRunsItsOwnChecksWithPlaces) {
  // The base is what the parts may refer to. It is staged with them so that "Frame" resolves, but
  // the checks are about the parts.
  const std::vector<SceneSource> base = {kSet[0]};
  std::vector<SceneSource> parts = {kSet[1], kSet[2]};
  // Holds a misspelt operation on a child object, so the report has to find its way through a
  // nested object to the right file and line.
  parts[1].text = R"({"objects": [{"name": "B", "children": [{"name": "Knob", "components": [{"type": "SfKinds",
      "fields": {"m_Messages": [{"m_Target": "Frame#SfTarget", "m_Op": "Hti"}]}}]}]}]})";
  int prepared = 0;
  const auto errors = checkSceneSetText(
      world, base, parts,
      [&](const std::vector<LoadedScene>& staged) {
        // Adds up over calls, so the expected 3 stands for one pass over one base file and two
        // parts. A second call would raise it.
        prepared += static_cast<int>(staged.size());  // the base and the parts
        return std::vector<SceneError>{};
      },
      [](const std::vector<LoadedScene>& staged, const SceneLocator& locate) {
        EXPECT_EQ(staged.size(), 2u);  // the parts only
        // The locator turns a staged object back into its file, line and pointer, which lets a
        // check of the caller's own report places as exact as the loader's.
        return std::vector<SceneError>{locate.where(*staged[1].roots[0]->findChild("Knob"), "a note")};
      });
  EXPECT_EQ(prepared, 3);
  ASSERT_EQ(errors.size(), 2u) << allText(errors);
  EXPECT_THAT(
      errors[0].text(),
      HasSubstr("b.json:2: /objects/0/children/0/components/0/fields/m_Messages/0: "
                "B/Knob#SfKinds.m_Messages[0]: no component of Frame has the operation \"Hti\" (did you mean Hit?)"));
  EXPECT_THAT(errors[1].text(), HasSubstr("b.json:1: /objects/0/children/0: B/Knob: a note"));
  world.runFrame(0.0f);
  EXPECT_EQ(world.findIncludingInactive("Frame"), nullptr);  // nothing stays
}

// ---- the wiring check -----------------------------------------------------------------------------

TEST_F(SceneFileTest, TheCheckReportsEachMissWithItsPath) {
  SfLife::log().clear();
  const std::string text = readFixture("miswired.json");
  const size_t before = world.objectCount();
  const auto misses = checkSceneText(world, text, "scenes/miswired.json");
  const std::string all = allText(misses);
  // The count guards against false alarms: the searches below would still pass if the check also
  // reported messages that are wired correctly.
  ASSERT_EQ(misses.size(), 5u) << all;
  EXPECT_THAT(all, HasSubstr("scenes/miswired.json:16: /objects/1/children/0/components/0/fields/m_Messages/1: "
                             "Panel/Button#SfKinds.m_Messages[1]: no component of Target has the operation \"Hti\" "
                             "(did you mean Hit?)"));
  // The operation exists here and only its argument is wrong, so the message names the component
  // that has it and gives no spelling hint.
  EXPECT_THAT(all, HasSubstr("Panel/Button#SfKinds.m_Entry.m_OnPick[0]: the operation \"Count\" of Target#SfTarget "
                             "takes int, but the record sends a text"));
  EXPECT_THAT(all, HasSubstr("Panel/Button#SfKinds.m_Entries[1].m_OnPick[0]: no component of Target has the operation "
                             "\"Secret\""));
  EXPECT_THAT(all, HasSubstr("Panel/Button#SfKinds.m_Button.m_OnClick[0]: names no target for the operation \"Hit\""));
  // Ball is the scene's template. Its messages are checked like the others, although the template
  // never becomes active.
  EXPECT_THAT(all, HasSubstr(":33: /objects/2/components/0/fields/m_Messages/0: Ball#SfKinds.m_Messages[0]: "));
  EXPECT_THAT(all, Not(HasSubstr("fine")));  // an inherited operation on a derived type is found

  // The check ran no component and leaves nothing behind.
  EXPECT_TRUE(SfLife::log().empty());
  world.runFrame(0.0f);
  EXPECT_EQ(world.objectCount(), before);

  // A well-wired scene passes, and so does the check of a live world.
  EXPECT_TRUE(checkSceneText(world, readFixture("kinds.json"), "kinds").empty());
  const LoadedScene live = loadScene(world, "kinds");
  ASSERT_TRUE(live.ok());
  EXPECT_TRUE(checkWiring(world.rootObjects()).empty());
  // Breaks a message after loading, which a check of the file could not see. The live check reads
  // the components' present values.
  world.find("Board")->getComponent<SfKinds>()->m_Messages[0].m_Op = "Miss";
  // The label takes the place of the file name. A live object carries no line or pointer here, so
  // the text goes straight from the label to the object's path.
  const auto liveMisses = checkWiring(world.rootObjects(), "live");
  ASSERT_EQ(liveMisses.size(), 1u);
  EXPECT_THAT(liveMisses[0].text(), HasSubstr("live: Board#SfKinds.m_Messages[0]: no component of Board/Slots/First"));
}

TEST_F(SceneFileTest, TheCheckCoversEveryScene) {
  // Names come without folder or extension and in alphabetical order. A new fixture scene has to
  // be added here, and the counts below adjusted.
  EXPECT_EQ(sceneNames(), (std::vector<std::string>{"first", "kinds", "miswired", "second"}));
  const SceneCheckReport report = checkAllScenes();
  EXPECT_EQ(report.scenes, 4u);
  // "second" refers to "first" three times, which a scene loaded alone does
  // not have; "miswired" has its five misses.
  size_t second = 0, miswired = 0;
  // Each comparison adds 1 when it holds and 0 otherwise, which sorts the problems by file.
  for (const SceneError& e : report.problems) {
    second += e.file == "scenes/second.json";
    miswired += e.file == "scenes/miswired.json";
  }
  EXPECT_EQ(second, 3u) << allText(report.problems);
  EXPECT_EQ(miswired, 5u);
  // Three and five make the whole total, so "first" and "kinds" must have passed without a single
  // problem.
  EXPECT_EQ(report.problems.size(), 8u);
  EXPECT_EQ(&World::current(), &world);  // each scene had a world of its own
}

}  // namespace
}  // namespace host
