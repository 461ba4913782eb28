#pragma once

namespace platform {
class World;
}

namespace platform::audio_module {
// AudioSource, and sound clips synthesised from their names on first use.
void registerTypes();
// Adds the audio service (its mixer is what the window sends to the sound device).
void install(World& world);
} // namespace platform::audio_module
