/*
 * Passes the gate at once, reporting true before `open` returns.
 */
#include "tap_gate.h"

#include "services/platform.h"

namespace yc {

void TapGate::open(QWidget*, Platform&, std::function<void(bool)> done) {
  if (done) done(true);
}

}  // namespace yc
