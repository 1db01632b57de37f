// The weather ambiences: 6 s loops at the music rate that close on themselves at the loop point.
#include <algorithm>

#include "audio/audio_synth.h"
#include "audio/audio_synth_osc.h"

namespace yc::synth {
namespace {

constexpr int RAIN_DROPS = 340;
constexpr int DROP_SAMPLES = 240;

// 0.5 + 0.5 sin(2 pi t / AMB_LEN + phase): one slow swell per loop.
Phasor swell(double phase = 0.0) { return Phasor(TAU / AMB_SAMPLES, phase); }

}  // namespace

// Each value blends the previous output with fresh noise; the nearer lp is to 1, the duller and
// weaker the result. With swells the level moves between 0.55 and 1.0.
Buffer amb_noise(int total, double amp, double lp, bool swells, util::Rng& rng) {
  Buffer buf(static_cast<size_t>(std::max(0, total)), 0.0f);
  Phasor sw = swell();
  double p = 0.0;
  for (float& x : buf) {
    const double s = sw.next();
    const double env = swells ? 0.55 + 0.45 * (0.5 + 0.5 * s) : 1.0;
    p = lp * p + (1.0 - lp) * uniform(rng);
    x = static_cast<float>(p * amp * env);
  }
  return buf;
}

SoundStream amb_wind(double amp, double lp, util::Rng& rng) {
  Buffer buf = amb_noise(AMB_SAMPLES, 1.0, lp, true, rng);
  // 210 Hz makes 1260 whole cycles in 6 s, so the whistle meets itself at the loop point; a new
  // pitch must keep that.
  Phasor whistle(TAU * 210.0 / BGM_RATE);
  // The phase offset keeps the whistle from swelling in step with the noise bed.
  Phasor sw = swell(1.2);
  for (float& x : buf) x = static_cast<float>(x + 0.22 * whistle.next() * (0.5 + 0.5 * sw.next()));
  norm(buf, amp);
  return wav_from(buf, BGM_RATE, true);
}

std::vector<int> rain_drop_starts() {
  util::Rng gen(909);
  std::vector<int> out;
  out.reserve(RAIN_DROPS);
  for (int d = 0; d < RAIN_DROPS; ++d) {
    out.push_back(static_cast<int>(gen.randi_range(0, AMB_SAMPLES - DROP_SAMPLES)));
    // Discards the draws amb_rain spends on a drop's samples; without them each start after the
    // first would differ from the drops heard.
    for (int i = 0; i < DROP_SAMPLES; ++i) gen.randf_incl();
  }
  return out;
}

SoundStream amb_rain(double amp, util::Rng& rng) {
  Buffer buf = amb_noise(AMB_SAMPLES, 1.0, 0.28, false, rng);
  // Drops come from this fixed seed, not the caller's rng, so they fall alike at every call. Seed
  // and draw order must match rain_drop_starts.
  util::Rng gen(909);
  for (int d = 0; d < RAIN_DROPS; ++d) {
    // The latest start, 95760, still leaves room for a whole 240-sample drop (15 ms) before the
    // end.
    const auto start = static_cast<int>(gen.randi_range(0, AMB_SAMPLES - DROP_SAMPLES));
    Decay env(40.0, BGM_RATE);
    for (int i = 0; i < DROP_SAMPLES; ++i) {
      const double r = gen.randf_incl();
      float& x = buf[(start + i) % AMB_SAMPLES];
      x = static_cast<float>(x + (2.0 * r - 1.0) * 0.5 * env.next());
    }
  }
  norm(buf, amp);
  return wav_from(buf, BGM_RATE, true);
}

SoundStream amb_hush(double amp, util::Rng& rng) {
  // Since norm rescales the sum, 0.35 only sets the bed's balance against the hum, which makes 288
  // whole cycles per loop.
  Buffer bed = amb_noise(AMB_SAMPLES, 0.35, 0.14, true, rng);
  Phasor hum(TAU * 48.0 / BGM_RATE);
  Phasor sw = swell();
  for (float& x : bed) x = static_cast<float>(0.3 * hum.next() * (0.6 + 0.4 * sw.next()) + x);
  norm(bed, amp);
  return wav_from(bed, BGM_RATE, true);
}

SoundStream amb_for(std::string_view weather, util::Rng& rng) {
  if (weather == "rain") return amb_rain(0.3, rng);
  if (weather == "wind") return amb_wind(0.36, 0.4, rng);
  if (weather == "snow") return amb_wind(0.22, 0.72, rng);
  if (weather == "fog") return amb_hush(0.26, rng);
  return amb_wind(0.3, 0.6, rng);
}

}  // namespace yc::synth
