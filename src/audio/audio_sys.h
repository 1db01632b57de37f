#pragma once
// The sound service: plays the synthesised music loops (two players that cross-fade), the
// weather ambience (one player) and effect sounds (a pool of six), keeps every built sound,
// turns the player's volume settings into decibels and keeps the sound settings file.
// It works on a settings map it is given and never calls back into the interface.
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_synth.h"
#include "audio/audio_sys_output.h"
#include "audio/sound_port.h"
#include "util/json.h"
#include "util/rng.h"

namespace yc {

class AudioSys : public QObject, public SoundPort {
  Q_OBJECT
 public:
  static constexpr double MIN_DB = -60.0;
  static constexpr int SFX_POOL_SIZE = 6;
  // One frame of the interface, as the pre-building waits it between its steps.
  static constexpr int FRAME_MS = 16;
  // The sound settings file, inside the data folder.
  static constexpr const char* SETTINGS_PATH = "audio_settings.json";
  static inline const auto& SFX_ALIAS = synth::SFX_ALIAS;

  // The run's weather when a run is in memory, nothing otherwise.
  using RunWeather = std::function<std::optional<std::string>()>;

  // Without a back end, `init` takes the default audio output, or runs silent without one.
  explicit AudioSys(std::unique_ptr<SoundBackend> backend = nullptr, QObject* parent = nullptr);
  ~AudioSys() override;

  // The settings map to read and write (not owned); until one is attached the service keeps its own defaults.
  void attach_settings(Json* settings);
  void set_run_weather(RunWeather probe);
  // The process-wide random source for the noise in the sounds (not owned).
  void set_noise_source(util::Rng* rng);

  void init() override;
  // From then on `init` keeps the roaming loop's samples off the first frame: its players start
  // at once on a stand-in, and the samples, drawn from a copy of the noise source taken at
  // `init` (the source itself moved on as the build would move it), follow the first frame.
  void defer_first_loop() { _defer_roam = true; }
  void first_frame_shown() override;
  void load_settings() override;
  void persist_settings() override;
  void apply_settings() override;

  void set_bgm(std::string_view id, double fade = DEFAULT_FADE) override;
  void start_bgm() override;
  void stop_bgm();
  void set_weather_ambient(std::string_view id) override;
  void play_sfx(std::string_view name) override;

  void set_music(double v) override;
  void set_sfx(double v) override;
  void set_ambient(double v) override;
  void set_muted(bool m);
  bool toggle_mute() override;

  // Moves every running fade on by `dt` seconds; the fade timer calls it every frame.
  void tick(double dt);

  // 20 log10(max(0.001, v)): 1.0 is 0 dB, 0.7 about -3.10 dB, 0.001 and below -60 dB.
  static double level_db(double v);
  static QString settings_file();

  // Sounds by id (read by the self-check): music and effects are built on first use and kept;
  // `_build_sfx` and `_amb_for` build afresh.
  synth::SoundStream _bgm_stream(std::string_view id);
  synth::SoundStream _build_sfx(std::string_view id);
  synth::SoundStream _amb_for(std::string_view weather);
  synth::SoundStream _sfx(std::string_view name);

  // State the self-check and the tests read.
  bool inited() const { return _inited; }
  // True while the roaming loop's samples wait for the first frame.
  bool first_loop_pending() const { return _roam_rng.has_value(); }
  bool prebuilt() const { return _prebuilt; }
  bool silent() const { return !_backend || _backend->silent(); }
  const std::string& cur_bgm() const { return _cur_bgm; }
  int bgm_idx() const { return _bgm_idx; }
  SoundPlayer* bgm_player(int i) const { return _bgm_players[static_cast<size_t>(i & 1)].get(); }
  SoundPlayer* amb_player() const { return _amb_player.get(); }
  const std::vector<std::unique_ptr<SoundPlayer>>& sfx_pool() const { return _sfx_pool; }
  const std::map<std::string, synth::SoundStream, std::less<>>& bgm_cache() const { return _bgm_cache; }
  const std::map<std::string, synth::SoundStream, std::less<>>& amb_cache() const { return _amb_cache; }
  const std::map<std::string, synth::SoundStream, std::less<>>& sfx_cache() const { return _sfx_cache; }
  const Json& settings() const { return *_settings; }
  bool fading(int player) const { return _fades[static_cast<size_t>(player & 1)].has_value(); }

 private:
  // A timed change of a music player's level, linear in decibels.
  struct Fade {
    double from_db = MIN_DB;
    double to_db = MIN_DB;
    double duration = 0.0;
    double elapsed = 0.0;
    bool stop_at_end = false;
  };

  double _level(std::string_view key) const;
  bool _muted() const;
  void _store_level(std::string_view key, double v);
  Json& _writable_settings();
  std::string _weather_or_sunny() const;
  std::optional<std::string> _run_weather() const;
  util::Rng& _noise();

  void _start_music(const synth::SoundStream& stream, double fade);
  void _fade(int player, double to_db, double seconds, bool stop_at_end);
  void _cancel_fade(int player);
  void _stop_all_music();
  void _prebuild_step(int step);
  synth::SoundStream _music_for(std::string_view id);
  void _build_first_loop();
  void _on_fade_timer();

  std::unique_ptr<SoundBackend> _backend;
  Json _own_settings;
  Json* _settings;
  RunWeather _run_probe;
  util::Rng _own_noise;
  util::Rng* _noise_src = nullptr;

  std::array<std::unique_ptr<SoundPlayer>, 2> _bgm_players;
  int _bgm_idx = 0;
  std::unique_ptr<SoundPlayer> _amb_player;
  std::vector<std::unique_ptr<SoundPlayer>> _sfx_pool;
  std::map<std::string, synth::SoundStream, std::less<>> _bgm_cache;
  std::map<std::string, synth::SoundStream, std::less<>> _amb_cache;
  std::map<std::string, synth::SoundStream, std::less<>> _sfx_cache;
  std::string _cur_bgm;
  bool _inited = false;
  bool _prebuilt = false;
  bool _defer_roam = false;
  // The noise source as it stood when the roaming loop was asked for, until the loop is built.
  std::optional<util::Rng> _roam_rng;
  // What the music players play while the roaming loop waits: a loop without samples.
  synth::SoundStream _roam_stand_in;
  // Set once destruction begins.
  bool _closing = false;

  std::array<std::optional<Fade>, 2> _fades;
  QTimer _fade_timer;
  int64_t _last_fade_ms = 0;
};

}  // namespace yc
