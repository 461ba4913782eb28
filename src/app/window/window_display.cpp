#include "app/window/window_display.h"

#include "settings/game_settings.h"

namespace hunt::window {

Uint32 WindowDisplay::createFlags(const GameSettings& s, bool forceFullscreen) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (forceFullscreen || s.fullscreen()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return flags;
}

void WindowDisplay::update(const GameSettings& s) {
    if (s.revision() == seen_) return;
    const bool first = seen_ < 0;
    seen_ = s.revision();
    bool full = forceFullscreen_ || s.fullscreen();
    if (first || full != fullscreen_) {
        SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        fullscreen_ = full;
    }
    WindowSize size = s.resolution();
    if (!full && (first || size.width != width_ || size.height != height_)) {
        // A size chosen in the settings; the player may still drag the window to another.
        SDL_SetWindowSize(window_, size.width, size.height);
        if (!first) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    width_ = size.width;
    height_ = size.height;
    bool vsync = !measured_ && s.vsync();
    if (first || vsync != vsync_) {
        // Adaptive vsync first, where the driver has it; plain vsync otherwise.
        if (!vsync || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(vsync ? 1 : 0);
        vsync_ = vsync;
    }
}

} // namespace hunt::window
