/*
 * Checks audio from the files up: clip lengths read from WAV and Ogg data, playback on a silent
 * back end, playback through the SDL mixer, and the JSON catalogue of sounds. Clips are mostly
 * written to a temporary folder first, so that the expected length follows from known sample
 * counts. The silent back end ends sounds by the game clock that the world's frames advance, which
 * makes its timings exact. The mixer tests open and close the shared audio device themselves and
 * let their worlds go before closing it.
 */
#include "host/audio.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>
#include <cmath>

#include <fstream>

#include "audio/wav_file.h"
#include "host/log.h"
#include "host/resources.h"
#include "host/scene.h"
#include "temp_dir.h"

namespace host {
namespace {

using namespace std::string_literals;
using audiotest::WavFormat;
using audiotest::writeWav;
using test::TempDir;

// ---- clips ------------------------------------------------------------------

TEST(AudioClip, WavLengthComesFromTheSamples) {
  // A frame is one sample for each channel, so the length is frames over rate whatever the width
  // or channel count: 66150 / 44100 = 1.5 s in stereo. The format lists the WAV format tag (1 for
  // integer PCM, 3 for float), bits, channels and rate. A file without samples is a valid clip of
  // length 0.
  struct Case {
    const char* what;
    WavFormat format;
    uint64_t frames;
    double seconds;
  };
  const Case cases[] = {
      {"8-bit mono", {1, 8, 1, 8000}, 4000, 0.5},
      {"16-bit stereo", {1, 16, 2, 44100}, 66150, 1.5},
      {"16-bit mono 22 kHz", {1, 16, 1, 22050}, 2205, 0.1},
      {"float stereo", {3, 32, 2, 48000}, 12000, 0.25},
      {"no samples", {1, 16, 1, 8000}, 0, 0.0},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    // The same file is rewritten in each round; the clip of the round before has been released by
    // then.
    const auto file = tmp / "clip.wav";
    writeWav(file, c.frames, c.format);
    std::string error;
    const auto clip = loadAudioClipFile(file, &error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    EXPECT_DOUBLE_EQ(clip->length(), c.seconds) << c.what;
    EXPECT_EQ(clip->frames(), c.frames) << c.what;
    EXPECT_EQ(clip->channels(), c.format.channels) << c.what;
    EXPECT_EQ(clip->sampleRate(), static_cast<int>(c.format.rate)) << c.what;
  }
}

// An Ogg stream: a first page with the codec header, then pages whose
// granule positions count samples.
std::string oggPage(uint64_t granule, uint32_t serial, const std::string& body) {
  std::string p = "OggS";
  p.push_back('\0');  // version
  p.push_back('\0');  // header type
  // The 64-bit position goes out as two 4-byte halves, the low one first, as Ogg stores its
  // numbers little-endian.
  audiotest::put(p, static_cast<uint32_t>(granule), 4);
  audiotest::put(p, static_cast<uint32_t>(granule >> 32), 4);
  audiotest::put(p, serial, 4);
  audiotest::put(p, 0, 4);  // sequence
  audiotest::put(p, 0, 4);  // checksum, not read
  // One segment, whose length byte is the body size. A body must stay below 255 bytes, because 255
  // in the segment table means that the packet goes on.
  p.push_back('\1');
  p.push_back(static_cast<char>(body.size()));
  return p + body;
}

// Sets the channel count and the rate; the version and the fields after the rate stay zero. A
// Vorbis granule position counts samples at this rate.
std::string vorbisHeader(uint32_t rate, uint8_t channels) {
  std::string h = "\x01vorbis";
  audiotest::put(h, 0, 4);
  h.push_back(static_cast<char>(channels));
  audiotest::put(h, rate, 4);
  h += std::string(15, '\0');
  return h;
}

std::string opusHeader(uint16_t preSkip) {
  std::string h = "OpusHead";
  h.push_back('\1');
  h.push_back('\2');
  audiotest::put(h, preSkip, 2);
  // The rate of the original input, which plays no part in the length: Opus positions count at 48
  // kHz. Having 44100 here makes a reader that divides by it give a wrong result.
  audiotest::put(h, 44100, 4);
  h += std::string(3, '\0');
  return h;
}

// The length is the stream's last usable position over its rate: 44100 / 22050 = 2 s, where the
// earlier 11025 must not win. In the mixed case the position 999999 belongs to serial 6, so 4000 /
// 8000 = 0.5 s counts. For Opus the pre-skip comes off first: (48312 - 312) / 48000 = 1 s.
TEST(AudioClip, OggLengthComesFromTheLastGranuleOfTheStream) {
  TempDir tmp;
  struct Case {
    const char* what;
    std::string bytes;
    double seconds;
  };
  // All 64 bits set is the value -1, which Ogg uses for a page on which no packet ends.
  const uint64_t noPosition = ~uint64_t{0};
  const Case cases[] = {
      {"vorbis", oggPage(0, 5, vorbisHeader(22050, 1)) + oggPage(11025, 5, "x") + oggPage(44100, 5, "y"), 2.0},
      // Another stream's pages and a page that ends no packet do not count.
      {"vorbis, mixed pages",
       oggPage(0, 5, vorbisHeader(8000, 2)) + oggPage(4000, 5, "x") + oggPage(999999, 6, "z") +
           oggPage(noPosition, 5, "w"),
       0.5},
      {"opus after its pre-skip", oggPage(0, 9, opusHeader(312)) + oggPage(48000 + 312, 9, "x"), 1.0},
  };
  for (const Case& c : cases) {
    const auto file = tmp / "clip.ogg";
    std::ofstream(file, std::ios::binary) << c.bytes;
    std::string error;
    const auto clip = loadAudioClipFile(file, &error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    EXPECT_DOUBLE_EQ(clip->length(), c.seconds) << c.what;
  }
}

TEST(AudioClip, LoadFailuresNameTheFile) {
  TempDir tmp;
  // A page here has 28 bytes before its body, so cutting at 30 leaves two of the six body bytes
  // that its header promises.
  const std::string truncatedOgg = oggPage(0, 5, vorbisHeader(22050, 1)) + oggPage(100, 5, "abcdef").substr(0, 30);
  const std::pair<const char*, std::string> files[] = {
      {"text.wav", "this is not a sound"},
      {"noformat.wav", "RIFF\x04\0\0\0WAVE"s},
      {"cut.ogg", truncatedOgg},
      {"nocodec.ogg", oggPage(0, 5, "hello") + oggPage(10, 5, "x")},
      {"noposition.ogg", oggPage(0, 5, vorbisHeader(22050, 1))},
  };
  for (const auto& [name, bytes] : files) {
    const auto file = tmp / name;
    std::ofstream(file, std::ios::binary) << bytes;
    // Declared inside the loop so that a message from the previous file cannot satisfy the check.
    std::string error;
    EXPECT_EQ(loadAudioClipFile(file, &error), nullptr) << name;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(loadAudioClipFile(tmp / "missing.wav", &error), nullptr);
  EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
}

TEST(AudioClip, ResourcesAreSharedAndStayInsideTheContentFolder) {
  TempDir tmp;
  std::filesystem::create_directories(tmp / "audio");
  writeWav(tmp / "audio" / "tick.wav", 800);
  // Puts the content root back even when an ASSERT leaves the test early. It is declared after the
  // temporary folder and therefore undone before the folder goes.
  struct RootGuard {
    explicit RootGuard(const std::filesystem::path& p) { setContentRoot(p); }
    ~RootGuard() { setContentRoot(std::nullopt); }
  } root(tmp.path());
  std::string error;
  const auto a = loadAudioClip("audio/tick.wav", &error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->name(), "audio/tick.wav");
  EXPECT_DOUBLE_EQ(a->length(), 0.1);
  // Compares pointers: a second load returns the clip that is still held and does not read a new
  // one.
  EXPECT_EQ(loadAudioClip("audio/tick.wav"), a) << "one clip per file while it is held";

  // A path that climbs out of the content folder gives no clip and an error that quotes the path
  // as it was asked for.
  EXPECT_EQ(loadAudioClip("../tick.wav", &error), nullptr);
  EXPECT_NE(error.find("../tick.wav"), std::string::npos) << error;
  EXPECT_EQ(loadAudioClip("audio/none.wav", &error), nullptr);
  EXPECT_NE(error.find("audio/none.wav"), std::string::npos) << error;
}

// ---- the silent back end --------------------------------------------------------

class SilentSourceTest : public ::testing::Test {
 protected:
  // The members below are built before this body runs, so the folder and the silent back end are
  // ready when the clip is written and loaded.
  SilentSourceTest() {
    writeWav(tmp / "half.wav", 4000);  // 0.5 s at 8 kHz
    clip = loadAudioClipFile(tmp / "half.wav");
  }
  AudioSource& makeSource() {
    AudioSource& s = world.createObject("speaker").addComponent<AudioSource>();
    s.setClip(clip);
    return s;
  }
  void run(double seconds) {
    // Rounds to whole steps, since the division may come out just under a whole number and a plain
    // cast would then lose a frame.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02)); ++i) world.runFrame(0.02f);
  }

  TempDir tmp;
  // Stands before the world so that it is destroyed after it: the sources go while their back end
  // still exists.
  ScopedSilentAudio silent;
  World world;
  std::shared_ptr<AudioClip> clip;
};

// After 0.24 s the fast source has 0.01 s left, and the next frame ends it. The plain one is then
// at 0.26 s, so advancing the back end by 0.25 s takes it past 0.5 s without running a frame.
TEST_F(SilentSourceTest, PlaysForTheClipLengthOverPitchOnTheGameClock) {
  AudioSource& plain = makeSource();
  AudioSource& fast = makeSource();
  fast.setPitch(2.0f);
  plain.play();
  fast.play();
  EXPECT_EQ(silent.audio().playCount(), 2u);
  EXPECT_EQ(silent.audio().playingCount(), 2u);
  run(0.24);
  EXPECT_TRUE(fast.isPlaying());
  run(0.02);
  EXPECT_FALSE(fast.isPlaying()) << "0.5 s at pitch 2 takes 0.25 s";
  EXPECT_TRUE(plain.isPlaying());
  silent.audio().advance(0.25);
  EXPECT_FALSE(plain.isPlaying()) << "the clock moved on by hand too";
  EXPECT_EQ(silent.audio().playingCount(), 0u);

  plain.play();
  EXPECT_TRUE(plain.isPlaying()) << "playing again starts from the beginning";
  plain.stop();
  EXPECT_FALSE(plain.isPlaying());
}

TEST_F(SilentSourceTest, LoopPlaysOnAndEndingItFinishesTheRound) {
  AudioSource& s = makeSource();
  s.setLoop(true);
  s.play();
  run(1.2);
  EXPECT_TRUE(s.isPlaying());
  // 1.2 s are two rounds of 0.5 s plus 0.2 s, which leaves 0.3 s to finish. After 0.26 s it still
  // sounds, and 0.06 s more takes it past the end at 1.5 s.
  s.setLoop(false);  // 0.2 s into its third round
  run(0.26);
  EXPECT_TRUE(s.isPlaying());
  run(0.06);
  EXPECT_FALSE(s.isPlaying());
  s.setLoop(true);
  EXPECT_FALSE(s.isPlaying()) << "an ended sound does not come back by looping";
}

// Volume is held between 0 and 1 and pitch between its two limits. NaN compares false with both
// limits, so it has a result of its own: volume 0 and pitch 1.
TEST_F(SilentSourceTest, SettingsAreClampedAndAnInactiveSourceStaysQuiet) {
  AudioSource& s = makeSource();
  s.setVolume(1.7f);
  EXPECT_EQ(s.volume(), 1.0f);
  s.setVolume(-2.0f);
  EXPECT_EQ(s.volume(), 0.0f);
  s.setVolume(std::nanf(""));
  EXPECT_EQ(s.volume(), 0.0f);
  s.setPitch(0.0f);
  EXPECT_EQ(s.pitch(), AudioSource::kMinPitch);
  s.setPitch(1000.0f);
  EXPECT_EQ(s.pitch(), AudioSource::kMaxPitch);
  s.setPitch(std::nanf(""));
  EXPECT_EQ(s.pitch(), 1.0f);

  s.play();
  s.object().setActive(false);
  EXPECT_FALSE(s.isPlaying()) << "disabling stops it";
  {
    ScopedLogCapture capture;
    // Playing on an inactive object is refused with a log line, not remembered for later.
    s.play();
    EXPECT_TRUE(capture.contains("not active"));
  }
  EXPECT_FALSE(s.isPlaying());
  s.object().setActive(true);

  AudioSource& empty = world.createObject("empty").addComponent<AudioSource>();
  // A source without a clip accepts play and simply stays silent.
  empty.play();
  EXPECT_FALSE(empty.isPlaying());

  s.play();
  // Setting a clip normally concerns what plays next, but giving the source the clip it already
  // has must not interrupt the running sound.
  s.setClip(clip);
  EXPECT_TRUE(s.isPlaying()) << "the same clip again changes nothing";
  world.destroy(s.object());
  // Lets the destruction take effect without moving the clock, so the sound cannot have stopped by
  // reaching its end.
  world.runFrame(0.0f);
  EXPECT_EQ(silent.audio().playingCount(), 0u) << "a destroyed source stops";
}

// ---- the mixer ---------------------------------------------------------------------

TEST(MixerAudio, OpensOnTheDummyDriverAndPlaysAGeneratedSpeechClip) {
  // Must be set before audio opens, as SDL picks its driver then. The dummy driver needs no sound
  // device.
  test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  ScopedLogCapture capture;
  std::string error;
  if (!openAudio({}, &error)) GTEST_SKIP() << "the dummy audio driver does not open here: " << error;
  const auto info = mixerInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->driver, "dummy");
  EXPECT_EQ(audioBackend()->name(), "mixer");

  const auto clip = loadAudioClip("audio/speech/7.wav", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_GT(clip->length(), 0.1);
  {
    // The world has a scope of its own so that its sources are gone before closeAudio takes the
    // mixer away.
    World world;
    AudioSource& plain = world.createObject("speaker").addComponent<AudioSource>();
    AudioSource& high = world.createObject("high").addComponent<AudioSource>();
    plain.setClip(clip);
    high.setClip(clip);
    // A changed pitch must still play through the mixer, next to an unchanged source that shares
    // the same clip.
    high.setPitch(1.5f);
    plain.play();
    high.play();
    EXPECT_TRUE(plain.isPlaying());
    EXPECT_TRUE(high.isPlaying());
    plain.setVolume(0.5f);
    plain.stop();
    EXPECT_FALSE(plain.isPlaying());
    EXPECT_TRUE(high.isPlaying()) << "each source has its own channel";

    // More sources than the mixer first has channels for.
    std::vector<AudioSource*> many;
    for (int i = 0; i < 40; ++i) {
      AudioSource& s = world.createObject("crowd").addComponent<AudioSource>();
      s.setClip(clip);
      // Looping keeps the early ones sounding while the rest are started; otherwise a short clip
      // could end before the check and look like a missing channel.
      s.setLoop(true);
      s.play();
      many.push_back(&s);
    }
    for (AudioSource* s : many) EXPECT_TRUE(s->isPlaying());
  }
  EXPECT_FALSE(capture.contains(LogLevel::Error, "audio")) << "no audio errors";
  closeAudio();
  // The info is empty once audio is closed, so no mixer is left open for the tests that follow.
  EXPECT_FALSE(mixerInfo());
}

// A real Ogg Vorbis clip (half a second of a 440 Hz tone, mono 22050 Hz),
// encoded here with libvorbisenc.
std::vector<unsigned char> vorbisTone(size_t* firstPageEnd = nullptr) {
  vorbis_info info;
  vorbis_info_init(&info);
  EXPECT_EQ(vorbis_encode_init_vbr(&info, 1, 22050, 0.4f), 0);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // A fixed serial number keeps the stream the same from run to run.
  ogg_stream_init(&stream, 7);
  std::vector<unsigned char> out;
  auto take = [&](const ogg_page& page) {
    // Header and body are separate buffers that belong to libogg and may be reused by its next
    // call, so both are copied at once.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, commentPacket, codebook;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
  // The identification header on a page of its own, as the format wants.
  ogg_page page;
  ogg_stream_packetin(&stream, &header);
  while (ogg_stream_flush(&stream, &page)) take(page);
  // Tells the caller where the identification page ends, so that the later header pages can be
  // damaged while this one stays whole.
  if (firstPageEnd) *firstPageEnd = out.size();
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebook);
  while (ogg_stream_flush(&stream, &page)) take(page);
  // Half of 22050, which gives the 0.5 s expected of the clip.
  constexpr int kFrames = 11025;
  float** buffer = vorbis_analysis_buffer(&dsp, kFrames);
  for (int i = 0; i < kFrames; ++i) buffer[0][i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * i / 22050.0f);
  vorbis_analysis_wrote(&dsp, kFrames);
  // Writing zero samples marks the end of the input. Without it the encoder would keep waiting for
  // more and hold back the last part of the tone.
  vorbis_analysis_wrote(&dsp, 0);
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    // No packet is passed because the bitrate manager takes the block; the finished packets are
    // collected from it in the inner loop.
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page)) take(page);
    }
  }
  while (ogg_stream_flush(&stream, &page)) take(page);
  ogg_stream_clear(&stream);
  // Cleared in reverse order of setup: the block refers to the encoder state, and that state
  // refers to the info, which goes last.
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// An OGG clip is decoded when first played; a damaged one fails that play
// with an error naming it, and the app goes on.
TEST(MixerAudio, DecodesAnOggVorbisClipWhenFirstPlayedAndRefusesADamagedOne) {
  test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  if (!openAudio({}, &error)) GTEST_SKIP() << "the dummy audio driver does not open here: " << error;
  test::TempDir dir;
  size_t firstPageEnd = 0;
  const std::vector<unsigned char> tone = vorbisTone(&firstPageEnd);
  // Its codebook page garbled: the length still reads from the last page,
  // but no decoder can start.
  std::vector<unsigned char> damaged = tone;
  // Makes sure that the damaged range lies inside the data before the bytes are changed.
  ASSERT_GT(damaged.size(), firstPageEnd + 200);
  // Changes 140 bytes after the first page; XOR with a value other than zero alters each one. The
  // file keeps its size, and the first page is untouched.
  for (size_t i = firstPageEnd + 60; i < firstPageEnd + 200; ++i) damaged[i] ^= 0x5A;
  for (const auto& [name, bytes] : {std::pair{"tone.ogg", tone}, std::pair{"damaged.ogg", damaged}}) {
    std::ofstream(dir.path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  {
    ScopedLogCapture capture;
    const auto clip = loadAudioClipFile(dir.path() / "tone.ogg", &error);
    ASSERT_TRUE(clip) << error;
    // The length comes from the encoded stream's last position, so it is compared with a small
    // tolerance.
    EXPECT_NEAR(clip->length(), 0.5, 0.01);
    World world;
    AudioSource& source = world.createObject("speaker").addComponent<AudioSource>();
    source.setClip(clip);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FALSE(capture.contains(LogLevel::Error, "audio")) << "the clip decodes";
  }
  {
    ScopedLogCapture capture;
    const auto clip = loadAudioClipFile(dir.path() / "damaged.ogg", &error);
    // Loading succeeds because it reads the length and does not decode. The failure belongs to
    // play, which leaves the source stopped and logs the file's name.
    ASSERT_TRUE(clip) << error;
    World world;
    AudioSource& source = world.createObject("speaker").addComponent<AudioSource>();
    source.setClip(clip);
    source.play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(capture.contains(LogLevel::Error, "damaged.ogg"));
  }
  closeAudio();
}

// ---- the catalogue ---------------------------------------------------------------------

TEST(AudioCatalogue, ReadsItemsSpeechAndGroupsWithDefaults) {
  // A missing file becomes the name plus .wav, so theme gives theme.wav. Types are read ignoring
  // case, and a speech entry gets its kind from the section it stands in.
  std::string error;
  const auto c = parseAudioCatalogue(R"({
    "items": [ { "name": "click", "file": "ui/click.wav", "type": "sfx" },
               { "name": "theme", "type": "Music" } ],
    "speech": [ { "name": "7" }, { "name": "and", "file": "and.ogg" } ],
    "groups": [ { "name": "taps", "items": ["CLICK", "theme"] }, { "name": "all", "items": ["taps"] } ]
  })",
                                     "test.json", &error);
  ASSERT_TRUE(c) << error;
  ASSERT_EQ(c->items.size(), 2u);
  EXPECT_EQ(c->items[0].file, "ui/click.wav");
  EXPECT_EQ(c->items[0].kind, AudioKind::Effect);
  EXPECT_EQ(c->items[1].file, "theme.wav");
  EXPECT_EQ(c->items[1].kind, AudioKind::Music);
  ASSERT_EQ(c->speech.size(), 2u);
  EXPECT_EQ(c->speech[0].file, "7.wav");
  EXPECT_EQ(c->speech[0].kind, AudioKind::Speech);
  ASSERT_EQ(c->groups.size(), 2u);
  // Members keep the spelling of the catalogue, although CLICK was matched to click. The second
  // group shows that a group may also list another group.
  EXPECT_EQ(c->groups[0].members, (std::vector<std::string>{"CLICK", "theme"}));
}

// A message gives the file, then the section with its index, and mostly the entry's name if it has
// a usable one. Names are compared ignoring case, so A after a is a duplicate. A group needs at
// least one member, and each member must name something known.
TEST(AudioCatalogue, ErrorsNameTheFileAndTheEntry) {
  const std::pair<const char*, const char*> cases[] = {
      {"{ not json", "lib.json"},
      {R"([1, 2])", "must be an object"},
      {R"({"itemz": []})", "unknown key \"itemz\""},
      {R"({"items": [{"name": "a", "file": "a.wav"}]})", "items[0] (\"a\"): \"type\" is missing"},
      {R"({"items": [{"name": "a", "type": "Loud"}]})", "items[0] (\"a\"): the type \"Loud\""},
      {R"({"items": [{"file": "a.wav", "type": "SFX"}]})", "items[0]: \"name\" is missing"},
      {R"({"items": [{"name": "", "type": "SFX"}]})", "items[0]: \"name\" must be a text"},
      {R"({"speech": [{"name": "a"}, {"name": "A"}]})", "speech[1] (\"A\"): the name is already used"},
      {R"({"speech": [{"name": "a", "type": "SFX"}]})", "speech[0] (\"a\"): a speech entry"},
      {R"({"speech": [{"name": "a", "volume": 2}]})", "speech[0]: unknown key \"volume\""},
      {R"({"groups": [{"name": "g", "items": []}]})", "groups[0] (\"g\")"},
      {R"({"groups": [{"name": "g", "items": ["nothing"]}]})", "groups[0] (\"g\"): \"nothing\" names no item"},
  };
  for (const auto& [text, fragment] : cases) {
    std::string error;
    // A single bad entry rejects the whole catalogue; no partial result comes back.
    EXPECT_FALSE(parseAudioCatalogue(text, "lib.json", &error)) << text;
    EXPECT_NE(error.find("lib.json"), std::string::npos) << error;
    EXPECT_NE(error.find(fragment), std::string::npos) << text << " gave: " << error;
  }
  std::string error;
  // A file that cannot be found reports its path through the same error text as a parse failure.
  EXPECT_FALSE(loadAudioCatalogue("audio/none.json", &error));
  EXPECT_NE(error.find("audio/none.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace host
