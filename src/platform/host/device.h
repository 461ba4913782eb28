#pragma once
// What the game asks of the device itself: its unique identifier, the screen size and the
// screen's sleep time-out. The window keeps the size current; headless runs keep the default.
#include <string>

#include "platform/engine/service.h"

namespace platform {

class DeviceInfo : public Service {
public:
    static constexpr int kSleepNever = -1;
    static constexpr int kSleepSystemSetting = -2;

    std::string uniqueIdentifier;
    int screenWidth = 1280;
    int screenHeight = 720;
    int sleepTimeout = kSleepSystemSetting;
};

} // namespace platform
