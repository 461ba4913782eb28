#include <csignal>
#include <iostream>

#include "app/cli.h"
#include "app/game_modules.h"
#include "app/window_entry.h"
#include "platform/engine/file_cache.h"

int main(int argc, char** argv) {
    // Under a file-size limit (ulimit -f) a save write past it must fail like a full disk, which
    // the store reports and retries, rather than end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sounds and navigation meshes, once made, are kept in the user's cache directory.
    platform::file_cache::setDirectory(platform::file_cache::defaultDirectory());
    hunt::ModuleHooks hooks;
    hooks.registerTypes = hunt::game::registerTypes;
    hooks.install = hunt::game::install;
    return hunt::runApp(argc, argv, hooks, hunt::runWindow, std::cout, std::cerr);
}
