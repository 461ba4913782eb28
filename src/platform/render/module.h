#pragma once
#include "platform/engine/app_options.h"

namespace platform {
class World;
}

namespace platform::render_module {
// Renderer, Camera, Light, Environment, Water and Effect.
void registerTypes();
// Adds the ScreenFeedback service.
void install(World& world, const AppOptions& options);
} // namespace platform::render_module
