#pragma once
// A weapon the player can hold: a hit-scan gun (one or several pellets), a melee weapon, or a
// weapon that looses arrows. Its fire routine casts the shot; its hit handler pushes bodies, hands
// the hit to the game's hook, wears down the kit's damageable objects and leaves impacts.
#include <string>

#include "platform/engine/world.h"
#include "platform/kit/kit_sound.h"
#include "platform/kit/layer_mask.h"

namespace platform {

struct RaycastHit;
class PlayerBody;
class WeaponHolder;

class Weapon : public Component {
public:
    // ---- scene data ----------------------------------------------------------------------------
    bool haveWeapon = false; // the player owns it; only owned weapons are equipped
    std::string weaponName;
    float damage = 25;
    float force = 200; // push given to a struck body
    float range = 100; // metres
    // Damage over distance: full out to `fullDamageRange`, then falling evenly to
    // `farDamageShare` of it at `range` and staying there (0: the same at every distance).
    float fullDamageRange = 0;
    float farDamageShare = 1;
    float fireRate = 0.3f;  // seconds between shots
    bool automatic = false; // keeps firing while the fire key is held
    int pellets = 1;        // rays per shot (a scattergun fires several)
    float spread = 0;       // cone half-angle of the pellets, degrees
    float zoomFov = 0;      // field of view through the scope while aiming, degrees; 0: none
    float aimFov = 0;       // field of view while aiming without a scope, degrees; 0: no zoom
    // At the sights: the share of the pellet cone kept, where the gun is held (under the
    // camera, like its resting place), and how long raising it takes.
    float aimSpreadScale = 0.4f;
    Vec3 aimPosition{0, -0.085f, 0.3f};
    float aimRaiseTime = 0.12f; // seconds
    bool firesArrows = false;   // fires arrows instead of rays
    bool isMelee = false;       // its shot is a blow within `meleeReach`
    float meleeDamage = 50;     // off-hand blow (and a melee weapon's blow)
    float meleeReach = 2;
    float meleeRate = 0.8f; // seconds between off-hand blows
    // What the gun ray strikes, and what the ray on through water strikes: the scenery unless
    // the scene data adds the layers of what is hunted.
    LayerMask hitMask =
        LayerMask::of({"Default", "World Collision", "Terrain", "Water", "Liquid Collision"});
    LayerMask liquidMask = LayerMask::of({"Default", "World Collision", "Terrain"});
    // What the view under the crosshair stops at besides the creatures (KitLayers): the
    // crosshair shows when that is a creature within `range`.
    LayerMask sightMask = LayerMask::of({"Default", "World Collision", "Terrain"});
    int ammo = -1;                 // shots left; -1: unlimited
    Ref<SceneObject> projectile;   // arrow template of an arrow weapon
    float projectileSpeed = 45;    // metres per second at release
    Ref<SceneObject> impactEffect; // spawned where a shot strikes a surface
    Ref<SceneObject> fleshEffect;  // spawned for the first flesh hit of a shot
    Ref<SceneObject> bulletMark;   // left on solid surfaces
    Ref<SceneObject> muzzleFlash;  // spawned at the muzzle
    Ref<SceneObject> muzzle;       // where flashes and arrows leave the weapon
    SoundRef fireSound;
    SoundRef emptySound;
    SoundRef meleeSound;

    // ---- set by the weapon ---------------------------------------------------------------------
    int fleshHits = 0; // flesh hits of the shot being fired

    // One shot (started for each shot): the casts of every pellet, or the arrow it looses.
    Routine Fire();
    // The weapon hit handler: every hit a shot or blow finds comes through here.
    void weaponHit(const RaycastHit& hit, Vec3 dir, bool secondCast);

    // Fires now if the weapon may (owned, held, alive, not cooling down, ammo left); returns
    // why not otherwise. `ignoreRate` skips the wait between shots (the script driver).
    std::string tryFire(bool ignoreRate = false);
    // The off-hand blow, with any weapon.
    std::string tryMelee();
    // A shot's damage where it strikes `distance` metres from the eye.
    float damageAt(float distance) const;
    bool meleeSwing() const { return meleeSwing_; }
    bool aiming() const { return aiming_; }
    // 0 at rest .. 1 at the sights, as the gun is raised and lowered.
    float raised() const { return raised_; }
    // The pellet cone now: narrower at the sights.
    float currentSpread() const;
    // What the ray along the view meets within sight (`kSightReach`): its distance, and
    // whether it is an animal within the gun's range. No hit: distance negative.
    struct Sight {
        float distance = -1;
        bool animalInRange = false;
    };
    Sight sight() const;
    static constexpr float kSightReach = 1000;

    PlayerBody* player() const;
    WeaponHolder* holder() const;
    // The view the shot leaves from: the player's camera, else the weapon itself.
    SceneObject& viewObject() const;

    void onUpdate() override;
    void onDisable() override;

private:
    Vec3 pelletDirection(Vec3 forward, int pellet);
    void gunRay(Vec3 origin, Vec3 dir);
    void assistCast(Vec3 origin, Vec3 look, Vec3 dir);
    void launchArrow(Vec3 origin, Vec3 dir);
    void spawnEffect(const Ref<SceneObject>& effect, Vec3 point, Vec3 normal, SceneObject* parent);
    // The impact where a shot strikes: the surface's own (ImpactSurface), else the weapon's,
    // which shows as blood on an animal.
    void spawnImpact(SceneObject& struck, Vec3 point, Vec3 normal);
    void raise(bool up, float dt);

    bool meleeSwing_ = false;
    bool aiming_ = false;
    bool fireWasHeld_ = false;
    float raised_ = 0;
    bool restKnown_ = false;
    Vec3 restPosition_{0};
    double nextFire_ = 0;
    double nextMelee_ = 0;
};

} // namespace platform
