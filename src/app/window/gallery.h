#pragma once
// `hunt gallery DIR`: pictures of every animal (standing, from the side and three-quarter
// front, and in the middle of each clip) and every gun, for review by eye, drawn by the same
// renderer as the game in a studio of an even backdrop; then a hunt view of each hunt scene
// (level 10 of its first animal, a moment after it starts) from `world`.
#include <string>

struct SDL_Window;

namespace platform {
class World;
}

namespace hunt::window {

class SceneRenderer;

// Writes the pictures into `dir` (made if missing); the exit code.
int runGallery(SDL_Window* window, SceneRenderer& renderer, const std::string& dir,
               platform::World* world = nullptr);

} // namespace hunt::window
