/*
 * Checks reading and writing files by name inside the data folder, and the atomic write. The
 * fixture points the data folder into a temporary directory, so the tests can inspect the result
 * directly with std::filesystem. Names that would leave the folder must be refused by each
 * function that takes one, and a failed write must leave the folder as it was.
 */
#include "host/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/paths.h"
#include "temp_dir.h"

namespace host {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() { setDataDirOverride(tmp / "data"); }
  ~FilesTest() override { setDataDirOverride(std::nullopt); }
  TempDir tmp;
};

TEST_F(FilesTest, DataTextRoundTripsInSubfolders) {
  EXPECT_FALSE(dataFileExists("lists/mine.xml"));
  std::string error;
  // The length is given because a string built from the bare literal would end at the NUL; 27
  // bytes reach past it, at index 20.
  const std::string text = std::string("first line\nsecond \xc3\xa9\0 after nul", 27);
  ASSERT_TRUE(writeDataText("lists/mine.xml", text, &error)) << error;
  EXPECT_TRUE(dataFileExists("lists/mine.xml"));
  EXPECT_TRUE(fs::is_regular_file(tmp / "data/lists/mine.xml"));
  EXPECT_EQ(readDataText("lists/mine.xml"), text);
  ASSERT_TRUE(writeDataText("lists/mine.xml", "", &error));
  // An empty file yields an empty string, which differs from the missing result of a failed read.
  EXPECT_EQ(readDataText("lists/mine.xml"), "");
  EXPECT_FALSE(fs::exists(tmp / "data/lists/mine.xml.tmp"));

  EXPECT_FALSE(readDataText("absent.txt", &error));
  EXPECT_NE(error.find("absent.txt"), std::string::npos);
  EXPECT_FALSE(dataFileExists("lists")) << "a folder is no file";
}

TEST_F(FilesTest, NamesStayInsideTheDataFolder) {
  std::ofstream(tmp / "outside.txt") << "keep";
  // The third name starts in a valid subfolder and only then climbs out, so looking at the start
  // of a name is not enough. The last one names a folder, not a file.
  for (std::string_view bad : {"", "../outside.txt", "lists/../../outside.txt", "/etc/passwd", "lists/"}) {
    std::string error;
    EXPECT_FALSE(dataFilePath(bad, &error)) << bad;
    EXPECT_NE(error.find(std::string("\"") + std::string(bad) + "\""), std::string::npos) << error;
    EXPECT_FALSE(writeDataText(bad, "overwritten", &error)) << bad;
    EXPECT_FALSE(readDataText(bad)) << bad;
    EXPECT_FALSE(dataFileExists(bad)) << bad;
  }
  std::ifstream in(tmp / "outside.txt");
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const fs::path file = tmp / "data/keep.txt";
  ASSERT_TRUE(writeFileAtomically(file, "old"));
  for (WriteStage stage : {WriteStage::Opened, WriteStage::HalfWritten, WriteStage::Written, WriteStage::Synced,
                           WriteStage::BeforeRename}) {
    std::string error;
    // The exception thrown in the callback must not escape: it comes back as false with its text
    // in the error. Since no stage gets as far as the rename, "old" is still there for the next
    // round.
    EXPECT_FALSE(writeFileAtomically(file, std::string(5000, 'n'), &error, [stage](WriteStage at) {
      if (at == stage) throw std::runtime_error("injected");
    }));
    EXPECT_NE(error.find(file.string()), std::string::npos);
    EXPECT_NE(error.find("injected"), std::string::npos);
    EXPECT_EQ(readFileText(file), "old");
    std::vector<std::string> names;
    // Listing the whole folder finds a leftover whatever its temporary name is.
    for (const auto& e : fs::directory_iterator(tmp / "data")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"keep.txt"}) << "no temporary file stays";
  }
  // A folder in the way of the file itself.
  fs::create_directories(tmp / "data/blocked.txt");
  std::string error;
  EXPECT_FALSE(writeDataText("blocked.txt", "x", &error));
  EXPECT_NE(error.find("blocked.txt"), std::string::npos);
}

}  // namespace
}  // namespace host
