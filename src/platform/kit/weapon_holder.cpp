/*
 * Keeps one weapon of an ordered list in hand and passes fire and melee presses to it. Start-up
 * and each late update go through switchTo, which alone changes the held index, while the presses
 * reach a weapon only if current() finds it owned and active.
 */
#include "platform/kit/weapon_holder.h"

#include "platform/kit/weapon.h"

namespace platform {

Weapon* WeaponHolder::weaponAt(int index) const {
    if (index < 0 || size_t(index) >= weaponOrder.size()) return nullptr;
    SceneObject* o = weaponOrder[size_t(index)].get();
    return o ? o->get<Weapon>() : nullptr;
}

Weapon* WeaponHolder::current() const {
    Weapon* w = weaponAt(currentIndex);
    if (!w || !w->haveWeapon || !w->object().activeInHierarchy()) return nullptr;
    return w;
}

bool WeaponHolder::switchTo(int index) {
    Weapon* w = weaponAt(index);
    if (!w || !w->haveWeapon) return false;
    SceneObject* chosen = &w->object();
    for (auto& ref : weaponOrder)
        if (SceneObject* o = ref.get(); o && o != chosen && o->activeSelf()) o->setActive(false);
    chosen->setActive(true);
    // A refused switch returns before this, so the index still differs from firstWeaponIndex and
    // onLateUpdate tries again.
    currentIndex = index;
    return true;
}

void WeaponHolder::onStart() {
    switchTo(firstWeaponIndex);
}

void WeaponHolder::onLateUpdate() {
    // The game may name another first weapon at any time (the hunt does, every frame).
    if (firstWeaponIndex != currentIndex) switchTo(firstWeaponIndex);
}

void WeaponHolder::FireOnce() {
    if (Weapon* w = current()) w->tryFire();
}

void WeaponHolder::Melee() {
    if (Weapon* w = current()) w->tryMelee();
}

} // namespace platform
