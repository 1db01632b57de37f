/*
 * Drives music, ambience and effects through players made by a sound back end, with timers on the
 * Qt event loop doing the delayed work. Start-up creates the players and starts the roaming loop,
 * then builds further sounds in small steps; built streams go into caches keyed by id. A music
 * change swaps between two players, and a timer moves their fades along by measured time. Playback
 * requests made before init do nothing. The builders share one noise source, so the order in which
 * sounds are built shapes their samples.
 */
#include "audio/audio_sys.h"

#include <algorithm>
#include <cmath>

#include "audio/settings.h"
#include "util/clock.h"
#include "util/log.h"

namespace yc {

// No player exists until init. The clock-seeded noise serves until set_noise_source supplies
// another source.
AudioSys::AudioSys(std::unique_ptr<SoundBackend> backend, QObject* parent)
    : QObject(parent),
      _backend(std::move(backend)),
      _own_settings(default_settings()),
      _settings(&_own_settings),
      _own_noise(static_cast<uint64_t>(util::game_clock().unix_now()) ^
                 (static_cast<uint64_t>(util::game_clock().mono_ms()) << 24)) {
  _fade_timer.setInterval(16);
  connect(&_fade_timer, &QTimer::timeout, this, &AudioSys::_on_fade_timer);
}

// A sound device may run the event loop while it closes: the players go first, with every
// timer of ours stopped and the steps still queued told to do nothing.
AudioSys::~AudioSys() {
  _closing = true;
  _fade_timer.stop();
  _sfx_pool.clear();
  _amb_player.reset();
  for (auto& p : _bgm_players) p.reset();
}

// Keeps the pointer, so the map must outlive its use here; null goes back to the service's own
// defaults.
void AudioSys::attach_settings(Json* settings) { _settings = settings ? settings : &_own_settings; }
void AudioSys::set_run_weather(RunWeather probe) { _run_probe = std::move(probe); }
void AudioSys::set_noise_source(util::Rng* rng) { _noise_src = rng; }

util::Rng& AudioSys::_noise() { return _noise_src ? *_noise_src : _own_noise; }

// The floor keeps log10 away from zero and lands on MIN_DB, so a level of 0 equals the end of a
// fade-out.
double AudioSys::level_db(double v) { return 20.0 * std::log10(std::max(0.001, v)); }

void AudioSys::init() {
  if (_inited) return;
  _inited = true;
  // A back end given to the constructor wins, then the default device, then the silent one, so
  // _backend is set from here on.
  if (!_backend) _backend = make_device_backend();
  if (!_backend) {
    util::log_line("[AUDIO] no sound output on this machine; sound runs silent");
    _backend = make_null_backend();
  }
  for (auto& p : _bgm_players) {
    p = _backend->make_player();
    p->set_volume_db(MIN_DB);
  }
  _amb_player = _backend->make_player();
  _amb_player->set_volume_db(MIN_DB);
  for (int i = 0; i < SFX_POOL_SIZE; ++i) _sfx_pool.push_back(_backend->make_player());
  // Nothing needs deferring if the loop is already cached. The copy must be taken before the
  // discard, and the discarded count must equal what track_jianghu draws, or later sounds would
  // get different noise.
  if (_defer_roam && !_bgm_cache.count("jianghu")) {
    _roam_rng = _noise();
    _noise().discard(synth::jianghu_noise_draws());
    // Marked as looping so that playing() stays true without samples; its null pcm is how
    // _build_first_loop recognises it.
    _roam_stand_in = synth::SoundStream{QByteArray(), synth::BGM_RATE, true};
  }
  // The roaming loop starts at once without being recorded as the current music.
  _start_music(_music_for("jianghu"), 0.0);
  // After the current frame: once the event loop runs, a frame is waited before the first step.
  QTimer::singleShot(0, this, [this] {
    if (!_closing) QTimer::singleShot(FRAME_MS, this, [this] { _prebuild_step(0); });
  });
}

// Builds the other loops and the sunny ambience one per frame after start-up.
void AudioSys::_prebuild_step(int step) {
  if (_closing) return;
  if (step == 0) {
    // Without a window (or before a late first frame) the roaming loop comes first.
    _build_first_loop();
    if (_prebuilt) return;
    _prebuilt = true;
    // Called for its effect on the cache; the returned stream is not needed.
    _bgm_stream("battle");
  } else if (step == 1) {
    _bgm_stream("event");
  } else {
    _amb_cache["sunny"] = _amb_for("sunny");
    return;
  }
  // The timer is tied to this object, so a step still pending when the service is destroyed is
  // dropped.
  QTimer::singleShot(FRAME_MS, this, [this, step] { _prebuild_step(step + 1); });
}

void AudioSys::first_frame_shown() {
  if (!_roam_rng) return;
  // Queued so that the caller finishes its frame first. If a pre-build step gets there earlier,
  // the queued call finds nothing left to build.
  QTimer::singleShot(0, this, [this] {
    if (!_closing) _build_first_loop();
  });
}

// The samples of the roaming loop, from the noise as it stood at `init`; every music player that
// plays the stand-in takes them, keeping its level and fade.
void AudioSys::_build_first_loop() {
  if (!_roam_rng) return;
  // Copied out because the reset on the next line destroys the stored generator; that reset also
  // marks the loop as no longer pending.
  util::Rng noise = *_roam_rng;
  _roam_rng.reset();
  const synth::SoundStream& loop = _bgm_cache["jianghu"] = synth::track_jianghu(noise);
  // play() touches neither the stored level nor the fade entry, so a fade in progress carries on
  // over the real samples.
  for (auto& p : _bgm_players)
    if (p && p->playing() && p->stream().pcm.isNull() && p->stream().loop) p->play(loop);
  _roam_stand_in = synth::SoundStream();
}

// The music a player is to start: the stand-in while the roaming loop waits for its samples.
synth::SoundStream AudioSys::_music_for(std::string_view id) {
  // Must name the same ids as _bgm_stream, where everything but these two falls back to the
  // roaming loop.
  if (_roam_rng && id != "battle" && id != "event") return _roam_stand_in;
  return _bgm_stream(id);
}

// Any request first completes a deferred roaming loop. An unknown id returns that loop and is not
// cached under its own name.
synth::SoundStream AudioSys::_bgm_stream(std::string_view id) {
  _build_first_loop();
  if (auto it = _bgm_cache.find(id); it != _bgm_cache.end()) return it->second;
  if (id == "battle") return _bgm_cache["battle"] = synth::track_battle(_noise());
  if (id == "event") return _bgm_cache["event"] = synth::track_event(_noise());
  if (auto it = _bgm_cache.find("jianghu"); it != _bgm_cache.end()) return it->second;
  return _bgm_cache["jianghu"] = synth::track_jianghu(_noise());
}

synth::SoundStream AudioSys::_build_sfx(std::string_view id) { return synth::build_sfx(id, _noise()); }

synth::SoundStream AudioSys::_amb_for(std::string_view weather) { return synth::amb_for(weather, _noise()); }

synth::SoundStream AudioSys::_sfx(std::string_view name) {
  // Resolving first lets "click" and "muyu" share one cache entry.
  const std::string id = synth::resolve_sfx(name);
  if (auto it = _sfx_cache.find(id); it != _sfx_cache.end()) return it->second;
  return _sfx_cache[id] = _build_sfx(id);
}

void AudioSys::_start_music(const synth::SoundStream& stream, double fade) {
  // Takes the other player, leaving the current one free to fade out. A fade left on the new
  // player is cancelled, since an old fade-out would end by stopping the new music.
  _bgm_idx = 1 - _bgm_idx;
  _cancel_fade(_bgm_idx);
  SoundPlayer& p = *_bgm_players[static_cast<size_t>(_bgm_idx)];
  p.set_volume_db(MIN_DB);
  p.play(stream);
  const double target = level_db(_level("music"));
  if (fade <= 0.0)
    p.set_volume_db(target);
  else
    _fade(_bgm_idx, target, fade, false);
}

void AudioSys::set_bgm(std::string_view id, double fade) {
  if (!_inited || id == _cur_bgm) return;
  // Recorded even when muted, so start_bgm can later pick up the music asked for in the meantime.
  _cur_bgm = std::string(id);
  if (_muted()) return;
  // Must come before _start_music, which flips _bgm_idx. The old music leaves sooner than the new
  // arrives: a 1 s fade silences it after 0.7 s.
  if (_bgm_players[static_cast<size_t>(_bgm_idx)]->playing()) _fade(_bgm_idx, MIN_DB, 0.7 * fade, true);
  _start_music(_music_for(id), fade);
}

void AudioSys::start_bgm() {
  if (!_inited) return;
  const std::string id = _cur_bgm.empty() ? std::string("jianghu") : _cur_bgm;
  // Cleared so that set_bgm does not take the request for the music already current and return
  // early.
  _cur_bgm.clear();
  set_bgm(id, 0.4);
}

// Leaves _cur_bgm as it is, so start_bgm resumes the same music.
void AudioSys::stop_bgm() {
  if (!_inited) return;
  _stop_all_music();
}

void AudioSys::_stop_all_music() {
  for (int i = 0; i < 2; ++i) {
    _cancel_fade(i);
    _bgm_players[static_cast<size_t>(i)]->stop();
  }
}

void AudioSys::_fade(int player, double to_db, double seconds, bool stop_at_end) {
  SoundPlayer& p = *_bgm_players[static_cast<size_t>(player)];
  // Handled at once, which also keeps a zero duration out of the division in tick.
  if (seconds <= 0.0) {
    _cancel_fade(player);
    p.set_volume_db(to_db);
    if (stop_at_end) p.stop();
    return;
  }
  // Starts from the player's present level, so replacing a half-finished fade causes no jump.
  _fades[static_cast<size_t>(player)] = Fade{p.volume_db(), to_db, seconds, 0.0, stop_at_end};
  // While the timer runs, the other player's fade depends on _last_fade_ms, so it is reset just
  // when the timer starts.
  if (!_fade_timer.isActive()) {
    _last_fade_ms = util::game_clock().mono_ms();
    _fade_timer.start();
  }
}

void AudioSys::_cancel_fade(int player) { _fades[static_cast<size_t>(player)].reset(); }

void AudioSys::tick(double dt) {
  for (int i = 0; i < 2; ++i) {
    auto& f = _fades[static_cast<size_t>(i)];
    if (!f) continue;
    // A negative dt counts as zero. Going from -60 to 0 dB over 0.4 s, the level after 0.1 s is
    // -45 dB.
    f->elapsed += std::max(0.0, dt);
    const double frac = std::min(1.0, f->elapsed / f->duration);
    SoundPlayer& p = *_bgm_players[static_cast<size_t>(i)];
    p.set_volume_db(f->from_db + (f->to_db - f->from_db) * frac);
    if (frac >= 1.0) {
      // Read before the reset, which destroys the Fade it belongs to.
      const bool stop = f->stop_at_end;
      f.reset();
      if (stop) p.stop();
    }
  }
  if (!_fades[0] && !_fades[1]) _fade_timer.stop();
}

void AudioSys::_on_fade_timer() {
  const int64_t now = util::game_clock().mono_ms();
  // Uses the time really passed, so late timer ticks do not stretch a fade.
  const double dt = static_cast<double>(now - _last_fade_ms) / 1000.0;
  _last_fade_ms = now;
  tick(dt);
}

void AudioSys::play_sfx(std::string_view name) {
  if (!_inited || _muted()) return;
  // The search comes before the lookup, so a dropped sound is not built either.
  auto free = std::find_if(_sfx_pool.begin(), _sfx_pool.end(), [](const auto& p) { return !p->playing(); });
  if (free == _sfx_pool.end()) return;  // all six busy: the sound is dropped
  const synth::SoundStream s = _sfx(name);
  (*free)->set_volume_db(level_db(_level("sfx")));
  (*free)->play(s);
}

void AudioSys::set_weather_ambient(std::string_view id) {
  if (!_inited) return;
  if (_muted()) {
    _amb_player->stop();
    return;
  }
  auto it = _amb_cache.find(id);
  if (it == _amb_cache.end()) it = _amb_cache.emplace(std::string(id), _amb_for(id)).first;
  const synth::SoundStream& s = it->second;
  // Copies of a QByteArray share their data, so equal pointers mean this cached loop is already
  // loaded. Asking for the same weather again then updates the level without restarting the loop.
  const bool same = _amb_player->stream().pcm.constData() == s.pcm.constData();
  // Halving the level puts ambience about 6 dB lower: a setting of 1.0 plays at -6 dB.
  _amb_player->set_volume_db(level_db(_level("ambient") * 0.5));
  if (!same || !_amb_player->playing()) _amb_player->play(s);
}

}  // namespace yc
