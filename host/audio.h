#pragma once
// Sound: clips loaded by resource path, the audio sources that play them, and
// the app's audio catalogue.
//
// Sections:
//   AudioClip      a decoded sound and its length in seconds
//   Back ends      where sources play: the mixer (ours, on SDL's audio
//                  device: host/mixer.h), or a silent
//                  stand-in driven by the game clock
//   AudioSource    the component that plays one clip at a time
//   Catalogue      the content file that lists audio items, speech items and groups
//
// Back ends. The process has one back end at a time. On first use it is the
// mixer, opened on the audio driver SDL picks (SDL_AUDIODRIVER=dummy gives a
// device that needs no sound card); when no device opens, the silent back end
// takes over with a log line, so the app still runs and its sounds still take
// their time. Tests install the silent one (ScopedSilentAudio): a silent
// source "plays" for its clip's length divided by its pitch, measured on the
// world's game clock (World::runFrame) plus whatever advance() added, so no
// test waits for real audio.
//
// Pitch. The mixer plays at the device's rate, so a pitched sound plays
// from a copy of the clip resampled as if it had been recorded at
// rate × pitch: higher and shorter, like a tape played faster. Copies are kept
// per clip and pitch (a few at most in practice). Pitch is clamped to
// [kMinPitch, kMaxPitch] and takes effect at the next play; volume and loop
// changes reach a sound that is playing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/registry.h"
#include "host/scene.h"

namespace host {

// ---- AudioClip ---------------------------------------------------------------

// A sound decoded from a file. WAV files are decoded at load time; OGG
// (Vorbis or Opus) files keep their encoded bytes and are decoded by the
// mixer when first played, their length read from the stream's last granule
// position. Either way length() is exact and needs no audio device.
class AudioClip {
 public:
  struct Data;
  explicit AudioClip(std::unique_ptr<Data> data);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // The resource path or file it came from.
  const std::string& name() const;
  double length() const;
  int sampleRate() const;
  int channels() const;
  uint64_t frames() const;

  Data& data() const { return *data_; }

 private:
  std::unique_ptr<Data> data_;
};

// A clip by resource path ("audio/click.wav"), or none with an error naming
// the path. Clips are shared: loading a path that is already loaded gives
// the same clip.
std::shared_ptr<AudioClip> loadAudioClip(std::string_view resourcePath, std::string* error = nullptr);
// A clip from a file anywhere (tests, tools); not shared.
std::shared_ptr<AudioClip> loadAudioClipFile(const std::filesystem::path& file, std::string* error = nullptr);

// ---- Back ends -----------------------------------------------------------------

// One source's playback on a back end.
class AudioVoice {
 public:
  virtual ~AudioVoice() = default;
  // Starts the clip from its beginning, stopping what this voice played
  // before. False (with a log line) when the back end cannot play it.
  virtual bool play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) = 0;
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
  virtual void setVolume(float volume) = 0;
  // Clearing the loop of a playing sound lets it finish its current round.
  virtual void setLoop(bool loop) = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;
  // The voice keeps what it needs of the back end alive; it reads the
  // world's clock where it needs one.
  virtual std::unique_ptr<AudioVoice> createVoice(const World& world) = 0;
};

// Plays nothing, takes the time a sound would take.
class SilentAudio final : public AudioBackend {
 public:
  SilentAudio();
  ~SilentAudio() override;
  std::string_view name() const override { return "silent"; }
  std::unique_ptr<AudioVoice> createVoice(const World& world) override;

  // Moves the silent clock on by hand, on top of the world's game time.
  void advance(double seconds);
  // Sounds started so far, for tests that count plays.
  uint64_t playCount() const;
  // Sounds playing now.
  size_t playingCount() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

struct AudioOptions {
  // An SDL audio driver to use ("dummy", "pulseaudio", "alsa"...); empty:
  // SDL's choice, which SDL_AUDIODRIVER steers.
  std::string driver;
  int frequency = 44100;
  int channels = 2;
  int bufferFrames = 1024;
};

// Opens the mixer and makes it the process back end. False, with an error,
// when no device opens; the back end is then left as it was.
bool openAudio(const AudioOptions& options = {}, std::string* error = nullptr);
// Stops every sound, closes the mixer and forgets the process back end (the
// next use opens the mixer again).
void closeAudio();

// What the open mixer runs on, for logs and the scene dump.
struct MixerInfo {
  std::string driver;
  int frequency = 0;
  int channels = 0;
  int mixingChannels = 0;
};
std::optional<MixerInfo> mixerInfo();

// The process back end, opening the mixer on first use (silent when that fails).
std::shared_ptr<AudioBackend> audioBackend();
// Installs a back end (none: back to the mixer on next use); returns the previous one.
std::shared_ptr<AudioBackend> setAudioBackend(std::shared_ptr<AudioBackend> backend);

// For tests: a fresh silent back end for the scope, the previous one after.
class ScopedSilentAudio {
 public:
  ScopedSilentAudio();
  ~ScopedSilentAudio();
  ScopedSilentAudio(const ScopedSilentAudio&) = delete;
  ScopedSilentAudio& operator=(const ScopedSilentAudio&) = delete;
  SilentAudio& audio() const { return *audio_; }

 private:
  std::shared_ptr<SilentAudio> audio_;
  std::shared_ptr<AudioBackend> previous_;
};

// ---- AudioSource ---------------------------------------------------------------

// Plays one clip at a time on the process back end. A copy (template copy)
// takes the settings, never the playback. Disabling or destroying the source
// stops it, and a source that is not active and enabled does not start.
class AudioSource : public Component {
  HOST_COMPONENT(AudioSource, Component)

 public:
  static constexpr float kMinPitch = 0.1f;
  static constexpr float kMaxPitch = 10.0f;

  static void describe(TypeBuilder<AudioSource>& t);

  AudioSource() = default;
  AudioSource(const AudioSource& other);
  AudioSource& operator=(const AudioSource&) = delete;
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip stops the old one.
  void setClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  // Clamped to [0, 1]; not a number counts as 0.
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  // Clamped to [kMinPitch, kMaxPitch]; not a number counts as 1.
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  void setLoop(bool loop);

  // From the beginning; nothing without a clip.
  void play();
  void stop();
  bool isPlaying() const;

  void onDisable() override { stop(); }
  void onDestroy() override { stop(); }

 private:
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  std::shared_ptr<AudioBackend> voiceBackend_;
  std::unique_ptr<AudioVoice> voice_;
};

// ---- Catalogue -----------------------------------------------------------------

// The app's list of sounds (content/audio/library.json):
//
//   {
//     "items":  [ { "name": "click", "file": "click.wav", "type": "SFX" } ],
//     "speech": [ { "name": "7" } ],
//     "groups": [ { "name": "knock", "items": ["knock1", "knock2"] } ]
//   }
//
// "file" is relative to the library's folder for that list ("audio" for
// items, "audio/speech" for speech) and defaults to the name + ".wav".
// "type" is Music, SFX or Speech (any letter case) and is required for
// items; speech entries are Speech. Group members name items or other groups.
// Names are unique within a list, ignoring case, as lookups ignore it.
enum class AudioKind { Music, Effect, Speech };

struct AudioCatalogueEntry {
  std::string name;
  std::string file;
  AudioKind kind = AudioKind::Music;
};

struct AudioCatalogueGroup {
  std::string name;
  std::vector<std::string> members;
};

struct AudioCatalogue {
  std::vector<AudioCatalogueEntry> items;
  std::vector<AudioCatalogueEntry> speech;
  std::vector<AudioCatalogueGroup> groups;
};

// Errors name the source (a resource path or a file name) and the entry.
std::optional<AudioCatalogue> parseAudioCatalogue(std::string_view text, std::string_view sourceName,
                                                  std::string* error = nullptr);
std::optional<AudioCatalogue> loadAudioCatalogue(std::string_view resourcePath, std::string* error = nullptr);

}  // namespace host
