/*
 * Carries the music, overall volume and look speed between three sliders, the live services and
 * the store. onCreate goes from the store to the services and sliders; after that the sliders
 * lead, and onUpdate pushes their values to the services and the store every frame. Each slider is
 * optional, and without it neither of those steps touches its setting. An AudioSource on the same
 * object is needed in every case, as it is used without a null test.
 */
#include "settings/volume_control.h"

#include "core/keys.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/kit/look_control.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

void VolumeControl::MusicControl(float volume) {
    object().get<AudioSource>()->volume = volume;
    prefs(world()).setFloat(keys::CurVol, volume);
}

void VolumeControl::SoundControl(float SoundControl) {
    Audio::setListenerVolume(SoundControl);
    prefs(world()).setFloat(keys::Sound, SoundControl);
}

void VolumeControl::SensitivityControl(float SensitivityControl) {
    LookControl::setLookSpeed(SensitivityControl);
    prefs(world()).setFloat(keys::Sensitivity, SensitivityControl);
}

void VolumeControl::onCreate() {
    AudioSource* music = object().get<AudioSource>();
    Store& store = prefs(world());
    music->play();
    if (slider) {
        // The music keeps its own level whatever the overall volume is.
        music->ignoreListenerVolume = true;
        music->volume = store.getFloat(keys::CurVol, keys::kCurVolDefault);
        slider->setValue(music->volume);
    } else {
        DebugLog::write("No Slider Dectected");
    }
    if (soundSlider) {
        // The slider is filled from the value read back from the service, not from the store, so
        // the next onUpdate sends back what is already in force.
        Audio::setListenerVolume(store.getFloat(keys::Sound, keys::kSoundDefault));
        soundSlider->setValue(Audio::listenerVolume());
    }
    if (sensitivity) {
        LookControl::setLookSpeed(store.getFloat(keys::Sensitivity, keys::kSensitivityDefault));
        sensitivity->setValue(LookControl::lookSpeed());
    }
}

void VolumeControl::onUpdate() {
    // Unchanged values cost nothing: the store only commits keys whose value changed.
    if (slider) MusicControl(slider->value);
    if (soundSlider) SoundControl(soundSlider->value);
    if (sensitivity) SensitivityControl(sensitivity->value);
}

void VolumeControl::onQuit() {
    // Reads the live values rather than the sliders, so it works with any slider unset. Each value
    // is flushed before the next is written.
    Store& store = prefs(world());
    store.setFloat(keys::CurVol, object().get<AudioSource>()->volume);
    store.flush();
    store.setFloat(keys::Sound, Audio::listenerVolume());
    store.flush();
    store.setFloat(keys::Sensitivity, LookControl::lookSpeed());
    store.flush();
}

// The op for MusicControl is published as "VolumControl"; anything that calls it by name has to
// use that spelling, whatever the method is called.
void registerVolumeControl() {
    reflectComponent<VolumeControl>("VolumeControl")
        .field("slider", &VolumeControl::slider)
        .field("soundSlider", &VolumeControl::soundSlider)
        .field("sensitivity", &VolumeControl::sensitivity)
        .op("VolumControl", &VolumeControl::MusicControl)
        .op("SoundControl", &VolumeControl::SoundControl)
        .op("SensitivityControl", &VolumeControl::SensitivityControl);
}

} // namespace hunt
