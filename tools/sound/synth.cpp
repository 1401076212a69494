/*
 * Makes repeatable noise, shapes it with second-order filters and envelopes, layers buffers and
 * levels the result. A Biquad carries its last two inputs and outputs from one process() call to
 * the next, so one instance serves one continuous signal, fed in order. normalise() takes a single
 * gain from rmsOfActive() and peak(), so anything mixed in afterwards escapes both the loudness
 * target and the ceiling.
 */
#include "synth.hpp"

#include <algorithm>

namespace tiltaro::sound {

double Rng::next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // The top 53 bits divided by 2^53 fit a double exactly, so the result can be 0 but never rounds
  // up to 1.
  return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
}

namespace {

struct Coeffs {
  double w, cw, alpha;
};

Coeffs coeffs(double hz, double q) {
  // The clamp holds the frequency between 10 and 19845 Hz, below half the sample rate. There
  // sin(w) is positive, so with a positive q the divisor 1 + alpha stays above 1.
  const double w = 2 * M_PI * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
  return {w, std::cos(w), std::sin(w) / (2 * q)};
}

}  // namespace

Biquad Biquad::lowpass(double hz, double q) {
  const auto [w, cw, al] = coeffs(hz, q);
  (void)w;
  Biquad f;
  const double a0 = 1 + al;
  // At 0 Hz the b terms sum to 2(1 - cw)/a0, and so does 1 + a1_ + a2_, which gives steady input a
  // gain of 1.
  f.b0_ = (1 - cw) / 2 / a0;
  f.b1_ = (1 - cw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * cw / a0;
  f.a2_ = (1 - al) / a0;
  return f;
}

Biquad Biquad::highpass(double hz, double q) {
  const auto [w, cw, al] = coeffs(hz, q);
  (void)w;
  Biquad f;
  const double a0 = 1 + al;
  f.b0_ = (1 + cw) / 2 / a0;
  f.b1_ = -(1 + cw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * cw / a0;
  f.a2_ = (1 - al) / a0;
  return f;
}

Biquad Biquad::bandpass(double hz, double q) {
  const auto [w, cw, al] = coeffs(hz, q);
  (void)w;
  Biquad f;
  const double a0 = 1 + al;
  // The opposite outer terms cancel constant input, and the gain at the centre is 1 for any q, so
  // q changes the width and not the level.
  f.b0_ = al / a0;
  f.b1_ = 0;
  f.b2_ = -al / a0;
  f.a1_ = -2 * cw / a0;
  f.a2_ = (1 - al) / a0;
  return f;
}

void Biquad::retune(const Biquad& shape) {
  b0_ = shape.b0_;
  b1_ = shape.b1_;
  b2_ = shape.b2_;
  a1_ = shape.a1_;
  a2_ = shape.a2_;
}

float Biquad::process(float x) {
  // The feedback terms are subtracted, matching the signs the factories store. The history keeps y
  // in double, so rounding to float is not fed back.
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

double expDecay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / tau); }

double attackDecay(double t, double attack, double tau) {
  if (t < 0) return 0.0;
  // An attack of 0 never reaches this division, because negative t has already returned.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

double gate(double t, double length, double attack, double release) {
  if (t < 0 || t > length) return 0.0;
  double g = 1.0;
  if (t < attack) g = t / attack;
  // Where the ramps overlap the lower one wins: length 1, attack 0.8, release 0.5 at t = 0.7 gives
  // min(0.875, 0.6) = 0.6.
  if (t > length - release) g = std::min(g, (length - t) / release);
  return g;
}

void mixInto(Buffer& dst, const Buffer& src, std::size_t at, double gain) {
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) dst[at + i] += static_cast<float>(src[i] * gain);
}

void mixWrapped(Buffer& dst, const Buffer& src, std::size_t at, double gain) {
  if (dst.empty()) return;
  for (std::size_t i = 0; i < src.size(); ++i)
    dst[(at + i) % dst.size()] += static_cast<float>(src[i] * gain);
}

void fadeEdges(Buffer& b, double ms) {
  // Capping at half the buffer keeps the two ramps apart: 100 samples with a 10 ms fade (441
  // samples) get n = 50.
  const std::size_t n = std::min(b.size() / 2, samplesFor(ms / 1000.0));
  for (std::size_t i = 0; i < n; ++i) {
    const double g = 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i) / static_cast<double>(n));
    b[i] = static_cast<float>(b[i] * g);
    b[b.size() - 1 - i] = static_cast<float>(b[b.size() - 1 - i] * g);
  }
  // Covers n = 0, where the loop did not run, as with a single sample.
  if (!b.empty()) {
    b.front() = 0.0f;
    b.back() = 0.0f;
  }
}

double peak(const Buffer& b) {
  double p = 0;
  for (float s : b) p = std::max(p, static_cast<double>(std::abs(s)));
  return p;
}

double rmsOfActive(const Buffer& b) {
  // Loudness over 10 ms windows that are within 30 dB of the loudest one, so that
  // silence before and after a short sound does not count.
  const std::size_t win = samplesFor(0.01);
  std::vector<double> power;
  // Only whole windows of 441 samples count. A shorter buffer yields 0, and normalise() then
  // leaves it unscaled.
  for (std::size_t i = 0; i + win <= b.size(); i += win) {
    double acc = 0;
    for (std::size_t j = 0; j < win; ++j) acc += static_cast<double>(b[i + j]) * b[i + j];
    power.push_back(acc / static_cast<double>(win));
  }
  if (power.empty()) return 0.0;
  const double loudest = *std::max_element(power.begin(), power.end());
  double sum = 0;
  int count = 0;
  // Power is squared amplitude, so 30 dB is a factor of 1e-3 here.
  for (double p : power)
    if (p >= loudest * 1e-3) {
      sum += p;
      ++count;
    }
  return count ? std::sqrt(sum / count) : 0.0;
}

void normalise(Buffer& b, double rmsTarget, double peakCeiling) {
  const double rms = rmsOfActive(b), pk = peak(b);
  if (rms <= 0 || pk <= 0) return;
  // The smaller gain wins: RMS 0.1 and peak 0.9 against 0.12 and 0.89 give min(1.2, 0.989), so a
  // spiky sound ends up below the loudness target.
  const double gain = std::min(rmsTarget / rms, peakCeiling / pk);
  for (float& s : b) s = static_cast<float>(s * gain);
}

}  // namespace tiltaro::sound
