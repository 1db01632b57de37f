/*
 * Keeps the playing state of each sound and, where there is a device, feeds its samples to a Qt
 * audio sink. The public calls of SoundPlayer update stream, start time and level first, then call
 * a virtual hook that the device player overrides and the silent one leaves empty. The sink pulls
 * its data from a small QIODevice that wraps around for loops. A device failure silences the hook
 * side alone, so callers see the same busy and idle times either way.
 */
#include "audio/audio_sys_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "util/clock.h"
#include "util/fmt.h"
#include "util/log.h"

namespace yc {

// Undoes level_db: 0 dB gives 1, -20 dB gives 0.1 and -60 dB gives 0.001.
double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }

void SoundPlayer::play(const synth::SoundStream& stream) {
  // Stored before the hook runs, because the device player reads it back through stream().
  _stream = stream;
  _started_ms = util::game_clock().mono_ms();
  _active = true;
  _device_play();
}

void SoundPlayer::stop() {
  // The stream stays stored, so stream() still returns the last one played.
  _active = false;
  _device_stop();
}

bool SoundPlayer::playing() const {
  if (!_active) return false;
  if (_stream.loop) return true;
  // Measured on the game clock, not asked of the device: a one-shot lasting 0.22 s counts as busy
  // until 220 ms have passed, even if nothing is heard.
  const auto elapsed = static_cast<double>(util::game_clock().mono_ms() - _started_ms);
  return elapsed < _stream.seconds() * 1000.0;
}

void SoundPlayer::set_volume_db(double db) {
  _db = db;
  _device_volume(db_to_gain(db));
}

namespace {

class NullBackend : public SoundBackend {
 public:
  std::unique_ptr<SoundPlayer> make_player() override { return std::make_unique<SoundPlayer>(); }
  bool silent() const override { return true; }
};

// Hands a stream's samples to the device, over and over for a looping stream.
class PcmSource : public QIODevice {
 public:
  void set_stream(const synth::SoundStream& s) {
    _pcm = s.pcm;
    _loop = s.loop;
    _pos = 0;
  }
  bool isSequential() const override { return true; }
  bool atEnd() const override { return !_loop && _pos >= _pcm.size(); }
  // A loop reports its full length wherever it stands, so it never looks drained. At position 900
  // of 1000 bytes a one-shot has 100 left, a loop 1000.
  qint64 bytesAvailable() const override {
    qint64 left = _loop && !_pcm.isEmpty() ? _pcm.size() : _pcm.size() - _pos;
    return std::max<qint64>(0, left) + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* out, qint64 max) override {
    const qint64 n = _pcm.size();
    qint64 done = 0;
    // The n > 0 test matters for a loop without samples, which would otherwise spin here forever.
    // Wrapping inside one read leaves no gap at the seam: at 900 of 1000 bytes, a request for 300
    // takes 100 from the end and 200 from the start.
    while (done < max && n > 0) {
      if (_pos >= n) {
        if (!_loop) break;
        _pos = 0;
      }
      const qint64 take = std::min(max - done, n - _pos);
      std::memcpy(out + done, _pcm.constData() + _pos, static_cast<size_t>(take));
      done += take;
      _pos += take;
    }
    return done;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray _pcm;
  qint64 _pos = 0;
  bool _loop = false;
};

// A player on the audio output. A device that refuses a stream leaves the player silent.
class DevicePlayer : public SoundPlayer {
 public:
  explicit DevicePlayer(QAudioDevice device) : _device(std::move(device)) {}
  ~DevicePlayer() override {
    if (!_sink) return;
    // The sink may still report a state change while it closes; this player is going.
    QObject::disconnect(_sink.get(), nullptr, nullptr, nullptr);
    _sink->stop();
  }
  int64_t device_played_us() const override { return _sink ? _sink->processedUSecs() : 0; }

 protected:
  void _device_play() override {
    // A failed player stays silent for good, while play() has already done its bookkeeping.
    if (_failed) return;
    const synth::SoundStream& s = stream();
    // Stopped before the source is changed below, since the sink reads from that source.
    if (_sink) _sink->stop();
    // The sample rate is fixed when a sink is made, so the sink is reused for equal rates and
    // replaced when the rate changes.
    if (!_sink || _rate != s.rate) {
      QAudioFormat fmt;
      fmt.setSampleRate(s.rate);
      fmt.setChannelCount(1);
      fmt.setSampleFormat(QAudioFormat::Int16);
      if (!_device.isFormatSupported(fmt)) {
        _fail(util::fmt("[AUDIO] the sound device takes no %d Hz mono 16-bit stream; playing silently", s.rate));
        return;
      }
      _sink = std::make_unique<QAudioSink>(_device, fmt);
      _rate = s.rate;
      // With the sink as context object, the connection ends when the sink is replaced.
      QObject::connect(_sink.get(), &QAudioSink::stateChanged, _sink.get(), [this](QAudio::State) {
        const QAudio::Error e = _sink->error();
        if (e == QAudio::OpenError || e == QAudio::FatalError || e == QAudio::IOError)
          _fail(util::fmt("[AUDIO] the sound device failed (error %d); playing silently", static_cast<int>(e)));
      });
    }
    // The source is closed while its stream is swapped, and reopening starts it with fresh device
    // state at position 0.
    _source.close();
    _source.set_stream(s);
    _source.open(QIODevice::ReadOnly);
    // The level may have been set before this sink existed, so the remembered gain is applied
    // before sound starts.
    _sink->setVolume(_gain);
    _sink->start(&_source);
  }
  void _device_stop() override {
    if (_sink) _sink->stop();
  }
  void _device_volume(double linear) override {
    // Levels above 0 dB are held at full gain, although volume_db() still reports the value asked
    // for.
    _gain = std::clamp(linear, 0.0, 1.0);
    if (_sink) _sink->setVolume(_gain);
  }

 private:
  void _fail(const std::string& line) {
    // Repeated error reports from one player give a single log line.
    if (_failed) return;
    _failed = true;
    util::log_line(line);
  }

  QAudioDevice _device;
  PcmSource _source;  // declared before the sink, so the sink goes first
  std::unique_ptr<QAudioSink> _sink;
  int _rate = 0;
  // Matches the -60 dB a new SoundPlayer starts with.
  double _gain = 0.001;
  bool _failed = false;
};

class DeviceBackend : public SoundBackend {
 public:
  explicit DeviceBackend(QAudioDevice device) : _device(std::move(device)) {}
  // Each player gets its own copy of the device handle and opens its own sink on the first play.
  std::unique_ptr<SoundPlayer> make_player() override { return std::make_unique<DevicePlayer>(_device); }
  bool silent() const override { return false; }

 private:
  QAudioDevice _device;
};

}  // namespace

std::unique_ptr<SoundBackend> make_null_backend() { return std::make_unique<NullBackend>(); }

std::unique_ptr<SoundBackend> make_device_backend() {
  // The default output is looked up once, here; players made later from this back end keep using
  // that device.
  QAudioDevice out = QMediaDevices::defaultAudioOutput();
  if (out.isNull()) return nullptr;
  return std::make_unique<DeviceBackend>(out);
}

}  // namespace yc
