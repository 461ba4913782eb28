#pragma once
// The options of the hunt executable: the services' own (which the services module reads when it
// installs), and those of the runners and the window, which only the executable reads.
#include <cstdint>
#include <string>

#include "services/service_options.h"

namespace hunt {

struct AppOptions : ServiceOptions {
    uint64_t seed = 1;
    float dt = 1.f / 60.f; // fixed frame time of headless runs
    bool headless = true;
    bool autoplay = false;
    int autoplayLevels = 1; // levels the built-in player plays (0: no end)
    // The built-in player hunts with only what the screen shows, reacting and aiming as a
    // person does (0 and 0: at once and dead on).
    bool fairPlay = false;
    double fairReactionSeconds = 0.3;
    double fairAimErrorDegrees = 0.4;
    // The desktop window: write the view to this PNG once screenshotAfter seconds of unscaled
    // time have passed, then leave; play benchFrames frames of a level-10 hunt and report
    // their times; start full screen.
    std::string screenshotPath;
    double screenshotAfter = 0;
    int benchFrames = 0;
    bool fullscreen = false;
    // The desktop window runs this driver script instead of taking the player's input, drawing
    // every frame the script runs (the screenshot is then its last frame).
    std::string scriptPath;
    // The window writes its gallery of pictures into this folder, then leaves.
    std::string galleryDir;
};

} // namespace hunt
