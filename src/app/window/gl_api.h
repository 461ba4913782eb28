#pragma once
// The OpenGL the window draws with: OpenGL 3.3 core through libepoxy on the desktop, WebGL 2
// (OpenGL ES 3.0) in a browser. Shaders are written once without their #version line; each
// platform puts its own prefix in front of them.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace hunt::window {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderPrefix = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kShaderPrefix = "#version 330 core\n";
#endif

// Several index ranges of one vertex array in one call where the platform has it; WebGL 2
// has no multi-draw, so there each range is its own call.
inline void drawIndexRanges(const GLsizei* counts, const void* const* offsets, GLsizei n) {
#ifdef __EMSCRIPTEN__
    for (GLsizei i = 0; i < n; ++i)
        glDrawElements(GL_TRIANGLES, counts[i], GL_UNSIGNED_INT, offsets[i]);
#else
    glMultiDrawElements(GL_TRIANGLES, counts, GL_UNSIGNED_INT, offsets, n);
#endif
}

} // namespace hunt::window
