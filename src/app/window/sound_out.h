#pragma once
// The game's sound to the SDL audio device: the platform mixer is pulled from the device's
// callback. Without an audio device (or in a build without the audio folder) the game plays
// silently.
#include <memory>

#include "platform/engine/world.h"

namespace hunt::window {
using namespace ::platform;

class SoundOut {
public:
    explicit SoundOut(World& world);
    ~SoundOut();
    SoundOut(const SoundOut&) = delete;
    SoundOut& operator=(const SoundOut&) = delete;
    bool playing() const;

private:
    struct Device;
    std::unique_ptr<Device> device_;
};

} // namespace hunt::window
