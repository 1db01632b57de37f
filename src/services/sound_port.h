#pragma once
// What the rules engine needs of the sound service, so that the core library never depends on
// audio playback. The sound service implements it; headless runs leave it unset.
#include <string_view>

namespace yc {

class SoundPort {
 public:
  virtual ~SoundPort() = default;
  // Writes the whole settings map to the sound settings file (after each successful save of the run).
  virtual void persist_settings() = 0;
  // Takes the volumes and mute of the settings map into the players (after a run is loaded).
  virtual void apply_settings() {}
  // Plays an effect sound by name.
  virtual void play_sfx(std::string_view name) = 0;
};

}  // namespace yc
