#pragma once
// A flying arrow. It flies on its own rigid body; each frame a ray along its flight finds what
// it is about to strike. Once it strikes it sticks (and rides along on a struck body), becomes a
// "Usable" pick-up and is removed after its wait time.
#include "platform/engine/world.h"
#include "platform/kit/layer_mask.h"
#include "platform/physics/physics.h"

namespace platform {

class BoxCollider;
class Pickup;

class Arrow : public Component {
public:
    // ---- scene data ----------------------------------------------------------------------------
    float damage = 40;
    float addedDamage = 0;   // set by the weapon that looses it (draw strength)
    float force = 3;         // impulse given to a struck body
    float waitTime = 10;     // seconds a stuck arrow stays
    float maxFlightTime = 8; // an arrow that strikes nothing is removed after this
    float length = 0.8f;     // the ray reaches the tip
    // What the flight ray sees: the scenery unless the scene data adds what is hunted.
    LayerMask hitMask =
        LayerMask::of({"Default", "World Collision", "Terrain", "Player", "Projectile"});
    Ref<SceneObject> impactEffect;
    Ref<SceneObject> player; // the shooter (its capsule is never struck)

    // ---- set by the arrow ----------------------------------------------------------------------
    bool struck = false;
    double hitTime = 0;
    RaycastHit lastHit; // the last forward ray's hit
    Ref<Component> struckCollider;

    // The arrow hit handler, run when the flight ray finds a collider. Returns true when the
    // arrow stuck.
    bool arrowHit(const RaycastHit& hit);
    // Sets the flight going: direction and speed of the release.
    void launch(Vec3 velocity);

    RigidBody* body() const;
    BoxCollider* box() const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    Vec3 initialSize_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    Vec3 lastPosition_{0, 0, 0};
    double launchedAt_ = 0;
};

// Something the player collects by walking into it; a stuck arrow gives one arrow back.
class Pickup : public Component {
public:
    std::string kind = "arrow"; // "arrow": ammunition of the arrow weapon held or owned
    int amount = 1;
    void onContactBegin(const Contact& c) override;
};

} // namespace platform
