#include "host/paths.h"

#include <gtest/gtest.h>

#include <fstream>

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
  ScopedEnv home("HOME", (tmp / "home").c_str());
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv env("RANDOMISER_DATA_DIR", nullptr);

  EXPECT_EQ(dataDir(), tmp / "home/.local/share/randomiser-toolbox");
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "home/.local/share/randomiser-toolbox"));

  {
    ScopedEnv relative("XDG_DATA_HOME", "relative/xdg");  // not absolute: ignored
    EXPECT_EQ(dataDir(), tmp / "home/.local/share/randomiser-toolbox");
  }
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

}  // namespace
}  // namespace host
