// The sources of the window's shaders (see shaders.h for the language they keep to).
#include "app/window/shaders.h"

namespace hunt::window::shaders {

// Shapes are lit and fogged per vertex: a software renderer shades every pixel on the
// processor, so their pixel stage only passes on the colour the vertices worked out.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aEmissive;
uniform mat4 uViewProj;
uniform vec3 uAmbient;
uniform vec3 uEye;
out vec4 vColor;
void main() {
    vec3 n = normalize(aNormal);
    vec3 toEye = uEye - aPos;
    float distance = length(toEye);
    vec3 view = toEye / max(distance, 1e-4);
    // A soft rim keeps shapes readable on their shaded side.
    float rim = pow(1.0 - abs(dot(n, view)), 3.0) * 0.15;
    float sun = max(dot(n, -uSunDir), 0.0);
    if (sun > 0.0) sun *= sunShare(aPos + n * 0.06);
    vec3 lit = aColor.rgb * (uAmbient + uSunColor * sun + rim);
    vec3 own = mix(lit, aColor.rgb, aEmissive);
    vColor = vec4(mix(airColor(-view), own, fogKeep(distance)), aColor.a);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kLitFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor;
}
)";

// The plain sky: a dome around the eye coloured per vertex, kept at the far end of the depth
// range.
const char* const kSkyVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec3 vColor;
void main() {
    vec3 dir = normalize(aPos);
    vColor = skyColor(dir) + uSunColor * pow(max(dot(dir, -uSunDir), 0.0), 16.0) * 0.15;
    vec4 p = uViewProj * vec4(uEye + dir * 10.0, 1.0);
    gl_Position = vec4(p.xy, p.w * 0.9999, p.w);
}
)";

const char* const kSkyFragment = R"(
in vec3 vColor;
out vec4 outColor;
void main() {
    outColor = vec4(vColor, 1.0);
}
)";

// The sky with its clouds, one opaque pass: the sky's colours, the sun's glow and the cloud
// cover all per vertex (a software renderer pays for every pixel shaded, and twice for a
// blended one). The cover is read from the detail's soft channel where each ray meets a plane
// high above, drifting with the wind. With SUN_DISC the same stage places the sun's disc, a
// small fan round the sun's direction whose alpha the cover in front of it takes away.
const char* const kCloudVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform sampler2D uDetail;
uniform vec2 uClouds; // cover 0..1, seconds
out vec4 vColor;
float cloudCover(vec3 d, out float n) {
    vec2 at = d.xz / (max(d.y, 0.0) + 0.1) * 0.16 + vec2(uClouds.y * 0.0015, uClouds.y * 0.0006);
    n = textureLod(uDetail, at, 0.0).a;
    float edge = 1.0 - uClouds.x;
    float seen = uClouds.x > 0.0 ? 1.0 : 0.0;
    return smoothstep(edge - 0.05, edge + 0.3, n) * smoothstep(0.0, 0.25, d.y) * seen * 0.9;
}
void main() {
#ifdef SUN_DISC
    // aPos: across the disc in radians (x, y), the disc's own alpha (z).
    vec3 f = -uSunDir;
    vec3 side = normalize(cross(abs(f.y) > 0.99 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0), f));
    vec3 d = normalize(f + side * aPos.x + cross(f, side) * aPos.y);
    float n;
    float cover = cloudCover(d, n);
    vColor = vec4(1.0, 0.98, 0.92, aPos.z * (1.0 - cover));
#else
    vec3 d = normalize(aPos);
    float toSun = max(dot(d, -uSunDir), 0.0);
    vec3 sky = skyColor(d) + uSunColor * (pow(toSun, 16.0) * 0.15 + pow(toSun, 64.0) * 0.2);
    float n;
    float cover = cloudCover(d, n);
    vec3 cloud = mix(uFogColor, vec3(1.0), 0.65) * (0.8 + 0.25 * n) +
                 uSunColor * (pow(toSun, 4.0) * 0.25);
    vColor = vec4(mix(sky, cloud, cover), 1.0);
#endif
    vec4 p = uViewProj * vec4(uEye + d * 10.0, 1.0);
    gl_Position = vec4(p.xy, p.w * 0.9999, p.w);
}
)";

// The ground per pixel: its materials' blend jittered by detail at two scales that share no
// period (no repeat shows at a hundred metres), lit by the sun through the shadow map.
const char* const kGroundVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 4) in vec3 aLayers;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec3 vColor;
out vec3 vWorld;
out vec3 vLayers;
out vec3 vAir;
out vec4 vShadow;
out vec4 vStill;
out float vSun;
out float vFog;
void main() {
    vec3 n = normalize(aNormal);
    vec3 toEye = uEye - aPos;
    float distance = length(toEye);
    vSun = max(dot(n, -uSunDir), 0.0);
    vFog = fogKeep(distance);
    vAir = airColor(-toEye / max(distance, 1e-4));
    vColor = aColor;
    vWorld = aPos;
    vLayers = aLayers;
    vShadow = shadowClip(aPos + n * 0.05);
    vStill = stillClip(aPos + n * 0.1);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kGroundFragment = R"(
in vec3 vColor;
in vec3 vWorld;
in vec3 vLayers;
in vec3 vAir;
in vec4 vShadow;
in vec4 vStill;
in float vSun;
in float vFog;
uniform sampler2D uDetail;
uniform vec3 uLow;
uniform vec3 uMid;
uniform vec3 uRock;
uniform vec3 uAmbient;
out vec4 outColor;
void main() {
#ifdef DETAIL
    vec4 a = texture(uDetail, vWorld.xz * 0.125);
    vec3 w = max(vLayers + (vec3(a.b, a.g, a.b) - 0.5) * vec3(0.5, 0.5, -0.5), 0.0);
    w = w * w;
    w /= max(w.x + w.y + w.z, 1e-4);
    vec3 c = uLow * (0.74 + 0.5 * a.r) * w.x + uMid * (0.78 + 0.44 * a.g) * w.y +
             uRock * (0.62 + 0.8 * a.r * a.g) * w.z;
#else
    vec3 c = vColor;
#endif
    vec3 lit = c * (uAmbient + uSunColor * (vSun * sunShareClip(vShadow, vStill)));
    outColor = vec4(mix(vAir, lit, vFog), 1.0);
}
)";

// Grass tufts, one instance each: shrunk into the ground towards the edge of their reach and
// bent by the wind, more at their tips.
const char* const kGrassVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aTuft;
layout(location = 2) in float aPhase;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uGrass;
uniform vec2 uReach; // metres, seconds
out vec4 vColor;
void main() {
    vec3 root = aTuft.xyz;
    float s = aTuft.w * (1.0 - smoothstep(uReach.x * 0.55, uReach.x, distance(root.xz, uEye.xz)));
    float c = cos(aPhase), sn = sin(aPhase);
    vec3 local = vec3(aPos.x * c - aPos.z * sn, aPos.y * 0.45, aPos.x * sn + aPos.z * c) * s;
    float bend = aPos.y * aPos.y * s;
    vec2 wind = vec2(sin(uReach.y * 1.6 + root.x * 0.35 + aPhase),
                     cos(uReach.y * 1.3 + root.z * 0.3)) * (0.12 * bend);
    vec3 p = root + local + vec3(wind.x, 0.0, wind.y);
    float sun = (0.5 + 0.5 * aPos.y) * max(-uSunDir.y, 0.0) * sunShare(root + vec3(0.0, 0.3 * s, 0.0));
    vec3 own = uGrass * (0.5 + 0.65 * aPos.y) * (0.82 + 0.36 * fract(aPhase * 7.13));
    vec3 lit = own * (uAmbient + uSunColor * sun);
    vec3 toEye = uEye - p;
    float distance = length(toEye);
    vColor = vec4(mix(airColor(-toEye / max(distance, 1e-4)), lit, fogKeep(distance)), 1.0);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Water: ripples from the detail, the sky mirrored by the Fresnel share, the sun's glint.
const char* const kWaterVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    gl_Position = uViewProj * w;
}
)";

const char* const kWaterFragment = R"(
in vec3 vWorld;
uniform sampler2D uDetail;
uniform vec3 uEye;
uniform vec4 uWater;
uniform float uTime;
out vec4 outColor;
void main() {
    vec3 toPoint = vWorld - uEye;
    float distance = length(toPoint);
    vec3 v = toPoint / max(distance, 1e-4);
    vec2 r1 = texture(uDetail, vWorld.xz * 0.09 + vec2(uTime * 0.013, uTime * 0.007)).rg - 0.5;
    vec2 r2 = texture(uDetail, vWorld.xz * 0.23 - vec2(uTime * 0.011, -uTime * 0.017)).gr - 0.5;
    vec2 tilt = (r1 + r2) * 0.22;
    vec3 n = normalize(vec3(tilt.x, 1.0, tilt.y));
    vec3 r = reflect(v, n);
    r.y = abs(r.y);
    float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(-v, n), 0.0), 5.0);
    vec3 c = mix(uWater.rgb, skyColor(r), clamp(fresnel + 0.3, 0.0, 1.0));
    c += uSunColor * pow(max(dot(r, -uSunDir), 0.0), 200.0) * 0.9;
    outColor = vec4(mix(airColor(v), c, fogKeep(distance)), mix(uWater.a, 1.0, fresnel));
}
)";

// The bodies' outlines the sun lays on the ground, over the ground already drawn: black, as
// dark as the vertex says where the sun reaches the ground (none where something standing
// still already shades it: shadows do not stack), fading with the air.
const char* const kCastVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec4 vColor;
void main() {
    float keep = fogKeep(length(uEye - aPos));
    vColor = vec4(0.0, 0.0, 0.0, aColor.a * keep * sunShare(aPos + aNormal * 0.1));
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The sun's view: depth only.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kDepthFragment = R"(
void main() {
}
)";

} // namespace hunt::window::shaders
