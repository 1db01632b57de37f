// Cost of synthesising every sound: the roaming loop is built before the first frame, the
// other loops and the sunny ambience one per frame after it, effects on first use.
#include <benchmark/benchmark.h>

#include "audio/audio_synth.h"

namespace {

using yc::synth::SoundStream;

template <typename Build>
void run(benchmark::State& state, Build build) {
  yc::util::Rng rng(7);
  for (auto _ : state) {
    SoundStream s = build(rng);
    benchmark::DoNotOptimize(s.pcm.constData());
  }
}

void BM_TrackJianghu(benchmark::State& st) {
  run(st, [](auto& r) { return yc::synth::track_jianghu(r); });
}
void BM_TrackBattle(benchmark::State& st) {
  run(st, [](auto& r) { return yc::synth::track_battle(r); });
}
void BM_TrackEvent(benchmark::State& st) {
  run(st, [](auto& r) { return yc::synth::track_event(r); });
}
BENCHMARK(BM_TrackJianghu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackEvent)->Unit(benchmark::kMillisecond);

const char* const WEATHERS[] = {"sunny", "rain", "snow", "fog", "wind"};

void BM_Ambience(benchmark::State& st) {
  const char* id = WEATHERS[st.range(0)];
  st.SetLabel(id);
  run(st, [id](auto& r) { return yc::synth::amb_for(id, r); });
}
BENCHMARK(BM_Ambience)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_Effect(benchmark::State& st) {
  const std::string& id = yc::synth::SFX_IDS[static_cast<size_t>(st.range(0))];
  st.SetLabel(id);
  run(st, [&id](auto& r) { return yc::synth::build_sfx(id, r); });
}
BENCHMARK(BM_Effect)->DenseRange(0, 15)->Unit(benchmark::kMicrosecond);

// Every sound of the game, as a whole session that asks for each of them once builds them.
void BM_AllSounds(benchmark::State& st) {
  run(st, [](auto& r) {
    SoundStream last = yc::synth::track_jianghu(r);
    last = yc::synth::track_battle(r);
    last = yc::synth::track_event(r);
    for (const char* w : WEATHERS) last = yc::synth::amb_for(w, r);
    for (const std::string& id : yc::synth::SFX_IDS) last = yc::synth::build_sfx(id, r);
    last = yc::synth::build_sfx("unknown", r);
    return last;
  });
}
BENCHMARK(BM_AllSounds)->Unit(benchmark::kMillisecond);

}  // namespace
