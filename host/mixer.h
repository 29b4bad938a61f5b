#pragma once
// The sound mixer: a set of channels, each playing one run of 16-bit
// interleaved samples (a clip already in the device's format) at a volume,
// once or looping, summed into the device's buffer with clipping. The audio
// device's callback calls mix(); everything else is called with the device
// locked (host/audio.cpp). No SDL here, so the mixing is tested on its own.
//
// Volumes run 0-128 as SDL's own mixing does; a channel can be told to stop
// after a number of frames from now (a loop ending with its round).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace host::detail {

class ChannelMixer {
 public:
  static constexpr int kMaxVolume = 128;

  explicit ChannelMixer(int deviceChannels = 2) : deviceChannels_(deviceChannels < 1 ? 1 : deviceChannels) {}

  int deviceChannels() const { return deviceChannels_; }
  size_t channelCount() const { return channels_.size(); }
  // Grows or shrinks the set; channels cut off stop.
  void setChannelCount(size_t count) { channels_.resize(count); }

  // Starts the samples on the first free channel: its index, or -1 when
  // every channel is busy. The samples must outlive the play (halt first).
  int play(std::span<const int16_t> samples, bool loop);
  void halt(int channel);  // -1: every channel
  // Halts every channel playing samples that start at `first`.
  void haltUsing(const int16_t* first);
  bool playing(int channel) const;
  const int16_t* samplesOf(int channel) const;  // null when the channel is free
  void setVolume(int channel, int volume);      // clamped to 0-128
  // The channel stops after `frames` more frames (at least one).
  void expireAfter(int channel, uint64_t frames);

  // Fills `out` (interleaved, deviceChannels per frame) with the sum of
  // every playing channel; channels that end stop.
  void mix(std::span<int16_t> out);

 private:
  struct Channel {
    std::span<const int16_t> samples;
    size_t position = 0;  // in samples
    int volume = kMaxVolume;
    bool loop = false;
    bool active = false;
    uint64_t framesLeft = 0;  // 0: no expiry
  };
  bool valid(int channel) const { return channel >= 0 && static_cast<size_t>(channel) < channels_.size(); }

  int deviceChannels_;
  std::vector<Channel> channels_;
  std::vector<int32_t> sum_;
};

}  // namespace host::detail
