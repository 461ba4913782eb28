#include "settings/startup_sound.h"

#include "core/keys.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/store/store_service.h"

namespace hunt {
using namespace ::platform;

void StartupSound::onStart() {
    AudioSource* source = audio.get();
    if (!source) {
        reportError("StartupSound on " + object().path() + ": audio is not set, so no sting");
        return;
    }
    source->ignoreListenerVolume = true;
    // A world without the store (a test of the start-up screen alone) plays at the default.
    source->volume = world().service<StoreService>()
                         ? prefs(world()).getFloat(keys::CurVol, keys::kCurVolDefault)
                         : keys::kCurVolDefault;
    source->play();
}

void registerStartupSound() {
    reflectComponent<StartupSound>("StartupSound").field("audio", &StartupSound::audio);
}

} // namespace hunt
