// The effect sounds the interface and the screens ask for by id, with their old alias names.
#include <algorithm>
#include <array>

#include "audio/audio_synth.h"
#include "audio/audio_synth_osc.h"

namespace yc::synth {

// Looked up once, with no chaining, so each target has to be an id that build_sfx knows.
const std::map<std::string, std::string, std::less<>> SFX_ALIAS{
    {"click", "muyu"}, {"text", "brush"}, {"whoosh", "sword"}, {"crit", "bell"}, {"break", "dragon"},
};

// Each id here has its own branch in build_sfx; one added without a branch would get the fallback
// tone.
const std::vector<std::string> SFX_IDS{
    "muyu", "brush", "sword",   "bell", "dragon", "hit",   "heal", "win",
    "lose", "item",  "levelup", "ink",  "error",  "money", "page", "gong",
};

// A name outside the alias table comes back unchanged, known or not: "crit" gives "bell", and
// "bell" stays "bell".
std::string resolve_sfx(std::string_view name) {
  auto it = SFX_ALIAS.find(name);
  return it == SFX_ALIAS.end() ? std::string(name) : it->second;
}

namespace {
double time_of(int i) { return static_cast<double>(i) / SAMPLE_RATE; }
// Starts at silence, which lets bell add its partials into the buffer one after another.
Buffer effect_buffer(double seconds) { return Buffer(static_cast<size_t>(count_of(seconds, SAMPLE_RATE)), 0.0f); }
SoundStream finish(Buffer& buf, double vol) {
  norm(buf, vol);
  return wav_from(buf);
}
}  // namespace

SoundStream muyu(util::Rng& rng) {
  Buffer buf = effect_buffer(0.22);
  const double step = TAU * 420.0 / SAMPLE_RATE;
  double ph = 0.0;
  for (size_t i = 0; i < buf.size(); ++i) {
    const double t = time_of(static_cast<int>(i));
    // The phase accumulates and is shared by both sines below, so the second runs at 1.63 * 420 =
    // 684.6 Hz.
    ph += step;
    const double body = std::sin(ph) * std::exp(-26.0 * t) + 0.55 * std::sin(1.63 * ph) * std::exp(-38.0 * t);
    // The knock is gone long before the body: after 10 ms its factor is exp(-1.6), about 0.2,
    // while the main sine still has about 0.77.
    const double knock = uniform(rng) * std::exp(-160.0 * t) * 0.7;
    buf[i] = static_cast<float>(body + knock);
  }
  // Works in place and forwards, so buf[i - 1] is already smoothed and the filter is recursive: 1,
  // 0, 0 becomes 1, 0.5, 0.25. Reading from a copy would give a plain two-sample average instead.
  for (size_t i = 1; i < buf.size(); ++i) buf[i] = static_cast<float>(0.5 * buf[i] + 0.5 * buf[i - 1]);
  return finish(buf, 0.55);
}

SoundStream brush(util::Rng& rng) {
  constexpr double LEN = 0.055;
  Buffer buf = effect_buffer(LEN);
  double p = 0.0;
  for (size_t i = 0; i < buf.size(); ++i) {
    const double t = time_of(static_cast<int>(i));
    const double w = uniform(rng);
    // p follows the noise closely, and w - p keeps the fast changes: with p at 0 and w at 1, p
    // becomes 0.75 and 0.25 is left.
    p = 0.25 * p + 0.75 * w;
    // The sine brings the level to zero at both ends, and the decay pulls the peak forward to
    // about a tenth of the length, near 6 ms.
    const double env = std::exp(-9.0 * t / LEN) * std::sin(std::numbers::pi * std::clamp(t / LEN, 0.0, 1.0));
    buf[i] = static_cast<float>((w - p) * env);
  }
  return finish(buf, 0.22);
}

SoundStream sword(util::Rng& rng) {
  struct Partial {
    double f, a, d;
  };
  constexpr std::array<Partial, 4> PARTIALS{
      {{2489.0, 0.9, 10.0}, {3721.0, 0.6, 13.0}, {5218.0, 0.42, 17.0}, {7033.0, 0.25, 22.0}}};
  Buffer buf = effect_buffer(0.7);
  for (size_t i = 0; i < buf.size(); ++i) {
    const double t = time_of(static_cast<int>(i));
    // Starts the partials 1.2% sharp, the first at about 2519 Hz instead of 2489, and lets them
    // settle within a fraction of a second. The changing pitch is why this loop calls sin directly
    // instead of using a Phasor, whose step is fixed.
    const double bend = 1.0 + 0.012 * std::exp(-30.0 * t);
    double s = 0.0;
    for (const Partial& p : PARTIALS) s += p.a * std::exp(-p.d * t) * std::sin(TAU * p.f * bend * t);
    buf[i] = static_cast<float>(s);
  }
  for (size_t i = 0; i < buf.size(); ++i)
    buf[i] = static_cast<float>(buf[i] + 0.35 * uniform(rng) * std::exp(-45.0 * time_of(static_cast<int>(i))));
  return finish(buf, 0.62);
}

SoundStream bell(util::Rng& rng) {
  struct Partial {
    double ratio, a, d;
  };
  // Ratios are to the 196 Hz base, so 2.76 sounds at about 541 Hz. Higher partials are quieter and
  // die sooner.
  constexpr std::array<Partial, 5> PARTIALS{
      {{1.0, 0.9, 1.5}, {2.0, 0.52, 1.9}, {2.76, 0.34, 2.6}, {5.4, 0.2, 3.6}, {8.1, 0.1, 5.0}}};
  Buffer buf = effect_buffer(2.4);
  for (size_t k = 0; k < PARTIALS.size(); ++k) {
    const Partial& p = PARTIALS[k];
    // Staggered phases keep the partials from all starting at zero together. Oscillator and decay
    // are recurrences, so each must be stepped exactly once per sample.
    Phasor osc(TAU * 196.0 * p.ratio / SAMPLE_RATE, 0.7 * static_cast<double>(k));
    Decay env(p.d, SAMPLE_RATE);
    for (float& x : buf) x = static_cast<float>(x + p.a * env.next() * osc.next());
  }
  // Noise is drawn for the first 40 ms alone, by which time its factor is down to exp(-3.6), about
  // 0.03.
  const int strike = std::min(count_of(0.04, SAMPLE_RATE), static_cast<int>(buf.size()));
  for (int i = 0; i < strike; ++i)
    buf[i] = static_cast<float>(buf[i] + 0.5 * uniform(rng) * std::exp(-90.0 * time_of(i)));
  return finish(buf, 0.68);
}

SoundStream dragon(util::Rng& rng) {
  Buffer buf = effect_buffer(2.0);
  double ph = 0.0, q = 0.0;
  for (size_t i = 0; i < buf.size(); ++i) {
    const double t = time_of(static_cast<int>(i));
    // Glides from 68 Hz to 160 Hz, faster at first: halfway, at 1 s, it is already near 121 Hz.
    const double freq = 68.0 + 92.0 * std::pow(std::clamp(t / 2.0, 0.0, 1.0), 0.8);
    // With a moving frequency the phase has to be summed step by step. It is left unwrapped
    // because the growl also uses half of it, which would jump if a full turn were taken off.
    ph += TAU * freq / SAMPLE_RATE;
    // Rises over 0.25 s, holds at full level until 1.3 s, then falls to zero at 2 s.
    const double env = std::min(1.0, t / 0.25) * std::clamp((2.0 - t) / 0.7, 0.0, 1.0);
    const double growl = std::sin(ph) + 0.5 * std::sin(0.5 * ph) + 0.28 * std::sin(2.0 * ph + 0.9);
    q = 0.8 * q + 0.2 * uniform(rng);
    buf[i] = static_cast<float>(env * (0.75 * growl + 0.5 * q));
  }
  // A high ring over the last 0.9 s as the growl fades.
  const int ring = std::min(count_of(0.9, SAMPLE_RATE), static_cast<int>(buf.size()));
  // The cap on ring keeps this unsigned subtraction from wrapping. The oscillator starts at phase
  // 0, so the ring enters without a step.
  const size_t from = buf.size() - static_cast<size_t>(ring);
  Phasor osc(TAU * 1046.5 / SAMPLE_RATE);
  Decay env(3.0, SAMPLE_RATE);
  for (size_t j = from; j < buf.size(); ++j) buf[j] = static_cast<float>(buf[j] + 0.32 * env.next() * osc.next());
  return finish(buf, 0.7);
}

// Expects an id already passed through resolve_sfx, since aliases are not known here. Branches
// that take rng advance the caller's noise source, so the order of builds affects the noise in
// later sounds.
SoundStream build_sfx(std::string_view id, util::Rng& rng) {
  if (id == "muyu") return muyu(rng);
  if (id == "brush") return brush(rng);
  if (id == "sword") return sword(rng);
  if (id == "bell") return bell(rng);
  if (id == "dragon") return dragon(rng);
  if (id == "hit") return mix({tone({{95.0, 0.5, 0.16}}, 0.7), noise(0.08, 0.35, rng)});
  if (id == "heal") return tone({{880.0, 0.2, 0.28}, {1320.0, 0.16, 0.34}}, 0.5);
  if (id == "win") return seq({{523.0, 0.12}, {784.0, 0.22}}, 0.5);
  if (id == "lose") return seq({{220.0, 0.2}, {110.0, 0.34}}, 0.5);
  if (id == "item") return seq({{659.25, 0.09}, {880.0, 0.16}}, 0.45);
  if (id == "levelup") return seq({{523.25, 0.09}, {659.25, 0.09}, {783.99, 0.11}, {1046.5, 0.26}}, 0.55);
  if (id == "ink") return noise(0.5, 0.45, rng);
  if (id == "error") return noise(0.16, 0.5, rng);
  if (id == "money") return seq({{988.0, 0.07}, {1319.0, 0.09}}, 0.5);
  if (id == "page") return noise(0.07, 0.3, rng);
  if (id == "gong") return tone({{196.0, 0.4, 0.9}, {392.0, 0.15, 0.8}, {98.0, 0.5, 1.0}}, 0.6);
  // An unknown id still gives a sound, a short plain tone.
  return tone({{440.0, 0.2, 0.1}}, 0.4);
}

}  // namespace yc::synth
