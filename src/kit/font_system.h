#pragma once

namespace yc::kit {

// Has the system's font library read its configuration and its list of installed fonts: the
// first text the window lays out otherwise waits for that. It shows and prints nothing and may
// run on any thread, before or while the application object is made; the font database of the
// window system then finds the work done. Where the platform draws text without such a
// library, it does nothing.
void prepare_font_system();

}  // namespace yc::kit
