#pragma once

namespace platform {
class World;
}

namespace platform::render_module {
// Renderer, Camera, Light, Environment, Water and Effect.
void registerTypes();
// Adds the ScreenFeedback service.
void install(World& world);
} // namespace platform::render_module
