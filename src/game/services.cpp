/*
 * Hands out the installed cloud client, or one shared unconnected client while none is set.
 */
#include "game/services.h"

#include "game/cloud_save.h"

namespace yc {
namespace {
CloudSave* g_cloud = nullptr;
}  // namespace

CloudSave& Services::cloud() {
  static CloudSave unconnected;
  return g_cloud ? *g_cloud : unconnected;
}
void Services::install_cloud(CloudSave* c) { g_cloud = c; }

}  // namespace yc
