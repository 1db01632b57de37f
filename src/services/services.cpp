/*
 * Keeps one pointer per service for the whole process; nothing here deletes it, so ownership stays
 * outside. An accessor asserts that its pointer was installed before use.
 */
#include "services/services.h"

#include <cassert>

namespace yc {
namespace {
Data* g_data = nullptr;
Ui* g_ui = nullptr;
}

Data& Services::data() {
  assert(g_data && "the catalogue is created first");
  return *g_data;
}
bool Services::has_data() { return g_data != nullptr; }
void Services::install_data(Data* d) { g_data = d; }

Ui& Services::ui() {
  assert(g_ui && "the interface kit is created before the root view");
  return *g_ui;
}
bool Services::has_ui() { return g_ui != nullptr; }
void Services::install_ui(Ui* u) { g_ui = u; }

}  // namespace yc
