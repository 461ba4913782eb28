/*
 * Ties a fighting animal to its animator: each frame runs the fight only if the player could be
 * measured, and clip names are matched against the animator's own states.
 */
#include "animals/attacking_ai.h"

#include "animals/animal_reflect.h"
#include "animals/clip_names.h"
#include "animals/platform_parts.h"

namespace hunt {

void AttackingAI::onCreate() {
    if (!animator) animator.reset(object().getInChildren<Animator>());
}

void AttackingAI::onUpdate() {
    if (auto d = measurePlayer()) fighterFrame(*d);
}

std::string AttackingAI::GetAnimName(std::string na) {
    // A list already filled is kept as it is; an empty one is tried again on the next call.
    if (animList.empty() && animator) animList = animator->states;
    return matchClipName(animList, na);
}

std::string AttackingAI::clipName(std::string_view wanted) {
    return GetAnimName(std::string(wanted));
}

void AttackingAI::playClip(const std::string& clip) {
    if (Animator* a = animator.get()) a->play(clip);
}

void registerAttackingAI() {
    reflectAnimal<AttackingAI>("AttackingAI")
        .field("m_animator", &AttackingAI::animator)
        .field("Attacksound", &AttackingAI::AttackSound)
        .field("animList", &AttackingAI::animList);
}

} // namespace hunt
