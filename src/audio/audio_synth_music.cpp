// The three music loops: the roaming loop "jianghu", "battle" and "event".
#include <array>

#include "audio/audio_synth.h"
#include "audio/audio_synth_osc.h"

namespace yc::synth {
namespace {

// The random picks below use literal index ranges (0 to 6 here, 0 to 5 for the battle scale), so a
// changed scale length needs them changed too.
constexpr std::array<double, 7> JIANGHU_SCALE{130.81, 146.83, 164.81, 196.0, 220.0, 261.63, 293.66};
constexpr std::array<double, 6> BATTLE_SCALE{293.66, 329.63, 392.0, 440.0, 523.25, 587.33};
constexpr std::array<double, 4> EVENT_ARPEGGIO{261.63, 329.63, 392.0, 523.25};

struct PipeNote {
  double start, freq, dur;
};
constexpr std::array<PipeNote, 8> EVENT_MELODY{{
    {0.0, 440.0, 1.5},
    {1.7, 392.0, 1.1},
    {3.0, 523.25, 1.9},
    {5.2, 466.16, 1.3},
    {6.7, 392.0, 2.2},
    {9.0, 440.0, 1.4},
    {10.6, 349.23, 1.2},
    {12.0, 392.0, 2.4},
}};

// The roaming loop's pipe notes, each with its level; their breath is the loop's only noise.
struct LeveledPipe {
  double start, freq, dur, amp;
};
constexpr std::array<LeveledPipe, 3> JIANGHU_PIPES{{
    {1.2, 261.63, 5.4, 0.075},
    {7.4, 196.0, 6.2, 0.07},
    {4.0, 392.0, 3.0, 0.03},
}};

Buffer loop_buffer() { return Buffer(BGM_SAMPLES, 0.0f); }

}  // namespace

std::vector<NoteOn> jianghu_plucks() {
  util::Rng gen(1107);
  std::vector<NoteOn> out;
  // Onsets stop before 13.8 s, but a 2.4 s pluck may still ring past 16 s; pluck wraps that tail
  // to the loop's start.
  for (double t = 0.6; t < BGM_LEN - 2.2;) {
    // The pitch is drawn before the gap, which is 1.15 to 2.65 s; swapping the two draws would
    // change the whole tune.
    out.push_back({t, JIANGHU_SCALE[gen.randi_range(0, 6)]});
    t += 1.15 + 1.5 * gen.randf_incl();
  }
  return out;
}

std::vector<DrumBeat> battle_beats() {
  std::vector<DrumBeat> out;
  // Gives 31 beats, the last at 15.0 s. A heavy one falls every 2 s (k = 0, 4, 8) and the odd
  // beats carry the tick.
  for (int k = 0; k * 0.5 < BGM_LEN - 0.6; ++k) out.push_back({k * 0.5, k % 4 == 0, k % 2 == 1});
  return out;
}

std::vector<NoteOn> battle_melody() {
  util::Rng gen(3021);
  std::vector<NoteOn> out;
  int step = 0;
  for (double t = 0.0; t < BGM_LEN - 0.5; ++step) {
    double f = BATTLE_SCALE[step % BATTLE_SCALE.size()];
    // About a third of the notes leave the rising scale. The step count goes on regardless, so the
    // figure resumes where it would have been. The second draw happens only for replaced notes.
    if (gen.randf_incl() < 0.35) f = BATTLE_SCALE[gen.randi_range(0, 5)];
    out.push_back({t, f});
    t += 0.25 + 0.25 * static_cast<double>(gen.randi_range(0, 1));
  }
  return out;
}

std::vector<NoteOn> event_arpeggio() {
  std::vector<NoteOn> out;
  // Each onset from its index, never by adding up steps, so rounding cannot add a pluck.
  for (int k = 0; 0.4 + 0.9 * k < BGM_LEN - 1.2; ++k) out.push_back({0.4 + 0.9 * k, EVENT_ARPEGGIO[k % 4]});
  return out;
}

// The levels are relative until norm scales the finished mix. Only the pipes draw from rng, in
// table order.
SoundStream track_jianghu(util::Rng& rng) {
  Buffer buf = loop_buffer();
  drone(buf, {55.0, 82.5, 110.0}, {0.055, 0.03, 0.018});
  for (const NoteOn& n : jianghu_plucks()) pluck(buf, n.t, n.freq, 2.4, 0.11);
  for (const LeveledPipe& p : JIANGHU_PIPES) pipe(buf, p.start, p.freq, p.dur, p.amp, rng);
  norm(buf, 0.72);
  return wav_from(buf, BGM_RATE, true);
}

uint64_t jianghu_noise_draws() {
  uint64_t n = 0;
  // Must use the same sample count as pipe, which draws once per sample. The three notes last 14.6
  // s together, about 233600 draws.
  for (const LeveledPipe& p : JIANGHU_PIPES) n += static_cast<uint64_t>(count_of(p.dur, BGM_RATE));
  return n;
}

SoundStream track_battle(util::Rng& rng) {
  Buffer buf = loop_buffer();
  drone(buf, {73.42, 110.0}, {0.045, 0.022});
  for (const DrumBeat& b : battle_beats()) {
    if (b.heavy)
      drum(buf, b.t, rng, 0.85, 56.0, 0.52);
    else
      drum(buf, b.t, rng, 0.46, 72.0, 0.34);
    // The tick is a second, short and high drum on the same onset, added to the light beat and
    // drawing its own noise after it.
    if (b.tick) drum(buf, b.t, rng, 0.22, 190.0, 0.1);
  }
  for (const NoteOn& n : battle_melody()) pluck(buf, n.t, n.freq, 0.42, 0.16);
  norm(buf, 0.8);
  return wav_from(buf, BGM_RATE, true);
}

SoundStream track_event(util::Rng& rng) {
  Buffer buf = loop_buffer();
  drone(buf, {65.41, 98.0}, {0.045, 0.022});
  for (const PipeNote& p : EVENT_MELODY) pipe(buf, p.start, p.freq, p.dur, 0.085, rng);
  // The last pluck starts at 13.9 s and lasts 1.6 s, so it ends inside the loop.
  for (const NoteOn& n : event_arpeggio()) pluck(buf, n.t, n.freq, 1.6, 0.075);
  norm(buf, 0.7);
  return wav_from(buf, BGM_RATE, true);
}

}  // namespace yc::synth
