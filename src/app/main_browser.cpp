// The game in a web page: the same command line as the desktop's, given by the page (web/
// page.js builds it from the page's address), run in the canvas. The page learns the exit code,
// and may read the running game's state by the driver's paths (hunt_read).
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/cli.h"
#include "app/game_modules.h"
#include "app/state_path.h"
#include "app/window_entry.h"
#include "platform/engine/file_cache.h"
#include "platform/kit/look_control.h"
#include "platform/ui/rect_layout.h"

namespace {
platform::World* running = nullptr; // the world in the canvas, while it runs
} // namespace

// What a script's `get PATH` would print after its "PATH = ", or "error: WHY"; read by the
// page's tests while a player (or they, by touch) plays.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hunt_read(const char* path) {
    static std::string answer;
    if (!running) return (answer = "error: the game is not running").c_str();
    std::string why;
    auto found = hunt::StatePaths(*running).resolve(path ? path : "", &why);
    answer = found ? hunt::formatDriverValue(found->value) : "error: " + why;
    return answer.c_str();
}

// Where the widget at `path` is drawn, "x y width height" in the page's CSS pixels, or
// "error: WHY": the page's touch tests tap the controls where the player sees them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hunt_rect(const char* path) {
    static std::string answer;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!running || !window) return (answer = "error: the game is not running").c_str();
    std::string why;
    auto target = hunt::StatePaths(*running).target(path ? path : "", &why);
    if (!target) return (answer = "error: " + why).c_str();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    platform::Rect r = platform::screenRect(*target->object, platform::Vec2(float(w), float(h)));
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g %g", r.min.x, r.min.y, r.width(), r.height());
    return (answer = text).c_str();
}

// Whether the game holds the mouse (a hunt in play): the page asks the browser for the pointer
// lock on the player's next click, which the browser allows only inside such an event.
extern "C" EMSCRIPTEN_KEEPALIVE int hunt_holds_mouse() {
    return running && SDL_GetRelativeMouseMode() == SDL_TRUE ? 1 : 0;
}

// Whether a hunt is in play: its look pad is up exactly while the game panel is, and with it
// the window's touch stick and fire button, beside which the page shows its aim and pause.
extern "C" EMSCRIPTEN_KEEPALIVE int hunt_in_play() {
    if (!running) return 0;
    for (platform::LookPad* pad : running->components<platform::LookPad>())
        if (pad->object().activeInHierarchy()) return 1;
    return 0;
}

int main(int argc, char** argv) {
    // Sounds and navigation meshes, once made, are kept in the page's file system.
    platform::file_cache::setDirectory(platform::file_cache::defaultDirectory());
    hunt::ModuleHooks hooks;
    hooks.registerTypes = hunt::game::registerTypes;
    hooks.install = hunt::game::install;
    auto window = [](platform::World& world, const hunt::AppOptions& options) {
        running = &world;
        int code = hunt::runWindow(world, options);
        running = nullptr;
        return code;
    };
    int code = hunt::runApp(argc, argv, hooks, window, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    EM_ASM(
        {
            if (Module.huntEnded) Module.huntEnded($0);
        },
        code);
    return code;
}
