#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <optional>

#include "audio/audio_sys.h"
#include "audio/settings.h"
#include "util/clock.h"
#include "util/paths.h"

namespace yc::test {

using yc::AudioSys;
using yc::Json;
using yc::SoundPlayer;

namespace {

constexpr double DB_07 = -3.0980391997148637;  // 20 log10(0.7)

class AudioSysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_dir.isValid());
    yc::util::set_data_dir_override(_dir.path());
    yc::util::game_clock().reset();
    settings = yc::default_settings();
    audio = std::make_unique<AudioSys>(yc::make_null_backend());
    audio->attach_settings(&settings);
    audio->set_noise_source(&noise);
    audio->set_run_weather([this] { return run_weather; });
  }
  void TearDown() override {
    audio.reset();
    yc::util::game_clock().reset();
    yc::util::clear_data_dir_override();
  }

  // The start-up order of the game: start sound, ask for the roaming loop, read the settings file.
  void start_up() {
    audio->init();
    audio->set_bgm("jianghu");
    audio->load_settings();
  }
  void write_settings_file(const QByteArray& bytes) {
    QFile f(AudioSys::settings_file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  SoundPlayer& current() { return *audio->bgm_player(audio->bgm_idx()); }
  SoundPlayer& other() { return *audio->bgm_player(1 - audio->bgm_idx()); }
  bool plays(const SoundPlayer& p, const char* bgm) {
    return p.playing() && p.stream().pcm.constData() == audio->bgm_cache().at(bgm).pcm.constData();
  }
  int busy_effects() {
    int n = 0;
    for (const auto& p : audio->sfx_pool()) n += p->playing() ? 1 : 0;
    return n;
  }

  QTemporaryDir _dir;
  Json settings;
  yc::util::Rng noise{77};
  std::optional<std::string> run_weather;
  std::unique_ptr<AudioSys> audio;
};

}  // namespace

TEST(AudioLevels, VolumesBecomeDecibelsWithAFloorOfMinusSixty) {
  const std::pair<double, double> cases[] = {{1.0, 0.0},    {0.7, -3.10},   {0.5, -6.02},    {0.35, -9.12},
                                             {0.2, -13.98}, {0.001, -60.0}, {0.0005, -60.0}, {0.0, -60.0},
                                             {-1.0, -60.0}, {2.0, 6.02}};
  for (auto [v, db] : cases) EXPECT_NEAR(AudioSys::level_db(v), db, 0.005) << v;
  EXPECT_DOUBLE_EQ(AudioSys::level_db(0.001), -60.0);
}

TEST_F(AudioSysTest, BeforeInitNothingPlaysButSettersStoreClampedLevels) {
  audio->play_sfx("bell");
  audio->set_bgm("battle");
  audio->start_bgm();
  audio->set_weather_ambient("rain");
  audio->apply_settings();
  EXPECT_EQ(audio->amb_player(), nullptr);
  EXPECT_TRUE(audio->sfx_pool().empty());
  EXPECT_EQ(audio->cur_bgm(), "");
  EXPECT_TRUE(audio->sfx_cache().empty());

  audio->set_music(1.7);
  audio->set_sfx(-0.2);
  audio->set_ambient(0.25);
  audio->set_muted(true);
  EXPECT_EQ(settings["music"], 1.0);
  EXPECT_EQ(settings["sfx"], 0.0);
  EXPECT_EQ(settings["ambient"], 0.25);
  EXPECT_EQ(settings["muted"], true);
  audio->set_music(std::nan(""));
  EXPECT_EQ(settings["music"], 1.0);

  // A map that is no object is replaced by the defaults rather than thrown on.
  Json broken = Json::array({1, 2});
  audio->attach_settings(&broken);
  audio->set_sfx(0.5);
  audio->set_muted(true);
  EXPECT_EQ(broken["sfx"], 0.5);
  EXPECT_EQ(broken["theme"], "shuimo");
  EXPECT_EQ(broken["muted"], true);
}

TEST_F(AudioSysTest, InitStartsTheRoamingLoopAndBuildsTheRestOverTheNextFrames) {
  audio->init();
  EXPECT_TRUE(audio->inited());
  ASSERT_NE(audio->amb_player(), nullptr);
  EXPECT_EQ(audio->sfx_pool().size(), 6u);
  EXPECT_FALSE(audio->amb_player()->playing());
  EXPECT_DOUBLE_EQ(audio->amb_player()->volume_db(), -60.0);
  // The first music goes to player 1, at once, unrecorded.
  EXPECT_EQ(audio->bgm_idx(), 1);
  EXPECT_TRUE(plays(current(), "jianghu"));
  EXPECT_NEAR(current().volume_db(), DB_07, 1e-9);
  EXPECT_FALSE(audio->fading(1));
  EXPECT_EQ(audio->cur_bgm(), "");
  EXPECT_EQ(audio->bgm_cache().size(), 1u);
  EXPECT_FALSE(audio->prebuilt());

  audio->init();  // a second call does nothing
  EXPECT_EQ(audio->bgm_idx(), 1);

  // Nothing more is built before the event loop has run a frame; then one loop per frame.
  QCoreApplication::processEvents();
  EXPECT_EQ(audio->bgm_cache().size(), 1u);
  QElapsedTimer waited;
  waited.start();
  while (!audio->amb_cache().count("sunny") && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_GE(waited.elapsed(), 3 * yc::AudioSys::FRAME_MS);
  EXPECT_TRUE(audio->prebuilt());
  EXPECT_EQ(audio->bgm_cache().size(), 3u);
  EXPECT_TRUE(audio->amb_cache().count("sunny"));
  for (const char* id : {"jianghu", "battle", "event"}) {
    EXPECT_EQ(audio->_bgm_stream(id).samples(), 256000) << id;
    EXPECT_TRUE(audio->_bgm_stream(id).loop);
  }
  // Any other id plays the roaming loop.
  EXPECT_EQ(audio->_bgm_stream("title").pcm.constData(), audio->bgm_cache().at("jianghu").pcm.constData());
  EXPECT_EQ(audio->bgm_cache().size(), 3u);
}

// Kept off the first frame, the roaming loop plays the same samples, on the same players at the
// same levels, and leaves the noise source where building it at once leaves it, whether the
// first frame or (without a window) the first build step brings it.
TEST_F(AudioSysTest, TheRoamingLoopKeptOffTheFirstFrameSoundsAndDrawsAsBuiltAtOnce) {
  for (const bool frame : {true, false}) {
    SCOPED_TRACE(frame ? "after the first frame" : "without a window");
    // Both services fade on one still clock, so their levels compare however slow the machine.
    yc::util::game_clock().pin_mono(yc::util::game_clock().mono_ms());
    yc::util::Rng late_noise{77};
    Json late_settings = yc::default_settings();
    AudioSys late(yc::make_null_backend());
    late.attach_settings(&late_settings);
    late.set_noise_source(&late_noise);
    late.defer_first_loop();
    noise = yc::util::Rng{77};
    audio = std::make_unique<AudioSys>(yc::make_null_backend());
    audio->attach_settings(&settings);
    audio->set_noise_source(&noise);
    start_up();
    late.init();
    late.set_bgm("jianghu");
    late.load_settings();
    EXPECT_TRUE(late.first_loop_pending());
    EXPECT_EQ(late_noise.state(), noise.state());
    EXPECT_TRUE(late.bgm_player(late.bgm_idx())->playing());
    EXPECT_TRUE(late.bgm_player(late.bgm_idx())->stream().empty());

    if (frame) {
      late.first_frame_shown();
      QCoreApplication::processEvents();
    } else {
      QElapsedTimer waited;
      waited.start();
      while (!late.prebuilt() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ASSERT_FALSE(late.first_loop_pending());
    EXPECT_EQ(late.bgm_cache().at("jianghu").pcm, audio->_bgm_stream("jianghu").pcm);
    for (int i = 0; i < 2; ++i) {
      const SoundPlayer &a = *audio->bgm_player(i), &b = *late.bgm_player(i);
      EXPECT_EQ(b.playing(), a.playing()) << i;
      EXPECT_EQ(b.stream().pcm, a.stream().pcm) << i;
      EXPECT_DOUBLE_EQ(b.volume_db(), a.volume_db()) << i;
      EXPECT_EQ(late.fading(i), audio->fading(i)) << i;
    }
    EXPECT_EQ(late.bgm_idx(), audio->bgm_idx());
    EXPECT_EQ(late.cur_bgm(), audio->cur_bgm());
    if (!frame)
      EXPECT_EQ(late.bgm_cache().at("battle").pcm, audio->_bgm_stream("battle").pcm);
    else
      EXPECT_EQ(late_noise.state(), noise.state());
    audio.reset();
  }
}

// A sound device may run the event loop while it closes. Going away with loop builds still
// queued, nothing of the closing sound system may answer them (the noise they would draw from
// stays untouched).
TEST_F(AudioSysTest, ClosingWithLoopBuildsQueuedRunsNoneOfThemWhileTheDeviceCloses) {
  class ClosingPlayer : public SoundPlayer {
   public:
    ~ClosingPlayer() override {
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 3 * AudioSys::FRAME_MS) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  };
  class ClosingBackend : public yc::SoundBackend {
   public:
    std::unique_ptr<SoundPlayer> make_player() override { return std::make_unique<ClosingPlayer>(); }
    bool silent() const override { return true; }
  };
  audio = std::make_unique<AudioSys>(std::make_unique<ClosingBackend>());
  audio->set_noise_source(&noise);
  audio->init();
  QCoreApplication::processEvents();  // the first step is now waiting for its frame
  ASSERT_FALSE(audio->prebuilt());
  const uint64_t before = noise.state();
  audio.reset();
  EXPECT_EQ(noise.state(), before);
}

TEST_F(AudioSysTest, MusicCrossFadesAndARepeatedIdDoesNothing) {
  audio->init();
  // The first set_bgm cross-fades even for the roaming loop, since init recorded no id.
  audio->set_bgm("jianghu");
  EXPECT_EQ(audio->bgm_idx(), 0);
  EXPECT_TRUE(plays(current(), "jianghu"));
  EXPECT_DOUBLE_EQ(current().volume_db(), -60.0);
  EXPECT_TRUE(audio->fading(0) && audio->fading(1));

  audio->tick(0.4);
  EXPECT_NEAR(current().volume_db(), -60.0 + (DB_07 + 60.0) * 0.5, 1e-9);
  audio->tick(0.16);  // 0.56 s: the old loop has faded out and stopped
  EXPECT_FALSE(other().playing());
  EXPECT_TRUE(current().playing());
  audio->tick(0.24);
  EXPECT_NEAR(current().volume_db(), DB_07, 1e-9);
  EXPECT_FALSE(audio->fading(0) || audio->fading(1));

  audio->set_bgm("jianghu");
  EXPECT_EQ(audio->bgm_idx(), 0);
  EXPECT_FALSE(audio->fading(0));

  // start_bgm restarts the current music with a 0.4 s fade.
  audio->start_bgm();
  EXPECT_EQ(audio->bgm_idx(), 1);
  EXPECT_EQ(audio->cur_bgm(), "jianghu");
  audio->tick(0.28);
  EXPECT_FALSE(other().playing());
  audio->tick(0.12);
  EXPECT_NEAR(current().volume_db(), DB_07, 1e-9);
}

TEST_F(AudioSysTest, TwoSwitchesInOneFrameLeaveOnlyTheLastMusic) {
  audio->init();
  audio->set_bgm("event");
  audio->tick(1.0);
  audio->set_bgm("jianghu");
  audio->set_bgm("battle");
  audio->tick(0.8);
  EXPECT_TRUE(plays(current(), "battle"));
  EXPECT_NEAR(current().volume_db(), DB_07, 1e-9);
  EXPECT_FALSE(other().playing());
  EXPECT_EQ(audio->cur_bgm(), "battle");
}

TEST_F(AudioSysTest, MuteSilencesEverythingAndRemembersTheMusicAsked) {
  audio->init();
  audio->set_bgm("jianghu");
  audio->set_weather_ambient("sunny");
  ASSERT_TRUE(audio->amb_player()->playing());

  EXPECT_TRUE(audio->toggle_mute());
  EXPECT_EQ(settings["muted"], true);
  EXPECT_FALSE(current().playing() || other().playing());
  EXPECT_FALSE(audio->amb_player()->playing());
  audio->set_bgm("battle");
  audio->play_sfx("bell");
  audio->set_weather_ambient("rain");
  EXPECT_FALSE(current().playing() || other().playing());
  EXPECT_EQ(busy_effects(), 0);
  EXPECT_FALSE(audio->amb_player()->playing());
  EXPECT_EQ(audio->cur_bgm(), "battle");

  // A level changed while muted is applied at unmuting.
  audio->set_music(0.5);
  run_weather = "fog";
  EXPECT_FALSE(audio->toggle_mute());
  EXPECT_TRUE(plays(current(), "battle"));
  audio->tick(0.4);
  EXPECT_NEAR(current().volume_db(), -6.0206, 1e-3);
  EXPECT_TRUE(audio->amb_player()->playing());
  EXPECT_EQ(audio->amb_player()->stream().pcm.constData(), audio->amb_cache().at("fog").pcm.constData());
}

TEST_F(AudioSysTest, TheSeventhEffectInAFrameIsDroppedAndShortOnesFreeTheirPlayers) {
  audio->init();
  // Only the steps below move the clock, however slowly the machine runs.
  yc::util::game_clock().pin_mono(yc::util::game_clock().mono_ms());
  const char* asked[] = {"page", "bell", "hit", "gong", "win", "lose", "levelup"};
  for (const char* id : asked) audio->play_sfx(id);
  EXPECT_EQ(busy_effects(), 6);
  EXPECT_FALSE(audio->sfx_cache().count("levelup"));  // dropped before anything was built
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(audio->sfx_pool()[i]->stream().pcm.constData(), audio->sfx_cache().at(asked[i]).pcm.constData());

  yc::util::game_clock().advance_ms(100);  // "page" lasts 0.07 s, "bell" 2.4 s
  EXPECT_FALSE(audio->sfx_pool()[0]->playing());
  EXPECT_TRUE(audio->sfx_pool()[1]->playing());
  audio->play_sfx("levelup");
  EXPECT_EQ(audio->sfx_pool()[0]->stream().samples(), audio->sfx_cache().at("levelup").samples());

  // "hit" is audible for 0.16 s yet holds its player for its whole 1.2 s.
  yc::util::game_clock().advance_ms(1000);
  EXPECT_TRUE(audio->sfx_pool()[2]->playing());
  yc::util::game_clock().advance_ms(150);
  EXPECT_FALSE(audio->sfx_pool()[2]->playing());
}

TEST_F(AudioSysTest, AliasesShareTheirTargetsCacheAndUnknownIdsGetTheBlip) {
  audio->init();
  audio->set_sfx(0.0);
  audio->play_sfx("click");
  audio->play_sfx("muyu");
  ASSERT_EQ(audio->sfx_cache().size(), 1u);
  EXPECT_TRUE(audio->sfx_cache().count("muyu"));
  EXPECT_EQ(audio->sfx_pool()[0]->stream().pcm.constData(), audio->sfx_pool()[1]->stream().pcm.constData());
  // An effect level of 0 still plays, at -60 dB.
  EXPECT_TRUE(audio->sfx_pool()[0]->playing());
  EXPECT_DOUBLE_EQ(audio->sfx_pool()[0]->volume_db(), -60.0);

  for (const auto& [alias, target] : AudioSys::SFX_ALIAS)
    EXPECT_EQ(audio->_sfx(alias).pcm.constData(), audio->_sfx(target).pcm.constData()) << alias;
  for (const char* id : {"muyu", "brush", "sword", "bell", "dragon"}) EXPECT_FALSE(audio->_build_sfx(id).empty()) << id;

  audio->play_sfx("clik");
  ASSERT_TRUE(audio->sfx_cache().count("clik"));
  EXPECT_EQ(audio->sfx_cache().at("clik").pcm, yc::synth::tone({{440.0, 0.2, 0.1}}, 0.4).pcm);
}

TEST_F(AudioSysTest, AmbienceFollowsTheWeatherAtHalfTheAmbientLevel) {
  audio->init();
  audio->set_weather_ambient("rain");
  SoundPlayer& amb = *audio->amb_player();
  EXPECT_TRUE(amb.playing());
  EXPECT_NEAR(amb.volume_db(), -9.1186, 1e-3);
  EXPECT_EQ(amb.stream().samples(), 96000);
  EXPECT_EQ(amb.stream().pcm.constData(), audio->amb_cache().at("rain").pcm.constData());

  audio->set_weather_ambient("sunny");
  EXPECT_EQ(amb.stream().pcm.constData(), audio->amb_cache().at("sunny").pcm.constData());
  audio->set_weather_ambient("storm");  // an unknown weather gets the sunny wind, kept under its own id
  EXPECT_TRUE(audio->amb_cache().count("storm"));
  EXPECT_TRUE(amb.playing());

  // A level of 0 stops it; the next weather starts it again at -60 dB.
  audio->set_ambient(0.0);
  EXPECT_FALSE(amb.playing());
  audio->set_weather_ambient("fog");
  EXPECT_TRUE(amb.playing());
  EXPECT_DOUBLE_EQ(amb.volume_db(), -60.0);

  // With a run in memory, raising the level brings back the run's weather.
  audio->set_ambient(0.0);
  run_weather = "snow";
  audio->set_ambient(0.7);
  EXPECT_TRUE(amb.playing());
  EXPECT_EQ(amb.stream().pcm.constData(), audio->amb_cache().at("snow").pcm.constData());
}

TEST_F(AudioSysTest, SettingsFileIsTheWholeMapWrittenSafely) {
  settings["theme"] = "yexing";
  settings["music"] = 0.35;
  settings["extra"] = "kept";
  audio->persist_settings();
  QFile f(AudioSys::settings_file());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(bytes.toStdString(), settings.dump());
  EXPECT_FALSE(bytes.contains('\n'));
  EXPECT_FALSE(QFile::exists(AudioSys::settings_file() + ".tmp"));

  // The file can hold a map with more keys; only known ones come back.
  Json fresh = yc::default_settings();
  AudioSys reader(yc::make_null_backend());
  reader.attach_settings(&fresh);
  reader.load_settings();
  EXPECT_EQ(fresh["theme"], "yexing");
  EXPECT_EQ(fresh["music"], 0.35);
  EXPECT_FALSE(fresh.contains("extra"));

  // A file that cannot be written leaves the old one alone.
  f.close();
  const QString path = AudioSys::settings_file();
  QFile::remove(path);
  ASSERT_TRUE(QDir().mkpath(path));
  audio->persist_settings();
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(AudioSysTest, SettingsFileTakesOnlyKnownKeysOfTheRightKind) {
  struct Case {
    const char* name;
    std::optional<QByteArray> file;
    Json expect;
  };
  auto with = [](Json patch) {
    Json s = yc::default_settings();
    s.update(patch);
    return s;
  };
  const Case cases[] = {
      {"missing", std::nullopt, yc::default_settings()},
      {"array", QByteArray("[1, 2, 3]"), yc::default_settings()},
      {"broken", QByteArray("{\"muted\": tru"), yc::default_settings()},
      {"binary", QByteArray("\xff\xfe\x00\x01", 4), yc::default_settings()},
      {"muted and unknown", QByteArray(R"({"muted": true, "volume": 3})"), with({{"muted", true}})},
      {"text level", QByteArray(R"({"music": "loud", "sfx": 0.4})"), with({{"sfx", 0.4}})},
      {"out of range", QByteArray(R"({"music": 1.7, "sfx": -3, "ambient": 1})"),
       with({{"music", 1.0}, {"sfx", 0.0}, {"ambient", 1.0}})},
      {"bad kinds", QByteArray(R"({"muted": 1, "theme": "neon", "ambient": null})"), yc::default_settings()},
      {"theme", QByteArray(R"({"theme": "zhusha"})"), with({{"theme", "zhusha"}})},
  };
  for (const Case& c : cases) {
    QFile::remove(AudioSys::settings_file());
    if (c.file) write_settings_file(*c.file);
    settings = yc::default_settings();
    audio->load_settings();
    EXPECT_EQ(settings, c.expect) << c.name << ": " << settings.dump();
  }
}

TEST_F(AudioSysTest, StartUpWithASavedMuteIsSilentUntilUnmuted) {
  write_settings_file(R"({"muted": true})");
  start_up();
  EXPECT_FALSE(current().playing() || other().playing());
  audio->set_weather_ambient("sunny");
  EXPECT_FALSE(audio->amb_player()->playing());
  audio->play_sfx("muyu");
  EXPECT_EQ(busy_effects(), 0);

  EXPECT_FALSE(audio->toggle_mute());
  EXPECT_TRUE(plays(current(), "jianghu"));
  EXPECT_TRUE(audio->fading(audio->bgm_idx()));
  audio->tick(0.4);
  EXPECT_NEAR(current().volume_db(), DB_07, 1e-9);
  EXPECT_TRUE(audio->amb_player()->playing());
}

TEST_F(AudioSysTest, StartUpWithASavedLevelSettlesTheMusicThere) {
  write_settings_file(R"({"music": 0.2})");
  start_up();
  audio->tick(1.0);
  EXPECT_TRUE(plays(current(), "jianghu"));
  EXPECT_NEAR(current().volume_db(), -13.979, 1e-3);
  EXPECT_FALSE(other().playing());
}

TEST_F(AudioSysTest, ApplySettingsAfterARunLoadsStartsItsWeather) {
  audio->init();
  run_weather = "rain";
  settings["ambient"] = 0.5;
  settings["sfx"] = "loud";  // a wrong kind from a save keeps the default level
  audio->apply_settings();
  EXPECT_EQ(settings["sfx"], 0.7);
  EXPECT_TRUE(audio->amb_player()->playing());
  EXPECT_EQ(audio->amb_player()->stream().pcm.constData(), audio->amb_cache().at("rain").pcm.constData());
  EXPECT_NEAR(audio->amb_player()->volume_db(), -12.04, 0.01);
  EXPECT_EQ(audio->cur_bgm(), "jianghu");

  // Through the rules engine's port.
  yc::SoundPort& port = *audio;
  port.play_sfx("crit");
  EXPECT_EQ(busy_effects(), 1);
  port.persist_settings();
  EXPECT_TRUE(QFile::exists(AudioSys::settings_file()));
}

// With a sound device (the test script starts a null sink), the music and an effect really play.
TEST(AudioDevice, PlaysAnEffectAndAMusicLoopOnTheDevice) {
  auto backend = yc::make_device_backend();
  if (!backend) GTEST_SKIP() << "no audio output device";
  QTemporaryDir dir;
  yc::util::set_data_dir_override(dir.path());
  AudioSys audio(std::move(backend));
  audio.init();
  ASSERT_FALSE(audio.silent());
  audio.play_sfx("bell");
  QEventLoop loop;
  QTimer::singleShot(700, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(audio.bgm_player(audio.bgm_idx())->playing());
  EXPECT_GT(audio.bgm_player(audio.bgm_idx())->device_played_us(), 0);
  EXPECT_GT(audio.sfx_pool()[0]->device_played_us(), 0);
  yc::util::clear_data_dir_override();
}

}  // namespace yc::test
