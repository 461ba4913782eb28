/*
 * Runs a held weapon: guns, bows and blows, with aiming, damage and impact effects. Each frame the
 * holder's current weapon reads the input and calls tryFire or tryMelee, which check whether it
 * may act and then start the Fire coroutine. Fire launches an arrow or casts into the scene, and
 * what the casts strike ends up in weaponHit, which pushes, damages and marks it. The flag
 * meleeSwing_ ties these together: tryMelee raises it before Fire starts, the casts read it to
 * choose reach and damage, and Fire lowers it after its wait.
 */
#include "platform/kit/weapon.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/kit/arrow.h"
#include "platform/kit/damageable.h"
#include "platform/kit/hooks.h"
#include "platform/kit/impact_surface.h"
#include "platform/kit/kit_layers.h"
#include "platform/kit/look_control.h"
#include "platform/kit/player_body.h"
#include "platform/kit/screen.h"
#include "platform/kit/weapon_holder.h"
#include "platform/physics/physics.h"
#include "platform/render/effect.h"
#include "platform/render/render.h"
#include "platform/render/screen_feedback.h"

namespace platform {

namespace {
constexpr float kPi = 3.14159265358979f;
// How long a blow keeps the weapon busy, and the shortest pause after a shot.
constexpr float kSwingTime = 0.35f;
constexpr float kShotTime = 0.08f;
} // namespace

// Prefers the body the weapon hangs under, then takes the first one in the world. It may still be
// null, so callers test it.
PlayerBody* Weapon::player() const {
    if (PlayerBody* p = object().getInParents<PlayerBody>()) return p;
    return world().first<PlayerBody>();
}

WeaponHolder* Weapon::holder() const {
    return object().getInParents<WeaponHolder>();
}

SceneObject& Weapon::viewObject() const {
    PlayerBody* p = player();
    if (p && p->camera) return *p->camera;
    return object();
}

// Returns an empty string when the shot starts, otherwise the reason it did not. The rate is
// checked before the ammunition, so the empty click stays silent during the pause after a shot.
// ignoreRate lifts the rate check alone.
std::string Weapon::tryFire(bool ignoreRate) {
    if (!haveWeapon) return weaponName + " is not owned by the player";
    if (!activeAndEnabled()) return weaponName + " is not in the player's hands";
    if (PlayerBody* p = player(); p && p->dead()) return "the player is dead";
    if (meleeSwing_) return weaponName + " is swinging a blow";
    if (!ignoreRate && world().time() < nextFire_) return weaponName + " is not ready to fire";
    if (ammo == 0) {
        playKitSound(object(), emptySound);
        return weaponName + " is out of ammunition";
    }
    // A negative count is neither zero nor counted down, so it means endless ammunition.
    if (ammo > 0) --ammo;
    nextFire_ = world().time() + fireRate;
    startRoutine(Fire());
    return {};
}

// An off-hand blow, timed by nextMelee_ apart from the rate of fire. It asks for neither ownership
// nor ammunition, and while it lasts tryFire refuses.
std::string Weapon::tryMelee() {
    if (!activeAndEnabled()) return weaponName + " is not in the player's hands";
    if (PlayerBody* p = player(); p && p->dead()) return "the player is dead";
    if (meleeSwing_ || world().time() < nextMelee_) return "the last blow is not over";
    nextMelee_ = world().time() + meleeRate;
    meleeSwing_ = true;
    startRoutine(Fire());
    return {};
}

Routine Weapon::Fire() {
    DebugLog::write("Fire " + weaponName);
    fleshHits = 0;
    // Taken once at the start, since meleeSwing_ can be cleared while the routine waits. A weapon
    // that is itself melee comes through tryFire with the flag down, so it counts as a blow but
    // not as off-hand.
    const bool offhand = meleeSwing_;
    const bool blow = offhand || isMelee;
    SceneObject& view = viewObject();
    const Vec3 origin = view.position();
    const Vec3 look = glm::normalize(view.forward());
    playKitSound(object(), blow ? meleeSound : fireSound);
    if (!blow && muzzleFlash) {
        // Not beneath the gun: a gun put away before the flash is over would keep it frozen.
        SceneObject* at = muzzle ? muzzle.get() : &object();
        world().spawn(*muzzleFlash, at->position(), at->rotation());
    }
    if (firesArrows && !offhand) {
        DebugLog::write("1");
        launchArrow(origin, look);
    } else {
        // Zero pellets still give one pass. A gun pellet makes two casts, its own ray along the
        // spread direction and the assist cast along the middle of the view; a blow makes only the
        // assist cast.
        const int n = std::max(1, pellets);
        for (int p = 0; p < n; ++p) {
            Vec3 dir = blow ? look : pelletDirection(look, p);
            if (!blow) {
                DebugLog::write("2");
                gunRay(origin, dir);
            }
            DebugLog::write("3");
            assistCast(origin, look, dir);
            if (offhand) break; // an off-hand blow strikes once
        }
    }
    // For an off-hand blow this wait is how long meleeSwing_ blocks other attacks. A shot waits
    // the shorter time: a fireRate of 0.5 gives 0.08, one of 0.05 gives 0.05.
    co_await waitSeconds(blow ? kSwingTime : std::min(fireRate, kShotTime));
    meleeSwing_ = false;
}

float Weapon::currentSpread() const {
    return aiming_ ? spread * std::clamp(aimSpreadScale, 0.f, 1.f) : spread;
}

// The spread is the half angle of the cone in degrees. With a spread of 2 and a draw of 0.25, the
// pellet leaves the middle by 2 * 0.5 = 1 degree; the second draw turns it around the axis.
Vec3 Weapon::pelletDirection(Vec3 forward, int pellet) {
    (void)pellet;
    const float cone = currentSpread();
    if (cone <= 0) return forward;
    Random& rng = world().random();
    // Uniform over the cone's disc: the square root keeps pellets from bunching at the middle.
    float a = glm::radians(cone) * std::sqrt(rng.range(0.f, 1.f));
    float b = rng.range(0.f, 2 * kPi);
    Vec3 side = glm::cross(Vec3(0, 1, 0), forward);
    // Looking straight up or down makes the cross product vanish, and normalizing it would fail,
    // so a fixed side is used.
    if (glm::length(side) < 1e-5f) side = Vec3(1, 0, 0);
    side = glm::normalize(side);
    Vec3 up = glm::cross(forward, side);
    return glm::normalize(forward * std::cos(a) +
                          (side * std::cos(b) + up * std::sin(b)) * std::sin(a));
}

void Weapon::gunRay(Vec3 origin, Vec3 dir) {
    Physics& phys = Physics::of(world());
    auto first = phys.raycast(origin, dir, range, hitMask.bits);
    if (!first) return;
    RaycastHit hit = *first;
    // Read before weaponHit, whose damage and hook could change the struck object.
    const bool water = hit.object().tag() == "Water";
    const Collider* surface = hit.collider;
    weaponHit(hit, dir, false);
    if (!water) return;
    // On through the water: what lies beneath it, with the liquid mask.
    for (const RaycastHit& below :
         phys.raycastAll(hit.point, dir, std::max(0.f, range - hit.distance), liquidMask.bits)) {
        // The second ray starts on the water's surface and may report it again. Only the first
        // other collider is struck, within what is left of the range: water at 30 with a range of
        // 100 leaves 70.
        if (below.collider == surface) continue;
        weaponHit(below, dir, true);
        break;
    }
}

// Tries a thin sphere first, which forgives a near miss, then a plain ray. Both go along look; dir
// only sets which way the struck body is pushed.
void Weapon::assistCast(Vec3 origin, Vec3 look, Vec3 dir) {
    Physics& phys = Physics::of(world());
    const float reach = meleeSwing_ ? meleeReach : range;
    // From the first shot on the weapon strikes with the assist layers only.
    hitMask = KitLayers::of(world()).assist;
    PlayerBody* p = player();
    float capsuleRadius = 0.4f;
    if (p)
        if (CapsuleCollider* c = p->capsule()) capsuleRadius = c->radius;
    const float h = p ? p->heightModifier : 0.f;
    // A reach of 2 with a heightModifier of 0.5 gives 2 + 0.5 * 2 * 0.5 = 2.5.
    const float length = reach + 0.5f * reach * h;
    auto hit = phys.sphereCast(origin, 0.3f * capsuleRadius, look, length, hitMask.bits);
    // A blow stops at its reach; a shot's assist ray goes on as far as it must.
    const bool blow = meleeSwing_ || isMelee;
    if (!hit) hit = phys.raycast(origin, look, blow ? length : Physics::kUnlimited, hitMask.bits);
    if (hit) weaponHit(*hit, dir, false);
}

void Weapon::weaponHit(const RaycastHit& hit, Vec3 dir, bool secondCast) {
    DebugLog::write("WeaponHit " + weaponName);
    if (hit.rigidBody && hit.rigidBody->useGravity)
        hit.rigidBody->addForceAtPosition(dir * force / (Physics::kFixedStep * 100), hit.point);
    const float amount = meleeSwing_ ? meleeDamage : damageAt(hit.distance);
    SceneObject& struck = hit.object();
    // A copy, so the effects below are chosen by the tag as it was before the hook and the damage
    // ran.
    const std::string tag = struck.tag();
    DebugLog::write(tag);
    if (const auto& hook = KitHooks::of(world()).weaponHit) hook(hit, dir, secondCast);
    Damageable::damageStruck(struck, amount);
    // The cast beneath the water pushes, calls the hook and damages, but leaves no effect or mark.
    if (secondCast) return;
    if (tag == "Flesh") {
        // Fire resets the count, so several pellets in flesh spawn one effect per shot.
        if (++fleshHits == 1) spawnEffect(fleshEffect, hit.point, hit.normal, nullptr);
        return;
    }
    spawnImpact(struck, hit.point, hit.normal);
    // The mark sits 0.01 off the surface so the two do not overlap, and hangs under the struck
    // object to move with it. Triggers get none.
    if (!hit.collider->isTrigger())
        spawnEffect(bulletMark, hit.point + hit.normal * 0.01f, hit.normal, &struck);
}

// Full damage up to fullDamageRange, then a straight fall to farDamageShare at range, held beyond
// it. With damage 40, full range 20, range 100 and share 0.5, a hit at 60 has t = 0.5 and deals 40
// * (1 - 0.5 * 0.5) = 30. A fullDamageRange of zero or less turns the fall off.
float Weapon::damageAt(float distance) const {
    if (isMelee || fullDamageRange <= 0 || distance <= fullDamageRange) return damage;
    const float share = std::clamp(farDamageShare, 0.f, 1.f);
    const float span = range - fullDamageRange;
    const float t = span > 0 ? std::clamp((distance - fullDamageRange) / span, 0.f, 1.f) : 1.f;
    return damage * (1 - t * (1 - share));
}

void Weapon::spawnImpact(SceneObject& struck, Vec3 point, Vec3 normal) {
    // A surface of its own kind (wood, rock) has its own impact.
    for (const SceneObject* o = &struck; o; o = o->parent())
        if (const ImpactSurface* s = o->get<ImpactSurface>(); s && s->effect) {
            // The nearest object going up with an effect set wins, and the weapon's own impact is
            // then skipped.
            spawnEffect(s->effect, point, normal, nullptr);
            return;
        }
    if (!impactEffect) return;
    SceneObject* fx = world().spawn(*impactEffect, point, lookRotation(normal));
    // An animal bleeds where it is struck: the impact takes the flesh impact's look.
    if (!fx || !KitLayers::of(world()).creatures.contains(struck.layer())) return;
    const Effect* blood = fleshEffect ? fleshEffect->get<Effect>() : nullptr;
    const Color red = blood ? blood->color : Color{0.5f, 0.02f, 0.02f, 1};
    if (Effect* e = fx->get<Effect>()) {
        e->kind = blood ? blood->kind : "blood";
        e->color = red;
    }
    if (Renderer* r = fx->get<Renderer>()) r->color = red;
}

// Looks along the view to kSightReach, so a distance is reported even past the weapon's range,
// while animalInRange also needs the hit to lie within it. A miss returns the default Sight.
Weapon::Sight Weapon::sight() const {
    Sight s;
    const SceneObject& view = viewObject();
    World& w = const_cast<World&>(world());
    const LayerMask creatures = KitLayers::of(w).creatures;
    auto hit = Physics::of(w).raycast(view.position(), view.forward(), kSightReach,
                                      sightMask.bits | creatures.bits, false);
    if (!hit) return s;
    s.distance = hit->distance;
    s.animalInRange = hit->distance <= range && creatures.contains(hit->object().layer());
    return s;
}

void Weapon::raise(bool up, float dt) {
    // The rest position is recorded once, before the first move; taken later it would already
    // include part of the raise.
    if (!restKnown_) {
        restPosition_ = object().localPosition();
        restKnown_ = true;
    }
    // With aimRaiseTime 0.25 and a frame of 0.05 the step is 0.2, so five frames raise the gun
    // fully. A time of zero or less snaps it in one.
    const float step = aimRaiseTime > 0 ? dt / aimRaiseTime : 1.f;
    raised_ = std::clamp(raised_ + (up ? step : -step), 0.f, 1.f);
    const float t = raised_ * raised_ * (3 - 2 * raised_); // eased at both ends
    object().setLocalPosition(glm::mix(restPosition_, aimPosition, t));
}

void Weapon::spawnEffect(const Ref<SceneObject>& effect, Vec3 point, Vec3 normal,
                         SceneObject* parent) {
    if (!effect) return;
    world().spawn(*effect, point, lookRotation(normal), parent);
}

void Weapon::launchArrow(Vec3 origin, Vec3 dir) {
    if (!projectile) {
        reportError(object().path() +
                    ": an arrow weapon without an arrow template (field projectile)");
        return;
    }
    // From just in front of the eye, so the arrow flies where the view points.
    SceneObject* a = world().spawn(*projectile, origin + dir * 0.5f, lookRotation(dir));
    Arrow* arrow = a->get<Arrow>();
    if (!arrow) {
        // The template was already spawned, so the useless copy is removed again.
        reportError(object().path() + ": the arrow template " + projectile->name() +
                    " carries no Arrow");
        world().destroy(a);
        return;
    }
    if (PlayerBody* p = player()) arrow->player.reset(&p->object());
    arrow->launch(dir * projectileSpeed);
}

void Weapon::onUpdate() {
    WeaponHolder* h = holder();
    PlayerBody* p = player();
    // Weapons that are not current, and those of a dead player, read no input. The huge time step
    // lowers the gun in a single call, and one that was never raised has nothing to undo.
    if (!h || h->current() != this || (p && p->dead())) {
        aiming_ = false;
        if (restKnown_) raise(false, 1e9f);
        return;
    }
    if (world().deltaTime() <= 0) {
        aiming_ = false; // paused: the gun stays where it was
        return;
    }
    Input& in = Input::of(world());
    aiming_ = in.actionHeld(Action::Aim) || h->aimHeld();
    raise(aiming_ && !isMelee && !meleeSwing_, world().unscaledDeltaTime());
    const bool held = in.actionHeld(Action::Fire) || h->fireHeld();
    // A click shorter than a frame is already up again when the frame reads the key: its edge
    // still fires.
    const bool pressed = (held && !fireWasHeld_) || in.actionDown(Action::Fire);
    fireWasHeld_ = held;
    // While the trigger is held an automatic weapon asks every frame, and the rate check in
    // tryFire spaces the shots.
    if (pressed || (automatic && held)) tryFire();
    if (in.actionDown(Action::Melee)) tryMelee();
    const bool scoped = aiming_ && zoomFov > 0;
    kit_screen::scope(world(), scoped);
    kit_screen::crosshair(world(), !scoped);
    ScreenFeedback& screen = ScreenFeedback::of(world());
    const Sight seen = sight();
    screen.aiming = aiming_;
    screen.aimDistance = seen.distance;
    screen.aimOnAnimal = seen.animalInRange;
    if (p) {
        float speed = glm::length(Vec2(p->velocity.x, p->velocity.z));
        // The floor keeps a runSpeed of zero from dividing by zero. Moving at 3.5 with a runSpeed
        // of 7 opens the crosshair by 0.5.
        float run = std::max(p->runSpeed, 0.1f);
        ScreenFeedback::of(world()).crosshairSpread = std::clamp(speed / run, 0.f, 1.f);
    }
    if (LookControl* look = object().getInParents<LookControl>())
        look->setZoom(scoped ? zoomFov : aiming_ && aimFov > 0 ? aimFov : 0.f);
}

// Undoes what onUpdate left on the screen and the camera, as no further update will. Clearing
// meleeSwing_ keeps a blow cut short from blocking the weapon when it is next enabled.
void Weapon::onDisable() {
    aiming_ = false;
    if (restKnown_) raise(false, 1e9f);
    // Only looked up, so disabling a weapon during teardown does not add the service.
    if (ScreenFeedback* screen = world().service<ScreenFeedback>()) {
        screen->aiming = false;
        screen->aimOnAnimal = false;
        screen->aimDistance = -1;
    }
    fireWasHeld_ = false;
    meleeSwing_ = false;
    kit_screen::scope(world(), false);
    kit_screen::crosshair(world(), false);
    if (LookControl* look = object().getInParents<LookControl>()) look->setZoom(0);
}

} // namespace platform
