// The lists of the lists tool and the user lists file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/files.h"
#include "host/log.h"
#include "host/random.h"
#include "host/resources.h"
#include "host/temp_dir.h"
#include "host/xml.h"
#include "tools/CRandomListStore.h"

namespace {

using Result = CRandomListStore::Result;

// The built-in text handed to Load in most of these tests. Its two lists come back locked and
// ahead of the user's lists, so a store with nothing of its own holds two lists and a file with
// one good list makes three. "Coin" has no description, so a missing one must not stop a list from
// loading.
constexpr std::string_view kBuiltIn =
    "<lists><list name=\"Yes or no\" description=\"d\"><item data=\"Yes\"/><item data=\"No\"/></list>"
    "<list name=\"Coin\"><item data=\"Heads\"/><item data=\"Tails\"/></list></lists>";

// A temporary directory for one test, with the user lists file inside it. The file is not created
// here, so a test starts without one unless it calls put. dir has to stay declared before file,
// because file's initialiser uses it and members are initialised in declaration order.
struct ListsDir {
  host::test::TempDir dir;
  std::filesystem::path file = dir / CRandomListStore::kFileName;

  // Returns void because ASSERT_TRUE needs a void function. A failed write leaves put alone and
  // not the calling test, which then runs on without its file.
  void put(std::string_view text) const { ASSERT_TRUE(host::writeFileAtomically(file, text)); }
  // A missing file gives "<missing>", so a comparison fails with a readable message instead of
  // dereferencing an empty optional.
  std::string text() const { return host::readFileText(file).value_or("<missing>"); }
  // The copies that Load has moved aside, found by name prefix. Directory order is unspecified, so
  // callers check the count and use the first path only when there is exactly one.
  std::vector<std::filesystem::path> asides() const {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("randomListsExternal.xml.corrupt-")) out.push_back(e.path());
    return out;
  }
};

// List names in store order with "*" after the locked ones, so one comparison checks order, names
// and locking together.
std::vector<std::string> names(const CRandomListStore& s) {
  std::vector<std::string> out;
  for (const CListData& l : s.lists()) out.push_back(l.m_Name + (l.m_Locked ? "*" : ""));
  return out;
}

TEST(RandomListStore, FreshFileIsThreeLinesThenOneListWithDescription) {
  ListsDir d;
  CRandomListStore store(d.file);
  store.Load(kBuiltIn);
  ASSERT_TRUE(store.EnsureFile());
  // The whole text is compared byte for byte, including the blank before the equals sign in
  // "encoding =", so any change to how an empty file is written shows up here.
  EXPECT_EQ(d.text(), "<?xml version=\"1.0\" encoding =\"utf-8\" ?>\n<lists>\n</lists>\n");

  int32_t id = 0;
  ASSERT_EQ(store.CreateList("Lunch", &id), Result::Done);
  // Parsed directly and not through a store, so what is on disk is checked independently of the
  // store's own reader.
  const host::XmlDocument doc = host::XmlDocument::parse(d.text());
  const std::vector<host::XmlNode> lists = doc.select("lists").children();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].attribute("name"), "Lunch");
  EXPECT_EQ(lists[0].attribute("description"), "description");
  EXPECT_EQ(lists[0].childCount(), 0u);
  EXPECT_EQ(names(store), (std::vector<std::string>{"Yes or no*", "Coin*", "Lunch"}));

  // What the tool wrote is read back the same.
  ASSERT_EQ(store.AddItem(id, "Soup"), Result::Done);
  ASSERT_EQ(store.AddItem(id, "Salad"), Result::Done);
  // A second store on the same path shares no memory with the first, so what it finds must have
  // come from the file.
  CRandomListStore again(d.file);
  again.Load(kBuiltIn);
  ASSERT_NE(again.findByName("Lunch"), nullptr);
  EXPECT_EQ(again.findByName("Lunch")->m_ListItems, (std::vector<std::string>{"Soup", "Salad"}));
}

TEST(RandomListStore, NoFileIsMadeUntilAListIsCreated) {
  ListsDir d;
  CRandomListStore store(d.file);
  store.Load(kBuiltIn);
  int32_t id = 0;
  // A built-in name is refused and names the list that has it; nothing is written.
  EXPECT_EQ(store.CreateList("Coin", &id), Result::NameInUse);
  // CreateList filled id although it refused: it now holds the id of the existing "Coin", which
  // lets a caller go to that list.
  EXPECT_EQ(store.find(id)->m_Name, "Coin");
  // Blanks are trimmed and control characters dropped, so nothing is left of this name and it
  // counts as empty.
  EXPECT_EQ(store.CreateList(" \x01\t ", &id), Result::EmptyText);
  EXPECT_FALSE(std::filesystem::exists(d.file));
}

TEST(RandomListStore, EditsLandOnTheEntrysOwnElementBesideCommentsAndForeignChildren) {
  // Entries and item elements are numbered differently here. The item elements are Cat, one
  // without data, Dog and Fish, but the entries are Cat 0, Dog 1 and Fish 2. An edit that used the
  // entry index directly as an element index would hit the item without data.
  ListsDir d;
  d.put(
      "<?xml version=\"1.0\"?>\n<lists>\n  <!-- my lists -->\n"
      "  <list name=\"Pets\" description=\"animals\">\n"
      "    <note>keep me</note>\n    <!-- first -->\n    <item data=\"Cat\"/>\n"
      "    <item>no data</item>\n    <item data=\"Dog\"/>\n    <item data=\"Fish\"/>\n  </list>\n"
      "  <list description=\"nameless\"><item data=\"x\"/></list>\n"
      "  <other/>\n</lists>\n");
  CRandomListStore store(d.file);
  store.Load(kBuiltIn);
  const CListData* pets = store.findByName("Pets");
  ASSERT_NE(pets, nullptr);
  EXPECT_EQ(pets->m_ListItems, (std::vector<std::string>{"Cat", "Dog", "Fish"}));
  // Two built-in lists plus Pets. The nameless list is not offered, yet its element has to survive
  // the rewrites below.
  EXPECT_EQ(names(store).size(), 3u) << "a list without a name is skipped";
  const int32_t id = pets->m_Id;

  ASSERT_EQ(store.EditItem(id, 1, "Wolf"), Result::Done);  // Dog, the third item child
  ASSERT_EQ(store.DeleteItem(id, 0), Result::Done);        // Cat
  EXPECT_EQ(store.find(id)->m_ListItems, (std::vector<std::string>{"Wolf", "Fish"}));
  // Two entries remain after the deletion, so index 2 is the first one past the end.
  EXPECT_EQ(store.DeleteItem(id, 2), Result::NoEntry);
  EXPECT_EQ(store.DeleteItem(id, -1), Result::NoEntry);
  EXPECT_EQ(store.EditItem(id, 5, "x"), Result::NoEntry);

  const std::string text = d.text();
  // These are the parts the store does not offer as entries. Each edit writes the file again, and
  // dropping them would lose what the user put there by hand. "<other" is left open so that the
  // check does not depend on how an empty element is closed.
  for (const char* kept :
       {"<!-- my lists -->", "<note>keep me</note>", "<!-- first -->", "<item>no data</item>", "<other", "nameless"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " lost:\n" << text;
  EXPECT_EQ(text.find("Cat"), std::string::npos) << text;
  EXPECT_EQ(text.find("Dog"), std::string::npos) << text;
  // The edited entry keeps its place before Fish; removing it and appending the new text would
  // turn the order round.
  EXPECT_LT(text.find("Wolf"), text.find("Fish")) << text;

  CRandomListStore again(d.file);
  again.Load(kBuiltIn);
  EXPECT_EQ(again.findByName("Pets")->m_ListItems, (std::vector<std::string>{"Wolf", "Fish"}));
}

TEST(RandomListStore, LockedListsAndUnknownIdsRefuseEveryChange) {
  ListsDir d;
  CRandomListStore store(d.file);
  store.Load(kBuiltIn);
  // Each kind of change is tried on a built-in list with otherwise usable arguments, so Locked is
  // the one reason left for refusing it.
  const int32_t coin = store.findByName("Coin")->m_Id;
  EXPECT_EQ(store.RenameList(coin, "Money"), Result::Locked);
  EXPECT_EQ(store.DeleteList(coin), Result::Locked);
  EXPECT_EQ(store.AddItem(coin, "Edge"), Result::Locked);
  EXPECT_EQ(store.EditItem(coin, 0, "x"), Result::Locked);
  EXPECT_EQ(store.DeleteItem(coin, 0), Result::Locked);
  // Neither 0 nor 999 belongs to a list here, and that is reported as NoList rather than Locked.
  EXPECT_EQ(store.AddItem(0, "x"), Result::NoList);
  EXPECT_EQ(store.DeleteList(999), Result::NoList);
  EXPECT_EQ(store.findByName("Coin")->m_ListItems.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(d.file));
}

// Loading accepts names that CreateList and RenameList refuse, so a name does not identify a list.
// Changes go by id and must reach the element that id was loaded from, even when a twin stands
// beside it.
TEST(RandomListStore, DuplicateNamesInAFileLoadAndEachListKeepsItsOwn) {
  ListsDir d;
  d.put(
      "<lists><list name=\"Twin\"><item data=\"a\"/></list><list name=\"Twin\"><item data=\"b\"/></list>"
      "<list name=\"Coin\"><item data=\"mine\"/></list></lists>");
  CRandomListStore store(d.file);
  store.Load(kBuiltIn);
  std::vector<int32_t> twins;
  // Both ids are gathered by walking the lists, since findByName gives back a single list. They
  // come in file order: twins[0] holds "a" and twins[1] holds "b".
  for (const CListData& l : store.lists())
    if (l.m_Name == "Twin") twins.push_back(l.m_Id);
  ASSERT_EQ(twins.size(), 2u);
  ASSERT_EQ(store.AddItem(twins[1], "b2"), Result::Done);
  ASSERT_EQ(store.DeleteList(twins[0]), Result::Done);
  // Renaming onto a name in use (even its twin's or a built-in one) is refused.
  EXPECT_EQ(store.RenameList(twins[1], "Coin"), Result::NameInUse);
  ASSERT_EQ(store.RenameList(twins[1], "Twin two"), Result::Done);

  CRandomListStore again(d.file);
  again.Load(kBuiltIn);
  // The first twin is gone and the second has its new name. The user's own "Coin" stays after the
  // built-in one, without the lock mark.
  EXPECT_EQ(names(again), (std::vector<std::string>{"Yes or no*", "Coin*", "Twin two", "Coin"}));
  EXPECT_EQ(again.findByName("Twin two")->m_ListItems, (std::vector<std::string>{"b", "b2"}));
}

TEST(RandomListStore, TextIsCleanedAndCapped) {
  struct Case {
    std::string in;
    size_t cap;
    std::string out;
  };
  // The cap counts characters and not bytes: with a cap of 2, "\xC3\xA9t" is kept although it
  // takes three bytes. Tab, newline and DEL vanish without leaving a blank, while a blank inside
  // the text stays. In the fourth case \xC3 should start a two-byte character, but "(" cannot
  // continue it, so \xC3 goes and "(" stays.
  const std::vector<Case> cases = {
      {"  Tea\tor\ncoffee\x7f  ", 60, "Teaorcoffee"}, {std::string(70, 'a'), 60, std::string(60, 'a')},
      {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},  // never cut inside a character
      {"ok\xFF\xC3(\xC2\x85!", 60, "ok(!"},   // bad bytes and a C1 control dropped
      {"\xE2\x82\xAC 5", 60, "\xE2\x82\xAC 5"},
  };
  for (const Case& c : cases) EXPECT_EQ(CRandomListStore::CleanText(c.in, c.cap), c.out) << c.in;

  ListsDir d;
  CRandomListStore store(d.file);
  store.Load(kBuiltIn);
  int32_t id = 0;
  // The same cleaning seen through the store: names are cut at 60 and entries at 200, and too long
  // a text is shortened rather than refused. The letters are ASCII, so size() in bytes equals the
  // number of characters.
  ASSERT_EQ(store.CreateList(std::string(100, 'n'), &id), Result::Done);
  EXPECT_EQ(store.find(id)->m_Name.size(), 60u);
  ASSERT_EQ(store.AddItem(id, std::string(300, 'e')), Result::Done);
  EXPECT_EQ(store.find(id)->m_ListItems[0].size(), 200u);
}

TEST(RandomListStore, AListHoldsAtMostAThousandEntries) {
  ListsDir d;
  std::string text = "<lists><list name=\"Big\">";
  // Starting from 999 entries puts both sides of the limit within two calls: the first fills place
  // 1000, the second is refused and leaves the list as it was.
  for (int i = 0; i < 999; ++i) text += "<item data=\"" + std::to_string(i) + "\"/>";
  d.put(text + "</list></lists>");
  CRandomListStore store(d.file);
  store.Load(kBuiltIn);
  const int32_t id = store.findByName("Big")->m_Id;
  EXPECT_EQ(store.AddItem(id, "last"), Result::Done);
  EXPECT_EQ(store.AddItem(id, "one too many"), Result::Full);
  EXPECT_EQ(store.find(id)->m_ListItems.size(), 1000u);
}

TEST(RandomListStore, DamagedFilesAreMovedAsideAndBuiltInListsStay) {
  // The binary case gives its length because a string built from the plain literal would end at
  // the leading zero byte. The 9 counts eight written bytes and the literal's closing zero.
  const std::vector<std::string> damaged = {
      "<lists><list name=\"Half",                 // truncated
      std::string("\x00\xFF\x13junk\x00", 9),     // binary junk
      "<lists></lists><lists/>",                  // two roots
      "<shopping><list name=\"x\"/></shopping>",  // not lists
      "",                                         // empty
  };
  for (const std::string& bytes : damaged) {
    ListsDir d;
    d.put(bytes);
    // The capture has to exist before Load, which is where the error is logged.
    host::ScopedLogCapture log;
    CRandomListStore store(d.file);
    store.Load(kBuiltIn);
    EXPECT_EQ(names(store), (std::vector<std::string>{"Yes or no*", "Coin*"}));
    EXPECT_FALSE(std::filesystem::exists(d.file)) << "a new file waits for a new list";
    const auto asides = d.asides();
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(asides[0], store.movedAside());
    EXPECT_EQ(host::readFileText(asides[0]).value_or("?"), bytes) << "moved whole";
    EXPECT_TRUE(log.contains(host::LogLevel::Error, "moved aside as")) << bytes;

    // Creating a list after the move starts a new file. Loading that one must find it whole, so
    // the number of files set aside stays at one.
    ASSERT_EQ(store.CreateList("Fresh"), Result::Done);
    CRandomListStore again(d.file);
    again.Load(kBuiltIn);
    EXPECT_NE(again.findByName("Fresh"), nullptr);
    EXPECT_EQ(d.asides().size(), 1u);
  }
}

TEST(RandomListStore, HostileFilesNeverCrashNorExpandEntities) {
  // Twenty thousand nested elements would exhaust the stack of a reader that recurses once per
  // level without a limit. The item after them must still be read, so the depth may not end the
  // list early either.
  ListsDir d;
  std::string deep = "<lists><list name=\"deep\">";
  for (int i = 0; i < 20000; ++i) deep += "<a>";
  for (int i = 0; i < 20000; ++i) deep += "</a>";
  deep += "<item data=\"ok\"/></list></lists>";
  const std::string huge = "<lists><list name=\"" + std::string(2'000'000, 'h') + "\"><item data=\"" +
                           std::string(1'000'000, 'i') + "\"/></list></lists>";
  const std::string entities =
      "<!DOCTYPE lists [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><lists><list name=\"e\"><item data=\"&b;&ext;\"/></list></lists>";
  // All three are well formed, so each must load as one list beside the two built-in ones and
  // leave its file in place, not be moved aside.
  for (const std::string& bytes : {deep, huge, entities}) {
    d.put(bytes);
    host::ScopedLogCapture log;
    CRandomListStore store(d.file);
    store.Load(kBuiltIn);
    EXPECT_EQ(store.lists().size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(d.file));
  }
  // The file still holds the last text of the loop, the one with entities. The references come out
  // as they were written: neither the inner entity is expanded nor the external file read.
  CRandomListStore store(d.file);
  store.Load(kBuiltIn);
  EXPECT_EQ(store.findByName("e")->m_ListItems[0], "&b;&ext;");

  // Random damage of a good file: never a crash, and the bytes are never lost.
  const std::string good =
      "<?xml version=\"1.0\"?><lists><!-- c --><list name=\"A\" description=\"x\"><item data=\"1\"/>"
      "<item data=\"&amp;2\"/></list><list name=\"B\"><item data=\"3\"/></list></lists>";
  host::Rng rng(14);
  for (int trial = 0; trial < 300; ++trial) {
    ListsDir t;
    std::string bytes = good;
    const int cuts = rng.range(1, 4);
    for (int c = 0; c < cuts; ++c) {
      const auto at = static_cast<size_t>(rng.range(0, static_cast<int32_t>(bytes.size())));
      // Three kinds of damage: a run of bytes removed, one byte replaced, or the rest cut off.
      // Some results are still well formed, so a trial cannot say in advance whether the file is
      // kept or moved.
      switch (rng.range(0, 3)) {
        case 0: bytes.erase(at, static_cast<size_t>(rng.range(1, 20))); break;
        case 1: bytes[at] = static_cast<char>(rng.range(0, 256)); break;
        default: bytes.resize(at); break;
      }
    }
    t.put(bytes);
    host::ScopedLogCapture log;
    CRandomListStore s(t.file);
    s.Load(kBuiltIn);
    const bool kept = std::filesystem::exists(t.file);
    const auto asides = t.asides();
    ASSERT_TRUE(kept != (asides.size() == 1)) << bytes;
    // Compared before anything is added below, because AddItem rewrites the file and the original
    // bytes could no longer be checked.
    EXPECT_EQ(host::readFileText(kept ? t.file : asides[0]).value_or("?"), bytes);
    // The lists that survived must also take an edit without crashing; which Result comes back
    // does not matter here.
    for (const CListData& l : s.lists())
      if (!l.m_Locked) (void)s.AddItem(l.m_Id, "more");
  }
}

TEST(RandomListStore, BuiltInListsInEveryLanguageWithEnglishFallback) {
  struct Case {
    std::string language, firstList, firstEntry;
  };
  // The last three are an unknown language, a name with a path in it and an empty one. Each must
  // lead to the English lists rather than to a missing resource.
  const std::vector<Case> cases = {{"English", "Yes or no", "Yes"}, {"German", "Ja oder nein", "Ja"},
                                   {"French", "Oui ou non", "Oui"}, {"Spanish", "S\xC3\xAD o no", "S\xC3\xAD"},
                                   {"Klingon", "Yes or no", "Yes"}, {"../English", "Yes or no", "Yes"},
                                   {"", "Yes or no", "Yes"}};
  std::vector<size_t> shape;  // every language offers the same lists with as many entries
  for (const Case& c : cases) {
    ListsDir d;
    const std::optional<std::string> text = host::readResourceText(CRandomListStore::BuiltInListsPath(c.language));
    ASSERT_TRUE(text) << c.language;
    host::ScopedLogCapture log;
    CRandomListStore store(d.file);
    store.Load(*text);
    EXPECT_TRUE(log.lines().empty()) << c.language;
    ASSERT_GE(store.lists().size(), 8u) << c.language;
    EXPECT_EQ(store.lists()[0].m_Name, c.firstList);
    EXPECT_EQ(store.lists()[0].m_ListItems[0], c.firstEntry);
    std::vector<size_t> sizes;
    for (const CListData& l : store.lists()) {
      EXPECT_TRUE(l.m_Locked);
      // Compares addresses: if two lists shared a name, findByName would give the same one for
      // both and the check would fail for the other.
      EXPECT_EQ(store.findByName(l.m_Name), &l) << "names are unique: " << l.m_Name;
      EXPECT_EQ(CRandomListStore::CleanText(l.m_Name, CRandomListStore::kMaxNameLength), l.m_Name);
      sizes.push_back(l.m_ListItems.size());
    }
    if (shape.empty()) shape = sizes;
    EXPECT_EQ(sizes, shape) << c.language;
  }
}

// A process making and editing lists is killed at a random moment among its
// writes: the file is then always one whole version (its entries a prefix of
// what was added), and the next run goes on writing it. The writer says when
// its first entry is on disk, so every kill lands among the writes however
// slowly the machine starts it.
TEST(RandomListStore, KilledWhileWritingLeavesAWholeFile) {
  host::Rng rng(2014);
  for (int trial = 0; trial < 12; ++trial) {
    ListsDir d;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so neither destructors nor the test framework's closing work
    // run in the copied process. Each exit code names the step that failed. A list is full at 1000
    // entries, after which AddItem would end the child with code 3, so the wait before the kill
    // has to stay short.
    if (child == 0) {
      close(ready[0]);
      CRandomListStore store(d.file);
      store.Load(kBuiltIn);
      int32_t id = 0;
      if (store.CreateList("K", &id) != Result::Done) _exit(2);
      for (int i = 0;; ++i) {
        if (store.AddItem(id, "e" + std::to_string(i)) != Result::Done) _exit(3);
        if (i == 0 && (write(ready[1], "r", 1) != 1 || close(ready[1]) != 0)) _exit(5);
        // Every seventh entry, first at i = 6, is rewritten with the text it already has. That
        // puts edits among the writes while the expected contents remain e0, e1, e2 and so on.
        if (i % 7 == 6 && store.EditItem(id, i, "e" + std::to_string(i)) != Result::Done) _exit(4);
      }
    }
    // The parent must give up its own write end. Otherwise read would wait forever for a child
    // that ended without sending its byte, instead of returning 0.
    close(ready[1]);
    char said = 0;
    const ssize_t got = read(ready[0], &said, 1);
    close(ready[0]);
    if (got == 1) usleep(static_cast<useconds_t>(rng.range(0, 40000)));
    kill(child, SIGKILL);
    int status = 0;
    // Once the child has been reaped nothing writes to the file any more, so what is loaded below
    // is its final state.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    ASSERT_EQ(got, 1) << "trial " << trial << ": the writer never wrote its first entry";
    host::ScopedLogCapture log;
    CRandomListStore store(d.file);
    store.Load(kBuiltIn);
    ASSERT_TRUE(d.asides().empty()) << "trial " << trial << ": a damaged file";
    const CListData* k = store.findByName("K");
    ASSERT_NE(k, nullptr) << "trial " << trial << ": the list was written before the kill";
    ASSERT_GE(k->m_ListItems.size(), 1u) << "trial " << trial << ": its first entry was written before the kill";
    for (size_t i = 0; i < k->m_ListItems.size(); ++i) ASSERT_EQ(k->m_ListItems[i], "e" + std::to_string(i));
    // The count is taken before the next AddItem, since k points into the store that the call
    // changes.
    const size_t before = k->m_ListItems.size();
    ASSERT_EQ(store.AddItem(k->m_Id, "after"), Result::Done);
    CRandomListStore again(d.file);
    again.Load(kBuiltIn);
    EXPECT_EQ(again.findByName("K")->m_ListItems.size(), before + 1);
  }
}

TEST(RandomListStore, PicksAreUniformAndNoRepeatsGivesEachEntryOncePerRound) {
  host::Random::seed(1234);
  CListPicker picker;
  EXPECT_EQ(picker.Pick(1, 0), std::nullopt);
  std::map<int32_t, int> counts;
  // Each of the four entries is expected 8000 / 4 = 2000 times. The standard deviation is about
  // 39, so the margin of 200 is roughly five of them, and a fair picker hardly ever leaves it.
  for (int i = 0; i < 8000; ++i) ++counts[*picker.Pick(1, 4)];
  ASSERT_EQ(counts.size(), 4u);
  for (const auto& [index, n] : counts) EXPECT_NEAR(n, 2000, 200) << index;

  picker.SetNoRepeats(true);
  // Nothing is reset between rounds: the sixth pick has to begin a new round by itself, with all
  // five entries available again.
  for (int round = 0; round < 20; ++round) {
    std::map<int32_t, int> seen;
    for (int i = 0; i < 5; ++i) ++seen[*picker.Pick(2, 5)];
    EXPECT_EQ(seen.size(), 5u) << "round " << round;
  }
  // A list that grew starts a fresh round with the new entry in it.
  (void)picker.Pick(2, 5);
  std::map<int32_t, int> seen;
  for (int i = 0; i < 6; ++i) ++seen[*picker.Pick(2, 6)];
  EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
