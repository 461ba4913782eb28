#pragma once
// The game's own names in the sound clips the scenes use ("sounds/BearRun", "sounds/AK47Shot",
// "sounds/DesertAmbience"), given to the engine's sound maker with the family each one sounds
// like: the engine knows only the generic words (run, shot, ambience).
namespace hunt::sound_words {
// Adds them; more than once does no harm.
void install();
} // namespace hunt::sound_words
