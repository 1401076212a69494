// Short one-shot sounds: coin, hits, whistle, cheer, pickups, bell, horns, UI.
#include <array>
#include <cmath>
#include <vector>

#include "recipes.hpp"

namespace tiltaro::sound {
namespace {

constexpr double kTau = 2 * M_PI;

// Calls sampleAt once per sample in rising time order, so recipes may keep phases, filters and
// noise generators in their lambdas and advance them one step per call. The length is rounded to
// whole samples: 0.07 s gives 3087.
template <typename F>
Buffer render(double seconds, F&& sampleAt) {
  Buffer b = silence(seconds);
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<float>(sampleAt(static_cast<double>(i) / kRate));
  return b;
}

// Two-pole resonator: rings at `hz` with decay time `tau` when struck by impulses.
class Resonator {
public:
  // r is the loss per sample, chosen so that r to the power tau * kRate is 1/e: the ring has
  // fallen to about 37% after tau seconds. The sine in gain_ cancels the 1/sine factor of the bare
  // two-pole response, so a unit impulse rings at a level near 1 whatever the pitch.
  Resonator(double hz, double tau) {
    const double r = std::exp(-1.0 / (tau * kRate));
    c1_ = 2 * r * std::cos(kTau * hz / kRate);
    c2_ = -r * r;
    gain_ = std::sin(kTau * hz / kRate);
  }
  double process(double x) {
    const double y = x * gain_ + c1_ * y1_ + c2_ * y2_;
    // The older output must be saved before y1_ is overwritten, or both delays would hold the same
    // sample.
    y2_ = y1_;
    y1_ = y;
    return y;
  }

private:
  double c1_, c2_, gain_, y1_ = 0, y2_ = 0;
};

// Band-limited sawtooth from its harmonics below `limitHz`.
double saw(double phase, double hz, double limitHz = 7000) {
  double s = 0;
  // Harmonics at or below the limit are kept: 392 Hz with a limit of 6000 gives 15. The inner max
  // keeps a tiny or zero hz from dividing by zero, the outer one keeps at least the fundamental.
  const int k = std::max(1, static_cast<int>(limitHz / std::max(hz, 1.0)));
  for (int n = 1; n <= k; ++n) s += std::sin(n * phase) / n;
  return s * 0.6;
}

Buffer coinShot() {
  Rng rng(101);
  Biquad hp = Biquad::highpass(2500);
  // Three parallel tables, read with the same index: frequency, decay time and level of each
  // partial. The higher a partial, the sooner it dies away.
  const std::array<double, 4> f{2350, 4870, 7630, 10200}, tau{0.05, 0.03, 0.018, 0.01},
      a{0.5, 0.35, 0.22, 0.12};
  return render(0.2, [&](double t) {
    double ring = 0;
    for (std::size_t k = 0; k < f.size(); ++k)
      ring += a[k] * std::sin(kTau * f[k] * t) * expDecay(t, tau[k]);
    const double click = hp.process(static_cast<float>(rng.white())) * expDecay(t, 0.0015);
    const double thump = std::sin(kTau * 150 * t) * expDecay(t, 0.012);
    return 0.9 * click + 0.45 * ring + 0.5 * thump;
  });
}

Buffer coinSlide() {
  Rng rng(102);
  Biquad bp = Biquad::bandpass(3600, 0.9), bp2 = Biquad::bandpass(6500, 1.5);
  double grain = 0;
  return render(0.55, [&](double t) {
    const double click = rng.white() * expDecay(t, 0.002) * 0.8;
    // A 2% chance per sample means about 880 new grains a second, each fading by 0.5% a sample, to
    // 1/e in about 200 samples. The draws share one generator with the noises, so adding, removing
    // or reordering one changes the samples that follow.
    if (rng.next() < 0.02) grain = rng.range(0.4, 1.0);
    grain *= 0.995;
    const double flutter = 1.0 + 0.35 * std::sin(kTau * 23 * t) + 0.6 * grain;
    const double env = attackDecay(t, 0.012, 0.14);
    const double rub = bp.process(static_cast<float>(rng.white())) * env * flutter;
    const double hiss = bp2.process(static_cast<float>(rng.white())) * env * 0.4;
    const double ring = std::sin(kTau * 4870 * t) * expDecay(t, 0.03) * 0.15;
    return click + 1.3 * rub + hiss + ring;
  });
}

Buffer goalWhistle() {
  Rng rng(103);
  Biquad breath = Biquad::bandpass(2950, 5);
  double phase = 0;
  struct Blast {
    double start, length;
  };
  // The last blast ends at 1.3 s, inside the 1.38 s rendered below; lengthening it means
  // lengthening the render too.
  const std::array<Blast, 3> blasts{{{0.0, 0.17}, {0.24, 0.17}, {0.5, 0.8}}};
  return render(1.38, [&](double t) {
    double env = 0;
    // gate is 0 outside its blast, including for negative times, so the maximum picks whichever
    // blast is sounding.
    for (const Blast& b : blasts) env = std::max(env, gate(t - b.start, b.length, 0.012, 0.04));
    // The pea inside rattles the tone at about 30 Hz.
    const double trill = std::sin(kTau * 31 * t);
    const double hz = 2950 + 70 * trill + 25 * std::sin(kTau * 4.5 * t);
    // The pitch wobbles between 2855 and 3045 Hz, so the phase is summed step by step. Multiplying
    // the current hz by t would make the phase swing wider as t grows.
    phase += kTau * hz / kRate;
    const double tone = std::sin(phase) * (0.7 + 0.3 * trill) + 0.12 * std::sin(2 * phase);
    return env * (tone + 0.5 * breath.process(static_cast<float>(rng.white())));
  });
}

Buffer cheer() {
  const double length = 2.8;
  Buffer out = silence(length);
  Rng rng(104);
  // Voices: formant-filtered buzz with rising then falling pitch ("yeaaah").
  for (int v = 0; v < 26; ++v) {
    // All voices and claps draw from one generator in a fixed order, so changing the number of
    // voices also changes the applause. The latest voice ends by 0.3 + 2.3 = 2.6 s, within the 2.8
    // s buffer.
    const double f0 = rng.range(140, 330), start = rng.range(0.0, 0.3), dur = rng.range(1.3, 2.3);
    const double vib = rng.range(4.5, 6.5), gain = rng.range(0.4, 1.0);
    Biquad f1 = Biquad::bandpass(rng.range(650, 850), 5),
           f2 = Biquad::bandpass(rng.range(1100, 1400), 6);
    Biquad soft = Biquad::lowpass(3500);
    double phase = rng.range(0, kTau);
    Buffer voice = silence(dur);
    for (std::size_t i = 0; i < voice.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // The pitch factor peaks near 1.21 at about 38% of the voice, is back near 0.92 at 77% and
      // ends at 0.9.
      const double contour =
          1.0 + 0.25 * std::sin(M_PI * std::min(1.0, t / dur * 1.3)) - 0.1 * t / dur;
      phase += kTau * f0 * contour * (1 + 0.02 * std::sin(kTau * vib * t)) / kRate;
      // Turns the running phase into a ramp from -1 to 1. The two formant filters and the low-pass
      // then shape its bright spectrum into a vowel.
      const double buzz = std::fmod(phase, kTau) / M_PI - 1.0;
      const double env = gate(t, dur, 0.18, 0.7);
      const float x = static_cast<float>(buzz * env);
      voice[i] = soft.process(f1.process(x) + 0.6f * f2.process(x));
    }
    mixInto(out, voice, samplesFor(start), gain);
  }
  // Applause: many short hand claps.
  for (int c = 0; c < 120; ++c) {
    const double at = rng.range(0.05, 2.2);
    Biquad bp = Biquad::bandpass(rng.range(1000, 2600), 1.2);
    Buffer clap = render(0.03, [&](double t) {
      return bp.process(static_cast<float>(rng.white())) * expDecay(t, 0.006);
    });
    // A clap's level depends on when it starts: full weight from 0.2 to 1.2 s, then falling in a
    // line to 0 at 2.2 s, so one at 1.7 s gets half.
    mixInto(out, clap, samplesFor(at), rng.range(0.3, 0.8) * gate(at, 2.2, 0.2, 1.0));
  }
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<float>(out[i] * gate(static_cast<double>(i) / kRate, length, 0.08, 1.1));
  return out;
}

Buffer knock(std::uint64_t seed, double hz, double tau, double clickHz, double clickAmount) {
  Rng rng(seed);
  Biquad lp = Biquad::lowpass(900), bp = Biquad::bandpass(clickHz, 1.5);
  double phase = 0;
  return render(0.24, [&](double t) {
    // The pitch starts near 1.6 times hz and settles within a few hundredths of a second: for 190
    // Hz it drops from about 304. Since it changes, the phase is accumulated.
    phase += kTau * hz * (1 + 0.6 * expDecay(t, 0.008)) / kRate;
    const double body = std::sin(phase) * expDecay(t, tau);
    const double flesh = lp.process(static_cast<float>(rng.white())) * expDecay(t, 0.012);
    const double click = bp.process(static_cast<float>(rng.white())) * expDecay(t, 0.004);
    return body + 0.8 * flesh + clickAmount * click;
  });
}

Buffer hitDesk() {
  Rng rng(107);
  const std::array<double, 5> f{118, 285, 470, 830, 1450}, tau{0.09, 0.07, 0.05, 0.03, 0.015},
      a{1.0, 0.7, 0.5, 0.35, 0.25};
  Biquad bp = Biquad::bandpass(2500, 1.0);
  return render(0.4, [&](double t) {
    double s = 0;
    for (std::size_t k = 0; k < f.size(); ++k)
      s += a[k] * std::sin(kTau * f[k] * t * (1 + 0.04 * expDecay(t, 0.01))) * expDecay(t, tau[k]);
    return s + 0.9 * bp.process(static_cast<float>(rng.white())) * expDecay(t, 0.003);
  });
}

// Overtones at two and three times hz fade faster than the fundamental, so the note starts bright
// and ends nearly pure.
double chime(double t, double hz, double tau) {
  // Lets callers pass t minus the note's start and get silence until it begins.
  if (t < 0) return 0;
  const double env = attackDecay(t, 0.002, tau);
  return env *
         (std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * 2 * hz * t) * expDecay(t, tau * 0.5) +
          0.12 * std::sin(kTau * 3 * hz * t) * expDecay(t, tau * 0.3));
}

Buffer pickup() {
  const std::array<double, 4> notes{1046.5, 1318.5, 1568.0, 2093.0};
  return render(0.6, [&](double t) {
    double s = 0;
    for (std::size_t k = 0; k < notes.size(); ++k)
      s += chime(t - 0.055 * k, notes[k], k == 3 ? 0.18 : 0.09);
    return s * 0.5;
  });
}

Buffer powerup() {
  double carrier = 0, mod = 0;
  return render(1.1, [&](double t) {
    const double sweep = std::min(t / 0.6, 1.0);
    // Rises two octaves in 0.6 s, evenly to the ear: 300 Hz at the start, 600 at 0.3 s, 1200 from
    // 0.6 s on.
    const double hz = 300 * std::pow(4.0, sweep);
    mod += kTau * hz * 2 / kRate;
    // Frequency modulation by a tone at twice the carrier's pitch. The swing starts at 75% of hz
    // and shrinks to nothing as sweep reaches 1, leaving a plain sine just as the chord enters.
    carrier += kTau * hz / kRate + (1.5 * (1 - sweep)) * std::sin(mod) * kTau * hz / kRate * 0.5;
    const double tremolo = 0.75 + 0.25 * std::sin(kTau * 14 * t);
    const double riser = std::sin(carrier) * gate(t, 0.7, 0.03, 0.15) * tremolo;
    double chord = 0;
    for (double n : {1046.5, 1318.5, 1568.0}) chord += chime(t - 0.6, n, 0.22);
    return 0.6 * riser + 0.35 * chord;
  });
}

Buffer freeze() {
  Rng rng(110);
  Biquad sweep = Biquad::bandpass(6000, 4);
  Biquad hp = Biquad::highpass(3000);
  struct Sparkle {
    double at, hz;
  };
  std::vector<Sparkle> sparkles;
  sparkles.reserve(16);
  // Drawn before rendering starts, so every sample sees the same sparkles. The braces also fix the
  // order of the two draws, time first.
  for (int i = 0; i < 16; ++i) sparkles.push_back({rng.range(0.02, 0.8), rng.range(3000, 7500)});
  double cutoff = 6000;
  std::size_t n = 0;
  return render(1.15, [&](double t) {
    // Retuning every 64 samples, about 1.5 ms, spares computing coefficients for each one. The
    // centre falls from 6000 to 1500 Hz by 0.9 s.
    if (n++ % 64 == 0) {
      cutoff = 6000 * std::pow(0.25, std::min(t / 0.9, 1.0));
      sweep.retune(Biquad::bandpass(cutoff, 4));
    }
    const double whoosh = sweep.process(static_cast<float>(rng.white())) * gate(t, 1.0, 0.05, 0.5);
    const double crack = hp.process(static_cast<float>(rng.white())) * expDecay(t, 0.01);
    double sp = 0;
    for (const Sparkle& s : sparkles)
      sp += (t >= s.at) ? std::sin(kTau * s.hz * (t - s.at)) * expDecay(t - s.at, 0.07) : 0.0;
    return 0.6 * whoosh + 0.6 * crack + 0.35 * sp;
  });
}

Buffer bell() {
  // An electric school bell: a hammer at about 24 strikes a second on a brass gong.
  const std::array<double, 4> ratio{1.0, 2.32, 4.25, 6.63}, tau{0.35, 0.2, 0.12, 0.07},
      amp{1.0, 0.6, 0.35, 0.2};
  std::vector<Resonator> modes;
  for (std::size_t k = 0; k < ratio.size(); ++k) modes.emplace_back(1180 * ratio[k], tau[k]);
  const double ringFor = 1.8, strikeEvery = 1.0 / 24;
  Rng rng(111);
  double nextStrike = 0;
  return render(2.6, [&](double t) {
    double x = 0;
    // A strike is an impulse of a single sample; x is 0 otherwise and the modes ring on their own.
    // Adding a fixed interval to nextStrike, not to t, keeps the rate exact: 1837.5 samples apart
    // on average, so gaps alternate between 1838 and 1837. After ringFor the gong just dies away.
    if (t >= nextStrike && t < ringFor) {
      x = rng.range(0.7, 1.0);
      nextStrike += strikeEvery;
    }
    double s = 0;
    for (std::size_t k = 0; k < modes.size(); ++k) s += amp[k] * modes[k].process(x);
    return s;
  });
}

Buffer clatter() {
  Rng rng(112);
  Buffer out = silence(1.0);
  double at = 0.01, spacing = 0.16, level = 1.0;
  for (int i = 0; i < 12; ++i) {
    // Both branches below use one draw for the pitch, so the choice of material does not shift the
    // later random values.
    const bool metal = rng.next() < 0.4;
    const double base = metal ? rng.range(3000, 5500) : rng.range(600, 1800);
    const double tau = metal ? 0.06 : 0.025;
    Biquad bp = Biquad::bandpass(rng.range(1500, 4000), 1.0);
    Buffer hit = render(0.2, [&](double t) {
      return std::sin(kTau * base * t) * expDecay(t, tau) +
             0.5 * std::sin(kTau * base * 1.7 * t) * expDecay(t, tau * 0.6) +
             0.8 * bp.process(static_cast<float>(rng.white())) * expDecay(t, 0.004);
    });
    mixInto(out, hit, samplesFor(at), level);
    at += spacing * rng.range(0.6, 1.2);
    // Each bounce comes sooner and softer than the last. After six hits the level is down to about
    // 0.38, then the second object resets it to 0.8.
    spacing *= 0.8;
    level *= 0.85;
    if (i == 5) {  // a second object drops and bounces
      at += 0.08;
      spacing = 0.12;
      level = 0.8;
    }
  }
  // Hits last 0.2 s and mixInto grows the buffer, so one starting at 0.9 s would run to 1.1 s;
  // this cuts the result back.
  out.resize(samplesFor(1.0));
  return out;
}

// Times are in seconds from the start of the phrase; notes may overlap.
struct HornNote {
  double start, length, hz;
};

Buffer horn(const std::vector<HornNote>& notes, double length, bool muted) {
  Buffer out = silence(length);
  for (const HornNote& n : notes) {
    // The gate closes at n.length; the extra 0.05 s leaves room for the mute filter to ring out.
    Buffer note = silence(n.length + 0.05);
    Biquad lp = Biquad::lowpass(1500, 2.0);
    double phase = 0;
    for (std::size_t i = 0; i < note.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const bool longNote = n.length > 0.5;
      // Only notes over half a second waver, by up to 1.2%, growing over the first 0.3 s.
      const double vib = longNote ? 0.012 * std::min(t / 0.3, 1.0) * std::sin(kTau * 5.5 * t) : 0.0;
      // A long muted note sags by 6% by its end: 277.18 Hz sinks to about 260.5.
      const double droop = muted && longNote ? -0.06 * std::min(t / n.length, 1.0) : 0.0;
      phase += kTau * n.hz * (1 + vib + droop) / kRate;
      const double env = gate(t, n.length, 0.025, 0.09);
      // Runs at sample 0 too, so a muted note takes its cutoff from here from the start: 400 Hz,
      // up to 2600 at mid-note and back. Open notes bypass lp.
      if (muted && i % 32 == 0) {
        // A plunger mute opening and closing: "wah".
        const double open = std::sin(M_PI * std::min(t / std::max(n.length, 0.01), 1.0));
        lp.retune(Biquad::lowpass(400 + 2200 * open, 3.0));
      }
      const double brass = saw(phase, n.hz, 6000);
      note[i] = static_cast<float>(muted ? lp.process(static_cast<float>(brass * env))
                                         : brass * env * (0.6 + 0.4 * std::min(t / 0.05, 1.0)));
    }
    mixInto(out, note, samplesFor(n.start));
  }
  out.resize(samplesFor(length));
  return out;
}

Buffer winHorn() {
  return horn({{0.0, 0.11, 392.0},
               {0.13, 0.11, 523.25},
               {0.26, 0.11, 659.25},
               {0.39, 0.85, 783.99},
               {0.39, 0.85, 659.25}},
              1.4, false);
}

// Four falling semitones. Only the last exceeds half a second, so it alone wavers and sags.
Buffer loseHorn() {
  return horn(
      {{0.0, 0.32, 329.63}, {0.38, 0.32, 311.13}, {0.76, 0.32, 293.66}, {1.14, 0.9, 277.18}}, 2.15,
      true);
}

Buffer click() {
  Rng rng(115);
  Biquad hp = Biquad::highpass(4000);
  return render(0.07, [&](double t) {
    return std::sin(kTau * 1800 * t) * expDecay(t, 0.006) +
           0.5 * std::sin(kTau * 600 * t) * expDecay(t, 0.01) +
           0.5 * hp.process(static_cast<float>(rng.white())) * expDecay(t, 0.002);
  });
}

Buffer panel() {
  Rng rng(116);
  Biquad bp = Biquad::bandpass(800, 1.5);
  std::size_t n = 0;
  return render(0.38, [&](double t) {
    if (n++ % 64 == 0)
      bp.retune(Biquad::bandpass(800 * std::pow(4.0, std::min(t / 0.25, 1.0)), 1.5));
    const double swoosh = bp.process(static_cast<float>(rng.white())) * gate(t, 0.28, 0.12, 0.14);
    // The last factor mutes the pop until 0.24 s, when its sine starts from zero and so does not
    // jump.
    const double pop =
        std::sin(kTau * 420 * (t - 0.24)) * expDecay(t - 0.24, 0.03) * (t >= 0.24 ? 1 : 0);
    return swoosh + 0.5 * pop;
  });
}

}  // namespace

// Stores functions without running them; a sound is synthesised when its make is called. Assigning
// replaces an entry of the same name, and the omitted loop flag stays false.
void addEffectRecipes(RecipeBook& book) {
  book["coin_slide"] = {coinSlide};
  book["coin_shot"] = {coinShot};
  book["goal_whistle"] = {goalWhistle};
  book["cheer"] = {cheer};
  // make takes no arguments, so a lambda binds the knock's seed and tuning.
  book["hit_finger"] = {[] { return knock(105, 190, 0.04, 1200, 0.25); }};
  book["hit_keeper"] = {[] { return knock(106, 260, 0.035, 1500, 0.6); }};
  book["hit_desk"] = {hitDesk};
  book["pickup"] = {pickup};
  book["powerup"] = {powerup};
  book["freeze"] = {freeze};
  book["bell"] = {bell};
  book["clatter"] = {clatter};
  book["win_horn"] = {winHorn};
  book["lose_horn"] = {loseHorn};
  book["click"] = {click};
  book["panel"] = {panel};
}

}  // namespace tiltaro::sound
