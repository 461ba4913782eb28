/*
 * Turns shader source into linked OpenGL programs. Each stage is put together from a common
 * prefix, the caller's defines, the shared air and shadow functions and its own source, then
 * compiled, and the two stages are joined into one program. A GL context must be current. Compile
 * and link failures are thrown as std::runtime_error with the driver's log, after the GL objects
 * made so far are deleted, so a returned name is a linked program that the caller owns.
 */
#include "app/window/shaders.h"

#include "app/window/gl_api.h"

#include <stdexcept>

namespace hunt::window {

namespace {

// Returns a shader the caller must delete; on failure it deletes its own before throwing, since
// the caller never learns the name.
unsigned compile(unsigned kind, const std::string& text) {
    unsigned s = glCreateShader(kind);
    const char* source = text.c_str();
    // With no length given, GL reads up to the terminating zero. It copies the text, so the string
    // need not outlive the call.
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so it reads as an empty string if the driver writes nothing; a log longer than
        // 2047 characters is cut.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("a window shader does not compile: ") + log);
    }
    return s;
}

// What every stage shares: the air between a point and the eye. `uAir`: density per metre,
// metres of clear air, the view distance (where everything has faded into the air).
const char* const kAir = R"(
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAir;
// The air's colour along a direction: the fog's, warmer towards the sun.
vec3 airColor(vec3 dir) {
    float toSun = max(dot(dir, -uSunDir), 0.0);
    return uFogColor + uSunColor * (pow(toSun, 8.0) * 0.18);
}
// The share of a point's own colour that reaches the eye.
float fogKeep(float distance) {
    float keep = exp(-uAir.x * max(distance - uAir.y, 0.0));
    return keep * (1.0 - smoothstep(uAir.z * 0.8, uAir.z, distance));
}
uniform vec3 uSky;
// The sky's colour along a direction: the air's at the horizon, the sky's above, and overhead
// farther still from the horizon's colour (an even backdrop stays even).
vec3 skyColor(vec3 d) {
    vec3 c = mix(airColor(d), uSky, smoothstep(-0.02, 0.35, d.y));
    vec3 deep = clamp(uSky + (uSky - uFogColor) * 0.6, 0.0, 1.0);
    return mix(c, deep, smoothstep(0.35, 1.0, d.y) * 0.6);
}
// How much of the sun reaches a point, through two shadow maps: one of what stands still
// over the whole ground, one of the bodies around the player (which thins out towards its
// edge). The clip-space positions come from shadowClip and stillClip.
#ifdef SHADOWS
uniform highp sampler2DShadow uShadowMap;
uniform highp sampler2DShadow uStillShadow;
uniform mat4 uShadowViewProj;
uniform mat4 uStillViewProj;
uniform float uShadowTexel;
vec4 shadowClip(vec3 world) {
    return uShadowViewProj * vec4(world, 1.0);
}
vec4 stillClip(vec3 world) {
    return uStillViewProj * vec4(world, 1.0);
}
float lookUp(highp sampler2DShadow map, vec4 c) {
    vec3 t = c.xyz * 0.5 + 0.5;
    t.z = min(t.z - 0.0015, 1.0);
#ifdef SOFT_SHADOWS
    float o = uShadowTexel * 1.5;
    return 0.25 * (texture(map, vec3(t.x - o, t.y - o, t.z)) +
                   texture(map, vec3(t.x + o, t.y - o, t.z)) +
                   texture(map, vec3(t.x - o, t.y + o, t.z)) +
                   texture(map, vec3(t.x + o, t.y + o, t.z)));
#else
    return texture(map, t);
#endif
}
float sunShareClip(vec4 near, vec4 still) {
    float edge = max(abs(near.x), abs(near.y));
    float bodies = edge < 1.0 ? mix(lookUp(uShadowMap, near), 1.0, smoothstep(0.7, 1.0, edge)) : 1.0;
    float rest = max(abs(still.x), abs(still.y)) < 1.0 ? lookUp(uStillShadow, still) : 1.0;
    return min(bodies, rest);
}
#else
vec4 shadowClip(vec3 world) {
    return vec4(world, 0.0);
}
vec4 stillClip(vec3 world) {
    return vec4(world, 0.0);
}
float sunShareClip(vec4 near, vec4 still) {
    return 1.0;
}
#endif
float sunShare(vec3 world) {
    return sunShareClip(shadowClip(world), stillClip(world));
}
)";

} // namespace

// The order matters: the defines precede the shared text because its #ifdef SHADOWS and
// SOFT_SHADOWS are decided there, and the shared text precedes the source because GLSL needs
// functions declared before use. Without SHADOWS, sunShare gives 1 everywhere.
std::string shaderText(std::string_view source, std::string_view defines) {
    std::string text = kShaderPrefix;
    text += defines;
    text += kAir;
    text += source;
    return text;
}

unsigned linkProgram(std::string_view vertex, std::string_view fragment, std::string_view defines) {
    unsigned v = compile(GL_VERTEX_SHADER, shaderText(vertex, defines));
    unsigned f = 0;
    try {
        f = compile(GL_FRAGMENT_SHADER, shaderText(fragment, defines));
    } catch (...) {
        // Only this function holds the vertex shader's name, so it would leak if the fragment
        // stage failed to compile.
        glDeleteShader(v);
        throw;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Shaders still attached are only marked for deletion and go when the program does, so the
    // failure path below has just the program to delete.
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("a window shader does not link: ") + log);
    }
    return p;
}

} // namespace hunt::window
