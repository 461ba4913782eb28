#pragma once
// The start-up screen's sting, played as the screen appears. The settings component lives in
// the menu, which comes after, so the sting reads the player's music volume from the store
// itself and is heard at it, as the menu's music will be.
#include "platform/engine/world.h"

namespace platform {
class AudioSource;
} // namespace platform

namespace hunt {
using namespace ::platform;

class StartupSound : public Component {
public:
    Ref<AudioSource> audio;

    void onStart() override;
};

void registerStartupSound();

} // namespace hunt
