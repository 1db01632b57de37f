#pragma once
// What the layers above need of the sound service, so that neither the rules engine nor the
// interface depends on audio playback. The sound service implements it; headless runs leave
// it unset or use a silent stand-in.
#include <string_view>

namespace yc {

class SoundPort {
 public:
  static constexpr double DEFAULT_FADE = 0.8;

  virtual ~SoundPort() = default;
  // Writes the whole settings map to the sound settings file (after each successful save of the run).
  virtual void persist_settings() = 0;
  // Takes the volumes and mute of the settings map into the players (after a run is loaded).
  virtual void apply_settings() {}
  // Plays an effect sound by name.
  virtual void play_sfx(std::string_view name) = 0;

  // Start-up: builds the first loop and reads the sound settings file into the settings map.
  virtual void init() {}
  virtual void load_settings() {}
  // Start-up: the window's first frame is out; sound work kept off it may run.
  virtual void first_frame_shown() {}
  // Music by id ("jianghu", "battle", "event"), cross-faded over `fade` seconds.
  virtual void set_bgm(std::string_view id, double fade = DEFAULT_FADE) {}
  // Restarts the recorded music with a short fade.
  virtual void start_bgm() {}
  virtual void set_weather_ambient(std::string_view id) {}
  // Volumes 0..1 of music, effect sounds and ambience, stored in the settings map.
  virtual void set_music(double v) {}
  virtual void set_sfx(double v) {}
  virtual void set_ambient(double v) {}
  // Flips mute and answers the new state.
  virtual bool toggle_mute() { return false; }
};

}  // namespace yc
