#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/window/window_platform.h"

namespace hunt::window {

namespace {
// The game's loop runs as written; at each frame's end the page gets control back (to draw
// the canvas, run its timers and deliver input) until the browser's next animation frame.
// The page keeps the time each frame's work took (window.hunt, for its tests and figures);
// for figures beside the desktop's, which end each frame with glFinish, the page may ask for
// the same (hunt.finishFrames), so that the drawing's cost is counted too.
// clang-format off
EM_ASYNC_JS(void, hunt_wait_for_animation_frame, (), {
    const h = window.hunt;
    if (h) {
        if (h.finishFrames && typeof GLctx !== 'undefined' && GLctx) GLctx.finish();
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

// The page sizes the canvas (it fills the browser's window), so the game's window follows it
// and the device pixel ratio, whatever size the settings ask for; the browser's own resize
// event is missed at start-up and when only the ratio changes.
void followCanvas(SDL_Window* window) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const int width = int(cssWidth), height = int(cssHeight);
    if (width <= 0 || height <= 0) return;
    const double ratio = emscripten_get_device_pixel_ratio();
    int w = 0, h = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window, &w, &h);
    emscripten_get_canvas_element_size("#canvas", &pixelWidth, &pixelHeight);
    if (w != width || h != height || pixelWidth != int(width * ratio) ||
        pixelHeight != int(height * ratio))
        SDL_SetWindowSize(window, width, height);
}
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
    followCanvas(window);
}

} // namespace hunt::window
