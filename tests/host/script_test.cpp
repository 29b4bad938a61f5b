/*
 * Tests the input scripts from text to touches: parseScript and loadScript turn text into commands
 * or throw an error naming the fault, and a ScriptRunner plays the commands into a World. For each
 * frame the runner's beforeFrame comes first and returns false when the script is over, then the
 * world runs its frame, then afterFrame follows. TouchLog, a component in that world, writes down
 * the touches it sees, so tests compare strings per frame. Hooks supply design size, output size
 * and screenshots where a test needs them.
 */
#include "host/script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "host/scene.h"
#include "host/scene_dump.h"
#include "host/temp_dir.h"

using namespace host;

namespace {

// Records each frame's touches as "phase@x,y" with y counted from the bottom.
struct TouchLog : Component {
  HOST_COMPONENT(TouchLog, Component)

 public:
  static void describe(TypeBuilder<TouchLog>&) {}
  std::vector<std::string> frames;
  std::string label = "hello";
  void onUpdate() override {
    std::string f;
    for (const PlatformTouch& t : world().input().touches()) {
      // Indexed by the number of the phase, so the letters must stay in the order of TouchPhase.
      static const char* kPhase[] = {"B", "M", "S", "E", "C"};
      f += std::string(kPhase[static_cast<int>(t.phase)]) + "@" + std::to_string(static_cast<int>(t.position.x)) + "," +
           std::to_string(static_cast<int>(t.position.y)) + " ";
    }
    // Frames without touches are pushed as empty strings, which keeps the index in frames equal to
    // the frame number.
    frames.push_back(f);
  }
  void dumpVisible(DumpFields& out) const override {
    out.push_back({"text", label});
    out.push_back({"alpha", 0.5});
  }
};

struct ScriptedRun {
  World world;
  TouchLog* log = nullptr;
  explicit ScriptedRun(int w = 100, int h = 200) {
    world.screen() = {w, h};
    log = &world.createObject("Log").addComponent<TouchLog>();
  }
  // Returns the number of frames run. The same 0.02 s goes to the runner and the world, so waits
  // in seconds match game time, and the limit of 1000 ends a script that would not finish.
  int go(const std::string& script, ScriptRunner::Hooks hooks = {}) {
    ScriptRunner runner(world, parseScript(script, "test.script"), std::move(hooks));
    int frames = 0;
    while (runner.beforeFrame(0.02f) && frames < 1000) {
      world.runFrame(0.02f);
      runner.afterFrame();
      ++frames;
    }
    return frames;
  }
};

}  // namespace

TEST(ScriptParse, BadLinesNameTheSourceAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"tap 1\n", "test.script:1: tap takes 2 values"},
      {"# fine\n\npress 12 0 0\n", "test.script:3: a finger is 0 to 9"},
      {"wait 1.5\n", "whole frames"},
      {"key tab\n", "no key named"},
      {"jump 3\n", "unknown command \"jump\""},
      {"drag 0 0 1 1 x\n", "\"x\" is not a number"},
      {"monkey\n", "monkey takes a count"},
      {"monkey -5\n", "monkey takes a count from 0"},
      {"monkey 10 seed\n", "seed is a whole number"},
      {"tap -1e300 5\n", "\"-1e300\" is out of range for a float"},
      {"wait 86401s\n", "a wait is at most a day"},
      {"wait 5184001\n", "a wait is at most a day"},
      {"drag 0 0 1 1 86401\n", "a drag takes at most a day"},
      // Junk is shown escaped (UTF-8 text as it is), never raw.
      {"tap \x01\xff\x1b[2J \xc3\xa4\n",
       "\"\\x01\\xff\\x1b[2J\" is not a number in \"tap \\x01\\xff\\x1b[2J \xc3\xa4\""},
      {"\xc3\x28 \xed\xa0\x80\n", "unknown command \"\\xc3(\" in \"\\xc3( \\xed\\xa0\\x80\""},
  };
  for (const auto& [script, message] : cases) {
    try {
      parseScript(script, "test.script");
      ADD_FAILURE() << "accepted: " << script;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(ScriptParse, LongLinesAndLongValuesAreShownCutShort) {
  // An overlong line, an overlong value and an overlong comment. The message must quote the input
  // shortened with "...", or one bad line could flood the log. Comments have a limit too: 4000
  // characters pass and 5000 do not.
  for (const std::string& script : {std::string(100000, 'x') + "\n", "tap " + std::string(4000, '7') + "x 1\n",
                                    "wait 1\n" + std::string(5000, '#') + "\n"}) {
    try {
      parseScript(script, "test.script");
      ADD_FAILURE() << "accepted a line of " << script.size() << " characters";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_LT(message.size(), 300u) << message;
      EXPECT_NE(message.find("..."), std::string::npos) << message;
    }
  }
  EXPECT_EQ(parseScript("wait 1\n" + std::string(4000, '#') + "\n", "test.script").size(), 1u) << "a long comment fits";
}

TEST(ScriptLoad, RefusesWhatIsNotAScriptFile) {
  host::test::TempDir tmp;
  {
    // The inner scope closes the file, so its contents are written out before loadScript reads it.
    // The loop writes 4097 lines of 1025 bytes, 4199425 in all, just over the 4194304 of 4 MiB.
    // The lines are comments, leaving size as the reason to refuse.
    std::ofstream big(tmp / "big.script", std::ios::binary);
    const std::string comments(1024, '#');
    for (int i = 0; i <= 4 * 1024; ++i) big << comments << "\n";
  }
  std::ofstream(tmp / "fine.script") << "wait 2\n";
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {tmp.path(), "is a folder, not a file"},
      {"/dev/zero", "/dev/zero is not a regular file"},
      {tmp / "missing.script", "there is no script"},
      {tmp / "big.script", "is larger than 4 MiB"},
  };
  for (const auto& [file, message] : cases) {
    try {
      loadScript(file);
      ADD_FAILURE() << "loaded " << file;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(loadScript(tmp / "fine.script").size(), 1u);
}

TEST(ScriptParse, AMonkeyIsTheSameStreamForTheSameSeedAndStaysOnTheScreen) {
  const auto a = parseScript("monkey 400 7\n", "m");
  const auto b = parseScript("monkey 400 7\n", "m");
  const auto c = parseScript("monkey 400 8\n", "m");
  auto same = [](const std::vector<ScriptCommand>& x, const std::vector<ScriptCommand>& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
      if (x[i].kind != y[i].kind || x[i].a != y[i].a || x[i].b != y[i].b || x[i].amount != y[i].amount) return false;
    return true;
  };
  EXPECT_TRUE(same(a, b));
  EXPECT_FALSE(same(a, c));
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.front().kind, ScriptCommand::Kind::Coords);
  std::set<ScriptCommand::Kind> kinds;
  // Both points must lie on a 1080 by 1920 screen whose upper bounds are exclusive, even for
  // commands that are not touches.
  for (const ScriptCommand& cmd : a) {
    EXPECT_TRUE(cmd.monkey);
    kinds.insert(cmd.kind);
    for (const Vec2& p : {cmd.a, cmd.b}) {
      EXPECT_TRUE(p.x >= 0.0f && p.x < 1080.0f && p.y >= 0.0f && p.y < 1920.0f) << p.x << "," << p.y;
    }
  }
  for (auto k : {ScriptCommand::Kind::Tap, ScriptCommand::Kind::Drag, ScriptCommand::Kind::Key,
                 ScriptCommand::Kind::Press, ScriptCommand::Kind::Release, ScriptCommand::Kind::WaitFrames})
    EXPECT_TRUE(kinds.count(k)) << static_cast<int>(k);
}

TEST(ScriptRun, TapGoesDownAndUpInDesignCoordinatesFromTheTopLeft) {
  ScriptedRun run(100, 200);
  ScriptRunner::Hooks hooks;
  hooks.designSize = [] { return Vec2(50.0f, 100.0f); };  // the screen is twice the design
  // The point doubles to (20, 40), and y is then turned to count from the bottom. Down and up fall
  // on consecutive frames.
  run.go("tap 10 20\nwait 2\nquit\n", hooks);
  ASSERT_GE(run.log->frames.size(), 2u);
  EXPECT_EQ(run.log->frames[0], "B@20,160 ");  // y from the bottom: 200 - 40
  EXPECT_EQ(run.log->frames[1], "E@20,160 ");
}

TEST(ScriptRun, ScreenCoordinatesAreOutputPixelsWithTheScreenLetterboxedInThem) {
  // A 100 x 200 screen in a 300 x 200 output: bars of 100 on either side.
  ScriptedRun run(100, 200);
  ScriptRunner::Hooks hooks;
  hooks.outputSize = [] { return Vec2(300.0f, 200.0f); };
  // Taking off the left bar turns x 110 into 10, and y becomes 200 - 20 = 180. The tap does not
  // hold up the script: wait 2 covers its frames 0 and 1, so the second tap begins at index 2.
  run.go("coords screen\ntap 110 20\nwait 2\ncoords design\ntap 10 20\nwait 2\nquit\n", hooks);
  ASSERT_GE(run.log->frames.size(), 4u);
  EXPECT_EQ(run.log->frames[0], "B@10,180 ") << "the output's bars are left out";
  EXPECT_EQ(run.log->frames[2], "B@10,180 ") << "design coordinates are the screen's own";
}

TEST(ScriptRun, WaitsCountFramesAndGameSeconds) {
  ScriptedRun a;
  EXPECT_EQ(a.go("wait 10\nquit\n"), 10);
  ScriptedRun b;
  EXPECT_EQ(b.go("wait 0.5s\nquit\n"), 25);  // 0.5 s of 0.02 s frames
  ScriptedRun c;
  EXPECT_EQ(c.go("wait 3\n"), 4);  // no quit: one more frame after the last command
}

TEST(ScriptRun, DragMovesOverItsTimeAndLifts) {
  ScriptedRun run(100, 100);
  // 0.04 s is two frames of 0.02 s, so after the press at x 0 the finger is at 20 and then 40. It
  // lifts where the drag ended.
  run.go("coords screen\ndrag 0 50 40 50 0.04\nwait 2\nquit\n");
  std::string all;
  for (const auto& f : run.log->frames) all += f + "|";
  EXPECT_EQ(all.substr(0, all.find("E@")), "B@0,50 |M@20,50 |M@40,50 |");
  EXPECT_NE(all.find("E@40,50"), std::string::npos);
}

TEST(ScriptRun, DumpListsActiveObjectsWithWhatTheyShowAndScreenshotsUseTheHook) {
  test::TempDir dir;
  ScriptedRun run;
  SceneObject& hidden = run.world.createObject("Hidden");
  hidden.setActive(false);
  std::vector<std::string> shots;
  ScriptRunner::Hooks hooks;
  hooks.screenshot = [&](const std::filesystem::path& p, std::string*) {
    shots.push_back(p.filename().string());
    return true;
  };
  const auto dump = dir.path() / "scene.json";
  // Hidden is inactive and must be left out of the dump, so Log is the one object. The fields from
  // its dumpVisible appear under "shows".
  run.go("wait 1\nscreenshot " + (dir.path() / "a.png").string() + "\ndump " + dump.string() + "\nquit\n", hooks);
  EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
  std::ifstream in(dump);
  const nlohmann::json j = nlohmann::json::parse(in);
  ASSERT_EQ(j["objects"].size(), 1u);
  EXPECT_EQ(j["objects"][0]["path"], "Log");
  EXPECT_EQ(j["objects"][0]["shows"]["text"], "hello");
  EXPECT_EQ(j["objects"][0]["shows"]["alpha"], 0.5);
}

TEST(ScriptRun, AScreenshotWithoutARendererIsAnErrorThatDoesNotStopTheRun) {
  ScriptedRun run;
  // Runs the loop itself because errors must be read from the runner afterwards. With no
  // screenshot hook the command is recorded as an error and takes one frame; wait 3 adds three,
  // which makes 4.
  ScriptRunner runner(run.world, parseScript("screenshot x.png\nwait 3\nquit\n", "t"), {});
  int frames = 0;
  while (runner.beforeFrame(0.02f) && frames < 100) {
    run.world.runFrame(0.02f);
    runner.afterFrame();
    ++frames;
  }
  ASSERT_EQ(runner.errors().size(), 1u);
  EXPECT_NE(runner.errors()[0].find("script line 1"), std::string::npos);
  EXPECT_EQ(frames, 4);
}
