#pragma once
// A target animal that fights back: it roams while the player is far, runs at the player once
// they come within 30 m (or as soon as any target of the hunt has died), and attacks within
// 10 m, draining the player's health every frame. A hit kills it at once. Its motions and
// deaths are the rows of kAttackingRows; it plays its clips on the animator.
#include <string>
#include <vector>

#include "animals/animal_base.h"

namespace platform {
class Animator;
} // namespace platform

namespace hunt {
using namespace ::platform;

class AttackingAI : public TargetAnimal {
public:
    static constexpr const AnimalRows& kRows = kAttackingRows;

    Ref<Animator> animator;
    AssetRef<SoundClip> AttackSound;
    std::vector<std::string> animList; // the animator's clip names, read on first use

    static constexpr float kChaseDistance = 30;
    static constexpr float kAttackDistance = 10;
    static constexpr float kArrivalRadius = 5;

    AttackingAI() : TargetAnimal(kRows) {}

    void onCreate() override;
    void onUpdate() override;

    // The animator's clip that serves for `na` (see matchClipName).
    std::string GetAnimName(std::string na);

protected:
    std::string clipName(std::string_view wanted) override;
    void playClip(const std::string& clip) override;
    const AssetRef<SoundClip>* attackSound() const override { return &AttackSound; }
};

void registerAttackingAI();

} // namespace hunt
