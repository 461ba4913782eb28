#pragma once
// The desktop window's entry, built in src/app/window/ when the build has it. It gets a world
// with every module installed and the start-up scene loaded, runs the game in a window until
// the player closes it or the game asks to end, and returns the exit code. The caller quits the
// world afterwards (quit moments, the store closes).
#include "app/app_options.h"

namespace platform {
class World;
} // namespace platform

namespace hunt {
using namespace ::platform;
int runWindow(World& world, const AppOptions& options);
} // namespace hunt
