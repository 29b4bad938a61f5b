/*
 * Checks CVibrate through the requests that reach the host's vibrator, compared as text and in
 * order. Calls mostly travel as a message list, the way other components would send them, and a
 * few go directly to the static functions, which obey the same switch and limits. The component
 * must have run a fixed step before anything gets through, so make() runs one first.
 */
#include "audio/CVibrate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_fixture.h"
#include "core/Util.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/vibration.h"

namespace {

class VibrateTest : public CoreTest {
 protected:
  // The vibrator is shared by the whole process, so its record is cleared before and after each
  // test; otherwise requests from one would show up in the next.
  VibrateTest() { host::vibrator().clear(); }
  ~VibrateTest() override { host::vibrator().clear(); }

  CVibrate& make() {
    CVibrate& v = world.createObject("Vibrate").addComponent<CVibrate>();
    // The fields are name, timings and the index to repeat from, where -1 means no repeat. The
    // stray blanks and the capital check that timings are trimmed and names match in any case.
    v.m_Patterns = {{"tap", "0,30", -1}, {"Pulse", " 0, 40 ,60,40", 2}};
    world.runFrame(0.02f);  // starts it and runs its first fixed step
    return v;
  }

  // What reached the vibrator, in order.
  static std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (const host::VibrationRequest& r : host::vibrator().requests()) out.push_back(r.describe());
    return out;
  }

  void send(CVibrate& _v, const std::vector<std::pair<std::string, std::string>>& _calls) {
    MessageList list;
    for (const auto& [method, argument] : _calls) list.push_back(MessageTo(_v, method, argument));
    // There is no sender, and the cast gives the null pointer the component type that the call
    // needs.
    Util::ProcessMessages(list, static_cast<host::Component*>(nullptr));
  }
};

TEST_F(VibrateTest, AMessageListVibratesAndTheSwitchSilencesEveryCall) {
  CVibrate& v = make();
  // An empty argument vibrates without a duration, and an unknown pattern name does nothing. Once
  // the switch is "0", the two calls that follow leave no request.
  send(v, {{"Vibrate", "250"},
           {"Vibrate", ""},
           {"VibratePattern", "TAP"},
           {"VibratePattern", "pulse"},
           {"VibratePattern", "nothing by that name"},
           {"EnableVibrate", "0"},
           {"Vibrate", "40"},
           {"VibratePattern", "tap"}});
  // The static calls are silenced by the same switch. The explicit int64_t selects the overload
  // that takes a duration.
  CVibrate::Vibrate(int64_t{10});
  CVibrate::Vibrate();
  // "yes" does not turn the switch on, so the 40 is still dropped. "1,0" does, by its first field,
  // and the 30 gets through.
  send(v, {{"EnableVibrate", "yes"}, {"Vibrate", "40"}, {"EnableVibrate", "1,0"}, {"Vibrate", " 30 "}});
  EXPECT_EQ(requests(), (std::vector<std::string>{"vibrate 250", "vibrate", "pattern 0,30 repeat -1",
                                                  "pattern 0,40,60,40 repeat 2", "vibrate 30"}));
}

TEST_F(VibrateTest, NumbersThatAreNoDurationsAndBadPatternsAreRefusedWithALogLine) {
  CVibrate& v = make();
  // One flaw per pattern: a negative time, a letter among the digits, a decimal, a repeat index
  // past the two entries, one below -1, and no timings at all.
  v.m_Patterns = {{"negative", "0,-5,20", -1}, {"garbage", "0,4o", -1}, {"decimal", "0,2.5", -1},
                  {"past", "0,40", 2},         {"before", "0,40", -2},  {"empty", "", -1}};
  const std::vector<std::pair<std::string, std::string>> bad = {{"Vibrate", "-5"},
                                                                {"Vibrate", "12ms"},
                                                                {"Vibrate", "2,5"},
                                                                {"Vibrate", "1e3"},
                                                                {"Vibrate", "99999999999999999999"}};
  for (const auto& call : bad) {
    // A fresh capture for each call, so a warning from an earlier one cannot stand in for a
    // missing line.
    host::ScopedLogCapture log;
    send(v, {call});
    EXPECT_TRUE(log.contains(host::LogLevel::Warning, "no vibration")) << call.second;
  }
  // Goes through a copy, so the loop does not depend on the component's own list while messages
  // are being handled.
  for (const CVibrate::CPattern& p : std::vector<CVibrate::CPattern>(v.m_Patterns)) {
    host::ScopedLogCapture log;
    send(v, {{"VibratePattern", p.m_Name}});
    EXPECT_TRUE(log.contains(host::LogLevel::Warning, "no vibration")) << p.m_Name;
  }
  // The device calls refuse them too.
  CVibrate::Vibrate({0, 40}, 5);
  CVibrate::Vibrate(int64_t{-1});
  EXPECT_TRUE(requests().empty());
}

TEST_F(VibrateTest, NothingReachesTheVibratorBeforeTheFirstFixedStep) {
  // Built by hand, because make() would already have run the fixed step this test waits for.
  CVibrate& v = world.createObject("Vibrate").addComponent<CVibrate>();
  world.runFrame(0.0f);  // started, no fixed step yet
  send(v, {{"Vibrate", "50"}});
  EXPECT_TRUE(requests().empty());
  world.runFrame(0.02f);
  send(v, {{"Vibrate", "50"}});
  EXPECT_EQ(requests(), std::vector<std::string>{"vibrate 50"});
}

TEST_F(VibrateTest, TheStoredSwitchIsReadWhenItStarts) {
  host::Preferences::shared().setString("vibrateenabled", "0");
  CVibrate& off = world.createObject("Off").addComponent<CVibrate>();
  // The name of the stored setting has to be there before the first frame, when its value is read.
  off.m_SavedSettingVar = "vibrateenabled";
  world.runFrame(0.02f);
  EXPECT_FALSE(off.m_VibrateAllowed);

  host::Preferences::shared().setString("vibrateenabled", "sometimes");
  host::ScopedLogCapture log;
  CVibrate& kept = world.createObject("Kept").addComponent<CVibrate>();
  kept.m_SavedSettingVar = "vibrateenabled";
  world.runFrame(0.02f);
  // Text that is no switch value is logged, and the component keeps the setting it was created
  // with, which is on.
  EXPECT_TRUE(kept.m_VibrateAllowed);
  EXPECT_TRUE(log.contains("\"sometimes\""));
}

}  // namespace
