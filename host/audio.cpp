/*
 * Reads WAV and Ogg files into clips and plays them, either through an SDL device with a software
 * mixer or through a silent back end that works out from a clock what would still be sounding. A
 * source that is told to play asks for the process back end, which opens the device on first use,
 * and gets a voice from it; the mixer voice then has the clip converted to the device's format and
 * claims a mixing channel. The mixer state is one process-wide object that the device's callback
 * also reads, so channels are changed under the device lock. Clips, voices and channels refer to
 * each other by sample address, serial number and device generation, which lets stale ones be
 * recognised after a channel is reused or the device is reopened. The last part parses the JSON
 * catalogue that names sounds and groups them.
 */
#include "host/audio.h"

#include <SDL.h>
#include <opusfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "host/log.h"
#include "host/mixer.h"
#include "host/resources.h"
#include "host/text.h"

namespace host {

// ---- clip data -------------------------------------------------------------------

// Samples in an SDL audio format, ready to convert to the device's format.
struct Pcm {
  SDL_AudioFormat format = AUDIO_S16SYS;
  int channels = 1;
  int rate = 22050;
  std::vector<uint8_t> bytes;
};

// A copy of a clip in the open device's format (16-bit, interleaved) at one
// pitch.
struct MixerChunk {
  ~MixerChunk();            // halts any channel still playing it before its samples go
  uint64_t generation = 0;  // of the device it was made for
  // The pitch in thousandths, as pitchKeyOf gives it: 1.25 is stored as 1250.
  int pitchKey = 0;
  // The mixer's useCounter at the latest request for this copy. Among idle copies the smallest
  // value is dropped first.
  uint64_t lastUse = 0;
  // The mixer identifies a playing sound by the address of this buffer, so it must not be resized
  // once a channel has started on it.
  std::vector<int16_t> samples;
};

// Everything known about one clip. Length, rate and channels are set at load, but an Ogg clip's
// samples are first decoded when the mixer plays it, so damage inside its packets shows up only
// then.
struct AudioClip::Data {
  std::string name;
  double length = 0.0;
  int sampleRate = 0;
  int channels = 0;
  // A frame is one sample for each channel, so length is frames / sampleRate whatever the channel
  // count.
  uint64_t frames = 0;
  std::optional<Pcm> pcm;        // decoded samples (WAV now, OGG when first played)
  std::vector<uint8_t> encoded;  // OGG bytes until then
  // One converted copy per pitch. Holding them by pointer keeps a copy's address stable while the
  // list grows, which chunkFor's result depends on.
  std::vector<std::unique_ptr<MixerChunk>> chunks;
};

AudioClip::AudioClip(std::unique_ptr<Data> data) : data_(std::move(data)) {}
// Defaulted here, where Data is a complete type. Destroying the data also halts channels that
// still play one of its copies.
AudioClip::~AudioClip() = default;
const std::string& AudioClip::name() const { return data_->name; }
double AudioClip::length() const { return data_->length; }
int AudioClip::sampleRate() const { return data_->sampleRate; }
int AudioClip::channels() const { return data_->channels; }
uint64_t AudioClip::frames() const { return data_->frames; }

namespace {

// A null error pointer means the caller does not want the text.
void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string sdlError() {
  const char* e = SDL_GetError();
  return (e && *e) ? std::string(e) : std::string("unknown error");
}

// Put together byte by byte, so it works at unaligned addresses and on a host of either byte
// order. The bytes 44 AC 00 00 (hex) give 44100.
uint32_t readLE32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint64_t readLE64(const uint8_t* p) { return uint64_t{readLE32(p)} | (uint64_t{readLE32(p + 4)} << 32); }

// The length is checked before the comparison, so a file that ends too early gives false instead
// of a read past its end.
bool startsWith(const std::vector<uint8_t>& bytes, size_t offset, std::string_view magic) {
  return bytes.size() >= offset + magic.size() && std::memcmp(bytes.data() + offset, magic.data(), magic.size()) == 0;
}

// ---- WAV ----

bool decodeWav(const std::vector<uint8_t>& bytes, AudioClip::Data& clip, std::string* error) {
  // SDL takes the size as an int, so a larger buffer could not be described to it below.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    setError(error, clip.name + " is too large for a sound clip");
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    setError(error, clip.name + ": " + sdlError());
    return false;
  }
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw itself, on failure too, so no path here has to release it.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
    setError(error, clip.name + " is not a WAV file SDL can read: " + sdlError());
    return false;
  }
  // Bytes per frame: 16-bit stereo gives 16 / 8 * 2 = 4. The check below guards the divisions by
  // this and by the rate.
  const int frameBytes = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frameBytes <= 0 || spec.freq <= 0) {
    SDL_FreeWAV(buffer);
    setError(error, clip.name + " has no usable sample format");
    return false;
  }
  Pcm pcm;
  pcm.format = spec.format;
  pcm.channels = spec.channels;
  pcm.rate = spec.freq;
  // A trailing partial frame would make the converters refuse the buffer.
  const size_t whole = length - length % static_cast<Uint32>(frameBytes);
  // Copied because the buffer belongs to SDL and has to go back through SDL_FreeWAV.
  pcm.bytes.assign(buffer, buffer + whole);
  SDL_FreeWAV(buffer);

  // Example: 88202 bytes of 16-bit stereo at 44100 Hz are cut to 88200, which is 22050 frames and
  // a length of 0.5 seconds.
  clip.frames = whole / static_cast<size_t>(frameBytes);
  clip.sampleRate = spec.freq;
  clip.channels = spec.channels;
  clip.length = static_cast<double>(clip.frames) / spec.freq;
  clip.pcm = std::move(pcm);
  return true;
}

// ---- OGG ----
//
// The length of an Ogg Vorbis or Opus stream is the granule position of its
// last page (in samples; Opus counts at 48 kHz after a pre-skip), so it is
// read from the page headers without decoding a sample.

bool readOggLength(const std::vector<uint8_t>& bytes, AudioClip::Data& clip, std::string* error) {
  auto fail = [&](const std::string& why) {
    setError(error, clip.name + " is not an Ogg Vorbis or Opus file: " + why);
    return false;
  };
  size_t at = 0;
  bool first = true;
  uint32_t serial = 0;
  // Stays -1 until a page of the stream gives a position, so a file with nothing after its header
  // page is told apart from one that ends at position 0.
  int64_t lastGranule = -1;
  int rate = 0;
  int channels = 0;
  uint64_t preSkip = 0;
  while (at < bytes.size()) {
    // An Ogg page starts with 27 fixed bytes, the last of which counts the entries of the segment
    // table behind them. Comparing against the bytes left, rather than adding to the offset,
    // avoids any overflow.
    if (bytes.size() - at < 27 || !startsWith(bytes, at, "OggS"))
      return fail("a page is damaged at byte " + std::to_string(at));
    const uint8_t* page = bytes.data() + at;
    const size_t segments = page[26];
    if (bytes.size() - at < 27 + segments) return fail("a page is cut short at byte " + std::to_string(at));
    // The body's size is the sum of the segment table: entries 255, 255 and 40 make 550 bytes.
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += page[27 + i];
    const size_t headerSize = 27 + segments;
    if (bytes.size() - at - headerSize < body) return fail("a page is cut short at byte " + std::to_string(at));
    const uint8_t* data = page + headerSize;
    const uint32_t pageSerial = readLE32(page + 14);
    if (first) {
      serial = pageSerial;
      // Copying the first page's body limits the header checks below to that page, so a magic text
      // cannot match across a page border.
      const std::vector<uint8_t> head(data, data + body);
      // A Vorbis identification header has the type byte 1, the text, the channel count at byte 11
      // and the rate at bytes 12 to 15, hence the minimum of 16 bytes.
      if (body >= 16 && head[0] == 1 && startsWith(head, 1, "vorbis")) {
        channels = head[11];
        rate = static_cast<int>(readLE32(head.data() + 12));
      } else if (body >= 19 && startsWith(head, 0, "OpusHead")) {
        channels = head[9];
        // Samples a decoder must discard at the start, stored low byte first: 38 01 (hex) gives
        // 312.
        preSkip = uint64_t{head[10]} | (uint64_t{head[11]} << 8);
        rate = 48000;  // Opus granules count 48 kHz samples whatever the input rate
      } else {
        return fail("the first page holds no Vorbis or Opus header");
      }
      if (rate <= 0 || channels <= 0) return fail("the stream header gives no rate or channels");
      first = false;
    } else if (pageSerial == serial) {
      // Pages of other streams in the same file are passed over by the serial test. A position of
      // -1 marks a page on which no packet ends, so the last real position is kept.
      const auto granule = static_cast<int64_t>(readLE64(page + 6));
      if (granule >= 0) lastGranule = granule;
    }
    at += headerSize + body;
  }
  if (first) return fail("it is empty");
  if (lastGranule < 0) return fail("no page gives a position, so its length is unknown");
  // Example: a last position of 48312 with a pre-skip of 312 leaves 48000 frames, one second of
  // Opus. A stream no longer than its pre-skip counts as empty instead of wrapping around.
  const uint64_t frames =
      static_cast<uint64_t>(lastGranule) > preSkip ? static_cast<uint64_t>(lastGranule) - preSkip : 0;
  clip.frames = frames;
  clip.sampleRate = rate;
  clip.channels = channels;
  clip.length = static_cast<double>(frames) / rate;
  // The compressed bytes are kept for chunkFor, which decodes them at the first play.
  clip.encoded = bytes;
  return true;
}

// Decodes an Ogg Vorbis or Opus stream into 16-bit samples (libvorbisfile,
// libopusfile), at the stream's own rate and channels.
bool decodeOgg(const std::vector<uint8_t>& bytes, const std::string& name, Pcm& pcm, std::string* error) {
  std::vector<int16_t> samples;
  int channels = 0, rate = 0;
  int opusError = 0;
  // Opus is tried first, and a stream it does not accept goes on to the Vorbis branch. The bytes
  // are read in place, so they must stay unchanged until op_free.
  if (OggOpusFile* opus = op_open_memory(bytes.data(), bytes.size(), &opusError)) {
    channels = op_channel_count(opus, -1);
    rate = 48000;
    // 5760 frames are 120 ms at 48 kHz, the longest an Opus packet can be, so one stereo packet
    // fits whole.
    int16_t buffer[5760 * 2];
    for (;;) {
      const int got = op_read(opus, buffer, static_cast<int>(std::size(buffer)), nullptr);
      if (got < 0) {
        op_free(opus);
        setError(error, "cannot decode " + name + ": a damaged Opus packet (" + std::to_string(got) + ")");
        return false;
      }
      if (got == 0) break;
      // op_read returns frames, not single values, so 960 frames of stereo append 1920 samples.
      samples.insert(samples.end(), buffer, buffer + static_cast<ptrdiff_t>(got) * channels);
    }
    op_free(opus);
  } else {
    // The read position that the three callbacks share. It lives on this stack frame, so the
    // Vorbis file must be cleared before the function returns.
    struct Reader {
      const std::vector<uint8_t>* bytes;
      size_t at = 0;
    } reader{&bytes};
    // Zeroed first, so close_func stays null and ov_clear does not try to close bytes that belong
    // to the caller.
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* into, size_t size, size_t count, void* source) -> size_t {
      auto& r = *static_cast<Reader*>(source);
      // Counts whole items only, as fread does, and gives 0 at the end of the data. The test for a
      // zero size keeps the division defined.
      const size_t n = size == 0 ? 0 : std::min(count, (r.bytes->size() - r.at) / size);
      std::memcpy(into, r.bytes->data() + r.at, n * size);
      r.at += n * size;
      return n;
    };
    // Offering a seek makes the stream seekable for libvorbisfile. A target outside the data is
    // refused with -1 and leaves the position where it was.
    callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
      auto& r = *static_cast<Reader*>(source);
      const ogg_int64_t base = whence == SEEK_SET   ? 0
                               : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r.at)
                                                    : static_cast<ogg_int64_t>(r.bytes->size());
      const ogg_int64_t to = base + offset;
      if (to < 0 || to > static_cast<ogg_int64_t>(r.bytes->size())) return -1;
      r.at = static_cast<size_t>(to);
      return 0;
    };
    callbacks.tell_func = [](void* source) -> long { return static_cast<long>(static_cast<Reader*>(source)->at); };
    OggVorbis_File vorbis;
    // A failed open leaves nothing to release, so ov_clear is called only on the paths after this
    // one.
    if (ov_open_callbacks(&reader, &vorbis, nullptr, 0, callbacks) != 0) {
      setError(error, "cannot decode " + name + ": neither an Ogg Vorbis nor an Opus stream");
      return false;
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    channels = info ? info->channels : 0;
    rate = info ? static_cast<int>(info->rate) : 0;
    char buffer[16384];
    int section = 0;
    for (;;) {
      // Asks for signed 16-bit samples in the host's byte order, which is what AUDIO_S16SYS stands
      // for. Unlike op_read, the result is a number of bytes.
      const long got = ov_read(&vorbis, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
      if (got == OV_HOLE) continue;  // a gap in the data: go on with what follows
      if (got < 0) {
        ov_clear(&vorbis);
        setError(error, "cannot decode " + name + ": a damaged Vorbis packet (" + std::to_string(got) + ")");
        return false;
      }
      if (got == 0) break;
      const size_t before = samples.size();
      // Bytes become samples here: a read of 4096 bytes adds 2048.
      samples.resize(before + static_cast<size_t>(got) / 2);
      std::memcpy(samples.data() + before, buffer, static_cast<size_t>(got) / 2 * 2);
    }
    ov_clear(&vorbis);
  }
  if (channels <= 0 || rate <= 0) {
    setError(error, "cannot decode " + name + ": no usable channel count or rate");
    return false;
  }
  // Drops a trailing partial frame, so the converter is handed whole frames only.
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  pcm.format = AUDIO_S16SYS;
  pcm.channels = channels;
  pcm.rate = rate;
  pcm.bytes.resize(samples.size() * sizeof(int16_t));
  if (!samples.empty()) std::memcpy(pcm.bytes.data(), samples.data(), pcm.bytes.size());
  return true;
}

// Picks the decoder by the file's first bytes, not by its extension. The given name goes into the
// clip and most messages, while the path is what gets opened. Failure returns null with the reason
// in error.
std::shared_ptr<AudioClip> decodeClip(std::string name, const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    setError(error, "cannot read the sound file " + file.string());
    return nullptr;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto data = std::make_unique<AudioClip::Data>();
  data->name = std::move(name);
  bool ok = false;
  // A WAV file has its size between the two marks, so the second is looked for at byte 8.
  if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) ok = decodeWav(bytes, *data, error);
  else if (startsWith(bytes, 0, "OggS")) ok = readOggLength(bytes, *data, error);
  else setError(error, data->name + " is neither a WAV nor an OGG file");
  if (!ok) return nullptr;
  return std::make_shared<AudioClip>(std::move(data));
}

// ---- the mixer ----

struct MixerState {
  // False before the first successful open and again after closeAudio. While it is false
  // DeviceLock locks nothing and no voice owns a channel.
  bool open = false;
  SDL_AudioDeviceID device = 0;
  detail::ChannelMixer mixing;  // read by the device's callback: changed with the device locked
  uint64_t generation = 0;      // moves on at each open, so chunks made for an older device are not reused
  SDL_AudioFormat format = AUDIO_S16SYS;
  int channels = 2;
  int frequency = 44100;
  std::string driver;
  // Must stay as long as the mixer's channel list. Serials begin at 1, so the 0 written into new
  // entries matches no voice.
  std::vector<uint64_t> owners;  // per mixing channel: the voice that last started on it
  uint64_t nextSerial = 1;
  // Counts requests for chunks across all clips and serves as the time stamp for dropping old
  // copies.
  uint64_t useCounter = 0;
};

MixerState& mixer() {
  // Never destroyed: voices and clips may still reach it while the process ends.
  static MixerState* state = new MixerState;
  return *state;
}

// Holds the audio device's callback off while the channels change.
class DeviceLock {
 public:
  // The device is noted once, so the destructor unlocks exactly what was locked here, or nothing
  // if the mixer was closed.
  DeviceLock() : device_(mixer().open ? mixer().device : 0) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

// Runs on SDL's audio thread with the device lock already held by SDL, so it takes none itself.
// The length is in bytes: 4096 bytes are 2048 samples.
void mixCallback(void* /*state*/, Uint8* stream, int length) {
  mixer().mixing.mix(
      std::span<int16_t>(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / sizeof(int16_t)));
}

}  // namespace

// This body runs before the samples are freed, so the callback cannot read them afterwards.
MixerChunk::~MixerChunk() {
  if (samples.empty()) return;
  DeviceLock lock;
  mixer().mixing.haltUsing(samples.data());
}

namespace {

constexpr int kInitialMixingChannels = 16;
// Doubling from 16 lands exactly here: 16, 32, 64, 128, 256.
constexpr int kMaxMixingChannels = 256;
// A soft limit per clip: chunkFor goes past it when no copy is idle.
constexpr size_t kMaxPitchedCopies = 8;

// Pitches that round to the same thousandth share one copy: 1.0594 and 1.0591 both give 1059.
int pitchKeyOf(float pitch) { return static_cast<int>(std::lround(pitch * 1000.0f)); }

// Compares buffer addresses, under the lock because the callback may be advancing the channels
// meanwhile.
bool chunkIsPlaying(const MixerChunk& chunk) {
  DeviceLock lock;
  const detail::ChannelMixer& channels = mixer().mixing;
  for (size_t i = 0; i < channels.channelCount(); ++i)
    if (channels.samplesOf(static_cast<int>(i)) == chunk.samples.data()) return true;
  return false;
}

// The samples of a clip in the device's format at a pitch: resampled as if
// recorded at rate × pitch, which raises the pitch and shortens the sound.
MixerChunk* chunkFor(AudioClip::Data& clip, float pitch, std::string* error) {
  MixerState& m = mixer();
  // Copies from an earlier device may have another rate or channel count, so they have to go
  // before the search below could return one.
  std::erase_if(clip.chunks, [&](const auto& c) { return c->generation != m.generation; });
  const int key = pitchKeyOf(pitch);
  for (auto& c : clip.chunks)
    if (c->pitchKey == key) {
      c->lastUse = ++m.useCounter;
      return c.get();
    }

  // Only an Ogg clip that has not been played gets here without samples. If decoding fails the
  // encoded bytes stay, so a later play tries again; on success they are freed and the clip keeps
  // one form only.
  if (!clip.pcm) {
    Pcm pcm;
    if (!decodeOgg(clip.encoded, clip.name, pcm, error)) return nullptr;
    clip.pcm = std::move(pcm);
    clip.encoded.clear();
    clip.encoded.shrink_to_fit();
  }
  const Pcm& pcm = *clip.pcm;

  auto made = std::make_unique<MixerChunk>();
  made->generation = m.generation;
  made->pitchKey = key;
  made->lastUse = ++m.useCounter;
  // Example: a 44100 Hz clip at pitch 2 is declared as 88200 Hz, so one second of it becomes 22050
  // frames on a 44100 Hz device. The minimum of 1 keeps a tiny pitch from giving a rate of zero.
  const int sourceRate = std::max(1, static_cast<int>(std::lround(pcm.rate * static_cast<double>(pitch))));
  SDL_AudioStream* stream = SDL_NewAudioStream(pcm.format, static_cast<Uint8>(pcm.channels), sourceRate, m.format,
                                               static_cast<Uint8>(m.channels), m.frequency);
  if (!stream) {
    setError(error, "cannot convert " + clip.name + " for the device: " + sdlError());
    return nullptr;
  }
  bool ok = pcm.bytes.empty() || SDL_AudioStreamPut(stream, pcm.bytes.data(), static_cast<int>(pcm.bytes.size())) == 0;
  // The stream holds back some input for resampling. Without the flush the end of the sound would
  // be missing.
  ok = ok && SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    made->samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
    const int got = made->samples.empty()
                        ? 0
                        : SDL_AudioStreamGet(stream, made->samples.data(),
                                             static_cast<int>(made->samples.size() * sizeof(int16_t)));
    ok = got >= 0;
    // Trimmed to what was really delivered, so no zeros are left at the end.
    if (ok) made->samples.resize(static_cast<size_t>(got) / sizeof(int16_t));
  }
  SDL_FreeAudioStream(stream);
  if (!ok) {
    setError(error, "cannot convert " + clip.name + " for the device: " + sdlError());
    return nullptr;
  }
  // An empty clip plays one frame of silence, so it starts and ends at once.
  if (made->samples.size() < static_cast<size_t>(m.channels)) made->samples.assign(static_cast<size_t>(m.channels), 0);

  // Many pitches of one clip: let the least recently used idle copy go.
  if (clip.chunks.size() >= kMaxPitchedCopies) {
    // Playing copies are passed over because erasing one would cut its sound off. If none is idle,
    // victim stays at end and the list grows.
    auto victim = clip.chunks.end();
    for (auto it = clip.chunks.begin(); it != clip.chunks.end(); ++it)
      if (!chunkIsPlaying(**it) && (victim == clip.chunks.end() || (*it)->lastUse < (*victim)->lastUse)) victim = it;
    if (victim != clip.chunks.end()) clip.chunks.erase(victim);
  }
  // Stays valid after the push, since the list holds pointers, but only until the copy is dropped
  // or the clip goes. Callers should use it at once.
  MixerChunk* result = made.get();
  clip.chunks.push_back(std::move(made));
  return result;
}

int toMixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * detail::ChannelMixer::kMaxVolume));
}

// Plays one sound at a time on a channel it borrows. Once another voice starts on that channel the
// owners entry changes, and from then on this voice's calls leave the channel alone.
class MixerVoice final : public AudioVoice {
 public:
  MixerVoice() : serial_(mixer().nextSerial++) {}
  ~MixerVoice() override { stop(); }

  bool play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) override {
    // Stopping comes first, so a play that fails below leaves the voice silent rather than with
    // its old sound.
    stop();
    MixerState& m = mixer();
    if (!clip) return false;
    // Written as a negated test so that NaN falls back to 1 along with zero and negative pitches.
    if (!(pitch > 0.0f)) pitch = 1.0f;
    if (!m.open) {
      logError("audio: cannot play " + clip->name() + ": the mixer is closed");
      return false;
    }
    std::string error;
    // Done before the lock is taken: decoding and resampling can take long, and holding the
    // callback off meanwhile would interrupt the other sounds.
    MixerChunk* chunk = chunkFor(clip->data(), pitch, &error);
    if (!chunk) {
      logError("audio: " + error);
      return false;
    }
    DeviceLock lock;
    int channel = m.mixing.play(chunk->samples, loop);
    // Every channel busy: open more, up to a bound that keeps a runaway
    // content loop from taking the machine's memory.
    while (channel < 0 && static_cast<int>(m.owners.size()) < kMaxMixingChannels) {
      // The channel list and the owners grow by the same amount under one lock, so an index valid
      // in one is valid in the other.
      const int more = std::min(kMaxMixingChannels, static_cast<int>(m.owners.size()) * 2);
      m.mixing.setChannelCount(static_cast<size_t>(more));
      m.owners.resize(static_cast<size_t>(more), 0);
      channel = m.mixing.play(chunk->samples, loop);
    }
    if (channel < 0) {
      logError("audio: cannot play " + clip->name() + ": all " + std::to_string(m.owners.size()) +
               " mixing channels are busy");
      return false;
    }
    // Set before the lock is released, so the callback does not mix the sound at some other volume
    // first.
    m.mixing.setVolume(channel, toMixerVolume(volume));
    // Takes the channel over from whichever voice used it last; that voice's owns() is false from
    // here on.
    m.owners[static_cast<size_t>(channel)] = serial_;
    channel_ = channel;
    generation_ = m.generation;
    clip_ = clip;
    loop_ = loop;
    // One pass through the clip at this pitch: 2 seconds at 1.25 give 1600 ms. The minimum of 1
    // keeps the remainder in setLoop from dividing by zero.
    roundMs_ = std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(clip->length() / pitch * 1000.0)));
    startTicks_ = SDL_GetTicks64();
    return true;
  }

  void stop() override {
    // Without this test the voice could halt a sound that another voice has since started on the
    // same channel.
    if (owns()) {
      DeviceLock lock;
      mixer().mixing.halt(channel_);
    }
    channel_ = -1;
    clip_.reset();
  }

  bool isPlaying() const override {
    if (!owns()) return false;
    DeviceLock lock;
    return mixer().mixing.playing(channel_);
  }

  void setVolume(float volume) override {
    if (!owns()) return;
    DeviceLock lock;
    mixer().mixing.setVolume(channel_, toMixerVolume(volume));
  }

  void setLoop(bool loop) override {
    // The mixer cannot change the loop count of a playing channel; ending
    // the loop is done by letting the channel expire when its round ends.
    // Starting a loop on a playing sound takes effect at the next play.
    if (loop_ && !loop && isPlaying()) {
      const uint64_t elapsed = SDL_GetTicks64() - startTicks_;
      // Example: with a round of 1600 ms and 3700 ms elapsed, 500 ms of the third round are over
      // and 1100 are left, which at 44100 Hz is 48510 frames.
      const uint64_t left = roundMs_ - elapsed % roundMs_;
      DeviceLock lock;
      mixer().mixing.expireAfter(channel_,
                                 std::max<uint64_t>(1, left) * static_cast<uint64_t>(mixer().frequency) / 1000);
    }
    loop_ = loop;
  }

 private:
  // The generation rejects a channel number kept from a device that was closed and reopened. The
  // size test comes before the index because closeAudio empties the list.
  bool owns() const {
    const MixerState& m = mixer();
    return channel_ >= 0 && m.open && generation_ == m.generation && static_cast<size_t>(channel_) < m.owners.size() &&
           m.owners[static_cast<size_t>(channel_)] == serial_;
  }

  uint64_t serial_;
  int channel_ = -1;
  uint64_t generation_ = 0;
  std::shared_ptr<AudioClip> clip_;  // kept alive while it plays
  bool loop_ = false;
  uint64_t roundMs_ = 1;
  uint64_t startTicks_ = 0;
};

class MixerBackend final : public AudioBackend {
 public:
  std::string_view name() const override { return "mixer"; }
  // The world is not needed: these voices run on the device's time, while silent ones follow the
  // world's clock.
  std::unique_ptr<AudioVoice> createVoice(const World&) override { return std::make_unique<MixerVoice>(); }
};

// Null until a back end is chosen; audioBackend() fills it on demand.
std::shared_ptr<AudioBackend>& processBackend() {
  static std::shared_ptr<AudioBackend> backend;
  return backend;
}

// One shared instance, so closeAudio can tell by comparing pointers whether the mixer is the back
// end in use.
std::shared_ptr<AudioBackend>& mixerBackend() {
  static std::shared_ptr<AudioBackend> backend = std::make_shared<MixerBackend>();
  return backend;
}

bool openMixer(const AudioOptions& options, std::string* error) {
  MixerState& m = mixer();
  // An open mixer is kept as it is, whatever the new options ask for; changing them takes a
  // closeAudio first.
  if (m.open) return true;
  // The override priority beats a driver set in the environment. The hint is reset right after
  // initialising, so it does not carry over to a later open that names no driver.
  if (!options.driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
  const int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (!options.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (initialised != 0) {
    setError(error, "no audio driver starts: " + sdlError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = options.frequency;
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(std::clamp(options.channels, 1, 8));
  want.samples = static_cast<Uint16>(std::clamp(options.bufferFrames, 64, 32768));
  want.callback = mixCallback;
  // The format stays 16-bit (SDL converts if the device wants another);
  // rate and channel count are the device's.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0) {
    const char* driver = SDL_GetCurrentAudioDriver();
    setError(error, "no audio device opens on the " + std::string(driver ? driver : "?") + " driver: " + sdlError());
    // Balances the initialisation above. It comes after the message, which still needs the
    // driver's name.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens a device paused, so the callback does not run yet and the state can be filled in
  // without the lock. Unpausing has to stay after the mixer is built.
  m.device = device;
  m.frequency = have.freq;
  m.format = AUDIO_S16SYS;
  const char* driver = SDL_GetCurrentAudioDriver();
  m.driver = driver ? driver : "";
  m.channels = std::max<int>(1, have.channels);
  m.mixing = detail::ChannelMixer(m.channels);
  m.mixing.setChannelCount(kInitialMixingChannels);
  m.owners.assign(kInitialMixingChannels, 0);
  m.open = true;
  SDL_PauseAudioDevice(device, 0);
  // The first open makes this 1, so the 0 a fresh voice starts with matches no device.
  ++m.generation;
  logInfo("audio: mixer open on " + m.driver + " at " + std::to_string(m.frequency) + " Hz, " +
          std::to_string(m.channels) + " channels");
  return true;
}

}  // namespace

// Goes past the cache: each call decodes the file again and returns a clip of its own, named by
// its path.
std::shared_ptr<AudioClip> loadAudioClipFile(const std::filesystem::path& file, std::string* error) {
  return decodeClip(file.string(), file, error);
}

std::shared_ptr<AudioClip> loadAudioClip(std::string_view resourcePath, std::string* error) {
  // Shared by resolved file, so a clip named by many items or loaded by
  // every Add of a sound is decoded once while anything holds it.
  static std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> cache;
  const auto file = resolveResource(resourcePath, error);
  if (!file) return nullptr;
  // Two resource paths that resolve to the same file share a clip, which keeps the name it was
  // first loaded under.
  const std::string key = file->string();
  if (auto it = cache.find(key); it != cache.end())
    if (auto clip = it->second.lock()) return clip;
  auto clip = decodeClip(std::string(resourcePath), *file, error);
  if (!clip) return nullptr;
  // The cache holds weak references and does not keep clips alive. Clearing dead entries at each
  // new load stops it from growing with clips long gone.
  std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
  cache[key] = clip;
  return clip;
}

// ---- silent back end ---------------------------------------------------------------

namespace {
// Declared ahead because the shared state lists voices while the voices hold the state.
class SilentVoice;
}

// Owned jointly by the back end and its voices, so a voice may outlive the back end that made it.
struct SilentAudio::State {
  double extraSeconds = 0.0;
  // Counts successful play calls, restarts of the same voice included.
  uint64_t plays = 0;
  // Not owned: a voice enters itself when built and leaves when destroyed.
  std::vector<const SilentVoice*> voices;
};

namespace {

// Produces no sound and derives isPlaying from the start time and the clip's length. It keeps a
// plain pointer to the world, which must therefore outlive any use of the voice.
class SilentVoice final : public AudioVoice {
 public:
  SilentVoice(std::shared_ptr<SilentAudio::State> state, const World& world)
      : state_(std::move(state)), world_(&world) {
    state_->voices.push_back(this);
  }
  ~SilentVoice() override { std::erase(state_->voices, this); }

  bool play(const std::shared_ptr<AudioClip>& clip, float, float pitch, bool loop) override {
    if (!clip) return false;
    if (!(pitch > 0.0f)) pitch = 1.0f;
    active_ = true;
    start_ = now();
    // A 3 second clip at pitch 1.5 lasts 2 seconds.
    round_ = clip->length() / static_cast<double>(pitch);
    loop_ = loop;
    ++state_->plays;
    return true;
  }
  void stop() override { active_ = false; }
  bool isPlaying() const override {
    // A clip without length never counts as playing, even looped, which also keeps setLoop from
    // dividing by zero.
    if (!active_ || round_ <= 0.0) return false;
    // The end of a sound is not stored anywhere: active_ stays true and this comparison starts to
    // fail.
    return loop_ || now() - start_ < round_;
  }
  void setVolume(float) override {}
  void setLoop(bool loop) override {
    if (loop == loop_) return;
    // Example: a 2 second loop started at 10 and released at 15 has two full rounds behind it, so
    // its start moves to 14 and it ends at 16.
    if (!loop && isPlaying()) {
      // Finish the round under way, as a device does.
      start_ += std::floor((now() - start_) / round_) * round_;
    } else if (loop && !isPlaying()) {
      active_ = false;  // an ended sound does not come back by looping
    }
    loop_ = loop;
  }

 private:
  // The extra seconds let sounds run on without stepping the world.
  double now() const { return world_->time().time + state_->extraSeconds; }

  std::shared_ptr<SilentAudio::State> state_;
  const World* world_;
  bool active_ = false;
  bool loop_ = false;
  double start_ = 0.0;
  double round_ = 0.0;
};

}  // namespace

SilentAudio::SilentAudio() : state_(std::make_shared<State>()) {}
SilentAudio::~SilentAudio() = default;

std::unique_ptr<AudioVoice> SilentAudio::createVoice(const World& world) {
  return std::make_unique<SilentVoice>(state_, world);
}

void SilentAudio::advance(double seconds) {
  // Zero, negative and NaN amounts are ignored, so this clock is not turned back.
  if (seconds > 0.0) state_->extraSeconds += seconds;
}

uint64_t SilentAudio::playCount() const { return state_->plays; }

size_t SilentAudio::playingCount() const {
  return static_cast<size_t>(
      std::count_if(state_->voices.begin(), state_->voices.end(), [](const SilentVoice* v) { return v->isPlaying(); }));
}

// ---- the process back end ------------------------------------------------------------

bool openAudio(const AudioOptions& options, std::string* error) {
  // The back end is switched only after the mixer has opened, so a failure leaves the current one
  // in place.
  if (!openMixer(options, error)) return false;
  processBackend() = mixerBackend();
  return true;
}

void closeAudio() {
  MixerState& m = mixer();
  if (m.open) {
    // Closing comes first: with the callback gone, the channels below can be changed without the
    // lock.
    SDL_CloseAudioDevice(m.device);  // waits for the callback to return
    m.mixing.halt(-1);
    m.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.open = false;
    // Voices that still hold a channel number now fail owns() and do nothing.
    m.owners.clear();
  }
  // A back end set by someone else stays. If the mixer was in use, the next audioBackend() call
  // tries to open the device again.
  if (processBackend() == mixerBackend()) processBackend().reset();
}

std::optional<MixerInfo> mixerInfo() {
  const MixerState& m = mixer();
  if (!m.open) return std::nullopt;
  return MixerInfo{m.driver, m.frequency, m.channels, static_cast<int>(m.owners.size())};
}

std::shared_ptr<AudioBackend> audioBackend() {
  auto& backend = processBackend();
  if (!backend) {
    std::string error;
    // On success openAudio has already set the back end through the same reference. On failure the
    // silent one is stored, so the device is not tried again at each play.
    if (!openAudio({}, &error)) {
      logWarning("audio: " + error + "; sounds stay silent");
      backend = std::make_shared<SilentAudio>();
    }
  }
  return backend;
}

// Returns the previous back end so the caller can put it back. Passing null makes the next
// audioBackend() call open the mixer.
std::shared_ptr<AudioBackend> setAudioBackend(std::shared_ptr<AudioBackend> backend) {
  return std::exchange(processBackend(), std::move(backend));
}

ScopedSilentAudio::ScopedSilentAudio() : audio_(std::make_shared<SilentAudio>()) {
  previous_ = setAudioBackend(audio_);
}
// Puts back what was there before, null included, so nested scopes have to end in reverse order.
ScopedSilentAudio::~ScopedSilentAudio() { setAudioBackend(std::move(previous_)); }

// ---- AudioSource ---------------------------------------------------------------------

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("volume", &AudioSource::volume_).field("pitch", &AudioSource::pitch_).field("loop", &AudioSource::loop_);
}

// The copy shares the clip but gets no voice, so it starts silent even if the original is playing.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip_(other.clip_), volume_(other.volume_), pitch_(other.pitch_), loop_(other.loop_) {}

AudioSource::~AudioSource() = default;

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again lets it play on; a different one stops the current sound.
  if (clip == clip_) return;
  stop();
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
  // NaN passes through clamp unchanged, so it is turned into silence first.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (voice_) voice_->setVolume(volume_);
}

// Not passed to the voice, so a sound already playing keeps its pitch until the next play.
void AudioSource::setPitch(float pitch) { pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch); }

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (voice_) voice_->setLoop(loop);
}

void AudioSource::play() {
  if (!clip_) return;
  if (!isActiveAndEnabled()) {
    logWarning("audio: " + object().path() + " cannot play " + clip_->name() + ": its source is not active");
    return;
  }
  auto backend = audioBackend();
  // The voice is reused between plays, but a changed process back end needs a new one. The old
  // voice is stopped first, so the two do not overlap.
  if (!voice_ || voiceBackend_ != backend) {
    if (voice_) voice_->stop();
    voice_ = backend->createVoice(world());
    voiceBackend_ = backend;
  }
  voice_->play(clip_, volume_, pitch_, loop_);
}

void AudioSource::stop() {
  if (voice_) voice_->stop();
}

bool AudioSource::isPlaying() const { return voice_ && voice_->isPlaying(); }

// ---- Catalogue -----------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

// Carries a complete message out of the nested readers below; parseAudioCatalogue catches it and
// turns it into its error text.
struct CatalogueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Turns a misspelt key into an error instead of letting it pass unnoticed. Missing keys are left
// to the field readers.
void onlyKeys(const Json& object, std::initializer_list<std::string_view> keys, const std::string& where) {
  for (const auto& [key, value] : object.items()) {
    (void)value;
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      throw CatalogueError(where + ": unknown key " + inQuotes(key));
  }
}

// The fallback stands in only for an absent key. A key that is present but empty or not a text
// throws, even when it is optional.
std::string textField(const Json& object, const char* key, const std::string& where, bool required,
                      std::string fallback = {}) {
  const auto it = object.find(key);
  if (it == object.end()) {
    if (required) throw CatalogueError(where + ": " + inQuotes(key) + " is missing");
    return fallback;
  }
  if (!it->is_string() || it->get<std::string>().empty())
    throw CatalogueError(where + ": " + inQuotes(key) + " must be a text that is not empty");
  return it->get<std::string>();
}

std::optional<AudioKind> kindFromName(std::string_view name) {
  if (iequals(name, "Music")) return AudioKind::Music;
  if (iequals(name, "SFX")) return AudioKind::Effect;
  if (iequals(name, "Speech")) return AudioKind::Speech;
  return std::nullopt;
}

// Gives the place for error messages, such as items[3] ("Click"), or just items[3] while the name
// is not known yet.
std::string entryName(std::string_view list, size_t index, std::string_view name = {}) {
  std::string s = std::string(list) + "[" + std::to_string(index) + "]";
  if (!name.empty()) s += " (" + inQuotes(name) + ")";
  return s;
}

std::vector<AudioCatalogueEntry> readEntries(const Json& root, const char* list, bool speech,
                                             const std::string& source) {
  std::vector<AudioCatalogueEntry> out;
  const auto it = root.find(list);
  // An absent list is the same as an empty one.
  if (it == root.end()) return out;
  if (!it->is_array()) throw CatalogueError(source + ": " + inQuotes(list) + " must be a list");
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& e = (*it)[i];
    std::string where = source + ": " + entryName(list, i);
    if (!e.is_object()) throw CatalogueError(where + " must be an object");
    onlyKeys(e, {"name", "file", "type"}, where);
    AudioCatalogueEntry entry;
    entry.name = textField(e, "name", where, true);
    where = source + ": " + entryName(list, i, entry.name);
    // Without a file the name is used: "Click" plays Click.wav.
    entry.file = textField(e, "file", where, false, entry.name + ".wav");
    if (speech) {
      entry.kind = AudioKind::Speech;
      // A speech entry may leave the type out, but if it gives one it must be Speech in any letter
      // case. Entries of the other list must name their type.
      const std::string type = textField(e, "type", where, false, "Speech");
      if (kindFromName(type) != AudioKind::Speech) throw CatalogueError(where + ": a speech entry has the type Speech");
    } else {
      const std::string type = textField(e, "type", where, true);
      const auto kind = kindFromName(type);
      if (!kind) throw CatalogueError(where + ": the type " + inQuotes(type) + " is none of Music, SFX, Speech");
      entry.kind = *kind;
    }
    // Names are compared ignoring case, and only within this list, so an item and a speech entry
    // may share one.
    for (const auto& earlier : out)
      if (iequals(earlier.name, entry.name))
        throw CatalogueError(where + ": the name is already used in " + inQuotes(list));
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace

std::optional<AudioCatalogue> parseAudioCatalogue(std::string_view text, std::string_view sourceName,
                                                  std::string* error) {
  const std::string source(sourceName);
  try {
    const Json root = Json::parse(text.begin(), text.end());
    if (!root.is_object()) throw CatalogueError(source + ": the catalogue must be an object");
    onlyKeys(root, {"items", "speech", "groups"}, source);
    AudioCatalogue catalogue;
    catalogue.items = readEntries(root, "items", false, source);
    catalogue.speech = readEntries(root, "speech", true, source);

    if (const auto it = root.find("groups"); it != root.end()) {
      if (!it->is_array()) throw CatalogueError(source + ": \"groups\" must be a list");
      for (size_t i = 0; i < it->size(); ++i) {
        const Json& g = (*it)[i];
        std::string where = source + ": " + entryName("groups", i);
        if (!g.is_object()) throw CatalogueError(where + " must be an object");
        onlyKeys(g, {"name", "items"}, where);
        AudioCatalogueGroup group;
        group.name = textField(g, "name", where, true);
        where = source + ": " + entryName("groups", i, group.name);
        const auto members = g.find("items");
        // Unlike the catalogue's own lists, a group's members may be neither absent nor empty.
        if (members == g.end() || !members->is_array() || members->empty())
          throw CatalogueError(where + ": \"items\" must be a list of item names that is not empty");
        for (const Json& m : *members) {
          if (!m.is_string() || m.get<std::string>().empty())
            throw CatalogueError(where + ": \"items\" must hold names");
          group.members.push_back(m.get<std::string>());
        }
        // Compared exactly, so "Steps" and "steps" are two groups, in line with how members are
        // matched to groups below.
        for (const auto& earlier : catalogue.groups)
          if (earlier.name == group.name) throw CatalogueError(where + ": the name is already used in \"groups\"");
        catalogue.groups.push_back(std::move(group));
      }
      // Members are played by name: an item (ignoring case) or another group (exactly).
      for (size_t i = 0; i < catalogue.groups.size(); ++i)
        for (const std::string& member : catalogue.groups[i].members) {
          // Checked once all groups are read, so a member can name a group that comes later in the
          // file.
          const bool isItem = std::any_of(catalogue.items.begin(), catalogue.items.end(),
                                          [&](const auto& e) { return iequals(e.name, member); });
          const bool isGroup = std::any_of(catalogue.groups.begin(), catalogue.groups.end(),
                                           [&](const auto& g) { return g.name == member; });
          if (!isItem && !isGroup)
            throw CatalogueError(source + ": " + entryName("groups", i, catalogue.groups[i].name) + ": " +
                                 inQuotes(member) + " names no item and no group");
        }
    }
    return catalogue;
  } catch (const Json::exception& e) {
    // Syntax errors from the JSON library and the catalogue's own complaints end alike: the text
    // goes to error and no partly filled catalogue is returned.
    setError(error, source + ": " + e.what());
  } catch (const CatalogueError& e) {
    setError(error, e.what());
  }
  return std::nullopt;
}

std::optional<AudioCatalogue> loadAudioCatalogue(std::string_view resourcePath, std::string* error) {
  const auto text = readResourceText(resourcePath, error);
  if (!text) return std::nullopt;
  return parseAudioCatalogue(*text, resourcePath, error);
}

}  // namespace host
