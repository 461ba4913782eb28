#pragma once
// Readouts of the hunt panel beside the game manager's own texts: the health bar's colour and
// number, and the name of the gun in hand.
#include <string>
#include <string_view>

#include "platform/engine/world.h"

namespace platform {
class Slider;
class Image;
class Text;
class WeaponHolder;
} // namespace platform

namespace hunt {
using namespace ::platform;

// Shows a health slider as health: a fill over the bar, green when full, through yellow, to red
// as it empties, and its value as a whole number beside it. It only reads the slider, whose
// value stays the game manager's to write.
class HealthBar : public Component {
public:
    Ref<Slider> bar;
    Ref<Image> fill; // a horizontal fill laid over the bar
    Ref<Text> label; // "75"

    void onEnable() override { show(); }
    void onLateUpdate() override { show(); }

    // The fill's colour at a fraction 0 (empty) .. 1 (full).
    static Color colorAt(float fraction);
    // The value as the label writes it: rounded up, so that a player still alive never reads
    // 0; nothing below 0.
    static std::string number(float value);

private:
    void show();
};

// Writes the name of the weapon the player holds, in Chinese and English ("霰弹枪 Shotgun"), or
// nothing while none is held.
class GunLabel : public Component {
public:
    Ref<WeaponHolder> weapons;
    Ref<Text> label;

    void onLateUpdate() override;

    // A weapon's shown name from its stored name; a name the game does not know is shown as it
    // is stored.
    static std::string displayName(std::string_view weaponName);
};

void registerHudReadouts();

} // namespace hunt
