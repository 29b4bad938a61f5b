// The quad button's click sound: the request it makes of the audio library.
// Kept apart from the sprite-driven button tests because the audio library's
// header cannot share a file with the graphics headers; the button is
// clicked directly here, as a sprite would.

#include <gtest/gtest.h>

#include <limits>

#include "audio/CAudioLibrary.h"
#include "audio/wav_file.h"
#include "core/CGame_Controller.h"
#include "core/core_fixture.h"
#include "graphics/CQuadButton.h"
#include "host/audio.h"
#include "host/log.h"
#include "host/temp_dir.h"

namespace {

using Type = CQuadButton::_ButtonType;

class ButtonSoundTest : public CoreTest {
 protected:
  void SetUp() override {
    world.createObject("Controller").addComponent<CGame_Controller>();
    makeGame().m_LogSettings.m_LogTypes = 0xFFFFu;
  }

  CAudioLibrary& makeLibrary() {
    CAudioLibrary& library = world.createObject("Audio").addComponent<CAudioLibrary>();
    const auto file = tmp / "click.wav";
    audiotest::writeWav(file, 800);
    library.m_AudioItems.push_back({"click", host::loadAudioClipFile(file), _AudioType::SFX});
    world.runFrame(0.0f);
    return library;
  }

  static CQuadButton button(Type _type, std::string _audio = "click", float _volume = 0.3f) {
    CQuadButton b;
    b.m_ButtonType = _type;
    b.m_AudioSettings.m_Audio = std::move(_audio);
    b.m_AudioSettings.m_Volume = _volume;
    return b;
  }

  host::test::TempDir tmp;
  host::ScopedSilentAudio silent;
};

TEST_F(ButtonSoundTest, TheRequestIsTheItemThenNoLoopAutoplayAndTheVolume) {
  EXPECT_EQ(button(Type::Single, "click", 0.3f).ClickSoundCommand(), "click,0,1,0.3");
  EXPECT_EQ(button(Type::Single, "pop", 1.0f).ClickSoundCommand(), "pop,0,1,1");
  EXPECT_EQ(button(Type::Single, "", 0.3f).ClickSoundCommand(), "");
}

TEST_F(ButtonSoundTest, AClickPlaysTheItemOnTheLibraryAndAContinuousPressIsSilent) {
  CAudioLibrary& library = makeLibrary();
  CQuadButton single = button(Type::Single);
  EXPECT_TRUE(single.Click(false));
  ASSERT_EQ(library.m_ActiveSounds.size(), 1u);
  EXPECT_EQ(library.m_ActiveSounds[0].m_Name, "click");
  EXPECT_FLOAT_EQ(library.m_ActiveSounds[0].m_OriginalVolume, 0.3f);
  EXPECT_FALSE(library.m_ActiveSounds[0].m_Loop);
  EXPECT_TRUE(library.m_ActiveSounds[0].m_Playing);

  for (const Type type : {Type::Continuous, Type::Swipe}) {
    CQuadButton held = button(type);
    EXPECT_TRUE(held.Click(false));
  }
  CQuadButton silentButton = button(Type::Single, "");
  EXPECT_TRUE(silentButton.Click(false));
  EXPECT_EQ(library.m_ActiveSounds.size(), 1u);
}

TEST_F(ButtonSoundTest, WithoutALibraryOrWithABrokenItemTheClickStillGoesThrough) {
  host::ScopedLogCapture log;
  CQuadButton single = button(Type::Single);
  EXPECT_TRUE(single.Click(false));
  EXPECT_FALSE(log.contains(host::LogLevel::Error, ""));

  CAudioLibrary& library = makeLibrary();
  // A volume the library cannot read back fails the sound, not the click.
  CQuadButton broken = button(Type::Single, "click", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(broken.Click(false));
  EXPECT_TRUE(log.contains("[ Click sound failed ] click,0,1,"));
  EXPECT_FLOAT_EQ(broken.m_InternalClickTime, 0.25f);  // the click finished its work
  EXPECT_TRUE(library.m_ActiveSounds.empty());
}

}  // namespace
