#pragma once
// The player: a capsule character that walks, runs, jumps and falls on terrain and colliders,
// carries the hit points and runs the death (sound, black fade, hand-over to the game).
#include <string>

#include "platform/engine/world.h"
#include "platform/kit/kit_sound.h"

namespace platform {

class CapsuleCollider;
class ScreenFade;

class PlayerBody : public Component {
public:
    // ---- scene data ----------------------------------------------------------------------------
    float hitPoints = 100;
    bool invulnerable = false;
    float walkSpeed = 4;
    float runSpeed = 7;
    float jumpSpeed = 5;
    float gravity = 20;
    float slopeLimit = 45; // degrees; steeper ground cannot be walked up and slides the body down
    float stepHeight = 0.35f;  // ledges up to this height are stepped onto
    float heightModifier = 0;  // added reach factor of the melee/assist cast (crouch, stance)
    float deathFadeLength = 2; // seconds of game time the screen takes to go black
    float stepDistance = 2.2f; // metres walked between two footstep sounds
    Ref<SceneObject> camera;   // the child tagged "MainCamera"
    SoundRef deathSound;
    SoundRef painSound;
    SoundRef stepSound;
    SoundRef jumpSound;

    // ---- set by the body ----------------------------------------------------------------------
    Vec3 velocity{0, 0, 0};
    bool grounded = false;
    Ref<SceneObject> lastAttacker;

    // Lowers the hit points (unless invulnerable) and flashes the screen while they are 1 or
    // more; the first time they fall below 1 the death runs. Below 1 it deals nothing.
    void ApplyDamage(float amount, SceneObject* attacker, bool melee);
    // The same with no attacker, for buttons and the script driver.
    void ApplyDamageAmount(float amount) { ApplyDamage(amount, nullptr, false); }
    bool dead() const { return died_; }
    // The death fade object while it exists.
    ScreenFade* deathFade() const;

    // Puts the feet at `feet` and forgets the fall speed (teleports, spawn points).
    void placeAt(Vec3 feet);
    CapsuleCollider* capsule() const;
    // The layers the body stands on and is blocked by.
    static uint32_t groundMask();

    void onStart() override;
    void onUpdate() override;

private:
    void die();
    void move(float dt);
    void stepSounds(float walked);

    bool died_ = false;
    float walkedSinceStep_ = 0;
    double painQuietUntil_ = 0;
    Vec3 groundNormal_{0, 1, 0};
    Ref<Component> fade_;
};

} // namespace platform
