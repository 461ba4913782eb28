/*
 * Keeps the switch's state only in the store: a toggle writes the opposite value there and then
 * redraws the label from it, so text and saved setting agree.
 */
#include "settings/compass_setting.h"

#include "core/keys.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

namespace {
// An absent key reads as 1, so the compass starts on and the first toggle stores 0.
bool on(World& world) {
    return prefs(world).getInt(keys::ShowCompass, 1) != 0;
}
} // namespace

void CompassSetting::Toggle() {
    prefs(world()).setInt(keys::ShowCompass, on(world()) ? 0 : 1);
    show();
}

void CompassSetting::onEnable() {
    show();
}

void CompassSetting::show() {
    if (label) label->text = on(world()) ? "指南针 Compass: 开 On" : "指南针 Compass: 关 Off";
}

void registerCompassSetting() {
    reflectComponent<CompassSetting>("CompassSetting")
        .field("label", &CompassSetting::label)
        .op("Toggle", &CompassSetting::Toggle);
}

} // namespace hunt
