#include "settings/module.h"

#include "settings/camera_move.h"
#include "settings/compass_setting.h"
#include "settings/graphics_setting.h"
#include "settings/presentation.h"
#include "settings/startup_sound.h"
#include "settings/volume_control.h"

namespace hunt::settings_module {

void registerTypes() {
    static bool done = [] {
        registerVolumeControl();
        registerCompassSetting();
        registerGraphicsSetting();
        registerCameraMove();
        registerPresentation();
        registerStartupSound();
        return true;
    }();
    (void)done;
}

void install(World&, const AppOptions&) {}

} // namespace hunt::settings_module
