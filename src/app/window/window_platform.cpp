#include "app/window/window_platform.h"

#include <SDL.h>

#include <cstdlib>

namespace hunt::window {

bool displayReachable(std::string* why) {
    // SDL would otherwise try device drivers that need a console.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    *why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

void askForContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The bodies' cast outlines darken each pixel once, counted in the stencil.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

void presentFrame(SDL_Window* window) {
    SDL_GL_SwapWindow(window);
}

} // namespace hunt::window
