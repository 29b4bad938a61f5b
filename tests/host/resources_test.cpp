/*
 * Checks that resource text is read by paths relative to a content root shared by the whole
 * process. The fixture points that root at a temporary folder and its destructor resets it to
 * nullopt, the state in which the last test expects the shipped localisation table.
 */
#include "host/resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace host {
namespace {

using test::TempDir;

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() {
    std::filesystem::create_directories(tmp / "content/localization");
    std::ofstream(tmp / "content/localization/table.xml") << "<localization/>";
    std::ofstream(tmp / "secret.txt") << "outside";
    setContentRoot(tmp / "content");
  }
  ~ResourcesTest() override { setContentRoot(std::nullopt); }
  TempDir tmp;
};

TEST_F(ResourcesTest, ReadsByRelativePathInsideTheContentFolder) {
  EXPECT_EQ(contentRoot(), tmp / "content");
  EXPECT_EQ(readResourceText("localization/table.xml"), "<localization/>");

  // secret.txt does exist, so its two paths must be refused for leaving the folder, not for a
  // missing file.
  for (std::string_view bad : {"", "../secret.txt", "localization/../../secret.txt", "/etc/hostname", "localization",
                               "localization/none.xml"}) {
    std::string error;
    EXPECT_FALSE(readResourceText(bad, &error)) << bad;
    EXPECT_NE(error.find(std::string("\"") + std::string(bad) + "\""), std::string::npos) << error;
  }
}

TEST(Resources, TheBuildShipsTheLocalisationTable) {
  setContentRoot(std::nullopt);
  std::string error;
  const auto table = readResourceText("localization/localization.xml", &error);
  ASSERT_TRUE(table) << error;
  EXPECT_NE(table->find("<localization>"), std::string::npos);
}

}  // namespace
}  // namespace host
