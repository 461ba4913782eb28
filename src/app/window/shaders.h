#pragma once
// The window's shader programs, written once for both OpenGL 3.3 core and OpenGL ES 3.00 (the
// browser's WebGL 2): sources carry no version line, only what both languages share (no
// geometry shaders, no texture buffers; the shadow map is a depth texture read with compare).
#include <string>
#include <string_view>

namespace hunt::window {

// The first lines a source needs on this machine's OpenGL, then `defines`, then the source.
std::string shaderText(std::string_view source, std::string_view defines = {});

// A linked program from a vertex and a fragment source; throws std::runtime_error with the
// compiler's log when either does not compile or the pair does not link.
unsigned linkProgram(std::string_view vertex, std::string_view fragment,
                     std::string_view defines = {});

namespace shaders {
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kCloudVertex;
extern const char* const kCastVertex;
extern const char* const kGroundVertex;
extern const char* const kGroundFragment;
extern const char* const kGrassVertex;
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
} // namespace shaders

} // namespace hunt::window
