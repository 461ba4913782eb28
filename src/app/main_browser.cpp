// The game in a web page: the same command line as the desktop's, given by the page (web/
// page.js builds it from the page's address), run in the canvas. The page learns the exit code.
#include <emscripten.h>

#include <iostream>

#include "app/cli.h"
#include "app/game_modules.h"
#include "app/window_entry.h"
#include "platform/engine/file_cache.h"

int main(int argc, char** argv) {
    // Sounds and navigation meshes, once made, are kept in the page's file system.
    platform::file_cache::setDirectory(platform::file_cache::defaultDirectory());
    hunt::ModuleHooks hooks;
    hooks.registerTypes = hunt::game::registerTypes;
    hooks.install = hunt::game::install;
    int code = hunt::runApp(argc, argv, hooks, hunt::runWindow, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    EM_ASM(
        {
            if (Module.huntEnded) Module.huntEnded($0);
        },
        code);
    return code;
}
