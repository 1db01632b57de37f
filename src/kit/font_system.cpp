#include "kit/font_system.h"

#ifdef YC_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace yc::kit {

void prepare_font_system() {
#ifdef YC_HAVE_FONTCONFIG
  // Loads the configuration once for the process; a later call, Qt's own included, finds it
  // loaded and returns at once.
  FcInit();
#endif
}

}  // namespace yc::kit
