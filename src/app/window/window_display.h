#pragma once
// The player's display settings on the window: fullscreen on the desktop or a window of the
// chosen size, and vsync. Applied when the window opens and again whenever a setting changes.
#include <SDL.h>

namespace hunt {
class GameSettings;
}

namespace hunt::window {

class WindowDisplay {
public:
    // `forceFullscreen`: the command line asked for fullscreen; `measured`: runs that show
    // every frame as fast as it is made, whatever the vsync setting.
    WindowDisplay(SDL_Window* window, bool forceFullscreen, bool measured)
        : window_(window), forceFullscreen_(forceFullscreen), measured_(measured) {}

    // The flags and size to create the window with.
    static Uint32 createFlags(const GameSettings& s, bool forceFullscreen);

    // Applies what changed since the last call.
    void update(const GameSettings& s);

private:
    SDL_Window* window_;
    bool forceFullscreen_, measured_;
    int seen_ = -1;
    bool fullscreen_ = false, vsync_ = false;
    int width_ = 0, height_ = 0;
};

} // namespace hunt::window
