/*
 * Checks the sound synthesis from the bottom up: conversion of float buffers to 16-bit PCM, the
 * level rule, the placing of notes in a music loop, then finished loops, weather ambiences and
 * effects. Nothing is played; the tests read samples, lengths, rates and note times straight from
 * the returned values. Noise comes from an Rng the caller passes in, so tests that compare two
 * noisy builds give each its own generator with the same seed. Expected peaks combine the level
 * rule (0.85 x level) with the PCM full scale of 32000.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "audio/audio_synth.h"

namespace yc::test {

namespace synth = yc::synth;
using synth::Buffer;
using synth::SoundStream;
using yc::util::Rng;

namespace {

int peak_of(const SoundStream& s) {
  int peak = 0;
  for (int i = 0; i < s.samples(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s.sample(i))));
  return peak;
}

// The range is half open, and the comparison with zero is exact: even a faint leftover of a note
// counts as sound.
bool silent_between(const Buffer& b, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (b[i] != 0.0f) return false;
  return true;
}

}  // namespace

TEST(AudioSynthPcm, ConvertsClampsAndTruncatesAtTheEdges) {
  struct Case {
    float in;
    int16_t out;
  };
  // Full scale is 32000, and the fraction is cut off toward zero after scaling: 0.99999 gives
  // 31999.68 and so 31999, -0.00004 gives -1.28 and so -1. Inputs beyond 1.0 are clamped, since
  // 1.3 would scale to 41600 and overflow int16_t.
  const Case cases[] = {{1.0f, 32000}, {-1.0f, -32000}, {0.5f, 16000}, {0.99999f, 31999}, {-0.99999f, -31999},
                        {1.3f, 32000}, {-1.3f, -32000}, {0.0f, 0},     {0.00002f, 0},     {-0.00004f, -1}};
  Buffer buf;
  for (const Case& c : cases) buf.push_back(c.in);
  const SoundStream s = synth::wav_from(buf);
  ASSERT_EQ(s.pcm.size(), static_cast<qsizetype>(2 * buf.size()));
  for (size_t i = 0; i < buf.size(); ++i)
    EXPECT_EQ(s.sample(static_cast<int>(i)), cases[i].out) << "input " << cases[i].in;
  // Little-endian, two bytes a sample, no header.
  EXPECT_EQ(static_cast<uint8_t>(s.pcm[0]), 32000 & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(s.pcm[1]), 32000 >> 8);
  EXPECT_EQ(s.rate, synth::SAMPLE_RATE);
  EXPECT_FALSE(s.loop);

  const SoundStream looped = synth::wav_from(buf, synth::BGM_RATE, true);
  EXPECT_TRUE(looped.loop);
  EXPECT_EQ(looped.rate, 16000);
  // Rate and loop flag are labels only; the samples are not resampled for the lower rate.
  EXPECT_EQ(looped.pcm, s.pcm);
}

TEST(AudioSynthPcm, NormalisesToTheLevelAndLeavesSilenceSilent) {
  // Silence is the edge case of a level rule that divides by the peak: the result must stay zero,
  // not become NaN.
  Buffer zeros(100, 0.0f);
  synth::norm(zeros, 1.0);
  EXPECT_TRUE(silent_between(zeros, 0, zeros.size()));
  EXPECT_EQ(peak_of(synth::wav_from(zeros)), 0);

  Buffer b{0.1f, -0.4f, 0.2f};
  synth::norm(b, 0.5);
  // The largest magnitude counts, here the negative 0.4. It is brought to 0.85 x 0.5 = 0.425, a
  // gain of 1.0625, which also takes 0.1 to 0.10625.
  EXPECT_FLOAT_EQ(b[1], -0.425f);
  EXPECT_FLOAT_EQ(b[0], 0.10625f);

  // A peak below the floor of 0.001 is scaled as if it were 0.001.
  Buffer tiny{0.0005f};
  synth::norm(tiny, 1.0);
  EXPECT_FLOAT_EQ(tiny[0], 0.425f);
}

TEST(AudioSynthMusic, LoopsAreSixteenSecondsAtTheMusicRateAndLoop) {
  Rng rng(1);
  const SoundStream loops[] = {synth::track_jianghu(rng), synth::track_battle(rng), synth::track_event(rng)};
  const int peaks[] = {19584, 21760, 19040};  // 0.85 x level x 32000
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loops[i].samples(), 256000);
    EXPECT_EQ(loops[i].rate, 16000);
    EXPECT_TRUE(loops[i].loop);
    // A tolerance of 1 is needed because conversion to PCM cuts off the fraction of the peak
    // sample.
    EXPECT_NEAR(peak_of(loops[i]), peaks[i], 1) << "loop " << i;
  }
}

TEST(AudioSynthMusic, NotesFallWhereTheLoopsPutThem) {
  const auto beats = synth::battle_beats();
  ASSERT_EQ(beats.size(), 31u);
  EXPECT_DOUBLE_EQ(beats.back().t, 15.0);
  for (size_t k = 0; k < beats.size(); ++k) {
    EXPECT_DOUBLE_EQ(beats[k].t, 0.5 * static_cast<double>(k));
    // Beats come every half second, so a heavy one falls every 2 s and a tick on each beat between
    // the whole seconds.
    EXPECT_EQ(beats[k].heavy, k % 4 == 0) << k;
    EXPECT_EQ(beats[k].tick, k % 2 == 1) << k;
  }

  const auto arp = synth::event_arpeggio();
  ASSERT_EQ(arp.size(), 16u);
  EXPECT_DOUBLE_EQ(arp.front().t, 0.4);
  EXPECT_NEAR(arp.back().t, 13.9, 1e-9);
  const double cycle[] = {261.63, 329.63, 392.0, 523.25};
  for (size_t k = 0; k < arp.size(); ++k) EXPECT_EQ(arp[k].freq, cycle[k % 4]);

  const std::set<double> roaming_scale{130.81, 146.83, 164.81, 196.0, 220.0, 261.63, 293.66};
  const auto plucks = synth::jianghu_plucks();
  // Five is the fewest the gap limits allow: with the longest gap of 2.65 s the notes start at
  // 0.6, 3.25, 5.9, 8.55 and 11.2, and the next, at 13.85, is past the limit of 13.8.
  ASSERT_GE(plucks.size(), 5u);
  EXPECT_DOUBLE_EQ(plucks.front().t, 0.6);
  for (size_t i = 0; i < plucks.size(); ++i) {
    EXPECT_LT(plucks[i].t, 13.8);
    EXPECT_TRUE(roaming_scale.count(plucks[i].freq)) << plucks[i].freq;
    if (i > 0) {
      EXPECT_GE(plucks[i].t - plucks[i - 1].t, 1.15 - 1e-9);
      EXPECT_LE(plucks[i].t - plucks[i - 1].t, 2.65 + 1e-9);
    }
  }
  EXPECT_GE(plucks.back().t + 2.65, 13.8);  // the last gap would pass the end

  const std::set<double> battle_scale{293.66, 329.63, 392.0, 440.0, 523.25, 587.33};
  const auto melody = synth::battle_melody();
  EXPECT_DOUBLE_EQ(melody.front().t, 0.0);
  for (size_t i = 0; i < melody.size(); ++i) {
    EXPECT_LT(melody[i].t, 15.5);
    EXPECT_TRUE(battle_scale.count(melody[i].freq));
    if (i > 0) {
      const double gap = melody[i].t - melody[i - 1].t;
      // Exact comparison works here because quarters and halves of a second have exact binary
      // forms, and so do their sums.
      EXPECT_TRUE(gap == 0.25 || gap == 0.5) << gap;
    }
  }
}

TEST(AudioSynthMusic, SameSeedGivesTheSameLoopEveryTime) {
  for (auto build : {synth::track_jianghu, synth::track_battle, synth::track_event}) {
    // Separate generators matter: a second build from the same one would start from wherever the
    // first build left it.
    Rng a(42), b(42), other(43);
    const SoundStream first = build(a);
    EXPECT_EQ(first.pcm, build(b).pcm);
    EXPECT_NE(first.pcm, build(other).pcm);  // only the noise differs
  }
  // The note lists take no generator, so repeated calls must agree without any seed from the
  // caller.
  const auto p1 = synth::jianghu_plucks(), p2 = synth::jianghu_plucks();
  ASSERT_EQ(p1.size(), p2.size());
  for (size_t i = 0; i < p1.size(); ++i) {
    EXPECT_EQ(p1[i].t, p2[i].t);
    EXPECT_EQ(p1[i].freq, p2[i].freq);
  }
  EXPECT_EQ(synth::battle_melody().size(), synth::battle_melody().size());
  EXPECT_EQ(synth::rain_drop_starts(), synth::rain_drop_starts());
}

TEST(AudioSynthMusic, DroneVoicesCloseOnThemselvesAtTheLoopPoint) {
  struct Case {
    double freq;
    int cycles;
  };
  // The count is the frequency times the 16 s of the loop, rounded to a whole number and at least
  // 1: 73.42 Hz gives 1174.72 and so 1175, while 0.01 Hz gives 0.16 and is raised to 1.
  const Case cases[] = {{73.42, 1175}, {65.41, 1047}, {98.0, 1568}, {55.0, 880}, {82.5, 1320}, {0.01, 1}, {0.0, 1}};
  for (const Case& c : cases) EXPECT_EQ(synth::drone_cycles(c.freq), c.cycles) << c.freq;

  Buffer buf(synth::BGM_SAMPLES, 0.0f);
  synth::drone(buf, {73.42}, {0.5});
  // Phase step per sample for 1175 whole cycles in 256000 samples. Sample 256000 would equal
  // sample 0, so the loop joins without a click; the plain 73.42 Hz would end partway through a
  // cycle.
  const double w = 2.0 * 3.14159265358979323846 * 1175 / 256000;
  for (int i : {0, 1, 1000, 128000, 255999}) EXPECT_NEAR(buf[static_cast<size_t>(i)], 0.5 * std::sin(w * i), 1e-6) << i;
}

TEST(AudioSynthMusic, NotesPastTheEndContinueAtTheStart) {
  // A pluck of 2.4 s at 15.0 s: its first second ends the loop, its last 1.4 s begin it.
  Buffer wrapped(synth::BGM_SAMPLES, 0.0f);
  synth::pluck(wrapped, 15.0, 220.0, 2.4, 0.5);
  // The note takes 2.4 x 16000 = 38400 samples, so 40000 hold it without wrapping and give the
  // reference for both halves.
  Buffer straight(40000, 0.0f);
  synth::pluck(straight, 0.0, 220.0, 2.4, 0.5);
  for (int i : {0, 1, 8000, 15999})
    EXPECT_EQ(wrapped[240000 + static_cast<size_t>(i)], straight[static_cast<size_t>(i)]);
  for (int j : {0, 1, 12000, 22399})
    EXPECT_EQ(wrapped[static_cast<size_t>(j)], straight[16000 + static_cast<size_t>(j)]);
  // The last wrapped sample, 38400 - 16000 - 1, must still sound, which shows that the tail is not
  // cut short.
  EXPECT_NE(wrapped[22399], 0.0f);
  EXPECT_TRUE(silent_between(wrapped, 22400, 240000));

  Buffer drums(synth::BGM_SAMPLES, 0.0f);
  Rng rng(3);
  synth::drum(drums, 15.9, rng, 0.8, 62.0, 0.42);
  EXPECT_NE(drums[0], 0.0f);
  // The drum starts at sample 254400 and lasts 0.42 s, or 6720 samples. The first 1600 fill the
  // end of the loop and the other 5120 wrap to its start.
  EXPECT_TRUE(silent_between(drums, 6720 - 1600, 254400));
}

TEST(AudioSynthAmbience, EveryWeatherLoopsSixSecondsAndOthersGetTheSunnyWind) {
  const char* ids[] = {"sunny", "rain", "snow", "fog", "wind", "storm", ""};
  const int peaks[] = {8160, 8160, 5984, 7072, 9792, 8160, 8160};  // 0.85 x level x 32000
  for (size_t i = 0; i < std::size(ids); ++i) {
    Rng rng(9);
    const SoundStream s = synth::amb_for(ids[i], rng);
    EXPECT_EQ(s.samples(), 96000) << ids[i];
    EXPECT_EQ(s.rate, 16000);
    EXPECT_TRUE(s.loop);
    EXPECT_NEAR(peak_of(s), peaks[i], 1) << ids[i];
  }
  Rng a(9), b(9);
  // Equal bytes, not just equal peaks, show that an unknown weather gets the same wind; rain has
  // the same peak as sunny.
  EXPECT_EQ(synth::amb_for("storm", a).pcm, synth::amb_for("sunny", b).pcm);

  const auto drops = synth::rain_drop_starts();
  ASSERT_EQ(drops.size(), 340u);
  for (int d : drops) {
    EXPECT_GE(d, 0);
    // The latest start leaves 240 samples, or 15 ms, before the end of the 96000-sample loop.
    EXPECT_LE(d, 95760);
  }
}

TEST(AudioSynthEffects, EachEffectHasItsLengthAndLevel) {
  struct Case {
    const char* id;
    int samples;
    double level;
  };
  // Lengths are int(22050 x seconds) in double precision: "win" is 0.12 + 0.22 + 0.3 s = 14111 samples.
  const Case cases[] = {
      {"muyu", 4851, 0.55},          {"brush", 1212, 0.22}, {"sword", 15434, 0.62},   {"bell", 52920, 0.68},
      {"dragon", 44100, 0.7},        {"hit", 26460, 1.0},   {"heal", 26460, 0.5},     {"win", 14111, 0.5},
      {"lose", 18522, 0.5},          {"item", 12127, 0.45}, {"levelup", 18742, 0.55}, {"ink", 11025, 0.45},
      {"error", 3528, 0.5},          {"money", 10143, 0.5}, {"page", 1543, 0.3},      {"gong", 26460, 0.6},
      {"no_such_sound", 26460, 0.4},
  };
  std::set<std::string> seen;
  for (const Case& c : cases) {
    Rng rng(11);
    const SoundStream s = synth::build_sfx(c.id, rng);
    EXPECT_EQ(s.samples(), c.samples) << c.id;
    EXPECT_EQ(s.rate, 22050) << c.id;
    EXPECT_FALSE(s.loop) << c.id;
    EXPECT_NEAR(peak_of(s), static_cast<int>(0.85 * c.level * 32000), 1) << c.id;
    seen.insert(c.id);
  }
  // Ties the table above to the list of ids: an id added there without a row here fails the test.
  for (const std::string& id : synth::SFX_IDS) EXPECT_TRUE(seen.count(id)) << id;
  EXPECT_EQ(synth::SFX_IDS.size(), 16u);
}

TEST(AudioSynthEffects, ToneSequenceAndMixKeepTheirLengths) {
  // A tone lasts 1.2 s whatever its parts; after the part (t <= 0.1 s) it is silence.
  const SoundStream blip = synth::tone({{440.0, 0.2, 0.1}}, 0.4);
  ASSERT_EQ(blip.samples(), 26460);
  EXPECT_NE(blip.sample(2200), 0);
  // Sample 2205 falls exactly on t = 0.1 and may still belong to the part, so silence is checked
  // from 2206. ASSERT stops at the first bad sample instead of reporting thousands.
  for (int i = 2206; i < blip.samples(); ++i) ASSERT_EQ(blip.sample(i), 0) << i;

  // A sequence is its notes plus 0.3 s.
  EXPECT_EQ(synth::seq({{500.0, 0.5}, {600.0, 0.5}}, 0.5).samples(), 28665);
  // With no notes the 0.3 s tail remains: 0.3 x 22050 = 6615 samples. An empty mix, by contrast,
  // has none.
  EXPECT_EQ(synth::seq({}, 0.5).samples(), 6615);

  // A mix is as long as its longest part.
  Rng rng(2);
  // The longest part stands in the middle, so a length taken from the first or last part would be
  // noticed.
  const SoundStream m = synth::mix({synth::noise(0.08, 0.35, rng), blip, synth::noise(0.5, 0.3, rng)});
  EXPECT_EQ(m.samples(), 26460);
  EXPECT_EQ(synth::mix({}).samples(), 0);
}

TEST(AudioSynthEffects, AliasesGiveTheVerySoundsOfTheirTargetsAndUnknownIdsTheBlip) {
  const std::pair<const char*, const char*> aliases[] = {
      {"click", "muyu"}, {"text", "brush"}, {"whoosh", "sword"}, {"crit", "bell"}, {"break", "dragon"}};
  ASSERT_EQ(synth::SFX_ALIAS.size(), 5u);
  for (auto [alias, target] : aliases) {
    EXPECT_EQ(synth::resolve_sfx(alias), target);
    Rng a(5), b(5);
    EXPECT_EQ(synth::build_sfx(synth::resolve_sfx(alias), a).pcm, synth::build_sfx(target, b).pcm) << alias;
  }
  // One step only, and every other name stands for itself.
  EXPECT_EQ(synth::resolve_sfx("muyu"), "muyu");
  // Resolving doesn't reject unknown names; the fallback to the blip happens later, in build_sfx.
  EXPECT_EQ(synth::resolve_sfx("clik"), "clik");

  Rng rng(5);
  EXPECT_EQ(synth::build_sfx("clik", rng).pcm, synth::tone({{440.0, 0.2, 0.1}}, 0.4).pcm);
  EXPECT_EQ(synth::build_sfx("", rng).pcm, synth::tone({{440.0, 0.2, 0.1}}, 0.4).pcm);
}

}  // namespace yc::test
