// `hunt play` in a window: SDL2 for the window, input and sound device, OpenGL 3.3 for the 3D
// view, Dear ImGui's draw lists for the widgets and the host's placeholder ads.
#include <SDL.h>

#include <iostream>

#include "app/driver.h"
#include "app/runner.h"
#include "app/window/bench_hunt.h"
#include "app/window/gallery.h"
#include "app/window/game_window.h"
#include "app/window_entry.h"
#include "platform/engine/log.h"

namespace hunt {
using namespace ::platform;

namespace {

using window::Clock;
using window::GameWindow;

// Without a window the game says why, in a message box where the desktop can show one (a
// launcher has no terminal) and on stderr, and ends with 1. Only the built-in player, when asked
// for, plays on headless; the tools that need pictures cannot.
int withoutWindow(World& world, const AppOptions& options, const std::string& why) {
    const bool pictures =
        options.benchFrames > 0 || !options.screenshotPath.empty() || !options.galleryDir.empty();
    if (pictures) {
        std::cerr << "hunt: " << why << "; --bench-frames, --screenshot and gallery need one\n";
        return 2;
    }
    if (options.autoplay) {
        std::cerr << "hunt: " << why << "; the built-in player plays headless instead\n";
        AppOptions o = options;
        o.headless = true;
        return runHeadlessPlay(world, o, 0, std::cout, std::cerr);
    }
    const std::string text = "The game cannot open its window: " + why +
                             ".\n\nhunt play --headless --autoplay plays without one.";
    std::cerr << "hunt: " << why << " (hunt play --headless --autoplay plays without a window)\n";
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, window::kWindowTitle, text.c_str(), nullptr);
    return 1;
}

// The player's game (or the built-in player's): real frame times, the devices' input, until the
// window closes, the game ends, the built-in player is done or the screenshot is written. A
// screenshot run steps with the fixed frame time so that its picture is the same each run.
int runPlay(GameWindow& view) {
    const bool fixed = !view.options().screenshotPath.empty();
    while (true) {
        const Clock::time_point frameStart = Clock::now();
        view.beginFrame(frameStart, true);
        if (view.closed()) return 0;
        const float dt = view.frameTime(frameStart, fixed);
        view.applyInput(dt, true);
        view.stepWorld(dt);
        // The built-in player's levels are played: the run ends with its result, as it does
        // headless; a picture still to be taken waits for its moment.
        if (std::optional<int> result = view.playerResult(); result && !fixed) return *result;
        if (view.gameEnded()) return 0;
        view.draw(false);
        if (view.screenshotDue()) {
            const int code = view.writeScreenshot();
            view.present();
            return code;
        }
        view.present();
        // A picture's run keeps to the default graphics and stores nothing.
        if (!fixed)
            view.timeForQuality(
                std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
    }
}

// The script plays in place of the player: each frame it runs is drawn, and the window's own
// input stays out of the game. Closing the window stops the script. With a screenshot, the
// script's last frame is drawn once more and kept.
int runScript(GameWindow& view) {
    const AppOptions& options = view.options();
    ParsedScript script;
    std::string bad;
    if (!readScriptFile(options.scriptPath, script, &bad)) {
        std::cerr << bad << "\n";
        return 2;
    }
    HeadlessRunner runner(view.world(), options.dt);
    // Scripts see the graphics their store holds, a first run's default when none is.
    runner.afterFrame = [&] {
        view.beginFrame(Clock::now(), false);
        if (view.windowClosed()) requestStop();
        view.draw(false);
        view.present();
    };
    ScriptDriver driver(runner, std::cout, std::cerr);
    const int code = driver.run(script, options.scriptPath);
    if (options.screenshotPath.empty() || code != 0) return code;
    if (driver.quitRan()) {
        std::cerr << "hunt: no screenshot: the script quit the game\n";
        return 2;
    }
    view.beginFrame(Clock::now(), false);
    view.draw(false);
    return view.writeScreenshot();
}

} // namespace

int runWindow(World& world, const AppOptions& options) {
    window::Display display;
    std::string why;
    switch (display.open(world, options, &why)) {
    case window::Display::Opened::NoDisplay:
    case window::Display::Opened::NoOpenGL:
        return withoutWindow(world, options, why);
    case window::Display::Opened::Yes:
        break;
    }
    if (!options.galleryDir.empty())
        return window::runGallery(display.window(), display.renderer(), options.galleryDir, &world);
    GameWindow view(display, world, options);
    if (!options.scriptPath.empty()) return runScript(view);
    if (options.benchFrames > 0) return window::runBench(view);
    return runPlay(view);
}

} // namespace hunt
