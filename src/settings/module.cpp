#include "settings/module.h"

#include "settings/camera_move.h"
#include "settings/compass_setting.h"
#include "settings/game_settings.h"
#include "settings/graphics_setting.h"
#include "settings/presentation.h"
#include "settings/settings_pages.h"
#include "settings/startup_sound.h"
#include "settings/volume_control.h"

namespace hunt::settings_module {

void registerTypes() {
    registerVolumeControl();
    registerCompassSetting();
    registerGraphicsSetting();
    registerSettingsPages();
    registerCameraMove();
    registerPresentation();
    registerStartupSound();
}

void install(World& world) {
    // The player's controls, view and display are in force from the start, before any menu.
    GameSettings::of(world);
}

} // namespace hunt::settings_module
