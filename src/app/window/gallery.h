#pragma once
// `hunt gallery DIR`: pictures of every animal (standing, from the side and three-quarter
// front, and in the middle of each clip) and every gun, for review by eye, drawn by the same
// renderer as the game in a studio of an even backdrop.
#include <string>

struct SDL_Window;

namespace hunt::window {

class SceneRenderer;

// Writes the pictures into `dir` (made if missing); the exit code.
int runGallery(SDL_Window* window, SceneRenderer& renderer, const std::string& dir);

} // namespace hunt::window
