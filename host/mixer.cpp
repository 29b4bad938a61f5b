/*
 * Plays runs of samples on a set of channels and sums them into an output buffer. play() claims a
 * free channel and mix() advances it until it ends, expires or is halted. Stopping only clears the
 * active flag; the other fields stay until the next play() resets them.
 */
#include "host/mixer.h"

#include <algorithm>
#include <limits>

namespace host::detail {

int ChannelMixer::play(std::span<const int16_t> samples, bool loop) {
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    if (c.active) continue;
    // Also resets volume and expiry, so set those after play().
    c = Channel{};
    // Whole frames only: a partial frame at the end would shift the channels
    // of every later loop.
    c.samples = samples.first(samples.size() - samples.size() % static_cast<size_t>(deviceChannels_));
    c.loop = loop;
    // An empty run also returns -1; looping one would keep mix() from ever advancing.
    c.active = !c.samples.empty();
    return c.active ? static_cast<int>(i) : -1;
  }
  return -1;
}

void ChannelMixer::halt(int channel) {
  if (channel == -1) {
    for (Channel& c : channels_) c.active = false;
  } else if (valid(channel)) {
    channels_[static_cast<size_t>(channel)].active = false;
  }
}

void ChannelMixer::haltUsing(const int16_t* first) {
  for (Channel& c : channels_)
    if (c.active && c.samples.data() == first) c.active = false;
}

bool ChannelMixer::playing(int channel) const {
  return valid(channel) && channels_[static_cast<size_t>(channel)].active;
}

const int16_t* ChannelMixer::samplesOf(int channel) const {
  return playing(channel) ? channels_[static_cast<size_t>(channel)].samples.data() : nullptr;
}

void ChannelMixer::setVolume(int channel, int volume) {
  if (valid(channel)) channels_[static_cast<size_t>(channel)].volume = std::clamp(volume, 0, kMaxVolume);
}

void ChannelMixer::expireAfter(int channel, uint64_t frames) {
  // Zero is raised to 1 because 0 means no expiry.
  if (playing(channel)) channels_[static_cast<size_t>(channel)].framesLeft = std::max<uint64_t>(1, frames);
}

void ChannelMixer::mix(std::span<int16_t> out) {
  const size_t frameSamples = static_cast<size_t>(deviceChannels_);
  const size_t wanted = out.size() - out.size() % frameSamples;
  sum_.assign(wanted, 0);
  for (Channel& c : channels_) {
    if (!c.active) continue;
    size_t at = 0;
    // Repeats so a short loop can wrap within one buffer: 10 samples wanted from a 4-sample loop
    // are runs of 4, 4 and 2.
    while (at < wanted && c.active) {
      size_t run = std::min(wanted - at, c.samples.size() - c.position);
      // With two channels, 3 frames left cap the run at 6 samples. Runs are whole frames, so the
      // division below is exact.
      if (c.framesLeft > 0) run = std::min<size_t>(run, static_cast<size_t>(c.framesLeft) * frameSamples);
      for (size_t i = 0; i < run; ++i) sum_[at + i] += c.samples[c.position + i] * c.volume;
      at += run;
      c.position += run;
      if (c.framesLeft > 0) {
        c.framesLeft -= run / frameSamples;
        if (c.framesLeft == 0) c.active = false;
      }
      if (c.position >= c.samples.size()) {
        if (c.loop) c.position = 0;
        else c.active = false;
      }
    }
  }
  constexpr int32_t lo = std::numeric_limits<int16_t>::min(), hi = std::numeric_limits<int16_t>::max();
  // Clamping waits until everything is summed: two samples of 30000 at full volume give 60000,
  // written as 32767.
  for (size_t i = 0; i < wanted; ++i) out[i] = static_cast<int16_t>(std::clamp(sum_[i] / kMaxVolume, lo, hi));
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(wanted), out.end(), int16_t{0});
}

}  // namespace host::detail
