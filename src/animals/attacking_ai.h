#pragma once
// A target animal that fights back: it roams while the player is far, runs at the player once
// they come within 30 m (or as soon as any target of the hunt has died), and attacks within
// 10 m, draining the player's health every frame. A hit kills it at once.
#include <string>
#include <vector>

#include "animals/animal_base.h"

namespace hunt {

class Animator;

class AttackingAI : public AnimalBehaviour {
public:
    Ref<Animator> m_animator;
    AssetRef<SoundClip> RunSound, Attacksound, IdleSound;
    Ref<BoxCollider> HeadCollider;
    std::vector<std::string> animList; // the animator's clip names, read on first use

    static constexpr float kChaseDistance = 30;
    static constexpr float kAttackDistance = 10;
    static constexpr float kArrivalRadius = 5;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void BodyDeath();
    void HedDeath();
    void walk();
    void Idle1();
    void Idle2();
    void Run();
    void Attack();
    // The animator's clip that serves for `na` (see matchClipName).
    std::string GetAnimName(std::string na);

private:
    void die(bool head);
    void playState(const std::string& wanted);
};

void registerAttackingAI();

} // namespace hunt
