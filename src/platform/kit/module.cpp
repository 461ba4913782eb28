/*
 * Binds the kit's components to the reflection layer by name and readies the services they lean on
 * in a world. registerTypes takes no world: it ties strings to member pointers, methods,
 * coroutines and getter lambdas. install works on one world and fetches physics, input, screen
 * feedback and the layer masks, which the player body and the weapons then look up by world as
 * they run.
 */
#include "platform/kit/module.h"

#include "platform/input/input.h"
#include "platform/kit/arrow.h"
#include "platform/kit/damageable.h"
#include "platform/kit/hooks.h"
#include "platform/kit/impact_surface.h"
#include "platform/kit/kit_layers.h"
#include "platform/kit/look_control.h"
#include "platform/kit/player_body.h"
#include "platform/kit/screen.h"
#include "platform/kit/screen_fade.h"
#include "platform/kit/weapon.h"
#include "platform/kit/weapon_holder.h"
#include "platform/physics/physics.h"

namespace platform::kit_module {

// The strings are names in their own right and need not match the C++ members: WeaponHolder goes
// by PlayerWeapons and Weapon::firesArrows by isBow. Renaming a member in C++ does not change the
// name it is reflected under.
void registerTypes() {
    // ApplyDamage is bound to the one-argument wrapper, which passes a null attacker, so damage
    // dealt by this name flashes the screen but shows no direction. dead has a getter because its
    // flag is private and raised by die() alone; writing a low hitPoints as a field does not run
    // the death.
    reflectComponent<PlayerBody>("PlayerBody")
        .field("hitPoints", &PlayerBody::hitPoints)
        .field("invulnerable", &PlayerBody::invulnerable)
        .field("walkSpeed", &PlayerBody::walkSpeed)
        .field("runSpeed", &PlayerBody::runSpeed)
        .field("jumpSpeed", &PlayerBody::jumpSpeed)
        .field("gravity", &PlayerBody::gravity)
        .field("slopeLimit", &PlayerBody::slopeLimit)
        .field("stepHeight", &PlayerBody::stepHeight)
        .field("heightModifier", &PlayerBody::heightModifier)
        .field("deathFadeLength", &PlayerBody::deathFadeLength)
        .field("stepDistance", &PlayerBody::stepDistance)
        .field("camera", &PlayerBody::camera)
        .field("deathSound", &PlayerBody::deathSound)
        .field("painSound", &PlayerBody::painSound)
        .field("stepSound", &PlayerBody::stepSound)
        .field("jumpSound", &PlayerBody::jumpSound)
        .field("grounded", &PlayerBody::grounded)
        .op("ApplyDamage", &PlayerBody::ApplyDamageAmount)
        .property("dead", [](PlayerBody& b) { return Value(b.dead()); })
        .property("velocity", [](PlayerBody& b) { return Value(b.velocity); });

    // The static fields hand out references into LookControl::choices for the given world, so look
    // speed and field of view belong to the world and not to one component.
    reflectComponent<LookControl>("LookControl")
        .field("camera", &LookControl::camera)
        .field("sensitivity", &LookControl::sensitivity)
        .field("stickDegreesPerSecond", &LookControl::stickDegreesPerSecond)
        .field("minPitch", &LookControl::minPitch)
        .field("maxPitch", &LookControl::maxPitch)
        .staticField("lookSpeed",
                     [](World& w) -> float& { return LookControl::choices(w).lookSpeed; })
        .staticField("fieldOfView",
                     [](World& w) -> float& { return LookControl::choices(w).fieldOfView; })
        .property("yaw", [](LookControl& l) { return Value(l.yaw()); })
        .property("pitch", [](LookControl& l) { return Value(l.pitch()); });

    reflectComponent<LookPad>("LookPad")
        .field("unitsPerPixel", &LookPad::unitsPerPixel)
        .op("DragX", &LookPad::DragX)
        .op("DragY", &LookPad::DragY);

    reflectComponent<WeaponHolder>("PlayerWeapons")
        .field("weaponOrder", &WeaponHolder::weaponOrder)
        .field("firstWeaponIndex", &WeaponHolder::firstWeaponIndex)
        .field("currentIndex", &WeaponHolder::currentIndex)
        .op("FireOnce", &WeaponHolder::FireOnce)
        .op("Melee", &WeaponHolder::Melee)
        .op("SetAiming", &WeaponHolder::SetAiming)
        .op("SetFireHeld", &WeaponHolder::SetFireHeld);

    // Fire is a coroutine, hence a routine here. Started by this name it skips the checks in
    // tryFire for ownership, ammunition, rate of fire and a dead player, and takes no round from
    // ammo.
    reflectComponent<Weapon>("Weapon")
        .field("haveWeapon", &Weapon::haveWeapon)
        .field("weaponName", &Weapon::weaponName)
        .field("damage", &Weapon::damage)
        .field("force", &Weapon::force)
        .field("range", &Weapon::range)
        .field("fullDamageRange", &Weapon::fullDamageRange)
        .field("farDamageShare", &Weapon::farDamageShare)
        .field("fireRate", &Weapon::fireRate)
        .field("automatic", &Weapon::automatic)
        .field("pellets", &Weapon::pellets)
        .field("spread", &Weapon::spread)
        .field("zoomFov", &Weapon::zoomFov)
        .field("aimFov", &Weapon::aimFov)
        .field("aimSpreadScale", &Weapon::aimSpreadScale)
        .field("aimPosition", &Weapon::aimPosition)
        .field("aimRaiseTime", &Weapon::aimRaiseTime)
        .field("sightMask", &Weapon::sightMask)
        .field("isBow", &Weapon::firesArrows)
        .field("isMelee", &Weapon::isMelee)
        .field("meleeDamage", &Weapon::meleeDamage)
        .field("meleeReach", &Weapon::meleeReach)
        .field("meleeRate", &Weapon::meleeRate)
        .field("hitMask", &Weapon::hitMask)
        .field("liquidMask", &Weapon::liquidMask)
        .field("ammo", &Weapon::ammo)
        .field("projectile", &Weapon::projectile)
        .field("projectileSpeed", &Weapon::projectileSpeed)
        .field("impactEffect", &Weapon::impactEffect)
        .field("fleshEffect", &Weapon::fleshEffect)
        .field("bulletMark", &Weapon::bulletMark)
        .field("muzzleFlash", &Weapon::muzzleFlash)
        .field("muzzle", &Weapon::muzzle)
        .field("fireSound", &Weapon::fireSound)
        .field("emptySound", &Weapon::emptySound)
        .field("meleeSound", &Weapon::meleeSound)
        .field("fleshHits", &Weapon::fleshHits)
        .routine("Fire", &Weapon::Fire)
        .property("aiming", [](Weapon& w) { return Value(w.aiming()); })
        .property("raised", [](Weapon& w) { return Value(w.raised()); })
        .property("currentSpread", [](Weapon& w) { return Value(w.currentSpread()); });

    // Weapon::spawnImpact looks for this on the struck object and then up its parents, so one on a
    // root also covers the parts beneath it that have none.
    reflectComponent<ImpactSurface>("ImpactSurface").field("effect", &ImpactSurface::effect);

    reflectComponent<Arrow>("Arrow")
        .field("damage", &Arrow::damage)
        .field("addedDamage", &Arrow::addedDamage)
        .field("force", &Arrow::force)
        .field("waitTime", &Arrow::waitTime)
        .field("maxFlightTime", &Arrow::maxFlightTime)
        .field("length", &Arrow::length)
        .field("hitMask", &Arrow::hitMask)
        .field("impactEffect", &Arrow::impactEffect)
        .field("player", &Arrow::player)
        .field("struck", &Arrow::struck);

    reflectComponent<Pickup>("Pickup")
        .field("kind", &Pickup::kind)
        .field("amount", &Pickup::amount);

    // FadeOut reads color and length when it starts, so both must be set before the routine
    // begins; changing them midway does not alter a running fade.
    reflectComponent<ScreenFade>("ScreenFade")
        .field("color", &ScreenFade::color)
        .field("length", &ScreenFade::length)
        .field("destroyTexture", &ScreenFade::destroyTexture)
        .routine("FadeOut", &ScreenFade::FadeOut)
        .property("alpha", [](ScreenFade& f) { return Value(f.alpha()); });

    reflectComponent<Damageable>("Damageable")
        .field("hitPoints", &Damageable::hitPoints)
        .op("ApplyDamage", &Damageable::ApplyDamage);
}

// The returned references are dropped: the calls are made so that each service is in place before
// a component asks for it.
void install(World& world) {
    Physics::of(world);
    Input::of(world);
    kit_screen::install(world);
    KitLayers::of(world);
}

} // namespace platform::kit_module
