#include <csignal>
#include <iostream>

#include "app/cli.h"
#include "app/modules.h"
#include "platform/engine/file_cache.h"
#ifdef HUNT_HAVE_WINDOW
#include "app/window_entry.h"
#endif

#ifndef HUNT_APP_INSTALLS_STORE
#define HUNT_APP_INSTALLS_STORE 1
#endif
#ifndef HUNT_APP_INSTALLS_HOST
#define HUNT_APP_INSTALLS_HOST 1
#endif

int main(int argc, char** argv) {
    // Under a file-size limit (ulimit -f) a save write past it must fail like a full disk, which
    // the store reports and retries, rather than end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sounds and navigation meshes, once made, are kept in the user's cache directory.
    hunt::file_cache::setDirectory(hunt::file_cache::defaultDirectory());
    hunt::ModuleHooks hooks;
    hooks.registerTypes = hunt::registerAllModules;
    hooks.install = hunt::installAllModules;
    hooks.appInstallsStore = HUNT_APP_INSTALLS_STORE;
    hooks.appInstallsHost = HUNT_APP_INSTALLS_HOST;
    hunt::WindowEntry window;
#ifdef HUNT_HAVE_WINDOW
    window = hunt::runWindow;
#endif
    return hunt::runApp(argc, argv, hooks, window, std::cout, std::cerr);
}
