#pragma once
// One sound player and the back ends that make them. A player keeps its own account of what it
// plays (stream, level, busy until a one-shot sound has run its length on the game clock), so the
// sound service behaves the same on a real device, on a failed one and with no device at all.
#include <cstdint>
#include <memory>

#include "audio/audio_synth.h"

namespace yc {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  // Starts the stream from its beginning, replacing whatever played.
  void play(const synth::SoundStream& stream);
  void stop();
  // A looping stream plays until stopped; any other until its whole length has passed.
  bool playing() const;
  void set_volume_db(double db);
  double volume_db() const { return _db; }
  // The stream last given to the player (empty before the first play).
  const synth::SoundStream& stream() const { return _stream; }
  // Microseconds of sound the device has taken since the last play; 0 without a device.
  virtual int64_t device_played_us() const { return 0; }

 protected:
  virtual void _device_play() {}
  virtual void _device_stop() {}
  virtual void _device_volume(double linear) {}

 private:
  synth::SoundStream _stream;
  int64_t _started_ms = 0;
  bool _active = false;
  double _db = -60.0;
};

class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  virtual std::unique_ptr<SoundPlayer> make_player() = 0;
  // True when nothing is heard (no device).
  virtual bool silent() const = 0;
};

// Players that only keep their account; for tests and machines without sound.
std::unique_ptr<SoundBackend> make_null_backend();
// Players on the default audio output; nullptr when the machine has none.
std::unique_ptr<SoundBackend> make_device_backend();

// Linear gain of a level in decibels.
double db_to_gain(double db);

}  // namespace yc
