#pragma once
// A world with an audio library on the silent back end: clips of known
// length written to a temp folder, frames of 0.02 s as the clock, and a
// recorder component that counts the messages it receives.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/CAudioLibrary.h"
#include "audio/wav_file.h"
#include "core/ComponentMessenger.h"
#include "core/core_fixture.h"
#include "host/audio.h"
#include "host/temp_dir.h"

class Recorder : public host::Component {
  HOST_COMPONENT(Recorder, host::Component)

 public:
  static void describe(host::TypeBuilder<Recorder>& t) { t.op("Hit", &Recorder::Hit).op("Say", &Recorder::Say); }
  void Hit() { ++hits; }
  void Say(const std::string& _text) { said.push_back(_text); }
  int hits = 0;
  std::vector<std::string> said;
};

inline MessageData MessageTo(host::Component& _target, std::string _method, std::string _arguments = "") {
  MessageData m;
  m.m_Script = host::ComponentRef(&_target);
  m.m_Method = std::move(_method);
  m.m_Arguments = std::move(_arguments);
  return m;
}

class AudioTest : public CoreTest {
 protected:
  using Library = CAudioLibrary;

  // A clip of exactly that many seconds (8 kHz frames).
  std::shared_ptr<host::AudioClip> Clip(double _seconds) {
    const auto file = tmp / ("clip" + std::to_string(clipCount_++) + ".wav");
    audiotest::writeWav(file, static_cast<uint64_t>(std::llround(_seconds * 8000.0)));
    std::string error;
    auto clip = host::loadAudioClipFile(file, &error);
    EXPECT_TRUE(clip) << error;
    return clip;
  }

  // The library, started (its first frame has run).
  CAudioLibrary& MakeLibrary() {
    CAudioLibrary& library = world.createObject("Audio").addComponent<CAudioLibrary>();
    world.runFrame(0.0f);
    return library;
  }

  static void AddItem(CAudioLibrary& _library, const std::string& _name, _AudioType _type,
                      std::shared_ptr<host::AudioClip> _clip) {
    auto& list = _type == _AudioType::Speech ? _library.m_SpeechItems : _library.m_AudioItems;
    list.push_back({_name, std::move(_clip), _type});
  }

  Recorder& MakeRecorder() { return world.createObject("recorder").addComponent<Recorder>(); }

  // Whole frames of 0.02 s: one fixed step each.
  void Run(double _seconds) {
    const int frames = static_cast<int>(std::lround(_seconds / 0.02));
    for (int i = 0; i < frames; ++i) world.runFrame(0.02f);
  }

  host::test::TempDir tmp;
  host::ScopedSilentAudio silent;

 private:
  int clipCount_ = 0;
};
