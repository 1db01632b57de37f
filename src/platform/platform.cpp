#include "platform/platform.h"

namespace yc {

Platform& desktop_platform() {
  static Platform p;
  return p;
}

}  // namespace yc
