#include <SDL.h>
#include <emscripten.h>

#include "app/window/window_platform.h"

namespace hunt::window {

namespace {
// The game's loop runs as written; at each frame's end the page gets control back (to draw
// the canvas, run its timers and deliver input) until the browser's next animation frame.
// The page keeps the time each frame's work took (window.hunt, for its tests and figures).
// clang-format off
EM_ASYNC_JS(void, hunt_wait_for_animation_frame, (), {
    const h = window.hunt;
    if (h) {
        const now = performance.now();
        if (h.resumedAt != null) {
            h.frameWorkMs.push(now - h.resumedAt);
            if (h.frameWorkMs.length > 4000) h.frameWorkMs.splice(0, 2000);
        }
        if (h.firstFrameMs == null) h.firstFrameMs = now;
        h.frames++;
    }
    await new Promise((resolve) => requestAnimationFrame(resolve));
    if (h) h.resumedAt = performance.now();
});
// clang-format on
} // namespace

bool displayReachable(std::string*) {
    return true; // the page's canvas
}

void askForContext() {
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

void presentFrame(SDL_Window* window) {
    SDL_GL_SwapWindow(window);
    hunt_wait_for_animation_frame();
}

} // namespace hunt::window
