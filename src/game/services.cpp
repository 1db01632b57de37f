#include "game/services.h"

#include <cassert>

#include "game/cloud_save.h"

namespace yc {
namespace {
Data* g_data = nullptr;
GameState* g_game = nullptr;
Profile* g_profile = nullptr;
AudioSys* g_audio = nullptr;
Ui* g_ui = nullptr;
CloudSave* g_cloud = nullptr;
}  // namespace

Data& Services::data() {
  assert(g_data && "the catalogue is created first");
  return *g_data;
}
bool Services::has_data() { return g_data != nullptr; }
void Services::install_data(Data* d) { g_data = d; }

GameState& Services::game() {
  assert(g_game && "the rules engine is created after the catalogue");
  return *g_game;
}
bool Services::has_game() { return g_game != nullptr; }
void Services::install_game(GameState* g) { g_game = g; }

Profile& Services::profile() {
  assert(g_profile && "the profile is created after the rules engine");
  return *g_profile;
}
bool Services::has_profile() { return g_profile != nullptr; }
void Services::install_profile(Profile* p) { g_profile = p; }

AudioSys& Services::audio() {
  assert(g_audio && "the sound service is created before the root view");
  return *g_audio;
}
bool Services::has_audio() { return g_audio != nullptr; }
void Services::install_audio(AudioSys* a) { g_audio = a; }

Ui& Services::ui() {
  assert(g_ui && "the interface kit is created before the root view");
  return *g_ui;
}
bool Services::has_ui() { return g_ui != nullptr; }
void Services::install_ui(Ui* u) { g_ui = u; }

CloudSave& Services::cloud() {
  static CloudSave unconnected;
  return g_cloud ? *g_cloud : unconnected;
}
void Services::install_cloud(CloudSave* c) { g_cloud = c; }

}  // namespace yc
