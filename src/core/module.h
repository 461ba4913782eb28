#pragma once

namespace platform {
class World;
} // namespace platform

namespace hunt::core_module {
// The game's own layers.
constexpr int kAnimalLayer = 8;
constexpr int kCharacterLayer = 11;
// No component types: registers the reset of the static state (static_state.h) for tests, and
// gives the sound maker the game's own names (sound_words.h).
void registerTypes();
// The catalogue and the statics need no service.
void install(platform::World& world);
} // namespace hunt::core_module
