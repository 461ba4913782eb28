#include <csignal>
#include <iostream>

#include "app/cli.h"
#include "app/game_modules.h"
#include "app/window_entry.h"
#include "platform/engine/file_cache.h"
#include "platform/engine/output.h"
#include "platform/engine/reflect.h"

int main(int argc, char** argv) {
    // Under a file-size limit (ulimit -f) a save write past it must fail like a full disk, which
    // the store reports and retries, rather than end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    // Everything printed goes out through writes that a stalled reader cannot hold once the
    // run is ending (never destroyed: the streams flush them as the process exits).
    std::cout.rdbuf(new platform::output::LineBuffer(1));
    std::cerr.rdbuf(new platform::output::LineBuffer(2));
    // Sounds and navigation meshes, once made, are kept in the user's cache directory.
    platform::file_cache::setDirectory(platform::file_cache::defaultDirectory());
    // Every type is known before the first world; from then on the registry is read-only.
    hunt::game::registerTypes();
    platform::TypeRegistry::instance().seal();
    hunt::ModuleHooks hooks;
    hooks.registerTypes = hunt::game::registerTypes; // finds it built
    hooks.install = hunt::game::install;
    return hunt::runApp(argc, argv, hooks, hunt::runWindow, std::cout, std::cerr);
}
