#pragma once
// The player's weapons (the object named "PlayerWeapons", beneath the camera): an ordered weapon
// list and the index of the first weapon. Whenever that index names an owned weapon other than
// the one held, the holder switches to it: that weapon's object on, every other one off.
#include <vector>

#include "platform/engine/world.h"

namespace platform {

class Weapon;

class WeaponHolder : public Component {
public:
    std::vector<Ref<SceneObject>> weaponOrder;
    int firstWeaponIndex = 0;
    int currentIndex = -1; // the weapon held; -1 before the first switch

    // The weapon held, if its object is active and it is owned.
    Weapon* current() const;
    Weapon* weaponAt(int index) const;
    // Switches to the weapon at `index` now; false when there is none or it is not owned.
    bool switchTo(int index);

    // Buttons of a touch screen and the driver.
    void FireOnce();
    void Melee();
    void SetAiming(bool on) { aimHeld_ = on; }
    void SetFireHeld(bool on) { fireHeld_ = on; }
    bool aimHeld() const { return aimHeld_; }
    bool fireHeld() const { return fireHeld_; }

    void onStart() override;
    void onLateUpdate() override;

private:
    bool aimHeld_ = false;
    bool fireHeld_ = false;
};

} // namespace platform
