#pragma once

namespace platform {
class World;
} // namespace platform

namespace hunt::core_module {
// The game's own layers.
constexpr int kAnimalLayer = 8;
constexpr int kCharacterLayer = 11;
// No component types: names the game's layers and gives the sound maker the game's own names
// (sound_words.h).
void registerTypes();
// The catalogue needs no service; the statics are the world's session state (static_state.h).
void install(platform::World& world);
} // namespace hunt::core_module
