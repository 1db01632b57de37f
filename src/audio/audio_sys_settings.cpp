// Volumes, mute and the sound settings file of the sound service.
#include <algorithm>
#include <cmath>

#include "audio/audio_sys.h"
#include "audio/settings.h"
#include "util/file_io.h"
#include "util/paths.h"

namespace yc {

namespace {
constexpr double DEFAULT_LEVEL = 0.7;
constexpr qint64 MAX_SETTINGS_BYTES = 64 * 1024;
}  // namespace

QString AudioSys::settings_file() { return util::data_path(QString::fromLatin1(SETTINGS_PATH)); }

// A stored NaN falls back to 0.7 because clamp would hand it through unchanged; a stored 1.4 reads
// as 1.0.
double AudioSys::_level(std::string_view key) const {
  const double v = util::get_num(*_settings, key, DEFAULT_LEVEL);
  return std::isnan(v) ? DEFAULT_LEVEL : std::clamp(v, 0.0, 1.0);
}

bool AudioSys::_muted() const { return util::get_bool(*_settings, "muted", false); }

Json& AudioSys::_writable_settings() {
  // Assigning by string key throws on a list or a number, so a value of the wrong kind is first
  // replaced whole by the defaults.
  if (!_settings->is_object()) *_settings = default_settings();
  return *_settings;
}

void AudioSys::_store_level(std::string_view key, double v) {
  if (std::isnan(v)) v = _level(key);
  _writable_settings()[std::string(key)] = std::clamp(v, 0.0, 1.0);
}

std::optional<std::string> AudioSys::_run_weather() const {
  if (!_run_probe) return std::nullopt;
  return _run_probe();
}

std::string AudioSys::_weather_or_sunny() const {
  auto w = _run_weather();
  return w && !w->empty() ? *w : std::string("sunny");
}

void AudioSys::set_music(double v) {
  // Stored before the early return, so a change made before start-up or under mute is kept.
  _store_level("music", v);
  if (!_inited || _muted()) return;
  _cancel_fade(_bgm_idx);
  _bgm_players[static_cast<size_t>(_bgm_idx)]->set_volume_db(level_db(_level("music")));
}

void AudioSys::set_sfx(double v) { _store_level("sfx", v); }

void AudioSys::set_ambient(double v) {
  _store_level("ambient", v);
  if (!_inited) return;
  const double level = _level("ambient");
  // Ambience plays at half its level: 0.7 reaches level_db as 0.35.
  _amb_player->set_volume_db(level_db(level * 0.5));
  if (level <= 0.001) {
    _amb_player->stop();
    return;
  }
  // An empty answer from the probe still counts here and becomes sunny; only a missing one skips
  // the call.
  if (!_muted() && _run_weather()) set_weather_ambient(_weather_or_sunny());
}

void AudioSys::set_muted(bool m) {
  _writable_settings()["muted"] = m;
  if (!_inited) return;
  if (m) {
    _stop_all_music();
    _amb_player->stop();
    return;
  }
  start_bgm();
  // Unlike apply_settings, this makes no check for an answer, so unmuting asks for sunny even when
  // the probe gives none.
  set_weather_ambient(_weather_or_sunny());
}

bool AudioSys::toggle_mute() {
  set_muted(!_muted());
  return _muted();
}

void AudioSys::apply_settings() {
  if (!_inited) return;
  set_music(_level("music"));
  set_sfx(_level("sfx"));
  set_ambient(_level("ambient"));
  if (_muted()) {
    _stop_all_music();
    _amb_player->stop();
    return;
  }
  // Music already playing is left to run, so applying the settings again does not restart it.
  if (_cur_bgm.empty() || !_bgm_players[static_cast<size_t>(_bgm_idx)]->playing()) start_bgm();
  if (_run_weather()) set_weather_ambient(_weather_or_sunny());
}

void AudioSys::load_settings() {
  auto bytes = util::read_file(settings_file(), MAX_SETTINGS_BYTES);
  if (!bytes) return;
  // With exceptions off, malformed text gives a discarded value, which fails the object test below
  // and leaves the settings untouched.
  const Json doc = Json::parse(bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
  if (!doc.is_object()) return;
  // Only known keys of the right kind are taken, levels clamped; anything else keeps its value.
  merge_settings(*_settings, doc);
  if (_inited) apply_settings();
}

void AudioSys::persist_settings() {
  // Invalid UTF-8 in a string is replaced in the output; the strict handler would throw instead.
  const std::string text = _settings->dump(-1, ' ', false, Json::error_handler_t::replace);
  util::write_file_safely(settings_file(), QByteArray::fromStdString(text));
}

}  // namespace yc
