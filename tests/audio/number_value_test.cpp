/*
 * Checks how a number becomes a list of words and how that list is spoken. BuildSequence is
 * compared as text first, without sound; the speaking tests then follow the words into a
 * CAudioLibrary play list, where clip lengths set the pace. The words have to match the names of
 * speech items, because the play list passes over an entry it has no clip for. A library is needed
 * for speaking and for the minus sign, but not for building the other words.
 */
#include "audio/CNumberValue.h"

#include <gtest/gtest.h>

#include <limits>

#include "audio/CAudioCatalogue.h"
#include "audio_fixture.h"
#include "host/log.h"

namespace {

// An empty list gives an empty string, which is how the cases below express that nothing is said.
std::string Joined(const std::vector<std::string>& _parts) {
  std::string out;
  for (const std::string& p : _parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

class NumberValueTest : public AudioTest {
 protected:
  // Runs a frame of no time so that the speaker has started. That frame also starts any other
  // component added before it, so those must be set up by then.
  CNumberValue& MakeSpeaker() {
    CNumberValue& n = world.createObject("Numbers").addComponent<CNumberValue>();
    world.runFrame(0.0f);
    return n;
  }
};

TEST_F(NumberValueTest, SequencesFollowTheWordScheme) {
  const CNumberValue& speaker = MakeSpeaker();
  // Numbers up to 19 and the round tens are one word, and other tens are split, as in 42 to "40
  // 2". "and" joins the last two digits to what comes before and is left out when they are 00, as
  // in 100500. Before "thousand" it is said in 105000 and 101000 but not in 120000 or 999999. Zero
  // has no words at all.
  const std::pair<int64_t, const char*> cases[] = {
      {7, "7"},
      {15, "15"},
      {42, "40 2"},
      {105, "1 hundred and 5"},
      {120, "1 hundred and 20"},
      {999, "9 hundred and 90 9"},
      {1005, "1 thousand and 5"},
      {1234, "1 thousand 2 hundred and 30 4"},
      {12005, "12 thousand and 5"},
      {21345, "20 1 thousand 3 hundred and 40 5"},
      {100000, "1 hundred thousand"},
      {100500, "1 hundred thousand 5 hundred"},
      {105000, "1 hundred and 5 thousand"},
      {120000, "1 hundred 20 thousand"},
      {999999, "9 hundred 90 9 thousand 9 hundred and 90 9"},
      // and around them
      {0, ""},
      {10, "10"},
      {20, "20"},
      {100, "1 hundred"},
      {1000, "1 thousand"},
      {1010, "1 thousand and 10"},
      {20000, "20 thousand"},
      {101000, "1 hundred and 1 thousand"},
  };
  for (const auto& [number, words] : cases) EXPECT_EQ(Joined(speaker.BuildSequence(number)), words) << number;
}

TEST_F(NumberValueTest, DigitsAreReadOneByOneWhenAskedAndFromAMillion) {
  CNumberValue& speaker = MakeSpeaker();
  EXPECT_EQ(Joined(speaker.BuildSequence(1000000)), "1 0 0 0 0 0 0");
  EXPECT_EQ(Joined(speaker.BuildSequence(1234567)), "1 2 3 4 5 6 7");
  // The flag brings digit reading to smaller numbers too. Zero then becomes "0", where the word
  // scheme stays silent.
  speaker.m_JustReadDigits = true;
  EXPECT_EQ(Joined(speaker.BuildSequence(2024)), "2 0 2 4");
  EXPECT_EQ(Joined(speaker.BuildSequence(0)), "0");
}

TEST_F(NumberValueTest, NegativeNumbersSayMinusOnlyWhenThereIsAClipForIt) {
  CNumberValue& speaker = MakeSpeaker();
  EXPECT_EQ(Joined(speaker.BuildSequence(-42)), "40 2") << "no library: the sign goes unsaid";

  CAudioLibrary& lib = MakeLibrary();
  // Stored with a capital to show that the lookup ignores case, while the sequence still says
  // "minus" in lower case.
  AddItem(lib, "Minus", _AudioType::Speech, nullptr);
  EXPECT_EQ(Joined(speaker.BuildSequence(-42)), "40 2") << "an item without a clip says nothing";
  lib.m_SpeechItems[0].m_AudioFile = Clip(0.2);
  EXPECT_EQ(Joined(speaker.BuildSequence(-42)), "minus 40 2");
  EXPECT_EQ(Joined(speaker.BuildSequence(-3000000)), "minus 3 0 0 0 0 0 0");
  // The lowest 64-bit value has no positive counterpart in the same type: 9223372036854775808 is
  // one more than the maximum. Taking the magnitude by plain negation would overflow.
  EXPECT_EQ(Joined(speaker.BuildSequence(std::numeric_limits<int64_t>::min())),
            "minus 9 2 2 3 3 7 2 0 3 6 8 5 4 7 7 5 8 0 8");
}

TEST_F(NumberValueTest, AnyMoreNumbersLooksAtAndAfterTheOffset) {
  // The question is whether a digit other than 0 stands at the offset or later: "1000" says yes
  // from 0 and no from 1. An offset past the end finds nothing, and a negative one counts from the
  // start.
  const std::tuple<const char*, int32_t, bool> cases[] = {
      {"1005", 1, true}, {"1000", 1, false}, {"1000", 0, true}, {"105", 2, true},
      {"105", 3, false}, {"105", 99, false}, {"105", -4, true}, {"", 0, false},
  };
  for (const auto& [value, offset, expected] : cases)
    EXPECT_EQ(CNumberValue::AnyMoreNumbers(value, offset), expected) << value << " from " << offset;
}

// The baked speech clips, spoken back to back through the play list.
TEST_F(NumberValueTest, SpeakingPlaysTheClipsInOrderOnTheirRealLengths) {
  CAudioLibrary& lib = world.createObject("Audio").addComponent<CAudioLibrary>();
  lib.m_CatalogueFile = "audio/library.json";
  Recorder& recorder = MakeRecorder();
  lib.m_OnPlayListFinishedMessages.push_back(MessageTo(recorder, "Hit"));
  // Its frame starts the library as well, so the catalogue is loaded before the first number is
  // spoken. The speaker itself is then reached through Instance.
  MakeSpeaker();
  CNumberValue& speaker = *CNumberValue::Instance();

  // The blanks around the number are ignored.
  speaker.object().sendMessage("SpeakNumber", std::string(" 1234 "));
  const std::vector<std::string> expected = {"1", "thousand", "2", "hundred", "and", "30", "4"};
  double spoken = 0.0;
  for (const std::string& word : expected)
    spoken += lib.GetItemFromLibrary(word, _AudioType::Speech)->m_AudioFile->length();

  std::vector<std::string> heard;
  uint64_t lastSerial = 0;
  int frames = 0;
  // The limit of 1000 frames, 20 s of world time, ends the test with a failure instead of a hang
  // if the finish message never comes.
  while (recorder.hits == 0 && frames < 1000) {
    for (const auto& s : lib.m_ActiveSpeechSounds)
      if (s.m_Serial > lastSerial) {
        heard.push_back(s.m_Name);
        lastSerial = s.m_Serial;
      }
    world.runFrame(0.02f);
    ++frames;
  }
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(recorder.hits, 1);
  // Each word waits at most for the fixed step after the one before it ended.
  const double took = frames * 0.02;
  // Less than the sum would mean that words overlapped. The upper bound allows one step for each
  // of the seven words and one more, 8 * 0.02 = 0.16 s in all.
  EXPECT_GE(took, spoken);
  EXPECT_LE(took, spoken + 0.02 * (expected.size() + 1));
}

TEST_F(NumberValueTest, SpeakingUsesItsOwnLibraryAndRefusesText) {
  CAudioLibrary& shared = MakeLibrary();
  CAudioLibrary& own = world.createObject("Other").addComponent<CAudioLibrary>();
  AddItem(shared, "5", _AudioType::Speech, Clip(0.1));
  AddItem(own, "5", _AudioType::Speech, Clip(0.1));
  CNumberValue& speaker = MakeSpeaker();

  // This range can only yield 5, so the random draw has a certain result.
  speaker.m_MinMaxRandomValue = {5.0f, 6.0f};
  speaker.object().sendMessage("SpeakRandomValue");
  ASSERT_EQ(shared.m_ActiveSpeechSounds.size(), 1u) << "the shared library without a setting";
  EXPECT_EQ(shared.m_ActiveSpeechSounds[0].m_Name, "5");

  // A library set on the component goes before the shared one, whose count must stay as it was.
  speaker.m_AudioLibraryComp = &own;
  speaker.SpeakNumber(5);
  EXPECT_EQ(own.m_ActiveSpeechSounds.size(), 1u);
  EXPECT_EQ(shared.m_ActiveSpeechSounds.size(), 1u);

  host::ScopedLogCapture capture;
  speaker.object().sendMessage("SpeakNumber", std::string("4x2"));
  EXPECT_TRUE(capture.contains("4x2"));
  // The library needs clips for all the digits here, since words without one would be skipped and
  // missing from the list below.
  ASSERT_TRUE(LoadAudioLibrary(own, "audio/library.json"));
  // The value ends up at 2147483647, the largest 32-bit integer. That is above a million and so
  // read digit by digit, and the leading 2 has already left the waiting list.
  speaker.m_MinMaxRandomValue = {1e12f, std::numeric_limits<float>::quiet_NaN()};
  speaker.SpeakRandomValue();  // beyond any 32-bit integer: clamped, never an undefined conversion
  EXPECT_EQ(own.PlayList(), (std::vector<std::string>{"1", "4", "7", "4", "8", "3", "6", "4", "7"}))
      << "2147483647, its first digit playing";
}

}  // namespace
