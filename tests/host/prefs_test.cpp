/*
 * Exercises the preference store through its file: typed entries are set, save() writes them, and
 * a new Preferences on the same path reads them back. In between, tests damage the file, make a
 * save fail part way, or let other processes write it and be killed. The outcome is judged by the
 * bytes on disk, the names in the folder and the captured log lines. The save fault, the shared
 * store and the state of the data folder belong to the process, so tests that change them must
 * also put them back.
 */
#include "host/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include "host/log.h"
#include "host/paths.h"
#include "temp_dir.h"

namespace host {
namespace {

using test::ScopedEnv;
using test::TempDir;
namespace fs = std::filesystem;

// Reads in binary, so line ends and NULs compare exactly as stored. A file that cannot be opened
// gives an empty string, not an error.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream is closed on return, so a Preferences built next sees every
// byte.
void writeBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns bare names, sorted because a directory is listed in no fixed order and the tests pick
// names by index.
std::vector<fs::path> filesIn(const fs::path& dir) {
  std::vector<fs::path> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class PrefsTest : public ::testing::Test {
 protected:
  // An empty function takes the hook away. Done here, it also happens when a failed assertion
  // leaves the test early, so later tests can save again.
  void TearDown() override { Preferences::setSaveFaultForTesting({}); }
  TempDir tmp;
  // Must stay declared after tmp: members are initialised in order of declaration, and this path
  // is built from it.
  fs::path file = tmp / "preferences.json";
};

TEST_F(PrefsTest, MissingFileIsEmptyAndQuiet) {
  ScopedLogCapture capture;
  Preferences prefs(file);
  EXPECT_EQ(prefs.size(), 0u);
  EXPECT_FALSE(prefs.hasKey("anything"));
  EXPECT_EQ(prefs.getString("anything", "dflt"), "dflt");
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(filesIn(tmp.path()).empty()) << "loading creates nothing";
}

TEST_F(PrefsTest, TrickyKeysAndValuesRoundTrip) {
  // The text with a NUL needs its length, 3 + 1 + 6 = 10, since a string made from the bare
  // literal would end at the NUL.
  const std::pair<std::string, std::string> texts[] = {
      {"plain", "value"},
      {"", "empty key"},
      {"empty value", ""},
      {"a,b=c;d", "x=1,y=2"},
      {"multi\nline\r\nkey", "line one\nline two\n"},
      {"quotes \" and \\ backslash", "{\"json\": [1, 2]}"},
      {"tab\tand\x01control", std::string("nul\0inside", 10)},
      {"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xb2", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
  };
  const std::pair<std::string, int32_t> ints[] = {
      {"zero", 0}, {"min", std::numeric_limits<int32_t>::min()}, {"max", std::numeric_limits<int32_t>::max()}};
  const std::pair<std::string, float> floats[] = {{"half", 0.5f},
                                                  {"third", 1.0f / 3.0f},
                                                  {"tiny", std::numeric_limits<float>::denorm_min()},
                                                  {"huge", -std::numeric_limits<float>::max()},
                                                  {"inf", std::numeric_limits<float>::infinity()},
                                                  {"-inf", -std::numeric_limits<float>::infinity()}};
  {
    Preferences prefs(file);
    for (const auto& [k, v] : texts) prefs.setString(k, v);
    for (const auto& [k, v] : ints) prefs.setInt(k, v);
    for (const auto& [k, v] : floats) prefs.setFloat(k, v);
    // NaN is unequal even to itself, so it cannot join the table compared with EXPECT_EQ and is
    // checked with isnan instead.
    prefs.setFloat("nan", std::nanf(""));
    ASSERT_TRUE(prefs.save());
  }
  Preferences loaded(file);
  // 8 texts, 3 ints, 6 floats and the NaN make 18; a smaller size would mean that two keys had
  // fallen together.
  EXPECT_EQ(loaded.size(), std::size(texts) + std::size(ints) + std::size(floats) + 1);
  for (const auto& [k, v] : texts) EXPECT_EQ(loaded.getString(k, "missing"), v) << k;
  for (const auto& [k, v] : ints) EXPECT_EQ(loaded.getInt(k, 7), v) << k;
  for (const auto& [k, v] : floats) EXPECT_EQ(loaded.getFloat(k, 7), v) << k;
  EXPECT_TRUE(std::isnan(loaded.getFloat("nan")));
}

TEST_F(PrefsTest, InvalidUtf8IsReplacedNotFatal) {
  {
    Preferences prefs(file);
    prefs.setString("bad\xff key", "bad \xc3 value");
    prefs.setInt("good", 1);
    ASSERT_TRUE(prefs.save());
  }
  Preferences loaded(file);
  // The bytes ef bf bd are U+FFFD, the replacement character. Keys are repaired as well as values,
  // so after a reload the entry is found only under its repaired key.
  EXPECT_EQ(loaded.getString("bad\xef\xbf\xbd key"), "bad \xef\xbf\xbd value");
  EXPECT_EQ(loaded.getInt("good"), 1);
}

TEST_F(PrefsTest, EachKeyHoldsOneTypedValue) {
  Preferences prefs(file);
  prefs.setInt("n", 3);
  prefs.setFloat("f", 2.5f);
  prefs.setString("s", "12");
  // A getter of another type returns its fallback without converting, even from int to float,
  // where 3 would fit exactly.
  EXPECT_EQ(prefs.getString("n", "fb"), "fb");
  EXPECT_EQ(prefs.getFloat("n", -1), -1);
  EXPECT_EQ(prefs.getInt("f", -1), -1);
  EXPECT_EQ(prefs.getInt("s", -1), -1) << "text is never parsed as a number";
  EXPECT_EQ(prefs.getFloat("s", -1), -1);

  prefs.setString("n", "now text");  // a set replaces the type too
  EXPECT_EQ(prefs.getInt("n", -1), -1);
  EXPECT_EQ(prefs.getString("n"), "now text");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
  Preferences prefs(file);
  prefs.setInt("a", 1);
  prefs.setInt("b", 2);
  prefs.deleteKey("a");
  prefs.deleteKey("not there");
  EXPECT_FALSE(prefs.hasKey("a"));
  EXPECT_TRUE(prefs.hasKey("b"));
  ASSERT_TRUE(prefs.save());
  // A fresh Preferences reads the file again, so this sees what was saved and not what prefs holds
  // in memory.
  EXPECT_FALSE(Preferences(file).hasKey("a"));

  prefs.deleteAll();
  EXPECT_EQ(prefs.size(), 0u);
  EXPECT_EQ(Preferences(file).getInt("b"), 2) << "nothing reaches the file before save";
  ASSERT_TRUE(prefs.save());
  EXPECT_EQ(Preferences(file).size(), 0u);
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideUnchanged) {
  // Each of these is refused as a whole: broken JSON, an empty file, an array at the top, another
  // format number, and a store with no entries member.
  const std::string damaged[] = {
      "{ not json", "", "[1, 2]", R"({"format":2,"entries":{}})", R"({"format":1})",
  };
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    // Clears the copy moved aside in the round before, which would upset the count of one file
    // below.
    for (const auto& e : fs::directory_iterator(tmp.path())) fs::remove(e.path());
    writeBytes(file, bytes);
    ScopedLogCapture capture;
    Preferences prefs(file);
    EXPECT_EQ(prefs.size(), 0u);
    EXPECT_FALSE(fs::exists(file));
    auto names = filesIn(tmp.path());
    ASSERT_EQ(names.size(), 1u);
    const std::string moved = names[0].string();
    EXPECT_EQ(moved.rfind("preferences.json.damaged-", 0), 0u) << moved;
    // The stamp is the time of the run, so only its length can be compared. A number added against
    // a name clash would make the name longer and fail here.
    EXPECT_EQ(moved.size(), std::string("preferences.json.damaged-20240102T030405").size()) << moved;
    EXPECT_EQ(readBytes(tmp / moved), bytes);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(capture.contains(file.string()));
    EXPECT_TRUE(capture.contains((tmp / moved).string()));
  }
}

// A German user with one damaged entry comes back in German.
TEST_F(PrefsTest, ADamagedEntryCostsThatEntryOnly) {
  const std::string good = R"("lang":{"type":"text","value":"de_DE"},"n":{"type":"int","value":7})";
  // 4294967296 is 2^32 and needs 33 bits; 1e300 is a valid double but far above the largest float,
  // about 3.4e38. Such values are dropped, not cut down to fit.
  const std::pair<std::string, std::string> damaged[] = {
      {R"("a":{"type":"colour","value":"red"})", "its type \"colour\" is none of text, int and float"},
      {R"("a":{"type":"int","value":1.5})", "not a 32-bit whole number"},
      {R"("a":{"type":"int","value":4294967296})", "not a 32-bit whole number"},
      {R"("a":{"type":"float","value":1e300})", "not a float"},
      {R"("a":{"type":"text","value":3})", "not a text"},
      {R"("a":{"type":"text"})", "not a record of a type and a value"},
      {R"("a":"bare")", "not a record of a type and a value"},
      {R"("a":{"type":7,"value":1})", "not a record of a type and a value"},
  };
  for (const auto& [entry, why] : damaged) {
    SCOPED_TRACE(entry);
    for (const auto& e : fs::directory_iterator(tmp.path())) fs::remove(e.path());
    // The damaged entry comes first, so the two good ones survive only if loading carries on after
    // dropping it.
    const std::string bytes = R"({"format":1,"entries":{)" + entry + "," + good + "}}";
    writeBytes(file, bytes);
    ScopedLogCapture capture;
    Preferences prefs(file);
    EXPECT_EQ(prefs.size(), 2u);
    EXPECT_EQ(prefs.getString("lang"), "de_DE");
    EXPECT_EQ(prefs.getInt("n"), 7);
    EXPECT_FALSE(prefs.hasKey("a"));
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "dropped the entry \"a\": "));
    EXPECT_TRUE(capture.contains(LogLevel::Warning, why)) << why;
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "1 damaged entry"));
    EXPECT_TRUE(capture.contains("kept the 2 valid entries"));
    EXPECT_FALSE(capture.contains(LogLevel::Error, ""));
    // The damaged file is kept as it was; the store on disk holds the good entries.
    auto names = filesIn(tmp.path());
    // The damaged copy's name is the store's name with more at the end, so it sorts second and
    // names[1] is the copy.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(readBytes(tmp / names[1]), bytes);
    ScopedLogCapture again;
    Preferences reloaded(file);
    EXPECT_EQ(reloaded.getString("lang"), "de_DE");
    EXPECT_TRUE(again.lines().empty()) << "the saved file loads cleanly";
  }

  // A key of control characters is named escaped; every entry damaged starts empty.
  for (const auto& e : fs::directory_iterator(tmp.path())) fs::remove(e.path());
  writeBytes(file, R"({"format":1,"entries":{"k\u0007\u001b[2J":"x","b":3}})");
  ScopedLogCapture capture;
  Preferences prefs(file);
  EXPECT_EQ(prefs.size(), 0u);
  EXPECT_TRUE(capture.contains(R"(dropped the entry "k\u0007\u001b[2J")"));
  EXPECT_TRUE(capture.contains("2 damaged entries"));
  EXPECT_TRUE(capture.contains("started with empty preferences"));
  EXPECT_EQ(filesIn(tmp.path()).size(), 1u) << "nothing to save back";
}

// A damaged 50 MB file must not stay for ever: only the three newest copies do.
TEST_F(PrefsTest, OnlyTheThreeNewestDamagedCopiesAreKept) {
  // Older copies of earlier runs, and a file that merely looks alike.
  for (const char* old : {"preferences.json.damaged-20200101T000000", "preferences.json.damaged-20200101T000000-2",
                          "preferences.json.damaged-20210101T000000", "preferences.json.damaged-20200101T000000-10"})
    writeBytes(tmp / old, old);
  writeBytes(tmp / "preferences.json.damaged-by-hand", "mine");
  writeBytes(file, "garbage");
  {
    ScopedLogCapture capture;
    Preferences prefs(file);
  }
  std::vector<fs::path> names = filesIn(tmp.path());
  // Five copies carry a time stamp, four old and one new, and the two oldest go: the 2020 one
  // without a number and its -2. The by-hand file has no stamp, so it is neither counted nor
  // removed and makes the fourth name.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "preferences.json.damaged-20200101T000000-10") << "10 is newer than 2";
  EXPECT_EQ(names[1], "preferences.json.damaged-20210101T000000");
  EXPECT_EQ(names[3], "preferences.json.damaged-by-hand");
  EXPECT_EQ(readBytes(tmp / names[2]), "garbage") << "the new copy is one of the three";
}

// Two processes saving one store at once: every save succeeds, no temporary
// file stays, and the file is always one writer's whole store.
TEST_F(PrefsTest, TwoWritersOfOneFileBothSucceed) {
  {
    Preferences first(file);
    first.setString("writer", "none");
    ASSERT_TRUE(first.save());
  }
  constexpr int kSaves = 150;
  // Empties the stdio buffers before forking, so a child does not inherit waiting text and print
  // it a second time.
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (char tag : {'a', 'b'}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit, or it would carry on as a second copy of the test
    // program. Memory is not shared after a fork, so its exit status is what tells the parent
    // about failed saves.
    if (child == 0) {
      setStderrLogging(false);
      Preferences p(file);
      p.setString("writer", std::string(1, tag));
      // The padding repeats the writer's own letter, so a file cut short or mixed from both
      // writers fails the comparison made after the children end.
      p.setString("padding", std::string(20000, tag));
      int failed = 0;
      for (int i = 0; i < kSaves; ++i) failed += !p.save();
      ::_exit(failed == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's save failed";
  }
  ScopedLogCapture capture;
  Preferences after(file);
  EXPECT_TRUE(capture.lines().empty());
  const std::string writer = after.getString("writer");
  EXPECT_TRUE(writer == "a" || writer == "b") << writer;
  EXPECT_EQ(after.getString("padding"), std::string(20000, writer.empty() ? '?' : writer[0]));
  EXPECT_EQ(filesIn(tmp.path()), std::vector<fs::path>{"preferences.json"});
}

// A writer killed mid-save leaves its temporary file; the next start clears it.
TEST_F(PrefsTest, TemporariesOfDeadWritersAreRemovedOnLoad) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  // The wait is needed: an ended child that nobody has waited for still counts as an existing
  // process, and its temporary file would look as if it were in use.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = "preferences.json.tmp-" + std::to_string(child) + "-0";
  const std::string alive = "preferences.json.tmp-1-0";  // init runs as long as we do
  writeBytes(tmp / dead, "half");
  writeBytes(tmp / alive, "being written");
  // The name starts with another store's file name, so loading this store must leave it alone
  // whatever process number it carries.
  writeBytes(tmp / "other.json.tmp-99999999-0", "not ours");
  Preferences prefs(file);
  EXPECT_EQ(filesIn(tmp.path()), (std::vector<fs::path>{"other.json.tmp-99999999-0", alive}));
}

TEST_F(PrefsTest, DamagedNamesDoNotCollide) {
  // Each load moves the garbage aside, which frees the name for the next round. Three copies are
  // also as many as are kept, so none is removed for its age here.
  for (int i = 0; i < 3; ++i) {
    writeBytes(file, "garbage " + std::to_string(i));
    ScopedLogCapture capture;
    Preferences prefs(file);
  }
  // All three within the same second (or at worst across two).
  auto names = filesIn(tmp.path());
  ASSERT_EQ(names.size(), 3u);
  // The names depend on the clock, so the contents are compared: three different texts show that
  // no copy overwrote another.
  std::vector<std::string> contents;
  for (const auto& n : names) contents.push_back(readBytes(tmp / n));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

TEST_F(PrefsTest, FailureAtAnyStageLeavesOldFileIntact) {
  {
    Preferences prefs(file);
    prefs.setString("version", "old");
    ASSERT_TRUE(prefs.save());
  }
  const std::string before = readBytes(file);
  using Stage = Preferences::SaveStage;
  for (Stage stage : {Stage::Opened, Stage::HalfWritten, Stage::Written, Stage::Synced, Stage::BeforeRename}) {
    SCOPED_TRACE(static_cast<int>(stage));
    // save() calls the hook with the stage it has reached. A throw from the hook does not reach
    // the test: save() logs it as an error and returns false.
    Preferences::setSaveFaultForTesting([stage](Stage at) {
      if (at == stage) throw std::runtime_error("injected fault");
    });
    Preferences prefs(file);
    prefs.setString("version", "new");
    // Makes the new store much longer than the old one, so any part of it reaching the real file
    // would show in the byte comparison.
    prefs.setString("padding", std::string(10000, 'p'));
    ScopedLogCapture capture;
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(capture.contains(LogLevel::Error, file.string()));
    EXPECT_TRUE(capture.contains("injected fault"));
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(filesIn(tmp.path()), std::vector<fs::path>{"preferences.json"}) << "temp file left behind";
  }
  // With the hook gone the same change saves, so the failures above came from the injected faults
  // and left nothing that blocks a later save.
  Preferences::setSaveFaultForTesting({});
  Preferences prefs(file);
  prefs.setString("version", "new");
  EXPECT_TRUE(prefs.save());
  EXPECT_EQ(Preferences(file).getString("version"), "new");
}

TEST_F(PrefsTest, UncreatableTempFileFailsCleanly) {
  // A name with no room left for its temporary name: open fails even for root.
  const fs::path longFile = tmp / std::string(250, 'p');
  // One name may usually have 255 bytes. The 250 here and the five of ".tmp-" already use them up,
  // before the process number is added.
  writeBytes(longFile, R"({"format":1,"entries":{"a":{"type":"int","value":1}}})");
  const std::string before = readBytes(longFile);
  Preferences prefs(longFile);
  ASSERT_EQ(prefs.getInt("a"), 1) << "the file's own name fits";
  prefs.setInt("a", 2);
  ScopedLogCapture capture;
  EXPECT_FALSE(prefs.save());
  EXPECT_TRUE(capture.contains(LogLevel::Error, longFile.string()));
  EXPECT_EQ(readBytes(longFile), before);
  EXPECT_EQ(filesIn(tmp.path()).size(), 1u);

  // Nor may a store whose folder is a file.
  Preferences below(longFile / "inner.json");
  // Building a store on such a path does not throw and entries can be set; the trouble first shows
  // when save() returns false.
  below.setInt("a", 3);
  EXPECT_FALSE(below.save());
  EXPECT_EQ(readBytes(longFile), before);
}

TEST_F(PrefsTest, SharedStoreLivesInTheDataFolder) {
  ScopedEnv env("RANDOMISER_DATA_DIR", (tmp / "data").c_str());
  // Drops a shared store that may already exist, so that the next call of shared() builds one in
  // the folder set above.
  Preferences::resetShared();
  Preferences::shared().setInt("runs", 4);
  EXPECT_EQ(&Preferences::shared(), &Preferences::shared());
  ASSERT_TRUE(Preferences::shared().save());
  EXPECT_TRUE(fs::exists(tmp / "data/preferences.json"));

  Preferences::resetShared();
  EXPECT_EQ(Preferences::shared().getInt("runs"), 4);
  Preferences::shared().setInt("runs", 5);  // unsaved, so lost on reload
  Preferences::resetShared();
  EXPECT_EQ(Preferences::shared().getInt("runs"), 4);
  // Without this the shared store would go on naming this test's temporary folder after the test
  // has ended.
  Preferences::resetShared();
}

// A run whose data folder cannot be used keeps its preferences in memory:
// they work for the run, saving writes nothing and complains of nothing (the
// app said so once at start), and the folder is not tried again.
TEST_F(PrefsTest, WithoutADataFolderTheSharedStoreIsKeptInMemoryQuietly) {
  // This folder could be created without trouble, so its absence at the end shows that nobody
  // tried.
  ScopedEnv env("RANDOMISER_DATA_DIR", (tmp / "data").c_str());
  setDataDirUnavailable("it is not a folder");
  Preferences::resetShared();
  ScopedLogCapture capture;
  Preferences& prefs = Preferences::shared();
  EXPECT_FALSE(prefs.kept());
  prefs.setString("localizationId", "de_DE");
  EXPECT_EQ(prefs.getString("localizationId"), "de_DE");
  // False comes without a log line here, unlike a failed save of a store that has a file, so a
  // caller cannot take false to mean that an error was logged.
  EXPECT_FALSE(prefs.save());
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_FALSE(fs::exists(tmp / "data"));
  EXPECT_THROW(dataDir(), std::runtime_error);
  // Both steps are needed: the first lets dataDir() work again, and the reset makes shared() build
  // a store that has a file.
  setDataDirUnavailable(std::nullopt);
  Preferences::resetShared();
  EXPECT_TRUE(Preferences::shared().kept());
  Preferences::resetShared();
}

// A process killed in the middle of saving must leave a file that loads and
// holds exactly one complete store: the one before or one of those saved.
TEST_F(PrefsTest, KilledWhileSavingLeavesACompleteFile) {
  // About 25 KB a store, big enough that kills land mid-write too.
  constexpr int kEntries = 100;
  auto fill = [this](char tag) {
    Preferences p(file);
    // The constructor has loaded the "initial" entry from the file; left in, it would make 201
    // entries where contentOf expects 200.
    p.deleteAll();
    for (int i = 0; i < kEntries; ++i) {
      p.setString("key " + std::to_string(i), std::string(200, tag));
      // 'a' is 97 and 'b' is 98 in ASCII, so the numbers run from 97000 to 97099 or from 98000 to
      // 98099 and each one tells which store it came from.
      p.setInt("n " + std::to_string(i), tag * 1000 + i);
    }
    return p;
  };
  {
    Preferences initial(file);
    initial.setString("initial", "yes");
    ASSERT_TRUE(initial.save());
  }
  Preferences a = fill('a');
  Preferences b = fill('b');
  // Names the one store that p equals in full: 'i' for the initial one, 'a' or 'b' for those saved
  // later, '?' for anything else. The size is compared too, so an entry left over from another
  // store also gives '?'.
  auto contentOf = [&](const Preferences& p) -> char {
    if (p.size() == 1 && p.getString("initial") == "yes") return 'i';
    for (char tag : {'a', 'b'}) {
      bool all = p.size() == 2 * kEntries;
      for (int i = 0; all && i < kEntries; ++i) {
        all = p.getString("key " + std::to_string(i)) == std::string(200, tag) &&
              p.getInt("n " + std::to_string(i), -1) == tag * 1000 + i;
      }
      if (all) return tag;
    }
    return '?';
  };

  // The child reports each finished save on a pipe; once the first is in,
  // the kill lands at a moment that moves further into the following saves
  // each round.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  // The deadline is looked at between rounds only, so a slow machine runs fewer rounds but
  // finishes the one it is in.
  for (int round = 0; round < 30 && std::chrono::steady_clock::now() < deadline; ++round) {
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(progress[0]);
      setStderrLogging(false);
      for (;;) {
        // Alternating the two stores makes each save change the file's content, so a kill between
        // them could leave a mixture to be found.
        for (Preferences* p : {&a, &b}) {
          p->save();
          const char done = 1;
          if (::write(progress[1], &done, 1) != 1) ::_exit(1);
        }
      }
    }
    ::close(progress[1]);
    char done = 0;
    // Blocks until the first save is done. The parent has closed its own write end, so a child
    // that dies earlier makes read() return 0 instead of waiting for ever.
    const bool started = ::read(progress[0], &done, 1) == 1;
    // Round 0 kills at once and round 29 after 29 * 700 = 20300 microseconds, about 20 ms.
    std::this_thread::sleep_for(std::chrono::microseconds(round * 700));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(progress[0]);
    // Checked only now, because a failed assertion returns from the test and would otherwise leave
    // the child running and the pipe open.
    ASSERT_TRUE(started) << "the child never finished a save";
    ASSERT_TRUE(WIFSIGNALED(status));

    ScopedLogCapture capture;
    Preferences after(file);
    // Loading a complete store logs nothing, so any line here is a failure, even if the content
    // then matches.
    for (const auto& line : capture.lines()) ADD_FAILURE() << "round " << round << ": " << line.text;
    const char which = contentOf(after);
    EXPECT_NE(which, '?') << "round " << round;
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace host
