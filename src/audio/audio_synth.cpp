/*
 * Computes sounds in float buffers and turns them into 16-bit streams. The music writers add notes
 * to a buffer the caller owns, at BGM_RATE and without limiting the sum, so the caller runs norm
 * once after the last note and then wav_from. The effect builders work at SAMPLE_RATE and do all
 * of that themselves, from an empty buffer to a finished stream. Notes are mixed by addition, and
 * noise is drawn from the caller's generator sample by sample, so changing lengths or the order of
 * noisy calls changes what later calls draw.
 */
#include "audio/audio_synth.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

#include "audio/audio_synth_osc.h"
#include "util/text.h"

namespace yc::synth {
namespace {

// Walks buffer indices from a start sample, wrapping at the end so notes have no seam.
struct Ring {
  float* data;
  size_t len;
  size_t idx;
  Ring(Buffer& buf, double start) : data(buf.data()), len(buf.size()), idx(0) {
    if (len == 0) return;
    auto s = static_cast<long long>(start * BGM_RATE);
    auto l = static_cast<long long>(len);
    // The double modulo brings a negative start into range too: -0.5 s in a 256000-sample loop
    // gives s = -8000 and idx = 248000.
    idx = static_cast<size_t>(((s % l) + l) % l);
  }
  // Needs a non-empty buffer, since it writes before it wraps; the note writers return early on an
  // empty one.
  void add(double v) {
    data[idx] += static_cast<float>(v);
    if (++idx == len) idx = 0;
  }
};

Buffer make_buffer(int samples) { return Buffer(static_cast<size_t>(std::max(0, samples)), 0.0f); }

}  // namespace

int16_t SoundStream::sample(int i) const {
  if (i < 0 || i >= samples()) return 0;
  return qFromLittleEndian<int16_t>(pcm.constData() + 2 * static_cast<qsizetype>(i));
}

void norm(Buffer& buf, double vol) {
  // The floor keeps a silent buffer from dividing by zero. With a peak of 2.0 and vol 0.72, k is
  // 0.85 * 0.72 / 2.0 = 0.306, so the peak lands at 0.612.
  double peak = 0.001;
  for (float x : buf) peak = std::max(peak, static_cast<double>(std::fabs(x)));
  const double k = 0.85 * vol / peak;
  for (float& x : buf) x = static_cast<float>(x * k);
}

SoundStream wav_from(const Buffer& buf, int rate, bool loop) {
  SoundStream out;
  out.rate = rate;
  out.loop = loop;
  out.pcm.resize(static_cast<qsizetype>(buf.size()) * 2);
  char* p = out.pcm.data();
  for (float x : buf) {
    // Full scale is 32000, inside the int16_t range, so the cast below cannot overflow. mix
    // divides by the same figure and must change with it.
    double v = std::clamp(static_cast<double>(x), -1.0, 1.0) * 32000.0;
    qToLittleEndian<int16_t>(static_cast<int16_t>(v), p);  // the cast truncates toward zero
    p += 2;
  }
  return out;
}

void pluck(Buffer& buf, double start, double freq, double dur, double amp) {
  if (buf.empty()) return;
  const int n = count_of(dur, BGM_RATE);
  const double w = TAU * freq / BGM_RATE;
  // The upper partials sit slightly off whole multiples, so they drift against the fundamental: at
  // 261.63 Hz the second lies about 0.8 Hz above the exact octave.
  Phasor p1(w), p2(2.003 * w, 0.4), p3(3.007 * w, 1.1), p4(4.011 * w, 2.0);
  // The note's envelope e^(-3t/dur) folded into each partial's own decay.
  Decay e1(3.0 / dur, BGM_RATE), e2(4.4 / dur, BGM_RATE), e3(5.0 / dur, BGM_RATE), e4(5.6 / dur, BGM_RATE);
  Ring ring(buf, start);
  for (int i = 0; i < n; ++i) {
    double s = e1.next() * p1.next() + 0.42 * e2.next() * p2.next() + 0.22 * e3.next() * p3.next() +
               0.11 * e4.next() * p4.next();
    ring.add(amp * s);
  }
}

void pipe(Buffer& buf, double start, double freq, double dur, double amp, util::Rng& rng, double vib) {
  if (buf.empty()) return;
  const int n = count_of(dur, BGM_RATE);
  const double w = TAU * freq / BGM_RATE;
  Phasor vibrato(TAU * vib / BGM_RATE);
  Decay breath(1.5, BGM_RATE);
  Ring ring(buf, start);
  Rotor ph;
  // One noise draw per sample, whatever the level; jianghu_noise_draws counts on this.
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / BGM_RATE;
    // The vibrato bends the step, not the angle, so the phase stays continuous while the pitch
    // moves by at most 0.45%.
    ph.turn(w * (1.0 + 0.0045 * vibrato.next()));
    // Linear fade-in over 0.18 s and fade-out over the last 0.3 s: a 5.4 s note is at full level
    // from 0.18 s to 5.1 s.
    const double env = std::min(1.0, t / 0.18) * std::clamp((dur - t) / 0.3, 0.0, 1.0);
    const double s1 = ph.s;
    const double s2 = 2.0 * s1 * ph.c;             // sin(2ph)
    const double s3 = s1 * (3.0 - 4.0 * s1 * s1);  // sin(3ph)
    const double s = s1 + 0.16 * s2 + 0.05 * s3 + 0.035 * uniform(rng) * breath.next();
    ring.add(amp * env * s);
  }
}

void drum(Buffer& buf, double start, util::Rng& rng, double amp, double tone, double dur) {
  if (buf.empty()) return;
  const int n = count_of(dur, BGM_RATE);
  const double w = TAU * tone / BGM_RATE;
  Decay sweep(22.0, BGM_RATE), body_env(6.5 / dur, BGM_RATE), skin_env(30.0, BGM_RATE);
  Ring ring(buf, start);
  Rotor ph;
  for (int i = 0; i < n; ++i) {
    // The pitch starts near 1.9 times the tone and falls quickly: a 62 Hz drum begins near 118 Hz
    // and is down to about 68 Hz after 0.1 s.
    ph.turn(w * (1.0 + 0.9 * sweep.next()));
    const double body = ph.s * body_env.next();
    const double skin = uniform(rng) * skin_env.next() * 0.5;
    ring.add(amp * (body + skin));
  }
}

int drone_cycles(double freq) { return static_cast<int>(std::max<int64_t>(1, util::round_half_away(freq * BGM_LEN))); }

void drone(Buffer& buf, const std::vector<double>& freqs, const std::vector<double>& amps) {
  const size_t voices = std::min(freqs.size(), amps.size());
  std::vector<Phasor> oscs;
  // Each voice is moved to a whole number of cycles so the loop has no seam: 73.42 Hz gives
  // 1174.72, rounded to 1175 cycles, or 73.4375 Hz. This holds only for a buffer of BGM_SAMPLES.
  for (size_t v = 0; v < voices; ++v) oscs.emplace_back(TAU * drone_cycles(freqs[v]) / BGM_SAMPLES);
  // All voices in one pass: their oscillators step side by side.
  for (float& x : buf) {
    double acc = x;
    for (size_t v = 0; v < voices; ++v) acc += amps[v] * oscs[v].next();
    x = static_cast<float>(acc);
  }
}

SoundStream tone(const std::vector<TonePart>& parts, double vol) {
  // The length is fixed, so a part longer than 1.2 s is cut and shorter ones leave silence behind
  // them.
  Buffer buf = make_buffer(count_of(1.2, SAMPLE_RATE));
  const int n = static_cast<int>(buf.size());
  for (const TonePart& p : parts) {
    Phasor osc(TAU * p.freq / SAMPLE_RATE);
    Decay env(5.0 / std::max(0.01, p.dur), SAMPLE_RATE);
    for (int i = 0; i < n && static_cast<double>(i) / SAMPLE_RATE <= p.dur; ++i)
      buf[i] = static_cast<float>(buf[i] + p.amp * env.next() * osc.next());
  }
  norm(buf, vol);
  return wav_from(buf);
}

SoundStream noise(double dur, double vol, util::Rng& rng) {
  Buffer buf = make_buffer(count_of(dur, SAMPLE_RATE));
  Decay env(3.0 / dur, SAMPLE_RATE);
  for (float& x : buf) x = static_cast<float>(uniform(rng) * env.next());
  // Runs forward in place, so buf[i - 1] is already smoothed: a recursive low-pass, not a
  // two-sample average.
  for (size_t i = 1; i < buf.size(); ++i) buf[i] = static_cast<float>(0.55 * buf[i] + 0.45 * buf[i - 1]);
  norm(buf, vol);
  return wav_from(buf);
}

// Lays the parts over each other from sample 0, without resampling, so they must be at
// SAMPLE_RATE. The volume each part was built with sets its share, and the sum is then scaled to a
// peak of 0.85.
SoundStream mix(const std::vector<SoundStream>& parts) {
  int n = 0;
  for (const SoundStream& s : parts) n = std::max(n, s.samples());
  Buffer buf = make_buffer(n);
  for (const SoundStream& s : parts)
    for (int i = 0; i < s.samples(); ++i) buf[i] = static_cast<float>(buf[i] + s.sample(i) / 32000.0);
  norm(buf, 1.0);
  return wav_from(buf);
}

SoundStream seq(const std::vector<SeqNote>& notes, double vol) {
  double total = 0.0;
  for (const SeqNote& nt : notes) total += nt.dur;
  Buffer buf = make_buffer(count_of(total + 0.3, SAMPLE_RATE));
  const int n = static_cast<int>(buf.size());
  double t0 = 0.0;
  for (const SeqNote& nt : notes) {
    // Taken from the running time rather than from summed sample counts, so rounding does not
    // build up over a long sequence.
    const int first = count_of(t0, SAMPLE_RATE);
    const int len = count_of(nt.dur, SAMPLE_RATE);
    Phasor osc(TAU * nt.freq / SAMPLE_RATE);
    Decay env(4.0 / nt.dur, SAMPLE_RATE);
    for (int i = 0; i < len && first + i < n; ++i)
      buf[first + i] = static_cast<float>(buf[first + i] + env.next() * osc.next());
    t0 += nt.dur;
  }
  norm(buf, vol);
  return wav_from(buf);
}

}  // namespace yc::synth
