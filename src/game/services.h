#pragma once
// One accessor per process-wide service. main() creates the services in their fixed order and
// installs them here; nothing else is global.
namespace yc {

class Data;
class GameState;
class Profile;
class AudioSys;
class Ui;
class CloudSave;

class Services {
 public:
  static Data& data();
  static bool has_data();
  static void install_data(Data* d);

  static GameState& game();
  static bool has_game();
  static void install_game(GameState* g);

  static Profile& profile();
  static bool has_profile();
  static void install_profile(Profile* p);

  static AudioSys& audio();
  static bool has_audio();
  static void install_audio(AudioSys* a);

  // The cloud-save client; without one installed, the client that has no platform bridge.
  static CloudSave& cloud();
  static void install_cloud(CloudSave* c);

  static Ui& ui();
  static bool has_ui();
  static void install_ui(Ui* u);
};

}  // namespace yc
