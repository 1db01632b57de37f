#include "services/services.h"

#include <cassert>

namespace yc {
namespace {
Data* g_data = nullptr;
}

Data& Services::data() {
  assert(g_data && "the catalogue is created first");
  return *g_data;
}
bool Services::has_data() { return g_data != nullptr; }
void Services::install_data(Data* d) { g_data = d; }

}  // namespace yc
