/*
 * Drives CAudioLibrary on the silent back end and checks what it leaves behind. Items go straight
 * into the library's public lists, commands arrive as direct calls or as messages sent to its
 * object, and results are read from the active sound lists, their audio sources and the device's
 * counters. Clip time passes in world.runFrame, so a check right after a call sees the call's own
 * effect, while one after Run sees the per-frame update. What the library reads at start, such as
 * the stored switch or the catalogue name, must be set before its first frame, and those tests add
 * the component by hand instead of using MakeLibrary.
 */
#include <gtest/gtest.h>

#include <map>

#include "audio/CAudioCatalogue.h"
#include "audio/CAudioLibrary.h"
#include "audio/CSound.h"
#include "audio_fixture.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/random.h"
#include "host/text.h"

namespace {

using Sound = CAudioLibrary::CSound;

class AudioLibraryTest : public AudioTest {
 protected:
  // The names of the speech sounds in order of playing, one entry per sound.
  std::vector<std::string> SpeechOrder(CAudioLibrary& _library, double _seconds, size_t* _mostAtOnce = nullptr) {
    // A sound stays in the active list for many frames, so the serial works as a high-water mark:
    // a sound counts as new when its serial is above the last one taken. This keeps two playings
    // of one name apart, and it needs serials that start above 0 and grow.
    std::vector<std::string> order;
    uint64_t lastSerial = 0;
    size_t most = 0;
    // Rounded, not truncated, because a quotient that should be whole can land just below the
    // integer in binary and lose a frame.
    const int frames = static_cast<int>(std::lround(_seconds / 0.02));
    for (int i = 0; i < frames; ++i) {
      // Sampled before the frame runs, since the first word of a play list already sounds when
      // CreatePlayList returns. A sound that came and went inside a single frame would be missed,
      // so clips must last longer than 0.02 s.
      for (const Sound& s : _library.m_ActiveSpeechSounds)
        if (s.m_Serial > lastSerial) {
          order.push_back(s.m_Name);
          lastSerial = s.m_Serial;
        }
      most = std::max(most, _library.m_ActiveSpeechSounds.size());
      world.runFrame(0.02f);
    }
    if (_mostAtOnce) *_mostAtOnce = most;
    return order;
  }
};

// ---- playing ------------------------------------------------------------------

TEST_F(AudioLibraryTest, PlayFindsAnItemIgnoringCaseAtTheFactorOfItsType) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "click", _AudioType::SFX, Clip(0.1));
  AddItem(lib, "theme", _AudioType::Music, Clip(1.0));
  AddItem(lib, "7", _AudioType::Speech, Clip(0.3));
  // Three different factors, so a volume computed with the wrong type's factor shows up in the
  // numbers.
  lib.m_GlobalSFXVolume = 0.5f;
  lib.m_GlobalMusicVolume = 0.8f;
  lib.m_GlobalSpeechVolume = 0.25f;

  // The fields are name, loop, autoplay and volume. The source gets 0.3 * 0.5 = 0.15, while
  // m_OriginalVolume keeps the plain 0.3 so the product can be worked out again when a factor
  // changes.
  lib.Play("Click,0,1,0.3");
  ASSERT_EQ(lib.m_ActiveSounds.size(), 1u);
  const Sound& click = lib.m_ActiveSounds[0];
  EXPECT_EQ(click.m_Name, "click");
  EXPECT_FLOAT_EQ(click.m_OriginalVolume, 0.3f);
  EXPECT_FLOAT_EQ(click.m_Source->volume(), 0.3f * 0.5f);
  EXPECT_TRUE(click.m_Source->isPlaying());
  EXPECT_FALSE(click.m_Source->loop());
  EXPECT_EQ(silent.audio().playCount(), 1u);

  // A name must be as long as the item's.
  lib.Play("clic,0,1,1");
  lib.Play("clicks,0,1,1");
  lib.Play("7,0,1,1");  // speech items are not played as effects
  EXPECT_EQ(lib.m_ActiveSounds.size(), 1u);

  // Music takes its own factor: 0.5 * 0.8 = 0.4. The second field is 1 here, so the source loops.
  lib.Play("THEME,1,1,0.5");
  ASSERT_EQ(lib.m_ActiveSounds.size(), 2u);
  EXPECT_FLOAT_EQ(lib.m_ActiveSounds[1].m_Source->volume(), 0.4f);
  EXPECT_TRUE(lib.m_ActiveSounds[1].m_Source->loop());

  // Speech lives in a separate list, so the effects stay at two. Its volume is 1 * 0.25.
  lib.PlaySpeech("7,0,1,1");
  ASSERT_EQ(lib.m_ActiveSpeechSounds.size(), 1u);
  EXPECT_FLOAT_EQ(lib.m_ActiveSpeechSounds[0].m_Source->volume(), 0.25f);
  EXPECT_EQ(lib.m_ActiveSounds.size(), 2u);
}

TEST_F(AudioLibraryTest, SoundsGoWhenTheyNeitherPlayNorLoop) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "click", _AudioType::SFX, Clip(0.1));
  AddItem(lib, "mute", _AudioType::SFX, nullptr);

  lib.Play("mute,0,1,1");
  EXPECT_TRUE(lib.m_ActiveSounds.empty()) << "an item without a clip plays nothing";

  lib.Play("click,0,0,1");  // prepared, not started
  ASSERT_EQ(lib.m_ActiveSounds.size(), 1u);
  EXPECT_FALSE(lib.m_ActiveSounds[0].m_Playing);
  // A single frame is enough: the update drops a sound that is neither playing nor looping, even
  // one that was never started.
  Run(0.02);
  EXPECT_TRUE(lib.m_ActiveSounds.empty());

  lib.Play("click,0,1,1");
  // The clip lasts five frames. After four it must still be there, and after three more, at 0.14
  // s, it must have been removed.
  Run(0.08);
  EXPECT_EQ(lib.m_ActiveSounds.size(), 1u);
  Run(0.06);
  EXPECT_TRUE(lib.m_ActiveSounds.empty());
  EXPECT_EQ(lib.object().componentCount(), 1u) << "its audio source went with it";

  // It loops so that it cannot run out by itself, and the playing count can reach 0 only through
  // the library's end. The holder is fetched first because lib must not be used once it is
  // destroyed.
  lib.Play("click,1,1,1");
  host::SceneObject& holder = lib.object();
  world.destroy(lib);
  world.runFrame(0.0f);
  EXPECT_EQ(silent.audio().playingCount(), 0u) << "a destroyed library leaves nothing playing";
  EXPECT_EQ(holder.componentCount(), 0u);
}

// A command that cannot be parsed throws when called directly, as EnableAudio("maybe") does in the
// switch test. Sent as a message, the same failure becomes a log line that quotes the bad text,
// and the caller carries on.
TEST_F(AudioLibraryTest, MalformedCommandsFailThroughTheMessageBoundary) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "click", _AudioType::SFX, Clip(0.1));
  host::ScopedLogCapture capture;
  lib.object().sendMessage("Play", std::string("click"));
  EXPECT_TRUE(capture.contains("name,loop,autoplay,volume")) << "too few fields";
  lib.object().sendMessage("Play", std::string("click,0,1,loud"));
  EXPECT_TRUE(capture.contains("loud"));
  lib.object().sendMessage("Fade", std::string("click,0,x,1"));
  lib.object().sendMessage("EnableAudio", std::string("maybe"));
  EXPECT_TRUE(capture.contains("maybe"));
  EXPECT_TRUE(lib.m_ActiveSounds.empty());

  lib.object().sendMessage("Play", std::string("click,0,1,1"));
  EXPECT_EQ(lib.m_ActiveSounds.size(), 1u) << "the library goes on after a failure";
}

TEST_F(AudioLibraryTest, GroupsPickAMemberAtRandomAndAGroupThatReachesItselfEnds) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "knock1", _AudioType::SFX, Clip(0.1));
  AddItem(lib, "knock2", _AudioType::SFX, Clip(0.1));
  lib.m_AudioGroups.push_back({"knocks", {"knock1", "knock2"}});
  lib.m_AudioGroups.push_back({"any", {"knocks"}});
  lib.m_AudioGroups.push_back({"again", {"again"}});
  // A fixed seed makes the 200 draws the same on each run, so the bounds below cannot fail by
  // chance now and then.
  host::Random::seed(42);

  std::map<std::string, int> picked;
  // No frame runs between the calls, so all 200 sounds are still in the list and can be counted by
  // name. "any" leads to "knocks", which leads to one of the two items.
  for (int i = 0; i < 200; ++i) lib.Play("any,0,1,0.5");  // a group of a group
  for (const Sound& s : lib.m_ActiveSounds) ++picked[s.m_Name];
  EXPECT_EQ(picked["knock1"] + picked["knock2"], 200);
  // With two equally likely members, 200 draws give about 100 each with a standard deviation near
  // 7, so 60 is more than five deviations away while still catching a pick that favours one
  // member.
  EXPECT_GT(picked["knock1"], 60);
  EXPECT_GT(picked["knock2"], 60);
  EXPECT_FLOAT_EQ(lib.m_ActiveSounds[0].m_OriginalVolume, 0.5f) << "the group passes the other fields on";

  // Emptied so that the sizes below count from zero again.
  lib.m_ActiveSounds.clear();
  lib.PlaySpeech("knocks,0,1,1");
  EXPECT_EQ(lib.m_ActiveSounds.size(), 1u) << "speech falls back to the groups, whose members are effects";
  lib.Play("Knocks,0,1,1");
  EXPECT_EQ(lib.m_ActiveSounds.size(), 1u) << "group names match exactly";

  host::ScopedLogCapture capture;
  // The sole member of "again" is the group itself. The library has to break off with an error
  // that names the group instead of recursing without end, and no sound is added.
  lib.Play("again,0,1,1");
  EXPECT_TRUE(capture.contains(host::LogLevel::Error, "\"again\""));
  EXPECT_EQ(lib.m_ActiveSounds.size(), 1u);
}

TEST_F(AudioLibraryTest, DeleteRemovesTheFirstSoundWhoseNameContainsTheText) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "snare", _AudioType::SFX, Clip(0.5));
  AddItem(lib, "drumroll", _AudioType::SFX, Clip(0.5));
  lib.Play("snare,1,1,1");
  lib.Play("drumroll,1,1,1");
  // The fifth field gives the sound a unique name. There are now two sounds named "snare", and
  // "rimshot" is the one thing that tells them apart by text.
  lib.PlayModifyPitch("snare,1,1,1,rimshot", 0.0f);
  ASSERT_EQ(lib.m_ActiveSounds.size(), 3u);
  // Taken before the delete, because removing the drum moves the second snare into slot 1.
  host::AudioSource* drum = lib.m_ActiveSounds[1].m_Source.get();

  lib.Delete("");
  lib.Delete("tom");
  EXPECT_EQ(lib.m_ActiveSounds.size(), 3u) << "an empty or unknown name removes nothing";

  lib.object().sendMessage("Delete", std::string("drum"));
  ASSERT_EQ(lib.m_ActiveSounds.size(), 2u);
  EXPECT_EQ(lib.m_ActiveSounds[0].m_Name, "snare");
  EXPECT_FALSE(drum->isPlaying());

  // Neither "snare" nor "drumroll" contains "rim", so the match has to come from "rimshot", and it
  // ignores case. The snare that remains is the first one, which has no unique name.
  lib.Delete("RIM");  // the unique name counts too
  ASSERT_EQ(lib.m_ActiveSounds.size(), 1u);
  EXPECT_TRUE(lib.m_ActiveSounds[0].m_UniqueName.empty());

  // Find matches by contained text as Delete does, and returns a pointer into the active list
  // itself. Such a pointer is dead once that sound is destroyed, so look it up again instead of
  // keeping it.
  EXPECT_EQ(lib.Find("NAR"), &lib.m_ActiveSounds[0]);
  lib.Destroy(lib.Find("snare"));
  EXPECT_TRUE(lib.m_ActiveSounds.empty());
  world.runFrame(0.0f);
  EXPECT_EQ(silent.audio().playingCount(), 0u);
}

TEST_F(AudioLibraryTest, PlayModifyPitchRaisesThePitchAndKeepsSpeechWithTheEffects) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "ding", _AudioType::Speech, Clip(1.0));
  AddItem(lib, "ding", _AudioType::Music, Clip(1.0));
  // AddItem chooses the list by type, so the item goes in as music and is relabelled afterwards.
  // The library now has a speech-typed "ding" in both lists.
  lib.m_AudioItems.back().m_AudioType = _AudioType::Speech;  // a speech-typed item among the effects
  // The argument is 1 / 0.07 so that a step of 0.07 per unit adds exactly 1 to the normal pitch of
  // 1.
  lib.PlayModifyPitch("ding,0,1,1,ding-high", 1.0f / 0.07f);
  ASSERT_EQ(lib.m_ActiveSounds.size(), 1u);
  EXPECT_TRUE(lib.m_ActiveSpeechSounds.empty());
  EXPECT_NEAR(lib.m_ActiveSounds[0].m_Source->pitch(), 2.0f, 1e-5f);
  EXPECT_EQ(lib.m_ActiveSounds[0].m_UniqueName, "ding-high");
  // At pitch 2 a frame uses up 0.04 s of clip: 23 frames reach 0.92 s of the one second, and three
  // more pass its end at 1.04 s.
  Run(0.46);
  EXPECT_EQ(lib.m_ActiveSounds.size(), 1u);
  Run(0.06);
  EXPECT_TRUE(lib.m_ActiveSounds.empty()) << "a second at pitch 2 lasts half a second";
}

// ---- modifiers ---------------------------------------------------------------------

TEST_F(AudioLibraryTest, TwoSecondFadeIsHalfwayAfterOneThenStopsAndGoes) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "theme", _AudioType::Music, Clip(0.5));
  Recorder& recorder = MakeRecorder();
  lib.Play("theme,1,1,1");
  // The fields are name, a flag to clear earlier modifiers, seconds and target volume. With no
  // fifth field the end action is to stop the sound and remove it.
  lib.object().sendMessage("Fade", std::string("theme,0,2,0"));
  ASSERT_EQ(lib.m_ActiveSounds[0].m_Modifiers.size(), 1u);
  lib.m_ActiveSounds[0].m_Modifiers[0].m_OnModifierFinishMessages.push_back(MessageTo(recorder, "Hit"));

  Run(1.0);
  ASSERT_EQ(lib.m_ActiveSounds.size(), 1u);
  // Going from 1 to 0 in two seconds is 0.01 per frame, so the tolerance of 0.011 allows the fade
  // to be one frame early or late.
  EXPECT_NEAR(lib.m_ActiveSounds[0].m_Source->volume(), 0.5f, 0.011f);
  // The fade moves the original volume along with the source, so a later change of a global factor
  // starts from the faded level and does not jump back to full.
  EXPECT_NEAR(lib.m_ActiveSounds[0].m_OriginalVolume, 0.5f, 0.011f);
  EXPECT_TRUE(lib.m_ActiveSounds[0].m_Source->isPlaying()) << "it loops on while it fades";
  // This brings the fade to 1.96 s, just short of its end, so neither the removal nor the message
  // may have happened. The next four frames cross the two seconds.
  Run(0.96);
  ASSERT_EQ(lib.m_ActiveSounds.size(), 1u);
  EXPECT_EQ(recorder.hits, 0);
  Run(0.08);
  EXPECT_TRUE(lib.m_ActiveSounds.empty()) << "the end of the fade stops the loop";
  EXPECT_EQ(recorder.hits, 1);
  EXPECT_EQ(silent.audio().playingCount(), 0u);
}

TEST_F(AudioLibraryTest, FadeEndActionsAndAFadeOfNoTime) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "theme", _AudioType::Music, Clip(0.5));
  lib.Play("theme,1,1,1");

  lib.Fade("theme,0,0.5,0.25,0");  // end action 0: nothing
  Run(0.6);
  ASSERT_EQ(lib.m_ActiveSounds.size(), 1u);
  // This pointer into the active list holds as long as no sound is added or removed, which is the
  // case up to the StopAndDelete below.
  Sound* sound = &lib.m_ActiveSounds[0];
  EXPECT_TRUE(sound->m_Source->isPlaying());
  EXPECT_FLOAT_EQ(sound->m_Source->volume(), 0.25f);
  // With end action 0 a finished modifier stays in the list, disabled and with its timer back at
  // 0, until a later Fade with the clear flag takes it away.
  ASSERT_EQ(sound->m_Modifiers.size(), 1u);
  EXPECT_FALSE(sound->m_Modifiers[0].m_Enabled);
  EXPECT_EQ(sound->m_Modifiers[0].m_Timer, 0.0f);

  lib.Fade("theme,1,0.2,0.6,2");  // clears the spent one; end action 2 removes itself
  // Read before a frame runs, so it shows what Fade captured: 0.25, where the first fade ended,
  // and not the 1 given to Play. That slot 0 holds the new modifier shows the old one was cleared.
  EXPECT_FLOAT_EQ(sound->m_Modifiers[0].m_InitialValues.x, 0.25f) << "a fade starts from the volume now";
  Run(0.3);
  EXPECT_TRUE(sound->m_Modifiers.empty());
  EXPECT_TRUE(sound->m_Source->isPlaying());
  EXPECT_FLOAT_EQ(sound->m_Source->volume(), 0.6f);

  // No time, or less than none: the target at once, never a division by zero.
  const std::pair<const char*, float> instant[] = {{"theme,0,0,0.2,0", 0.2f}, {"theme,1,-3,0.3,2", 0.3f}};
  for (const auto& [command, target] : instant) {
    lib.Fade(command);
    // One frame must be enough to arrive. The second command sets the clear flag, which takes away
    // the spent modifier left by the first.
    Run(0.02);
    EXPECT_FLOAT_EQ(sound->m_Source->volume(), target) << command;
    EXPECT_FLOAT_EQ(sound->m_OriginalVolume, target) << command;
  }
  EXPECT_TRUE(sound->m_Source->isPlaying());

  lib.Fade("nothing,0,1,0");
  lib.StopAndDelete("theme,1,0.5");
  // Twenty frames are 0.4 s of the 0.5 s wait. Seven more reach 0.54 s, past the deadline.
  Run(0.4);
  EXPECT_EQ(lib.m_ActiveSounds.size(), 1u);
  Run(0.14);
  EXPECT_TRUE(lib.m_ActiveSounds.empty()) << "stopped and removed after its seconds";
}

// A finish message may remove the very sound whose modifier ended.
TEST_F(AudioLibraryTest, AFinishMessageMayDeleteItsOwnSound) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "theme", _AudioType::Music, Clip(0.5));
  lib.Play("theme,1,1,1");
  lib.Fade("theme,0,0.1,0,0");
  // The fade's own end action is 0, so the removal has to come from this Delete. The Fade message
  // after it is sent when "theme" is already gone and must find nothing, so the library may not go
  // on using the sound or its modifier while it works through the messages.
  lib.m_ActiveSounds[0].m_Modifiers[0].m_OnModifierFinishMessages.push_back(MessageTo(lib, "Delete", "theme"));
  lib.m_ActiveSounds[0].m_Modifiers[0].m_OnModifierFinishMessages.push_back(MessageTo(lib, "Fade", "theme,1,1,0"));
  Run(0.2);
  EXPECT_TRUE(lib.m_ActiveSounds.empty());
}

// ---- volume -----------------------------------------------------------------------

TEST_F(AudioLibraryTest, VolumeOperationsUseTheGlobalFactors) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "theme", _AudioType::Music, Clip(0.5));
  AddItem(lib, "click", _AudioType::SFX, Clip(0.5));
  lib.Play("theme,1,1,0.8");
  lib.Play("click,1,1,0.5");
  host::AudioSource& theme = *lib.m_ActiveSounds[0].m_Source;
  host::AudioSource& click = *lib.m_ActiveSounds[1].m_Source;

  // Writing the field leaves playing sources as they are; the next volume operation picks it up.
  // The call below gives 0.3 * 0.5 = 0.15, and the reset goes back to 0.8 * 0.5 = 0.4.
  lib.m_GlobalMusicVolume = 0.5f;
  lib.SetVolumeOfPlayingResoure("Theme,0.3");
  EXPECT_FLOAT_EQ(theme.volume(), 0.15f);
  EXPECT_FLOAT_EQ(lib.m_ActiveSounds[0].m_OriginalVolume, 0.8f) << "the volume it had before";
  lib.ResetVolumeOfPlayingResource("theme");
  EXPECT_FLOAT_EQ(theme.volume(), 0.4f);
  lib.SetVolumeOfPlayingResoure("nothing,0.3");

  // Without a type the value goes to the sources as it is, 0.7 and not 0.8 * 0.7. It becomes the
  // music factor too, as the product for theme further down shows.
  lib.SetVolume(0.7f);
  EXPECT_FLOAT_EQ(theme.volume(), 0.7f);
  EXPECT_FLOAT_EQ(click.volume(), 0.7f);

  lib.m_ActiveSounds[0].m_OriginalVolume = 0.8f;
  // Changing one factor recomputes the other sounds as well: theme drops from 0.7 to 0.8 * 0.7 =
  // 0.56 although the message was about effects.
  lib.object().sendMessage("SetSFXVolume", std::string("0.2"));
  EXPECT_FLOAT_EQ(lib.m_GlobalSFXVolume, 0.2f);
  EXPECT_FLOAT_EQ(click.volume(), 0.5f * 0.2f);
  EXPECT_FLOAT_EQ(theme.volume(), 0.8f * 0.7f);
  lib.SetVolume(0.5f, _AudioType::Speech);
  EXPECT_FLOAT_EQ(lib.m_GlobalSpeechVolume, 0.5f);

  // The first number replaces the sounds' own volume and the second the music factor. The effects
  // factor stays at 0.2, so click gets 0.6 * 0.2 = 0.12.
  lib.ResetVolume(0.6f, 0.5f);
  EXPECT_FLOAT_EQ(theme.volume(), 0.3f);
  EXPECT_FLOAT_EQ(click.volume(), 0.6f * 0.2f);
}

TEST_F(AudioLibraryTest, TheSoundSwitchIsStoredAndTold) {
  host::Preferences::shared().setString("audioenabled", "0");
  // Added by hand because MakeLibrary would run the first frame, and the start would then send its
  // "off" message before the lists below were filled.
  CAudioLibrary& lib = world.createObject("Audio").addComponent<CAudioLibrary>();
  Recorder& recorder = MakeRecorder();
  lib.m_OnVolumeEnabledMessages.push_back(MessageTo(recorder, "Say", "on"));
  lib.m_OnVolumeDisabledMessages.push_back(MessageTo(recorder, "Say", "off"));
  world.runFrame(0.0f);
  EXPECT_EQ(lib.m_GlobalMusicVolume, 0.0f) << "the stored switch is applied at start";
  EXPECT_EQ(lib.m_GlobalSFXVolume, 0.0f);
  EXPECT_EQ(recorder.said, std::vector<std::string>{"off"});

  lib.object().sendMessage("EnableAudio", std::string("flip"));
  // A second Preferences object opened on the same file sees what was written to disk, not what
  // the shared one holds in memory.
  EXPECT_EQ(host::Preferences(host::Preferences::shared().file()).getString("audioenabled"), "1") << "and saved";
  EXPECT_EQ(lib.m_GlobalSFXVolume, 1.0f);
  EXPECT_EQ(recorder.said.back(), "on");

  AddItem(lib, "theme", _AudioType::Music, Clip(0.5));
  lib.Play("theme,1,1,0.9");
  host::AudioSource& theme = *lib.m_ActiveSounds[0].m_Source;
  lib.EnableAudio("flip");
  EXPECT_EQ(host::Preferences::shared().getString("audioenabled"), "0");
  EXPECT_EQ(theme.volume(), 0.0f) << "switching off silences what plays";
  // The source keeps running at volume 0, so switching on again makes it audible in place without
  // a restart.
  EXPECT_TRUE(theme.isPlaying());

  // The optional fields are the sounds' own volume and the music factor, giving 0.5 * 0.8 = 0.4
  // for theme. The effects factor has no field here and returns to 1.
  lib.EnableAudio("TRUE,0.5,0.8");
  EXPECT_FLOAT_EQ(lib.m_GlobalMusicVolume, 0.8f);
  EXPECT_EQ(lib.m_GlobalSFXVolume, 1.0f);
  EXPECT_FLOAT_EQ(lib.m_ActiveSounds[0].m_OriginalVolume, 0.5f);
  EXPECT_FLOAT_EQ(theme.volume(), 0.4f);
  EXPECT_EQ(recorder.said, (std::vector<std::string>{"off", "on", "off", "on"}));
  EXPECT_THROW(lib.EnableAudio("maybe"), host::ParseError);
}

TEST_F(AudioLibraryTest, StartCreatesOrMendsTheStoredSwitch) {
  MakeLibrary();
  EXPECT_EQ(host::Preferences(host::Preferences::shared().file()).getString("audioenabled"), "1");

  // The start does not take this text as a switch value: it logs it and stores "1" in its place.
  host::Preferences::shared().setString("audioenabled", "yes");
  host::ScopedLogCapture capture;
  world.createObject("Second").addComponent<CAudioLibrary>();  // not the shared one, but it still reads the switch
  world.runFrame(0.0f);
  EXPECT_TRUE(capture.contains("\"yes\""));
  EXPECT_EQ(host::Preferences::shared().getString("audioenabled"), "1");
}

// ---- play list --------------------------------------------------------------------

TEST_F(AudioLibraryTest, APlayListOfThreePlaysInOrderAndFinishesOnce) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "one", _AudioType::Speech, Clip(0.3));
  AddItem(lib, "two", _AudioType::Speech, Clip(0.5));
  AddItem(lib, "three", _AudioType::Speech, Clip(0.2));
  Recorder& recorder = MakeRecorder();
  lib.m_OnPlayListFinishedMessages.push_back(MessageTo(recorder, "Hit"));

  // The first entry leaves the waiting list inside this call. The clips add up to 0.3 + 0.5 + 0.2
  // = 1.0 s, so 0.9 s is enough to hear all three begin but not to finish.
  lib.CreatePlayList({"one", "two", "three"});
  EXPECT_EQ(lib.PlayList(), (std::vector<std::string>{"two", "three"})) << "the first starts at once";
  size_t mostAtOnce = 0;
  EXPECT_EQ(SpeechOrder(lib, 0.9, &mostAtOnce), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(mostAtOnce, 1u) << "back to back, never together";
  EXPECT_EQ(recorder.hits, 0) << "one second of speech is not over yet";
  Run(0.3);
  EXPECT_EQ(recorder.hits, 1);
  // A further second with nothing left to play shows that the finish messages are not repeated.
  Run(1.0);
  EXPECT_EQ(recorder.hits, 1);
  EXPECT_TRUE(lib.m_ActiveSpeechSounds.empty());

  // The same through named messages.
  lib.object().sendMessage("InitPlayList");
  // The odd capitals belong to the name the method answers to, so a message has to spell it the
  // same way. These two clips take 0.5 s, well inside the 0.7 s sampled below.
  lib.object().sendMessage("AddToPLayList", std::string("three"));
  lib.object().sendMessage("AddToPLayList", std::string("one"));
  lib.object().sendMessage("StartPlayList");
  EXPECT_EQ(SpeechOrder(lib, 0.7), (std::vector<std::string>{"three", "one"}));
  EXPECT_EQ(recorder.hits, 2);
}

TEST_F(AudioLibraryTest, PlayListEntriesWithoutAClipAreSkipped) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "one", _AudioType::Speech, Clip(0.2));
  AddItem(lib, "two", _AudioType::Speech, Clip(0.2));
  AddItem(lib, "mute", _AudioType::Speech, nullptr);
  Recorder& recorder = MakeRecorder();
  lib.m_OnPlayListFinishedMessages.push_back(MessageTo(recorder, "Hit"));

  // Unknown names and items without a clip stand at the front, in the middle and at the end. The
  // trailing "mute" matters most: the sequence has to finish although its last entry never plays.
  lib.CreatePlayList({"nothing", "one", "mute", "nothing", "two", "mute"});
  EXPECT_EQ(SpeechOrder(lib, 1.0), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(recorder.hits, 1) << "the finished messages still come";

  // No frame runs before the check, so the finish messages are sent from within CreatePlayList
  // itself.
  lib.CreatePlayList({"mute", "nothing"});
  EXPECT_EQ(recorder.hits, 2) << "a list with nothing to say is finished at once";
  lib.CreatePlayList({});
  EXPECT_EQ(recorder.hits, 2) << "an empty list is no sequence";
}

// ---- the sound component ---------------------------------------------------------------

TEST_F(AudioLibraryTest, SoundComponentWaitsForTheLibraryThenPlaysOnce) {
  CSound& sound = world.createObject("button").addComponent<CSound>();
  sound.m_ResourceName = "click";
  sound.m_PlayOnCreate = true;
  sound.m_Volume = 0.5f;
  Run(0.1);
  // m_StartAudio is the pending request. It must stay set while there is no library, or the sound
  // would be lost instead of delayed.
  EXPECT_TRUE(sound.m_StartAudio) << "no library yet";

  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "click", _AudioType::SFX, Clip(0.3));
  AddItem(lib, "theme", _AudioType::Music, Clip(0.3));
  Run(0.02);
  EXPECT_FALSE(sound.m_StartAudio);
  ASSERT_EQ(lib.m_ActiveSounds.size(), 1u);
  EXPECT_FLOAT_EQ(lib.m_ActiveSounds[0].m_OriginalVolume, 0.5f);
  Run(0.1);
  EXPECT_EQ(silent.audio().playCount(), 1u) << "once";

  sound.m_PlayOnEnable = true;
  sound.m_Loop = true;
  // Switching the object off and on triggers the play on enable. The start comes with the next
  // frame, now with the loop flag set.
  sound.object().setActive(false);
  sound.object().setActive(true);
  Run(0.02);
  EXPECT_EQ(silent.audio().playCount(), 2u);
  EXPECT_TRUE(lib.m_ActiveSounds.back().m_Loop);

  // A Play message with a name replaces the component's resource and plays at once, with no frame
  // in between.
  sound.object().sendMessage("Play", std::string("theme"));
  EXPECT_EQ(sound.m_ResourceName, "theme");
  EXPECT_EQ(lib.m_ActiveSounds.back().m_Name, "theme");
  EXPECT_TRUE(CSound::staticType().isA(CBaseComponent::staticType()));
}

// ---- resources and the catalogue ----------------------------------------------------------

TEST_F(AudioLibraryTest, AddPlaysAResourceByPathOrSaysTheClipIsMissing) {
  Game& game = makeGame();
  // The log types form a bit mask with one bit for each type. The General bit is set so that the
  // missing-clip line can be captured.
  game.m_LogSettings.m_LogTypes = 1u << static_cast<int>(Logging::_LogType::General);
  CAudioLibrary& lib = MakeLibrary();
  lib.m_GlobalMusicVolume = 0.5f;
  {
    host::ScopedLogCapture capture;
    EXPECT_EQ(lib.Add("audio/none.wav", false, true, 1.0f), nullptr);
    EXPECT_TRUE(capture.contains("CAudio: Add: Clip is Null"));
  }
  Sound* sound = lib.Add("audio/click.wav", false, true, 0.8f);
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->m_LibraryItem);
  // Add takes no type, and the result of 0.8 * 0.5 shows that it applies the music factor.
  EXPECT_FLOAT_EQ(sound->m_Source->volume(), 0.4f);
  EXPECT_TRUE(sound->m_Source->isPlaying());
  EXPECT_NEAR(sound->m_Clip->length(), 0.035, 1e-3) << "the baked click";
}

TEST_F(AudioLibraryTest, TheAppCatalogueFillsTheLibraryWithBakedClips) {
  CAudioLibrary& lib = world.createObject("Audio").addComponent<CAudioLibrary>();
  // Must be set before the first frame, which is when the library reads the catalogue.
  lib.m_CatalogueFile = "audio/library.json";
  host::ScopedLogCapture capture;
  world.runFrame(0.0f);
  EXPECT_FALSE(capture.contains(host::LogLevel::Error, "")) << "every clip is there";

  // These are the words a spoken number is built from: 4 named ones, 0 to 19, and the 8 round
  // tens, 32 in all. Comparing the sizes as well catches a surplus entry in the catalogue.
  std::vector<std::string> words = {"hundred", "thousand", "and", "minus"};
  for (int i = 0; i < 20; ++i) words.push_back(std::to_string(i));
  for (int i = 20; i < 100; i += 10) words.push_back(std::to_string(i));
  EXPECT_EQ(lib.m_SpeechItems.size(), words.size());
  for (const std::string& w : words) {
    const auto* item = lib.GetItemFromLibrary(w, _AudioType::Speech);
    ASSERT_NE(item, nullptr) << w;
    ASSERT_TRUE(item->m_AudioFile) << w;
    EXPECT_GT(item->m_AudioFile->length(), 0.1) << w;
    EXPECT_EQ(item->m_AudioType, _AudioType::Speech);
  }
  for (const char* effect : {"click", "dice", "wheel", "card", "pop"}) {
    const auto* item = lib.GetItemFromLibrary(effect, _AudioType::SFX);
    ASSERT_NE(item, nullptr) << effect;
    EXPECT_TRUE(item->m_AudioFile) << effect;
    EXPECT_EQ(item->m_AudioType, _AudioType::SFX);
  }
  EXPECT_TRUE(lib.ItemsAvailable());
}

TEST_F(AudioLibraryTest, CatalogueEntriesWithoutAClipAreNamedAndKept) {
  CAudioLibrary& lib = MakeLibrary();
  AddItem(lib, "old", _AudioType::SFX, Clip(0.1));
  host::AudioCatalogue catalogue;
  catalogue.speech.push_back({"7", "7.wav", host::AudioKind::Speech});
  catalogue.speech.push_back({"eleventy", "eleventy.wav", host::AudioKind::Speech});
  catalogue.items.push_back({"click", "click.wav", host::AudioKind::Effect});
  catalogue.groups.push_back({"taps", {"click"}});
  host::ScopedLogCapture capture;
  // The result counts the entries left without a clip, here "eleventy" alone. The log line gives
  // its list and index, so it can be found in the catalogue.
  EXPECT_EQ(FillAudioLibrary(lib, catalogue, "test.json"), 1u);
  EXPECT_TRUE(capture.contains(host::LogLevel::Error, "test.json: speech[1] (\"eleventy\")"));
  ASSERT_EQ(lib.m_SpeechItems.size(), 2u);
  EXPECT_FALSE(lib.m_SpeechItems[1].m_AudioFile);
  ASSERT_EQ(lib.m_AudioItems.size(), 1u) << "the items are replaced";
  EXPECT_TRUE(lib.m_AudioItems[0].m_AudioFile);
  ASSERT_EQ(lib.m_AudioGroups.size(), 1u);

  // A failed load returns false before it touches the lists, so the library keeps working with the
  // items it had.
  EXPECT_FALSE(LoadAudioLibrary(lib, "audio/none.json"));
  EXPECT_TRUE(capture.contains("audio/none.json"));
  EXPECT_EQ(lib.m_SpeechItems.size(), 2u) << "a catalogue that does not load changes nothing";
}

}  // namespace
