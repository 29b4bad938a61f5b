/*
 * Checks which component becomes the instance of a singleton type, when it does so and when the
 * slot is emptied, then covers build date formatting and the on-screen data display. The singleton
 * tests add components to a world, run a frame so that their start routines execute, and then read
 * the static Instance() pointer. After a destroy they run another frame before expecting that
 * pointer to have changed. Small component types defined here exercise the two rules, first
 * started and last started, and a shared template repeats the first-started check on the core
 * services. The date tests need no world, except the one that treats BuildDate as a component.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/BuildDate.h"
#include "core/CDebugDataDisplay.h"
#include "core/CGame_Controller.h"
#include "core/CPanPinchZoomController.h"
#include "core/CPoolManager.h"
#include "core/CSingleton.h"
#include "core_fixture.h"
#include "host/log.h"
#include "host/version.h"

using host::SceneObject;

namespace {

class CTinyService : public CSingleton<CTinyService> {
  HOST_COMPONENT(CTinyService, CSingleton<CTinyService>)

 public:
  static void describe(host::TypeBuilder<CTinyService>& t) { t.field("m_Tag", &CTinyService::m_Tag); }
  std::string m_Tag;
};

// A service with its own start routine, which must still register first.
class CStartingService : public CSingleton<CStartingService> {
  HOST_COMPONENT(CStartingService, CSingleton<CStartingService>)

 public:
  bool m_WasInstanceAtStart = false;
  void onStart() override {
    // This call registers the component. Without it Instance() would still be null on the next
    // line and the flag would stay false.
    CSingleton<CStartingService>::onStart();
    m_WasInstanceAtStart = Instance() == this;
  }
};

// A service whose own rule is that the last one to start is the instance.
class CLatestService : public CLastStartedSingleton<CLatestService> {
  HOST_COMPONENT(CLatestService, CLastStartedSingleton<CLatestService>)
};

using SingletonTest = CoreTest;

TEST_F(SingletonTest, FirstToStartWinsAndLaterOnesAreReported) {
  host::ScopedLogCapture capture;
  CTinyService& first = world.createObject("first").addComponent<CTinyService>();
  CTinyService& second = world.createObject("second").addComponent<CTinyService>();
  // Adding a component does not register it; that waits for its start in the first frame. The
  // check also relies on no earlier test having left an instance behind.
  EXPECT_EQ(CTinyService::Instance(), nullptr);
  world.runFrame(0.0f);

  EXPECT_EQ(CTinyService::Instance(), &first);
  EXPECT_TRUE(
      capture.contains(host::LogLevel::Error, "[ We have already have a singleton of this type CTinyService ]"));
  // Losing is reported but has no other effect here: the second component stays active and
  // enabled.
  EXPECT_TRUE(second.isActiveAndEnabled());

  // A copy of the registered one is a newcomer too.
  capture.clear();
  // The capture was just cleared, so the message found below must come from the copy and not from
  // the second object's earlier report.
  world.instantiate(first.object());
  world.runFrame(0.0f);
  EXPECT_EQ(CTinyService::Instance(), &first);
  EXPECT_TRUE(capture.contains("CTinyService ]"));
}

TEST_F(SingletonTest, DestroyingTheInstanceClearsIt) {
  host::ScopedLogCapture capture;
  SceneObject& a = world.createObject("a");
  a.addComponent<CTinyService>();
  world.createObject("b").addComponent<CTinyService>();
  world.runFrame(0.0f);
  ASSERT_NE(CTinyService::Instance(), nullptr);

  world.destroy(a);
  world.runFrame(0.0f);
  // The later one does not take over: it already lost at its start.
  EXPECT_EQ(CTinyService::Instance(), nullptr);

  // The slot is empty again, so a component that starts from now on can claim it, even though "b"
  // is still in the world.
  CTinyService& c = world.createObject("c").addComponent<CTinyService>();
  world.runFrame(0.0f);
  EXPECT_EQ(CTinyService::Instance(), &c);
  // This destroys the component itself, where the step above destroyed its whole object. Both ways
  // must clear the instance.
  world.destroy(c);
  world.runFrame(0.0f);
  EXPECT_EQ(CTinyService::Instance(), nullptr);
}

TEST_F(SingletonTest, UnderTheLastStartedRuleEachStartTakesOver) {
  host::ScopedLogCapture capture;
  CLatestService& first = world.createObject("first").addComponent<CLatestService>();
  world.runFrame(0.0f);
  EXPECT_EQ(CLatestService::Instance(), &first);
  CLatestService& second = world.createObject("second").addComponent<CLatestService>();
  world.runFrame(0.0f);
  EXPECT_EQ(CLatestService::Instance(), &second);
  // Replacing the instance is normal under this rule, so no duplicate error may be logged.
  EXPECT_FALSE(capture.contains("singleton"));

  // Losing one that is no longer the instance changes nothing; losing the
  // instance leaves none (the earlier one does not come back).
  world.destroy(first.object());
  world.runFrame(0.0f);
  EXPECT_EQ(CLatestService::Instance(), &second);
  world.createObject("third").addComponent<CLatestService>();
  world.runFrame(0.0f);
  CLatestService* third = CLatestService::Instance();
  // Confirms that the newest component took over. If second were still the instance, the destroy
  // below would remove the wrong object.
  ASSERT_NE(third, &second);
  world.destroy(third->object());
  world.runFrame(0.0f);
  EXPECT_EQ(CLatestService::Instance(), nullptr);
}

// Each one-per-scene service of the core follows the first-started rule and
// is forgotten when destroyed.
template <class T>
void ExpectFirstStartedRule(host::World& world, const std::string& typeName) {
  // The helper runs for several types, so the trace adds the type name to each failure message.
  SCOPED_TRACE(typeName);
  host::ScopedLogCapture capture;
  T& first = world.createObject(typeName + " first").addComponent<T>();
  world.runFrame(0.02f);
  // A failed ASSERT returns from this helper but not from the calling test, so the remaining types
  // are still checked.
  ASSERT_EQ(T::Instance(), &first);
  world.createObject(typeName + " second").addComponent<T>();
  world.runFrame(0.02f);
  EXPECT_EQ(T::Instance(), &first);
  // The type name has to appear in the message exactly as the caller spelled it, followed by the
  // closing bracket.
  EXPECT_TRUE(capture.contains(host::LogLevel::Error, "singleton of this type " + typeName + " ]"));
  world.destroy(first.object());
  world.runFrame(0.02f);
  EXPECT_EQ(T::Instance(), nullptr);
}

TEST_F(SingletonTest, CoreServicesFollowTheFirstStartedRule) {
  ExpectFirstStartedRule<Game>(world, "Game");
  ExpectFirstStartedRule<CGame_Controller>(world, "CGame_Controller");
  ExpectFirstStartedRule<CPoolManager>(world, "CPoolManager");
  ExpectFirstStartedRule<CDebugDataDisplay>(world, "CDebugDataDisplay");
  ExpectFirstStartedRule<CPanPinchZoomController>(world, "CPanPinchZoomController");
}

TEST_F(SingletonTest, DerivedStartAndRegistry) {
  CStartingService& s = world.createObject("s").addComponent<CStartingService>();
  world.runFrame(0.0f);
  EXPECT_TRUE(s.m_WasInstanceAtStart);

  EXPECT_EQ(CTinyService::staticType().name, "CTinyService");
  // The singleton template is named as the parent in the macro, yet the type chain skips it and
  // goes straight to Component.
  EXPECT_EQ(CTinyService::staticType().base, &host::Component::staticType());
  EXPECT_EQ(host::Registry::global().find("CTinyService"), &CTinyService::staticType());
  EXPECT_NE(CTinyService::staticType().findField("m_Tag"), nullptr);
}

// ---- BuildDate ----

std::chrono::sys_seconds At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  using namespace std::chrono;
  // Builds the time from whole days plus an offset, in UTC with no time zone applied. At(2026, 3,
  // 5, 14, 7, 9) is 5 March 2026, 14:07:09.
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(BuildDate, ToStringDropsTheDesignatorAndUsesDots) {
  const auto afternoon = At(2026, 3, 5, 14, 7, 9);
  // The AM or PM text is cut out after formatting but the space before it stays, which explains
  // the trailing blanks. An empty format gives the same result as "G". The cut also hits quoted
  // text: "'AM at' h tt" would read "AM at 2 PM", and losing both designators leaves " at 2 ".
  const std::vector<std::pair<std::string, std::string>> cases{
      {"g", "3.5.2026 2:07 "},
      {"G", "3.5.2026 2:07:09 "},
      {"", "3.5.2026 2:07:09 "},
      {"d", "3.5.2026"},
      {"t", "2:07 "},
      {"T", "2:07:09 "},
      {"yyyy-MM-dd HH:mm:ss", "2026-03-05 14:07:09"},
      {"dd/MM/yy", "05.03.26"},
      {"'AM at' h tt", " at 2 "},
  };
  for (const auto& [format, text] : cases) EXPECT_EQ(BuildDate::ToString(afternoon, format), text) << format;
}

TEST(BuildDate, CustomSpecifiers) {
  const auto morning = At(2026, 3, 5, 9, 5, 3);
  const auto midnight = At(2001, 12, 31, 0, 0, 0);
  // One letter alone is a standard format, so a lone custom specifier needs a percent sign: "%d"
  // gives the day 5, while "d" gives a whole date. The year width changes the digits: for 2001, y
  // gives 1, yy gives 01 and yyyyy gives 02001. Midnight is hour 12 on the 12-hour clock. FFF
  // drops trailing zeros and, when nothing remains, the point before them, so "ss.FFF" gives "00".
  // The text 'o''clock' is two quoted pieces side by side, so no apostrophe appears.
  const std::vector<std::tuple<std::chrono::sys_seconds, std::string, std::string>> cases{
      {morning, "h:m:s tt", "9:5:3 AM"},          {morning, "hh:mm:ss", "09:05:03"},
      {morning, "H HH hhh", "9 09 09"},           {morning, "%t|%d|%M|%y", "A|5|3|26"},
      {morning, "ddd, MMM d", "Thu, Mar 5"},      {morning, "dddd MMMM", "Thursday March"},
      {morning, "\\hh 'o''clock'", "h9 oclock"},  {morning, "\"d\" d", "d 5"},
      {morning, "s", "2026-03-05T09:05:03"},      {midnight, "h tt, y yy yyy yyyyy", "12 AM, 1 01 2001 02001"},
      {midnight, "HH:mm:ss.fff", "00:00:00.000"}, {midnight, "ss.FFF", "00"},
  };
  for (const auto& [date, format, text] : cases) EXPECT_EQ(BuildDate::FormatDateTime(date, format), text) << format;

  // An unknown single letter and a quote that is never closed are both rejected with an exception,
  // not copied through as text.
  EXPECT_THROW((void)BuildDate::FormatDateTime(morning, "Q"), std::invalid_argument);
  EXPECT_THROW((void)BuildDate::FormatDateTime(morning, "yyyy 'open"), std::invalid_argument);
}

TEST(BuildDate, DateCountsDaysAndHalfSecondsFrom2000) {
  EXPECT_EQ(BuildDate::DateOf({1, 2, 0, 0}), At(2000, 1, 1, 0, 0, 0));
  EXPECT_EQ(BuildDate::DateOf({1, 2, 3, 5}), At(2000, 1, 4, 0, 0, 10));
  // The third number counts days from 1 January 2000 and the fourth counts two-second steps. 1
  // January 2026 is day 9497, and 63 more days reach 5 March, giving 9560. 43199 steps are 86398
  // seconds, or 23:59:58.
  EXPECT_EQ(BuildDate::DateOf({1, 2, 9560, 43199}), At(2026, 3, 5, 23, 59, 58));

  const BuildDate::CVersion v = BuildDate::Version();
  EXPECT_EQ(v, (BuildDate::CVersion{host::version::kMajor, host::version::kMinor, host::version::kBuild,
                                    host::version::kRevision}));
  EXPECT_EQ(BuildDate::Date(), BuildDate::DateOf(v));
  // "yyyy" yields neither a designator nor a slash, so the two functions must agree on it.
  EXPECT_EQ(BuildDate::ToString("yyyy"), BuildDate::FormatDateTime(BuildDate::Date(), "yyyy"));
}

TEST_F(SingletonTest, BuildDateIsASingletonWithAFormat) {
  BuildDate& date = world.createObject("BuildDate").addComponent<BuildDate>();
  world.runFrame(0.0f);
  EXPECT_EQ(BuildDate::Instance(), &date);
  EXPECT_EQ(date.format, "g");
  const host::FieldInfo* field = BuildDate::staticType().findField("format");
  ASSERT_NE(field, nullptr);
  // Writes through the type description, as a caller that knows the field just by name would, and
  // the member itself must change.
  field->set(date, std::string("d"));
  EXPECT_EQ(date.format, "d");
}

// ---- CDebugDataDisplay ----

struct CWatchedBase : host::Component {
  HOST_COMPONENT(CWatchedBase, host::Component)

 public:
  static void describe(host::TypeBuilder<CWatchedBase>& t) {
    t.field("m_Score", &CWatchedBase::m_Score).field("m_Lives", &CWatchedBase::m_Lives);
  }
  int32_t m_Score = 1;
  int32_t m_Lives = 3;
};

// Its m_HighScore contains "Score", just like m_Score in the base, so a search by partial name has
// two candidates and the search order decides.
struct CWatched : CWatchedBase {
  HOST_COMPONENT(CWatched, CWatchedBase)

 public:
  static void describe(host::TypeBuilder<CWatched>& t) {
    t.field("m_Name", &CWatched::m_Name).field("m_HighScore", &CWatched::m_HighScore);
  }
  std::string m_Name = "ada";
  float m_HighScore = 42.5f;
};

class DebugDataDisplayTest : public CoreTest {
 protected:
  // Each call advances the world by one frame and then copies the label texts, so the result shows
  // the field values as of that frame.
  std::vector<std::string> frameTexts() {
    world.runFrame(0.016f);
    std::vector<std::string> out;
    for (const auto& l : world.overlay().labels()) out.push_back(l.text);
    return out;
  }
};

TEST_F(DebugDataDisplayTest, BindsByPartialNameOwnFieldsFirst) {
  host::ScopedLogCapture capture;
  CDebugDataDisplay& display = world.createObject("Debug").addComponent<CDebugDataDisplay>();
  // Set before the first frame because the style takes its font size during start, as the check
  // after the frame shows.
  display.m_FontSize = 12;
  CWatched& watched = world.createObject("Player").addComponent<CWatched>();
  world.runFrame(0.0f);
  ASSERT_EQ(CDebugDataDisplay::Instance(), &display);
  EXPECT_EQ(display.m_pStyle.fontSize, 12);

  display.AddLabel({0, 0, 100, 20}, "Stats");
  display.AddData({0, 20, 100, 20}, "Best", &watched, "Score");  // own m_HighScore before the base's m_Score
  display.AddData({0, 40, 100, 20}, "Lives", &watched, "Live");  // found in the base
  display.AddData({0, 60, 100, 20}, "Who", &watched, "Nam");
  // No field matches, so a warning names the text that was searched for. The entry is still added
  // and shows its label with an empty value.
  display.AddData({0, 80, 100, 20}, "Typo", &watched, "m_Mana");
  EXPECT_TRUE(capture.contains(host::LogLevel::Warning, "m_Mana"));

  EXPECT_EQ(frameTexts(), (std::vector<std::string>{"Stats", "Best : 42.5", "Lives : 3", "Who : ada", "Typo : "}));
  EXPECT_EQ(world.overlay().labels()[2].rect, (host::Rect{0, 40, 100, 20}));

  watched.m_Lives = 2;
  // Plain labels and data entries share one list in the order they were added, so index 0 is the
  // "Stats" heading. Disabling it removes its line while the others keep their order.
  display.m_DataVariables[0].m_Enabled = false;
  EXPECT_EQ(frameTexts(), (std::vector<std::string>{"Best : 42.5", "Lives : 2", "Who : ada", "Typo : "}));

  // Once the watched component is gone the last value stays on show.
  world.destroy(watched.object());
  // "Stats" is still disabled, so "Lives" is the second line.
  EXPECT_EQ(frameTexts()[1], "Lives : 2");
}

TEST_F(DebugDataDisplayTest, AddsNothingWhileDisabledAndForgetsItsInstance) {
  CDebugDataDisplay& display = world.createObject("Debug").addComponent<CDebugDataDisplay>();
  CWatched& watched = world.createObject("Player").addComponent<CWatched>();
  world.runFrame(0.0f);
  // The flag is checked when an entry is added: both calls below must leave the list empty, even
  // though the watched component and field exist.
  display.m_Enable = false;
  display.AddLabel({}, "x");
  display.AddData({}, "y", &watched, "Score");
  EXPECT_TRUE(display.m_DataVariables.empty());

  world.destroy(display.object());
  world.runFrame(0.0f);
  EXPECT_EQ(CDebugDataDisplay::Instance(), nullptr);
}

}  // namespace
