// The app's short sound effects, made at build time so no recording is
// committed, and the trimming of the speech clips.
//
//   synth_sounds <folder>                 writes click.wav, dice.wav, wheel.wav, card.wav and pop.wav
//   synth_sounds --trim <in.wav> <out.wav> cuts the silence around a spoken word
//
// Everything is 16-bit mono PCM at 44.1 kHz (the trim keeps its input's
// rate). The effects are deterministic: the same build writes the same bytes.
//
//   click  a soft tap for every control: a short rounded blip, 35 ms
//   dice   dice tumbling on a table: a few knocks slowing down, 0.8 s
//   wheel  the wheel's ratchet: 20 even ticks in exactly 1 s, so it loops
//          without a seam (the wheel plays it faster or slower by pitch)
//   card   a card dealt onto the table: a quick papery swish and a soft
//          flick as it lands, 0.22 s
//   pop    a ball picked in whack-a-ball bursting: a round note that bends
//          up quickly, over a tiny puff, 0.11 s

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

// A small fixed-seed generator, so the noise is the same on every build.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  double next() {  // uniform in [-1, 1]
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }

 private:
  uint32_t state_;
};

size_t frames(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// A rounded start, so nothing begins with a step (which is what makes a click harsh).
double attack(double t, double seconds) {
  if (t >= seconds) return 1.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * t / seconds);
}

// A decaying sine at a start time, added into the buffer.
void addPing(Samples& out, double start, double frequency, double amplitude, double decay, double rise) {
  const size_t from = frames(start);
  const size_t length = std::min(out.size() - std::min(out.size(), from), frames(decay * 8.0));
  for (size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[from + i] += amplitude * attack(t, rise) * std::exp(-t / decay) * std::sin(kTwoPi * frequency * t);
  }
}

// Decaying noise through a one-pole low-pass: the body of a knock.
void addThud(Samples& out, double start, double amplitude, double decay, double cutoff, Noise& noise) {
  const size_t from = frames(start);
  const size_t length = std::min(out.size() - std::min(out.size(), from), frames(decay * 8.0));
  const double k = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
  double low = 0.0;
  for (size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kRate;
    low += k * (noise.next() - low);
    out[from + i] += amplitude * attack(t, 0.0008) * std::exp(-t / decay) * low * 3.0;
  }
}

void normalise(Samples& s, double peak) {
  double top = 0.0;
  for (double v : s) top = std::max(top, std::abs(v));
  if (top <= 0.0) return;
  for (double& v : s) v *= peak / top;
}

void fadeEnds(Samples& s, double inSeconds, double outSeconds) {
  const size_t in = std::min(s.size(), frames(inSeconds));
  const size_t out = std::min(s.size(), frames(outSeconds));
  for (size_t i = 0; i < in; ++i) s[i] *= static_cast<double>(i) / static_cast<double>(in);
  for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

Samples click() {
  Samples s(frames(0.035), 0.0);
  Noise noise(7);
  addPing(s, 0.0, 1850.0, 0.55, 0.0045, 0.0006);
  addPing(s, 0.0, 920.0, 0.35, 0.0075, 0.0008);
  addThud(s, 0.0, 0.12, 0.0015, 4000.0, noise);
  normalise(s, 0.42);
  fadeEnds(s, 0.0, 0.004);
  return s;
}

Samples dice() {
  Samples s(frames(0.8), 0.0);
  Noise noise(12345);
  // Knocks that come closer together and softer as the dice settle.
  const double gaps[] = {0.0, 0.085, 0.095, 0.07, 0.11, 0.06, 0.09, 0.075};
  double t = 0.01;
  double level = 1.0;
  for (double gap : gaps) {
    t += gap;
    const double tone = 1.0 + 0.25 * noise.next();
    addThud(s, t, 0.8 * level, 0.012, 2400.0, noise);
    addPing(s, t, 210.0 * tone, 0.45 * level, 0.018, 0.001);
    addPing(s, t, 1650.0 * tone, 0.18 * level, 0.005, 0.0005);
    level *= 0.82;
  }
  normalise(s, 0.6);
  fadeEnds(s, 0.0, 0.03);
  return s;
}

Samples card() {
  Samples s(frames(0.22), 0.0);
  Noise noise(2024);
  // The swish: bright noise that swells and fades over 0.14 s.
  const double k = 1.0 - std::exp(-kTwoPi * 6500.0 / kRate);
  double low = 0.0, lower = 0.0;
  const size_t swish = frames(0.14);
  for (size_t i = 0; i < swish; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(swish);
    low += k * (noise.next() - low);
    lower += 0.08 * (low - lower);
    s[i] += 0.5 * std::sin(std::numbers::pi * t) * std::sin(std::numbers::pi * t) * (low - lower);
  }
  // The landing.
  addThud(s, 0.13, 0.5, 0.006, 3200.0, noise);
  addPing(s, 0.13, 420.0, 0.12, 0.008, 0.0008);
  normalise(s, 0.45);
  fadeEnds(s, 0.005, 0.02);
  return s;
}

Samples pop() {
  Samples s(frames(0.11), 0.0);
  Noise noise(314);
  // The note: a sine whose pitch rises from 320 Hz towards 1100 Hz in about
  // 25 ms while it dies away, which is what makes a pop sound round rather
  // than a tick.
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double frequency = 1100.0 - 780.0 * std::exp(-t / 0.009);
    phase += kTwoPi * frequency / kRate;
    s[i] += 0.8 * attack(t, 0.0015) * std::exp(-t / 0.022) * std::sin(phase);
  }
  // The puff of air as it bursts, and a faint ring an octave up.
  addThud(s, 0.0, 0.25, 0.004, 3000.0, noise);
  addPing(s, 0.004, 2200.0, 0.08, 0.01, 0.001);
  normalise(s, 0.5);
  fadeEnds(s, 0.0, 0.015);
  return s;
}

Samples wheel() {
  Samples s(frames(1.0), 0.0);
  Noise noise(99);
  // Each tick dies away well inside its 50 ms, so the end meets the start.
  for (int i = 0; i < 20; ++i) {
    const double t = i * 0.05;
    addPing(s, t, 2900.0, 0.35, 0.0025, 0.0004);
    addPing(s, t, 1250.0, 0.25, 0.005, 0.0005);
    addThud(s, t, 0.1, 0.002, 5000.0, noise);
  }
  normalise(s, 0.5);
  return s;
}

// ---- WAV files ----

void put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v & 0xffff));
  put16(b, static_cast<uint16_t>(v >> 16));
}

bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  std::string b;
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  b += "RIFF";
  put32(b, 36 + dataBytes);
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, static_cast<uint32_t>(rate));
  put32(b, static_cast<uint32_t>(rate) * 2);
  put16(b, 2);
  put16(b, 16);
  b += "data";
  put32(b, dataBytes);
  for (int16_t v : samples) put16(b, static_cast<uint16_t>(v));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
  out.close();
  if (!out) {
    std::cerr << "synth_sounds: cannot write " << path << "\n";
    return false;
  }
  return true;
}

std::vector<int16_t> toPcm(const Samples& s) {
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0, 1.0) * 32767.0));
  return out;
}

uint32_t get32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}
uint16_t get16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// Reads 16-bit mono PCM; the data size is taken with care, since a writer
// that streams may leave it unset.
bool readWav(const std::string& path, std::vector<int16_t>& samples, int& rate) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    std::cerr << "synth_sounds: " << path << " is not a WAV file\n";
    return false;
  }
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const size_t size = std::min<size_t>(get32(b, at + 4), b.size() - at - 8);
    const size_t body = at + 8;
    if (id == "fmt " && size >= 16) {
      if (get16(b, body) != 1 || get16(b, body + 2) != 1 || get16(b, body + 14) != 16) {
        std::cerr << "synth_sounds: " << path << " is not 16-bit mono PCM\n";
        return false;
      }
      rate = static_cast<int>(get32(b, body + 4));
      haveFormat = true;
    } else if (id == "data" && haveFormat) {
      samples.resize(size / 2);
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(get16(b, body + 2 * i));
      return true;
    }
    at = body + size + (size & 1);
  }
  std::cerr << "synth_sounds: " << path << " has no sound data\n";
  return false;
}

// Keeps the word and a breath around it: 10 ms before the first sound above
// the floor and 50 ms after the last, with short fades so the cut is silent.
bool trim(const std::string& from, const std::string& to) {
  std::vector<int16_t> samples;
  int rate = 0;
  if (!readWav(from, samples, rate) || rate <= 0) return false;
  int peak = 0;
  for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  const int floor = std::max(64, peak / 40);
  size_t first = 0;
  while (first < samples.size() && std::abs(static_cast<int>(samples[first])) < floor) ++first;
  if (first == samples.size()) return writeWav(to, samples, rate);
  size_t last = samples.size() - 1;
  while (last > first && std::abs(static_cast<int>(samples[last])) < floor) --last;
  const auto lead = static_cast<size_t>(rate / 100);
  const auto tail = static_cast<size_t>(rate / 20);
  const size_t begin = first > lead ? first - lead : 0;
  const size_t end = std::min(samples.size(), last + tail);
  Samples kept(end - begin);
  for (size_t i = 0; i < kept.size(); ++i) kept[i] = samples[begin + i] / 32767.0;
  const size_t fade = static_cast<size_t>(rate / 200);
  for (size_t i = 0; i < std::min(fade, kept.size()); ++i) {
    const double g = static_cast<double>(i) / static_cast<double>(fade);
    kept[i] *= g;
    kept[kept.size() - 1 - i] *= g;
  }
  return writeWav(to, toPcm(kept), rate);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--trim") == 0) return trim(argv[2], argv[3]) ? 0 : 1;
  if (argc != 2) {
    std::cerr << "usage: synth_sounds <folder> | synth_sounds --trim <in.wav> <out.wav>\n";
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = writeWav(folder + "/click.wav", toPcm(click()), kRate);
  ok = writeWav(folder + "/dice.wav", toPcm(dice()), kRate) && ok;
  ok = writeWav(folder + "/wheel.wav", toPcm(wheel()), kRate) && ok;
  ok = writeWav(folder + "/card.wav", toPcm(card()), kRate) && ok;
  ok = writeWav(folder + "/pop.wav", toPcm(pop()), kRate) && ok;
  return ok ? 0 : 1;
}
