#include "services/services.h"

#include <cassert>

namespace yc {
namespace {
Data* g_data = nullptr;
AudioSys* g_audio = nullptr;
}

Data& Services::data() {
  assert(g_data && "the catalogue is created first");
  return *g_data;
}
bool Services::has_data() { return g_data != nullptr; }
void Services::install_data(Data* d) { g_data = d; }

AudioSys& Services::audio() {
  assert(g_audio && "the sound service is created before the root view");
  return *g_audio;
}
bool Services::has_audio() { return g_audio != nullptr; }
void Services::install_audio(AudioSys* a) { g_audio = a; }

}  // namespace yc
