// The two loops: the menu tune (a small deterministic sequencer) and the classroom murmur.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "recipes.hpp"

namespace tiltaro::sound {
namespace {

constexpr double kTau = 2 * M_PI;

// Note 69 is 440 Hz and 12 notes double the pitch, so 81 gives 880 Hz and 57 gives 220 Hz.
double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// ---- instruments: each renders one note into its own buffer ----

Buffer mallet(double hz, double seconds) {
  // The extra 0.6 s holds the release after the key is let go. The other pitched instruments add a
  // shorter tail in the same way.
  Buffer b = silence(seconds + 0.6);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The note decays from the start, and once seconds have passed a second, faster decay is
    // multiplied in. That factor is 1 at the moment of release, so the level does not jump.
    const double env =
        attackDecay(t, 0.003, 0.32) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.08));
    b[i] = static_cast<float>(env * (std::sin(kTau * hz * t) +
                                     0.35 * std::sin(kTau * 4 * hz * t) * expDecay(t, 0.05) +
                                     0.15 * std::sin(kTau * 10 * hz * t) * expDecay(t, 0.015)));
  }
  return b;
}

Buffer electricPiano(double hz, double seconds, double level) {
  Buffer b = silence(seconds + 0.4);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The modulation depth falls with time, so the note begins bright and mellows towards a plain
    // sine.
    const double index = 1.2 * expDecay(t, 0.25);
    const double env =
        attackDecay(t, 0.006, 0.9) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.1));
    b[i] =
        static_cast<float>(level * env * std::sin(kTau * hz * t + index * std::sin(kTau * hz * t)));
  }
  return b;
}

Buffer bass(double hz, double seconds) {
  Buffer b = silence(seconds + 0.2);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env =
        attackDecay(t, 0.006, 0.5) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.04));
    b[i] = static_cast<float>(env * (std::sin(kTau * hz * t) + 0.25 * std::sin(kTau * 2 * hz * t) +
                                     0.1 * std::sin(kTau * 3 * hz * t)));
  }
  return b;
}

Buffer kick() {
  Buffer b = silence(0.25);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The pitch drops from about 140 Hz to 50 Hz, and summing the phase keeps the wave continuous
    // during the drop.
    phase += kTau * (50 + 90 * expDecay(t, 0.03)) / kRate;
    b[i] = static_cast<float>(std::sin(phase) * attackDecay(t, 0.002, 0.07));
  }
  return b;
}

Buffer noiseHit(std::uint64_t seed, double hz, double q, double tau, double length) {
  Rng rng(seed);
  Biquad bp = Biquad::bandpass(hz, q);
  Buffer b = silence(length);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] = static_cast<float>(bp.process(static_cast<float>(rng.white())) *
                              attackDecay(t, 0.001, tau));
  }
  return b;
}

// ---- the tune ----

struct Chord {
  int root;                  // MIDI note of the bass root
  std::array<int, 3> tones;  // chord tones in the middle register
};

// The chord tones all lie between notes 57 and 67, so one chord moves to the next in small steps
// while the root goes its own way in the bass.
const Chord C{36, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {59, 62, 67}},
    Em{40, {59, 64, 67}};

// Returns exactly eight entries per bar, rests included. menuMusic relies on that when it indexes
// by bar and slot.
std::vector<int> melodyFor(const std::vector<Chord>& chords, std::uint64_t seed) {
  // Eighth-note slots; -1 is a rest. Strong beats take chord tones, the rest
  // walk the major pentatonic by small steps.
  static const std::array<int, 10> scale{67, 69, 72, 74, 76, 79, 81, 84, 86, 88};
  static const std::array<std::array<int, 8>, 4> rhythms{{{1, 0, 1, 1, 0, 1, 1, 0},
                                                          {1, 1, 0, 1, 1, 0, 1, 0},
                                                          {1, 0, 0, 1, 1, 1, 0, 1},
                                                          {1, 0, 1, 0, 1, 0, 0, 0}}};
  Rng rng(seed);
  std::vector<int> out;
  int idx = 4;
  for (std::size_t bar = 0; bar < chords.size(); ++bar) {
    // Every fourth bar takes the sparse last pattern to close the phrase, and makes no random draw
    // for it. Other bars pick one of the first three.
    const auto& rhythm = rhythms[(bar % 4 == 3) ? 3 : static_cast<std::size_t>(rng.next() * 3)];
    for (int slot = 0; slot < 8; ++slot) {
      if (!rhythm[static_cast<std::size_t>(slot)]) {
        out.push_back(-1);
        continue;
      }
      if (slot % 4 == 0) {
        // Nearest scale note whose pitch class is in the chord.
        int best = idx, bestDist = 99;
        for (int k = 0; k < static_cast<int>(scale.size()); ++k) {
          const int pc = scale[static_cast<std::size_t>(k)] % 12;
          const bool inChord = std::any_of(chords[bar].tones.begin(), chords[bar].tones.end(),
                                           [pc](int t) { return t % 12 == pc; });
          // The strict comparison keeps the lower note on a tie. From index 4 (note 76) over chord
          // F, indexes 2 (note 72) and 6 (note 81) are both two steps away, and 72 wins. If no
          // scale note fitted, idx would stay as it was.
          if (inChord && std::abs(k - idx) < bestDist) {
            best = k;
            bestDist = std::abs(k - idx);
          }
        }
        idx = best;
      } else {
        const double r = rng.next();
        // The step is one up or one down 40% of the time each, and two up or two down 10% each.
        // The clamp then keeps idx inside the scale and off its two outermost notes.
        idx += (r < 0.4) ? 1 : (r < 0.8 ? -1 : (r < 0.9 ? 2 : -2));
        idx = std::clamp(idx, 1, static_cast<int>(scale.size()) - 2);
      }
      out.push_back(scale[static_cast<std::size_t>(idx)]);
    }
  }
  return out;
}

Buffer menuMusic() {
  const double beat = 0.5;  // 120 bpm
  const std::vector<Chord> a{C, Am, F, G, C, Am, F, G};
  const std::vector<Chord> b{F, G, Em, Am, F, G, C, C};
  std::vector<Chord> song;
  for (const auto* part : {&a, &b, &a, &b}) song.insert(song.end(), part->begin(), part->end());
  // Each melody is worked out once, so both passes of a part play the same tune.
  const std::vector<int> melodyA = melodyFor(a, 7), melodyB = melodyFor(b, 8);
  const std::size_t bars = song.size();
  Buffer out = silence(static_cast<double>(bars) * 4 * beat);  // 64 s

  const Buffer kickHit = kick();
  const Buffer shaker = noiseHit(201, 7500, 1.0, 0.025, 0.08);
  const Buffer snare = noiseHit(202, 1900, 0.8, 0.07, 0.25);
  // Turns a bar and a beat within it into a sample offset: bar 2, beat 1.5 is (8 + 1.5) * 0.5 =
  // 4.75 s.
  auto at = [&](std::size_t bar, double beats) {
    return samplesFor((static_cast<double>(bar) * 4 + beats) * beat);
  };

  for (std::size_t bar = 0; bar < bars; ++bar) {
    const Chord& ch = song[bar];
    const bool last = bar + 1 == bars;
    const bool intro = bar < 2;
    if (last) {
      // Final bar: one chord that dies away before the loop point.
      mixInto(out, bass(midiHz(ch.root), 1.4), at(bar, 0), 0.55);
      // The longest sound in this bar is the 1.6 s key plus its 0.4 s tail, which just fills the
      // two seconds left, so nothing is cut off at the loop point.
      for (int t : ch.tones) mixInto(out, electricPiano(midiHz(t), 1.6, 0.22), at(bar, 0));
      mixInto(out, mallet(midiHz(84), 1.2), at(bar, 0), 0.45);
      mixInto(out, kickHit, at(bar, 0), 0.5);
      continue;
    }
    // Bass: root on 1 and 3, a fifth pickup on the "and" of 4.
    mixInto(out, bass(midiHz(ch.root), 0.85), at(bar, 0), 0.55);
    mixInto(out, bass(midiHz(ch.root), 0.6), at(bar, 2), 0.5);
    mixInto(out, bass(midiHz(ch.root + 7), 0.2), at(bar, 3.5), 0.4);
    // Keys: a soft chord on 1 and short stabs off the beat.
    for (int t : ch.tones) {
      mixInto(out, electricPiano(midiHz(t), 1.0, 0.12), at(bar, 0));
      if (!intro) {
        mixInto(out, electricPiano(midiHz(t), 0.12, 0.1), at(bar, 1.5));
        mixInto(out, electricPiano(midiHz(t), 0.12, 0.1), at(bar, 3.5));
      }
    }
    // Drums: kick on 1 and 3, light snare on 2 and 4, shaker on eighths.
    mixInto(out, kickHit, at(bar, 0), 0.45);
    mixInto(out, kickHit, at(bar, 2), 0.35);
    if (!intro) {
      mixInto(out, snare, at(bar, 1), 0.22);
      mixInto(out, snare, at(bar, 3), 0.22);
    }
    // The odd eighths, between the beats, are twice as loud as those on the beat.
    for (int e = 0; e < 8; ++e) mixInto(out, shaker, at(bar, e * 0.5), (e % 2) ? 0.2 : 0.1);
    // Lead melody, silent in the two intro bars.
    if (!intro) {
      // Bars are grouped in eights, A and B in turn. Bar 10 is the third bar of the first B part,
      // so it reads melodyB from entry 16.
      const std::size_t inPart = bar % 8;
      const std::vector<int>& mel = ((bar / 8) % 2 == 0) ? melodyA : melodyB;
      for (int s = 0; s < 8; ++s) {
        const int note = mel[inPart * 8 + static_cast<std::size_t>(s)];
        if (note < 0) continue;
        mixInto(out, mallet(midiHz(note), 0.22), at(bar, s * 0.5), 0.6);
      }
    }
  }
  out.resize(samplesFor(static_cast<double>(bars) * 4 * beat));
  // The fade is done here because make leaves loops unfaded. The last chord has nearly died away
  // by then, so the repeat has no audible gap.
  fadeEdges(out, 5);
  return out;
}

// ---- classroom murmur ----

Buffer murmurVoice(Rng& rng, double seconds) {
  // Syllables of buzz through changing vowel formants, in phrases with pauses.
  static const std::array<std::array<double, 2>, 5> vowels{
      {{800, 1200}, {500, 1900}, {320, 2300}, {500, 900}, {360, 800}}};
  Buffer v = silence(seconds);
  const double f0 = rng.range(105, 250);
  // A random start of up to two seconds keeps the voices from all beginning together.
  double t = rng.range(0.0, 2.0);
  double phase = 0;
  Biquad lp = Biquad::lowpass(2200);
  while (t < seconds) {
    const int syllables = 4 + static_cast<int>(rng.next() * 10);
    for (int s = 0; s < syllables && t < seconds; ++s) {
      const double len = rng.range(0.1, 0.26);
      // The modulo keeps the index valid even if rounding brought the product up to 5.
      const auto& vw = vowels[static_cast<std::size_t>(rng.next() * vowels.size()) % vowels.size()];
      Biquad f1 = Biquad::bandpass(vw[0], 4), f2 = Biquad::bandpass(vw[1], 6);
      const double pitch = f0 * rng.range(0.9, 1.15);
      const std::size_t start = samplesFor(t), n = samplesFor(len);
      for (std::size_t i = 0; i < n && start + i < v.size(); ++i) {
        const double u = static_cast<double>(i) / kRate;
        // The pitch sinks by 10% within each syllable, as in speech. phase carries on from one
        // syllable to the next.
        phase += kTau * pitch * (1 - 0.1 * u / len) / kRate;
        const double buzz = std::fmod(phase, kTau) / M_PI - 1.0;
        // The half sine is zero at both ends of the syllable and is squared below, so the change
        // to new formant filters happens in near silence.
        const double env = std::sin(M_PI * u / len);
        const float x = static_cast<float>(buzz * env * env);
        v[start + i] += lp.process(f1.process(x) + 0.5f * f2.process(x));
      }
      t += len + rng.range(0.01, 0.08);
    }
    t += rng.range(0.4, 2.2);
  }
  return v;
}

Buffer classroomAmbience() {
  const double loopSeconds = 22.0, overlap = 1.5;
  // The material beyond the loop must hold the cross-fade and the search for the loop point. The
  // spare 0.2 s has to cover 4000 samples, so kRate must be at least 20000.
  const double total = loopSeconds + overlap + 0.2;
  Rng rng(301);
  Buffer x = silence(total);
  for (int voice = 0; voice < 16; ++voice)
    mixInto(x, murmurVoice(rng, total), 0, rng.range(0.25, 0.9));
  // Room tone and a few desk noises: pencil taps and a chair scrape.
  Biquad room = Biquad::lowpass(350);
  for (float& s : x) s += static_cast<float>(0.08 * room.process(static_cast<float>(rng.white())));
  for (int i = 0; i < 6; ++i) {
    Biquad bp = Biquad::bandpass(rng.range(1800, 3200), 3);
    Buffer tap = silence(0.05);
    for (std::size_t k = 0; k < tap.size(); ++k)
      tap[k] = static_cast<float>(bp.process(static_cast<float>(rng.white())) *
                                  expDecay(static_cast<double>(k) / kRate, 0.006));
    mixInto(x, tap, samplesFor(rng.range(0.5, loopSeconds - 0.5)), 0.6);
  }
  {
    Buffer scrape = silence(0.5);
    Biquad bp = Biquad::bandpass(700, 4);
    for (std::size_t k = 0; k < scrape.size(); ++k) {
      const double t = static_cast<double>(k) / kRate;
      if (k % 64 == 0) bp.retune(Biquad::bandpass(600 + 500 * t, 4));
      // The half-sine envelope starts and ends the scrape at zero, and the 37 Hz wobble between
      // 0.5 and 1.5 gives it a stutter.
      scrape[k] =
          static_cast<float>(bp.process(static_cast<float>(rng.white())) *
                             std::sin(M_PI * t / 0.5) * (1 + 0.5 * std::sin(kTau * 37 * t)));
    }
    mixInto(x, scrape, samplesFor(9.3), 0.5);
  }
  Biquad warm = Biquad::lowpass(3000);
  // Filtering has to come before the loop point is chosen, since it changes the very samples that
  // are compared and joined there.
  for (float& s : x) s = warm.process(s);

  // Loop point: the sample count near 22 s where the signal crosses zero, so both
  // ends of the file are near silent; the tail is cross-faded into the head so the
  // loop is continuous.
  const std::size_t base = samplesFor(loopSeconds), fade = samplesFor(overlap);
  std::size_t loopLen = base;
  double best = 1e9;
  for (std::size_t l = base; l < base + 4000; ++l) {
    // These are the samples around the joins: x[l] becomes the first output sample, x[l - 1] the
    // last, and x[l + fade] lies where the faded tail ends.
    const double score = std::abs(x[l]) + std::abs(x[l - 1]) + std::abs(x[l + fade]);
    if (score < best) {
      best = score;
      loopLen = l;
    }
  }
  Buffer out(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(loopLen));
  for (std::size_t i = 0; i < fade; ++i) {
    // At i = 0 the weight is 0, so out[0] is x[loopLen], the sample that follows the file's last
    // one, and the repeat runs on unbroken. The squared weights add up to 1, about 0.71 each
    // halfway, which holds the loudness steady. The max guards the root against a tiny negative
    // from rounding.
    const double w = std::sin(0.5 * M_PI * static_cast<double>(i) / static_cast<double>(fade));
    out[i] = static_cast<float>(x[i] * w + x[loopLen + i] * std::sqrt(std::max(0.0, 1 - w * w)));
  }
  return out;
}

}  // namespace

// The true flag makes the make command skip its edge fade, which would break the joins prepared
// above. The part of the name before the slash becomes a folder in the output.
void addLoopRecipes(RecipeBook& book) {
  book["music/menu"] = {menuMusic, true};
  book["ambience/classroom"] = {classroomAmbience, true};
}

}  // namespace tiltaro::sound
