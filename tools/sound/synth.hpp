// Building blocks for synthesised sounds: buffers, noise, filters, envelopes and
// the final clean-up (edge fades, loudness normalisation). Everything is
// deterministic: the same recipe and seed give the same samples.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tiltaro::sound {

inline constexpr int kRate = 44100;
using Buffer = std::vector<float>;

inline std::size_t samplesFor(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kRate));
}
inline Buffer silence(double seconds) { return Buffer(samplesFor(seconds), 0.0f); }

// xorshift64*: identical on every platform and standard library.
class Rng {
public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double next();  // [0, 1)
  double range(double a, double b) { return a + (b - a) * next(); }
  double white() { return next() * 2.0 - 1.0; }

private:
  std::uint64_t state_;
};

// RBJ biquad; the variants cover what the recipes need.
class Biquad {
public:
  static Biquad lowpass(double hz, double q = 0.707);
  static Biquad highpass(double hz, double q = 0.707);
  static Biquad bandpass(double hz, double q);
  float process(float x);
  // Takes another filter's response but keeps this one's state, so sweeping does not click.
  void retune(const Biquad& shape);

private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Envelope shapes, t in seconds from the event start.
double expDecay(double t, double tau);
double attackDecay(double t, double attack, double tau);
// Linear attack, hold at 1, linear release; 0 outside [0, length].
double gate(double t, double length, double attack, double release);

// Mixes `src` into `dst` from sample `at` on, scaled by `gain`; grows `dst` if needed.
void mixInto(Buffer& dst, const Buffer& src, std::size_t at, double gain = 1.0);
// As mixInto, but samples past the end wrap around to the start (for loops).
void mixWrapped(Buffer& dst, const Buffer& src, std::size_t at, double gain = 1.0);

// Fades the first and last `ms` milliseconds with raised-cosine ramps.
void fadeEdges(Buffer& b, double ms);
// Scales to `rmsTarget` measured over the audible part, never above `peakCeiling`.
void normalise(Buffer& b, double rmsTarget, double peakCeiling);

double rmsOfActive(const Buffer& b);
double peak(const Buffer& b);

}  // namespace tiltaro::sound
