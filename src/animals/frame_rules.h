#pragma once
// The distance rules that pick an animal's behaviour each frame, apart from the animals so they
// can be read (and tested) as the tables they are.

namespace hunt {

enum class FighterMode { Wander, Chase, Attack, Nothing };

// A fighting animal `d` metres from the player's camera: it wanders while the player is beyond
// `chase` metres and no target has died, or once the level is lost; otherwise it chases, and
// attacks within `attack` metres (the bound belongs to the attack). Exactly at `chase` with
// neither flag set nothing happens.
inline FighterMode fighterMode(float d, bool oneDeath, bool playerDeath, float chase = 30.f,
                               float attack = 10.f) {
    if ((!oneDeath && d > chase) || playerDeath) return FighterMode::Wander;
    if (oneDeath || d < chase) return d > attack ? FighterMode::Chase : FighterMode::Attack;
    return FighterMode::Nothing;
}

enum class SurvivalMode { Calm, Alarmed, Nothing };

// A survival animal walks while the player is beyond `alarm` metres and no target has died,
// and runs when the player is nearer or a target has died; exactly at `alarm` with no death
// nothing happens.
inline SurvivalMode survivalMode(float d, bool oneDeath, float alarm = 40.f) {
    if (d > alarm && !oneDeath) return SurvivalMode::Calm;
    if (d < alarm || oneDeath) return SurvivalMode::Alarmed;
    return SurvivalMode::Nothing;
}

} // namespace hunt
