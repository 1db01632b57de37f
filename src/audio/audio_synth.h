#pragma once
// The game's sound synthesis: every music loop, weather ambience and effect sound is computed
// here as 16-bit mono samples. Pure functions over float buffers; noise comes from the random
// source the caller passes in, the notes of the loops from fixed seeds of their own.
#include <QByteArray>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "util/rng.h"

namespace yc::synth {

inline constexpr int SAMPLE_RATE = 22050;  // effect sounds
inline constexpr int BGM_RATE = 16000;     // music loops and ambiences
inline constexpr int BGM_LEN = 16;         // seconds of a music loop
inline constexpr int AMB_LEN = 6;          // seconds of an ambience loop; also the period of its swells
inline constexpr int BGM_SAMPLES = BGM_RATE * BGM_LEN;
inline constexpr int AMB_SAMPLES = BGM_RATE * AMB_LEN;

// Mono float samples, nominally -1..1; index i stands for t = i / rate.
using Buffer = std::vector<float>;

// What a player plays: headerless 16-bit signed little-endian mono samples at `rate`;
// a looping stream runs forward from sample 0 to its last sample.
struct SoundStream {
  QByteArray pcm;
  int rate = SAMPLE_RATE;
  bool loop = false;

  int samples() const { return static_cast<int>(pcm.size() / 2); }
  double seconds() const { return rate > 0 ? static_cast<double>(samples()) / rate : 0.0; }
  int16_t sample(int i) const;
  bool empty() const { return pcm.isEmpty(); }
};

struct TonePart {
  double freq;
  double amp;
  double dur;
};
struct SeqNote {
  double freq;
  double dur;
};
// A note placed in a loop: onset in seconds and frequency in Hz.
struct NoteOn {
  double t;
  double freq;
};
struct DrumBeat {
  double t;
  bool heavy;
  bool tick;
};

// ---- buffers and streams ----
// Scales so that the loudest sample ends at 0.85 * vol (a peak below 0.001 counts as 0.001).
void norm(Buffer& buf, double vol);
// Clamps to -1..1, scales by 32000 and truncates toward zero.
SoundStream wav_from(const Buffer& buf, int rate = SAMPLE_RATE, bool loop = false);

// ---- notes written into a music buffer (always at BGM_RATE; a note past the end wraps) ----
void pluck(Buffer& buf, double start, double freq, double dur, double amp);
void pipe(Buffer& buf, double start, double freq, double dur, double amp, util::Rng& rng, double vib = 4.2);
void drum(Buffer& buf, double start, util::Rng& rng, double amp = 0.8, double tone = 62.0, double dur = 0.42);
void drone(Buffer& buf, const std::vector<double>& freqs, const std::vector<double>& amps);
// Whole cycles of a drone voice per 16 s loop: nearest to freq * 16, at least 1.
int drone_cycles(double freq);

// ---- finished effect sounds (SAMPLE_RATE, not looping) ----
SoundStream tone(const std::vector<TonePart>& parts, double vol);
SoundStream noise(double dur, double vol, util::Rng& rng);
SoundStream mix(const std::vector<SoundStream>& parts);
SoundStream seq(const std::vector<SeqNote>& notes, double vol);

// ---- music loops (BGM_RATE, looping, BGM_SAMPLES long) ----
// Where the notes of the loops fall; the same at every call.
std::vector<NoteOn> jianghu_plucks();
std::vector<DrumBeat> battle_beats();
std::vector<NoteOn> battle_melody();
std::vector<NoteOn> event_arpeggio();

SoundStream track_jianghu(util::Rng& rng);
// The draws `track_jianghu` takes from its noise source: the same at every call, whatever the draws.
uint64_t jianghu_noise_draws();
SoundStream track_battle(util::Rng& rng);
SoundStream track_event(util::Rng& rng);

// ---- weather ambiences (BGM_RATE, looping, AMB_SAMPLES long) ----
Buffer amb_noise(int total, double amp, double lp, bool swells, util::Rng& rng);
SoundStream amb_wind(double amp, double lp, util::Rng& rng);
SoundStream amb_rain(double amp, util::Rng& rng);
SoundStream amb_hush(double amp, util::Rng& rng);
// Start samples of the rain's 340 drops, from their fixed seed.
std::vector<int> rain_drop_starts();
// The ambience of a weather id; any id outside the five gets the sunny wind.
SoundStream amb_for(std::string_view weather, util::Rng& rng);

// ---- effect sounds ----
// Old effect names and the built sound each stands for.
extern const std::map<std::string, std::string, std::less<>> SFX_ALIAS;
// The sixteen effect ids that have recipes of their own.
extern const std::vector<std::string> SFX_IDS;
// One step through SFX_ALIAS: an alias becomes its built id, any other name stays itself.
std::string resolve_sfx(std::string_view name);

SoundStream muyu(util::Rng& rng);
SoundStream brush(util::Rng& rng);
SoundStream sword(util::Rng& rng);
SoundStream bell(util::Rng& rng);
SoundStream dragon(util::Rng& rng);
// The effect of a built id (alias already resolved); any other id gets the 440 Hz blip.
SoundStream build_sfx(std::string_view id, util::Rng& rng);

}  // namespace yc::synth
