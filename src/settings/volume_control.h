#pragma once
// The settings component: music volume, overall volume and look speed, restored from the store
// when it is created, applied and stored every frame, written and flushed when the game quits.
#include "platform/engine/world.h"

namespace platform {
class Slider;
} // namespace platform

namespace hunt {
using namespace ::platform;

class VolumeControl : public Component {
public:
    Ref<Slider> slider;      // music: the volume of the audio source on this object
    Ref<Slider> soundSlider; // everything: the listener volume
    Ref<Slider> sensitivity; // the kit's look speed

    void MusicControl(float volume);
    void SoundControl(float SoundControl);
    void SensitivityControl(float SensitivityControl);

    void onCreate() override;
    void onUpdate() override;
    void onQuit() override;
};

void registerVolumeControl();

} // namespace hunt
