#include "shell/tap_gate.h"

#include "platform/platform.h"

namespace yc {

void TapGate::open(QWidget*, Platform&, std::function<void(bool)> done) {
  if (done) done(true);
}

}  // namespace yc
