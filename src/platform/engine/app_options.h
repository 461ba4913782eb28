#pragma once
// Options of the hunt executable that modules read when they install their services.
#include <cstdint>
#include <string>

namespace platform {

struct AppOptions {
    std::string savePath; // the store file; empty: the default under the data directory
    uint64_t seed = 1;
    float dt = 1.f / 60.f;                // fixed frame time of headless runs
    std::string host = "recording";       // none | recording | simulated
    std::string storePlatform;            // the host's "platformName", passed as given
    std::string analyticsEndpoint;        // scheme, host and port
    std::string rewardOutcome = "reward"; // reward | fail (simulated host)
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

} // namespace platform
