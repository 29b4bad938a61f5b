// Switching groups of scene objects from named messages.

#include <gtest/gtest.h>

#include <array>

#include "message_fixture.h"
#include "widgets/CEnableDisableFromMessage.h"
#include "widgets/CEnableDisableToggle.h"

namespace message_test {
namespace {

// Both switchers take their words through ProcessMessages, sent by name, and answer by setting the
// active flag of the objects they list, which the tests read back with activeSelf. The first has
// one list and two exact words for it; the second picks one of two records and can turn its effect
// round. Text that neither knows must leave the objects as they were.
TEST_F(MessageTest, EnableDisableFromMessageTakesOnlyTheExactWords) {
  CEnableDisableFromMessage& switcher = make<CEnableDisableFromMessage>("Switcher");
  host::SceneObject& a = world.createObject("A");
  host::SceneObject& b = world.createObject("B");
  a.setActive(false);
  b.setActive(false);
  switcher.m_Objects = {&a, host::ObjectRef(), &b};  // an entry that names nothing is passed over

  struct Step {
    const char* text;
    bool active;
  };
  host::ScopedLogCapture log;
  // The steps build on each other: "Enable" has to fail while the objects are off, and the later
  // misses have to fail while they are on, so a wrong match would show.
  for (const Step s : {Step{"Enable", false}, Step{"enable", true}, Step{"DISABLE", true}, Step{"disable,enable", true},
                       Step{"", true}, Step{"disable", false}}) {
    switcher.object().sendMessage("ProcessMessages", std::string(s.text));
    EXPECT_EQ(a.activeSelf(), s.active) << s.text;
    EXPECT_EQ(b.activeSelf(), s.active) << s.text;
  }
  EXPECT_TRUE(log.contains("[ Missing object ] m_Objects entry 1"));
}

TEST_F(MessageTest, EnableDisableToggleSwitchesTheOnOrOffRecordAndItsInverse) {
  CEnableDisableToggle& toggle = make<CEnableDisableToggle>("Toggle");
  std::array<host::SceneObject*, 4> objects{&world.createObject("OnEnable"), &world.createObject("OnDisable"),
                                            &world.createObject("OffEnable"), &world.createObject("OffDisable")};
  // The first list of a record is switched on and the second off, in the same order as the columns
  // of the table below.
  toggle.m_OnMessage = {{objects[0]}, {objects[1]}};
  toggle.m_OffMessage = {{objects[2]}, {objects[3]}};

  struct Case {
    bool startActive;
    const char* text;
    std::array<bool, 4> active;  // OnEnable, OnDisable, OffEnable, OffDisable
  };
  // Both starting states are needed, since switching on an active object shows nothing. From all
  // active, "on" changes only OnDisable; from all inactive, only OnEnable. "invert" alone and
  // "on,off" match no record.
  const Case cases[] = {
      {true, "on", {true, false, true, true}},           {true, "off", {true, true, true, false}},
      {true, "ON INVERT", {false, true, true, true}},    {true, "Off Invert", {true, true, false, true}},
      {true, "invert", {true, true, true, true}},        {true, "on,off", {true, true, true, true}},
      {false, "On", {true, false, false, false}},        {false, "off", {false, false, true, false}},
      {false, "on invert", {false, true, false, false}}, {false, "off invert", {false, false, false, true}},
      {false, "", {false, false, false, false}},
  };
  for (const Case& c : cases) {
    for (host::SceneObject* o : objects) o->setActive(c.startActive);
    toggle.object().sendMessage("ProcessMessages", std::string(c.text));
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->activeSelf(), c.active[i]) << c.text << " " << i;
  }

  // The activation list goes first: an object in both lists ends as the second says.
  host::SceneObject& both = world.createObject("Both");
  toggle.m_OnMessage = {{&both}, {&both}};
  toggle.ProcessMessages("on");
  EXPECT_FALSE(both.activeSelf());
  // Inverting swaps what is done to each list but not their order: the first list switches the
  // object off, then the second switches it on.
  toggle.ProcessMessages("on invert");
  EXPECT_TRUE(both.activeSelf());
}

}  // namespace
}  // namespace message_test
