#include "host/mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using host::detail::ChannelMixer;

namespace {

std::vector<int16_t> mixed(ChannelMixer& m, size_t samples) {
  std::vector<int16_t> out(samples, 12345);  // the mixer must write every sample
  m.mix(out);
  return out;
}

}  // namespace

// Channels add up at their volumes, clip at the 16-bit limits, and a sound
// that ends frees its channel; the rest of the buffer is silence.
TEST(ChannelMixer, SumsAtVolumeClipsAndFreesAnEndedChannel) {
  ChannelMixer m(2);
  m.setChannelCount(3);
  const std::vector<int16_t> a{1000, -1000, 2000, -2000};  // two stereo frames
  const std::vector<int16_t> loud{30000, -30000, 30000, -30000, 30000, -30000};
  const int ca = m.play(a, false);
  const int cb = m.play(loud, false);
  ASSERT_EQ(ca, 0);
  ASSERT_EQ(cb, 1);
  m.setVolume(ca, 64);   // half
  m.setVolume(cb, 999);  // clamped to full
  EXPECT_EQ(mixed(m, 8), (std::vector<int16_t>{30500, -30500, 31000, -31000, 30000, -30000, 0, 0}));
  m.setVolume(cb, 128);
  EXPECT_FALSE(m.playing(ca));
  EXPECT_FALSE(m.playing(cb));
  EXPECT_EQ(m.samplesOf(ca), nullptr);

  const std::vector<int16_t> peak{32767, -32768};
  m.play(peak, false);
  m.play(peak, false);
  EXPECT_EQ(mixed(m, 2), (std::vector<int16_t>{32767, -32768}));  // clipped, not wrapped
}

// A loop wraps across buffers until halted or expired; expiry counts frames.
TEST(ChannelMixer, LoopsWrapAcrossBuffersAndExpireAfterTheirFrames) {
  ChannelMixer m(1);
  m.setChannelCount(1);
  const std::vector<int16_t> tone{1, 2, 3};
  const int c = m.play(tone, true);
  ASSERT_EQ(c, 0);
  EXPECT_EQ(mixed(m, 4), (std::vector<int16_t>{1, 2, 3, 1}));
  EXPECT_EQ(mixed(m, 4), (std::vector<int16_t>{2, 3, 1, 2}));
  EXPECT_TRUE(m.playing(c));
  EXPECT_EQ(m.play(tone, false), -1) << "the one channel is busy";
  m.expireAfter(c, 5);
  EXPECT_EQ(mixed(m, 4), (std::vector<int16_t>{3, 1, 2, 3}));
  EXPECT_EQ(mixed(m, 4), (std::vector<int16_t>{1, 0, 0, 0}));
  EXPECT_FALSE(m.playing(c));

  m.play(tone, true);
  m.halt(-1);
  EXPECT_EQ(mixed(m, 2), (std::vector<int16_t>{0, 0}));
}

// Samples about to be freed are halted wherever they play; a partial frame
// at the end of a clip is dropped, and bad channel numbers change nothing.
TEST(ChannelMixer, HaltingBySamplesPartialFramesAndBadChannels) {
  ChannelMixer m(2);
  m.setChannelCount(4);
  const std::vector<int16_t> clip{5, 6, 7};  // one frame and a half
  const std::vector<int16_t> other{1, 1, 1, 1};
  m.play(clip, true);
  m.play(clip, false);
  const int kept = m.play(other, false);
  EXPECT_EQ(mixed(m, 2), (std::vector<int16_t>{11, 13}));
  m.haltUsing(clip.data());
  EXPECT_FALSE(m.playing(0));
  EXPECT_FALSE(m.playing(1));
  EXPECT_TRUE(m.playing(kept));
  EXPECT_EQ(m.play(std::vector<int16_t>{9}, false), -1) << "less than a frame never plays";
  for (int bad : {-2, 4, 100}) {
    m.halt(bad);
    m.setVolume(bad, 0);
    m.expireAfter(bad, 1);
    EXPECT_FALSE(m.playing(bad));
  }
  m.setChannelCount(1);  // cut-off channels stop
  EXPECT_FALSE(m.playing(kept));
}
