/*
 * Declares groups of typed entries on a metadata component, runs a frame to load them against the
 * shared preferences, and checks both the values in memory and what reached the disk. Loading
 * reads keys that exist, creates those that do not, adds a player id and then sends its messages
 * once. The groups and any stored values have to be in place before the first step. The later
 * tests call the key operations directly or send them as named messages with comma-separated
 * arguments, and make the save fail to see that loading still completes.
 */
#include <gtest/gtest.h>

#include "data/CMetaData.h"
#include "data_fixture.h"
#include "host/log.h"

namespace {

using Type = CMetaData::_Type;

// Builds one declared entry. The value is given as text for every type, an integer's too; unless
// told otherwise, the entry is backed by the store and not reset.
CMetaData::CUserData Entry(Type _type, std::string _label, std::string _value, bool _reset = false,
                           bool _saved = true) {
  CMetaData::CUserData d;
  d.m_Type = _type;
  d.m_ValueLabel = std::move(_label);
  d.m_Value = std::move(_value);
  d.m_ResetOnLoad = _reset;
  d.m_IsSavedSetting = _saved;
  return d;
}

class MetaDataTest : public DataTest {
 protected:
  // Sets the groups before any frame runs, since loading works on the groups it finds then.
  CMetaData& makeStore(std::vector<CMetaData::CGroup> _groups) {
    CMetaData& store = world.createObject("MetaData").addComponent<CMetaData>();
    store.m_Groups = std::move(_groups);
    return store;
  }
  // Gives the first entry with the label, or null. The pointer leads into the group's vector, so
  // it must not be kept across a call that adds entries.
  static const CMetaData::CUserData* Find(const CMetaData& _store, const std::string& _label) {
    for (const auto& g : _store.m_Groups)
      for (const auto& d : g.m_Data)
        if (d.m_ValueLabel == _label) return &d;
    return nullptr;
  }
};

TEST_F(MetaDataTest, FirstStartCreatesTheDeclaredKeysThenReportsLoaded) {
  CMessageRecorder& recorder = world.createObject("Recorder").addComponent<CMessageRecorder>();
  CMetaData& store = makeStore(
      {{"general",
        {Entry(Type::_Int, "count", "5"), Entry(Type::_String, "name", "Ada"), Entry(Type::_Date, "when", "2024-01-01"),
         Entry(Type::_String, "memory", "only here", false, false)}},
       {"second", {Entry(Type::_Int, "other", "-3")}}});
  store.m_OnDataLoadedMessages.push_back(RecordMessage(recorder, "loaded"));

  world.runFrame(0.0f);  // start, no fixed step yet
  EXPECT_EQ(CMetaData::Instance(), &store);
  EXPECT_FALSE(store.IsDataLoaded());
  EXPECT_TRUE(recorder.m_Received.empty());

  step();
  ASSERT_TRUE(store.IsDataLoaded());
  EXPECT_EQ(recorder.m_Received, std::vector<std::string>{"loaded"});
  EXPECT_EQ(store.GUID(), "0x0");

  const host::Preferences disk = storedOnDisk();  // saved, not just set
  // The fallback of -1 differs from the expected value, so a key that is absent or not an integer
  // cannot pass as 5.
  EXPECT_EQ(disk.getInt("count", -1), 5) << "an _Int default is stored as an integer";
  EXPECT_EQ(disk.getString("name"), "Ada");
  EXPECT_EQ(disk.getInt("other", 0), -3);
  EXPECT_FALSE(disk.hasKey("when")) << "a date is never written by loading";
  EXPECT_FALSE(disk.hasKey("memory")) << "not backed by the store";
  EXPECT_EQ(Find(store, "when")->m_Value, "2024-01-01");
  EXPECT_EQ(Find(store, "memory")->m_Value, "only here");
  EXPECT_EQ(Find(store, "count")->m_Value, "5");

  // playerId joins the first group: "Player_" and six characters of the device id.
  ASSERT_EQ(store.m_Groups[0].m_Data.size(), 5u);
  EXPECT_EQ(store.m_Groups[0].m_Data.back().m_ValueLabel, "playerId");
  EXPECT_EQ(disk.getString("playerId"), "Player_a1b2c3");

  // Loading happens once.
  step();
  EXPECT_EQ(recorder.m_Received.size(), 1u);
  EXPECT_EQ(store.m_Groups[0].m_Data.size(), 5u);
}

TEST_F(MetaDataTest, StoredValuesAreReadWhateverTheirTypeAndBadIntegersReadAsZero) {
  {
    // The values are stored in types that differ from the declared ones: text for two entries
    // declared as integers, and an integer for one declared as text.
    host::Preferences& prefs = host::Preferences::shared();
    prefs.setInt("asInt", 7);
    prefs.setString("asText", " 9 ");
    prefs.setString("broken", "x7");
    prefs.setInt("textFromInt", 3);
    prefs.setString("playerId", "Player_keep");
    prefs.save();
  }
  // Drops the values held in memory, so that loading reads them back from disk.
  host::Preferences::resetShared();
  host::ScopedLogCapture capture;
  CMetaData& store =
      makeStore({{"g",
                  {Entry(Type::_Int, "asInt", "0"), Entry(Type::_Int, "asText", "0"), Entry(Type::_Int, "broken", "1"),
                   Entry(Type::_String, "textFromInt", ""), Entry(Type::_Int, "badDefault", "five")}}});
  step();
  ASSERT_TRUE(store.IsDataLoaded());
  EXPECT_EQ(Find(store, "asInt")->m_Value, "7");
  EXPECT_EQ(Find(store, "asText")->m_Value, "9");
  // " 9 " is trimmed and read as 9, but "x7" is no integer and reads as 0. The same goes for the
  // default "five", which has no stored value.
  EXPECT_EQ(Find(store, "broken")->m_Value, "0");
  EXPECT_EQ(Find(store, "textFromInt")->m_Value, "3");
  EXPECT_EQ(Find(store, "badDefault")->m_Value, "0");
  EXPECT_TRUE(capture.contains(host::LogLevel::Warning, "broken is no integer"));
  EXPECT_TRUE(capture.contains(host::LogLevel::Warning, "badDefault is no integer"));

  const host::Preferences disk = storedOnDisk();
  EXPECT_EQ(disk.getString("broken"), "x7") << "a damaged value is reported, not overwritten";
  // Nothing was stored under this key, so it is created with the 0 that its bad default reads as,
  // while the damaged "x7" above is left alone.
  EXPECT_EQ(disk.getInt("badDefault", -1), 0);
  EXPECT_EQ(disk.getString("playerId"), "Player_keep") << "an existing playerId is kept";
  EXPECT_EQ(store.GetKeyValueInt("broken"), 0);
  EXPECT_EQ(store.GetKeyValue("asInt"), "7");
  EXPECT_EQ(store.GetKeyValueInt("asText"), 9);
}

TEST_F(MetaDataTest, ResetOnLoadReadsZeroAfterEveryStart) {
  // The first run creates the keys, and 0 wins over the declared default of 4. It then leaves 12
  // on disk, so the second run meets an existing value and must bring it back to 0.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    host::Preferences::resetShared();  // as a new run reads it from disk
    CMetaData& store =
        makeStore({{"g", {Entry(Type::_Int, "streak", "4", true), Entry(Type::_String, "label", "x", true)}}});
    step();
    ASSERT_TRUE(store.IsDataLoaded());
    EXPECT_EQ(Find(store, "streak")->m_Value, "0");
    // A text entry is reset to "0" as well, not to an empty text.
    EXPECT_EQ(Find(store, "label")->m_Value, "0");
    EXPECT_EQ(storedOnDisk().getInt("streak", -1), 0) << "the integer key stays an integer";
    host::Preferences::shared().setInt("streak", 12);
    host::Preferences::shared().save();
    world.destroy(store.object());
    world.runFrame(0.0f);
  }
}

TEST_F(MetaDataTest, KeyOperationsAsNamedMessages) {
  CMetaData& store = makeStore({});
  step();
  host::SceneObject& o = store.object();
  host::Preferences& prefs = host::Preferences::shared();

  // IncrementKey: an absent key stores "1" and answers 0; then counts up.
  EXPECT_EQ(store.IncrementKey("plays"), 0);
  EXPECT_EQ(storedOnDisk().getString("plays"), "1");
  // Only the part before the first comma is the key, so this counts "plays" again.
  EXPECT_EQ(store.IncrementKey("plays,ignored"), 2);
  EXPECT_EQ(storedOnDisk().getString("plays"), "2");
  o.sendMessage("IncrementKey", std::string("plays"));
  EXPECT_EQ(storedOnDisk().getString("plays"), "3");

  prefs.setInt("typed", 41);
  EXPECT_EQ(store.IncrementKey("typed"), 42);
  EXPECT_EQ(storedOnDisk().getInt("typed"), 42) << "an integer key stays an integer";

  prefs.setString("garbled", "abc");
  {
    host::ScopedLogCapture capture;
    // "abc" counts as 0, so the result is 1, and the warning names the key.
    EXPECT_EQ(store.IncrementKey("garbled"), 1) << "a text that is no integer counts from 0";
    EXPECT_TRUE(capture.contains(host::LogLevel::Warning, "garbled"));
  }
  // This is the largest 32-bit signed integer; adding one would overflow, so the count has to stay
  // where it is.
  prefs.setInt("top", 2147483647);
  {
    host::ScopedLogCapture capture;
    EXPECT_EQ(store.IncrementKey("top"), 2147483647) << "never wraps round";
  }

  // ClearKey creates nothing; clears what is there.
  o.sendMessage("ClearKey", std::string("absent"));
  EXPECT_FALSE(prefs.hasKey("absent"));
  o.sendMessage("ClearKey", std::string("plays"));
  // Clearing sets the value to "0" and keeps the key. It is saved at once.
  EXPECT_EQ(storedOnDisk().getString("plays"), "0");

  // CreateKey writes only an absent key; SetKeyValueViaInspector only an existing one.
  o.sendMessage("CreateKey", std::string("made,first,extra"));
  o.sendMessage("CreateKey", std::string("made,second"));
  // The value ends at the second comma, so "made,first,extra" stores "first". The second call
  // finds the key and leaves it alone.
  EXPECT_EQ(storedOnDisk().getString("made"), "first");
  o.sendMessage("SetKeyValueViaInspector", std::string("made,third"));
  o.sendMessage("SetKeyValueViaInspector", std::string("ghost,x"));
  EXPECT_EQ(storedOnDisk().getString("made"), "third");
  EXPECT_FALSE(prefs.hasKey("ghost"));

  // Arguments without a key are reported by the message boundary and change nothing.
  host::ScopedLogCapture capture;
  // Comparing the number of keys before and after shows that none of the three bad messages
  // created one.
  const size_t before = prefs.size();
  o.sendMessage("CreateKey", std::string("onlykey"));
  o.sendMessage("IncrementKey", std::string(""));
  // There is a value but the key before the comma is empty, which counts as no key.
  o.sendMessage("ClearKey", std::string(",x"));
  EXPECT_EQ(prefs.size(), before);
  EXPECT_TRUE(capture.contains("CreateKey needs \"key,value\", got \"onlykey\""));
  EXPECT_TRUE(capture.contains("IncrementKey needs \"key\""));
}

TEST_F(MetaDataTest, PlainKeyOperations) {
  CMetaData& store = makeStore({{"g", {Entry(Type::_Int, "score", "1")}}});
  step();
  store.SetKeyValue("t", "hello");
  store.SetKeyValueInt("n", 12);
  EXPECT_EQ(store.GetKeyValue("t"), "hello");
  // A key stored as an integer can be read as text as well.
  EXPECT_EQ(store.GetKeyValue("n"), "12");
  EXPECT_EQ(store.GetKeyValueInt("n"), 12);
  EXPECT_EQ(store.GetKeyValue("none"), "");
  EXPECT_EQ(store.GetKeyValueInt("none"), 0);
  EXPECT_FALSE(storedOnDisk().hasKey("t")) << "setting does not save";

  // AddData: an undeclared group does nothing; an absent key is created and saved.
  store.AddData("missing", "a", "1");
  EXPECT_FALSE(store.KeyExists("a"));
  store.AddData("g", "a", "dflt");
  // The key "a" was absent, so the entry takes the given default, which is also saved. The key "t"
  // below already exists, so its stored "hello" wins over "ignored".
  EXPECT_EQ(store.m_Groups[0].m_Data.back().m_Value, "dflt");
  EXPECT_EQ(storedOnDisk().getString("a"), "dflt");
  store.AddData("g", "t", "ignored");
  EXPECT_EQ(store.m_Groups[0].m_Data.back().m_Value, "hello");
  store.GetData("g", "n");
  // GetData also adds an entry to the group, filled with the stored value, so it is now the last
  // one.
  EXPECT_EQ(store.m_Groups[0].m_Data.back().m_Value, "12");

  // UpdateData refreshes values from the store; SaveOverride saves.
  store.SetKeyValueInt("score", 30);
  // Setting a key changes the store but not the loaded entry; the entry shows 30 only after this
  // call.
  store.UpdateData();
  EXPECT_EQ(Find(store, "score")->m_Value, "30");
  store.SaveOverride();
  EXPECT_EQ(storedOnDisk().getInt("score"), 30);

  store.Delete("t");
  EXPECT_FALSE(store.KeyExists("t"));
  store.Delete();
  EXPECT_EQ(host::Preferences::shared().size(), 0u);
  // The two states differ on purpose: the store in memory is empty, while the disk still has the
  // score of 30 saved by SaveOverride.
  EXPECT_EQ(storedOnDisk().getInt("score"), 30) << "deleting all saves first and removes in memory";
}

TEST_F(MetaDataTest, LoadLogListsKeysButKeepsThePlayerIdPrivate) {
  makeGame();
  // This key exists before loading, so it is logged with its stored value and not as a created
  // one. "fresh" is absent and gets the line for a created key.
  host::Preferences::shared().setString("name", "Ada");
  CMetaData& store = makeStore({{"g", {Entry(Type::_String, "name", "x"), Entry(Type::_Int, "fresh", "2")}}});
  store.m_LogDataOnLoad = true;
  host::ScopedLogCapture capture;
  step();
  EXPECT_TRUE(capture.contains("[ SavedSettings: name - Ada ]"));
  EXPECT_TRUE(capture.contains("[ SavedSettings: Create Key fresh - 2 ]"));
  EXPECT_TRUE(capture.contains("[ SavedSettings: Create Key playerId - (private) ]"));
  // Searches every line for the characters taken from the device id, so the id may not slip out
  // through some other message either.
  for (const auto& line : capture.lines()) EXPECT_EQ(line.text.find("a1b2c3"), std::string::npos) << line.text;
}

TEST_F(MetaDataTest, LoadLogShowsThePlayerIdOnlyWhenAskedTo) {
  makeGame();
  // The group declares nothing, but playerId still needs a first group to join.
  CMetaData& store = makeStore({{"g", {}}});
  store.m_LogDataOnLoad = true;
  store.m_LogPrivateData = true;
  host::ScopedLogCapture capture;
  step();
  EXPECT_TRUE(capture.contains("[ SavedSettings: Create Key playerId - Player_a1b2c3 ]"));
}

TEST_F(MetaDataTest, LoadingCompletesEvenWhenTheStoreCannotBeSaved) {
  CMessageRecorder& recorder = world.createObject("Recorder").addComponent<CMessageRecorder>();
  CMetaData& store = makeStore({{"g", {Entry(Type::_Int, "count", "5")}}});
  store.m_OnDataLoadedMessages.push_back(RecordMessage(recorder, "loaded"));
  // The fault throws at whatever stage of saving calls it, so no save can succeed during this
  // load.
  host::Preferences::setSaveFaultForTesting(
      [](host::Preferences::SaveStage) { throw std::runtime_error("disk full"); });
  host::ScopedLogCapture capture;
  step();
  // The failed save is logged as an error but must not keep the component from reporting that it
  // has loaded, since the recorder waits for that message.
  EXPECT_TRUE(store.IsDataLoaded());
  EXPECT_EQ(recorder.m_Received.size(), 1u);
  EXPECT_EQ(Find(store, "count")->m_Value, "5") << "the value in memory still serves";
  EXPECT_TRUE(capture.contains(host::LogLevel::Error, "disk full"));
}

TEST_F(MetaDataTest, InstanceIsClearedWhenDestroyed) {
  CMetaData& store = makeStore({});
  // One frame of zero length is enough to set the instance; nothing has to be loaded for it.
  world.runFrame(0.0f);
  ASSERT_EQ(CMetaData::Instance(), &store);
  world.destroy(store.object());
  world.runFrame(0.0f);
  EXPECT_EQ(CMetaData::Instance(), nullptr);
}

}  // namespace
