/*
 * Checks which folder holds the application's data and how an unusable one is reported, by
 * changing the environment and the override and then asking again. The answer follows the state at
 * the time of the call, so one test can step through several sources. Precedence rises from HOME
 * through XDG_DATA_HOME and RANDOMISER_DATA_DIR to the override. dataDir() throws when the folder
 * cannot be made, while checkDataDir() returns the trouble as text. The override belongs to the
 * process, so the fixture clears it after each test.
 */
#include "host/paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace host {
namespace {

using test::ScopedEnv;
using test::TempDir;

class PathsTest : public ::testing::Test {
 protected:
  void TearDown() override { setDataDirOverride(std::nullopt); }
  TempDir tmp;
};

TEST_F(PathsTest, ChoosesFolderInOrderAndCreatesIt) {
  // HOME points into the temporary folder, so the default folder created below does not land in
  // the user's real home.
  ScopedEnv home("HOME", (tmp / "home").c_str());
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv env("RANDOMISER_DATA_DIR", nullptr);

  EXPECT_EQ(dataDir(), tmp / "home/.local/share/randomiser-toolbox");
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "home/.local/share/randomiser-toolbox"));

  {
    ScopedEnv relative("XDG_DATA_HOME", "relative/xdg");  // not absolute: ignored
    EXPECT_EQ(dataDir(), tmp / "home/.local/share/randomiser-toolbox");
  }
  // Declared outside a block, so it stays set to the end of the test: the sources tried later must
  // win over it, not merely replace it.
  ScopedEnv xdgSet("XDG_DATA_HOME", (tmp / "xdg").c_str());
  EXPECT_EQ(dataDir(), tmp / "xdg/randomiser-toolbox");

  {
    ScopedEnv empty("RANDOMISER_DATA_DIR", "");  // empty counts as unset
    EXPECT_EQ(dataDir(), tmp / "xdg/randomiser-toolbox");
  }
  ScopedEnv envSet("RANDOMISER_DATA_DIR", (tmp / "env").c_str());
  EXPECT_EQ(dataDir(), tmp / "env");

  setDataDirOverride(tmp / "option/nested");
  EXPECT_EQ(dataDir(), tmp / "option/nested");
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "option/nested"));
  setDataDirOverride(std::nullopt);
  EXPECT_EQ(dataDir(), tmp / "env");
}

TEST_F(PathsTest, UncreatableFolderThrowsNamingIt) {
  { std::ofstream(tmp / "file") << "x"; }
  // A regular file can be in the way twice: under the folder's own name, or as a parent below
  // which nothing can be created.
  for (auto bad : {tmp / "file", tmp / "file/below"}) {
    setDataDirOverride(bad);
    try {
      dataDir();
      ADD_FAILURE() << "no exception for " << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
  }
}

// The start-up check: whether the folder was chosen, and what is wrong with
// it, in one clause the app puts after the folder's name.
TEST_F(PathsTest, TheStartUpCheckSaysWhetherTheFolderWasChosenAndWhatIsWrong) {
  { std::ofstream(tmp / "file") << "x"; }
  ScopedEnv home("HOME", (tmp / "home").c_str());
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv env("RANDOMISER_DATA_DIR", nullptr);
  struct Case {
    std::optional<std::filesystem::path> option;
    const char* env;
    bool chosen;
    const char* problem;  // the start of it; "" when usable
  };
  const std::string file = (tmp / "file").string(), below = (tmp / "file/below").string();
  const Case cases[] = {
      {std::nullopt, nullptr, false, ""},  // the default, created
      {tmp / "new/folder", nullptr, true, ""},
      {tmp / "file", nullptr, true, "it is not a folder"},
      {std::nullopt, "/dev/null", true, "it is not a folder"},
      {std::nullopt, below.c_str(), true, "it cannot be created: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option ? c.option->string() : c.env ? c.env : "default");
    setDataDirOverride(c.option);
    ScopedEnv choice("RANDOMISER_DATA_DIR", c.env);
    const DataDirCheck check = checkDataDir();
    EXPECT_EQ(check.chosen, c.chosen);
    // A search from position 0 backwards can only match at the very start, so this compares the
    // beginning and leaves the system's own error text open.
    EXPECT_EQ(check.problem.rfind(c.problem, 0), 0u) << check.problem;
    if (check.problem.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(check.folder));
      EXPECT_TRUE(std::filesystem::is_empty(check.folder)) << "the probe file is removed";
    }
  }
  // XDG_DATA_HOME does not count as a choice by the user: its folder is reported as unusable with
  // chosen still false.
  setDataDirOverride(std::nullopt);
  ScopedEnv badXdg("XDG_DATA_HOME", (tmp / "file/xdg").c_str());
  const DataDirCheck check = checkDataDir();
  EXPECT_FALSE(check.chosen);
  EXPECT_EQ(check.folder, tmp / "file/xdg/randomiser-toolbox");
  EXPECT_EQ(check.problem.rfind("it cannot be created: ", 0), 0u) << check.problem;
}

}  // namespace
}  // namespace host
