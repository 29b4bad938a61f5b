#pragma once
// Writes small PCM WAV files for tests, so clip lengths are known exactly.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace audiotest {

struct WavFormat {
  uint16_t formatTag = 1;  // 1 PCM, 3 IEEE float
  uint16_t bits = 16;
  uint16_t channels = 1;
  uint32_t rate = 8000;
};

inline void put(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A quiet tone (or silence for 8-bit) of the given number of frames.
inline void writeWav(const std::filesystem::path& file, uint64_t frames, WavFormat f = {}) {
  const uint32_t frameBytes = uint32_t{f.channels} * (f.bits / 8u);
  const auto dataBytes = static_cast<uint32_t>(frames * frameBytes);
  std::string b = "RIFF";
  put(b, 36 + dataBytes, 4);
  b += "WAVEfmt ";
  put(b, 16, 4);
  put(b, f.formatTag, 2);
  put(b, f.channels, 2);
  put(b, f.rate, 4);
  put(b, f.rate * frameBytes, 4);
  put(b, frameBytes, 2);
  put(b, f.bits, 2);
  b += "data";
  put(b, dataBytes, 4);
  for (uint64_t i = 0; i < frames * f.channels; ++i) {
    const double v = 0.25 * std::sin(static_cast<double>(i) * 0.05);
    if (f.formatTag == 3) {
      const float x = static_cast<float>(v);
      uint32_t bits = 0;
      static_assert(sizeof bits == sizeof x);
      std::memcpy(&bits, &x, sizeof bits);
      put(b, bits, 4);
    } else if (f.bits == 8) {
      put(b, static_cast<uint32_t>(128 + std::lround(v * 127)), 1);
    } else {
      put(b, static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 32767))), f.bits / 8);
    }
  }
  std::ofstream(file, std::ios::binary) << b;
}

}  // namespace audiotest
