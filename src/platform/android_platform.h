#pragma once
// The phone's answers of the platform: the device's vibrator, the display's safe area and the
// window size, and the game's bridge class over JNI, found through the application's class
// loader with the VM of Qt's Android environment. Built only for Android.
#include "platform/platform.h"

namespace yc {

// The phone's answer, shared by the whole process.
Platform& android_platform();

}  // namespace yc
