/*
 * Turns scene components into the plain data a window needs to draw a frame. collectScene is the
 * meeting point: it picks the camera, resolves sky, fog and sun into one Atmosphere, and lists the
 * shapes and water to draw. The fog functions work from that same Atmosphere, so drawing and
 * visibility questions can share its values. The results hold bare pointers to components, so they
 * are good only while those components live.
 */
#include "platform/render/render.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace platform {

Mat4 Renderer::modelMatrix() const {
    return glm::scale(object().worldMatrix(), size);
}

Mat4 Camera::viewMatrix() const {
    const SceneObject& o = object();
    const Quat q = o.rotation();
    const Vec3 r = q * Vec3(1, 0, 0), u = q * Vec3(0, 1, 0), f = q * Vec3(0, 0, 1);
    const Vec3 p = o.position();
    Mat4 m(1);
    // rows: right, up, -forward; glm is column-major, m[column][row]
    m[0][0] = r.x, m[1][0] = r.y, m[2][0] = r.z;
    m[0][1] = u.x, m[1][1] = u.y, m[2][1] = u.z;
    // Negating forward makes view space look down -z. World axes are left-handed, so this part of
    // the matrix mirrors (determinant -1) and reverses triangle winding as seen on screen.
    m[0][2] = -f.x, m[1][2] = -f.y, m[2][2] = -f.z;
    m[3][0] = -glm::dot(r, p);
    m[3][1] = -glm::dot(u, p);
    // Positive because the row is already negated: a camera at z = 5 facing +z puts a point at z =
    // 8 at -8 + 5 = -3, in front of it.
    m[3][2] = glm::dot(f, p);
    return m;
}

Mat4 Camera::projectionMatrix(float aspect) const {
    float fov = std::clamp(fieldOfView, 1.f, 179.f);
    float n = std::max(nearClip, 1e-4f);
    // Keeps far beyond near, since the projection divides by their difference; a near of 0.3
    // forces far to at least 0.3003.
    float f = std::max(farClip, n * 1.001f);
    // Written as a negated test so that NaN takes the fallback along with zero and negative
    // ratios.
    if (!(aspect > 0)) aspect = 16.f / 9.f;
    return glm::perspective(glm::radians(fov), aspect, n, f);
}

Camera* Camera::current(const World& world) {
    Camera* best = nullptr;
    for (Camera* c : world.components<Camera>())
        if (c->activeAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

Light* Light::main(const World& world) {
    for (Light* l : world.components<Light>())
        if (l->activeAndEnabled()) return l;
    return nullptr;
}

Atmosphere atmosphere(const World& world) {
    // Starts from the struct's defaults, so a scene without an active Environment or Light still
    // gets usable values for that part.
    Atmosphere a;
    for (Environment* e : world.components<Environment>())
        if (e->activeAndEnabled()) {
            a.skyColor = e->skyColor;
            a.fogColor = e->fogColor;
            // A negative density would make the exponential grow with distance instead of fading.
            a.fogDensity = std::max(0.f, e->fogDensity);
            a.fogStart = std::max(0.f, e->fogStart);
            a.cloudCover = std::clamp(e->cloudCover, 0.f, 1.f);
            a.ambient = e->ambient;
            break;
        }
    if (Light* l = Light::main(world)) {
        a.sunDirection = l->direction();
        a.sunColor = l->color;
        a.sunIntensity = l->intensity;
    }
    return a;
}

float fogClearness(const Atmosphere& a, float distance) {
    // With density 0.005 and no clear air, 100 m gives exp(-0.5), about 0.61.
    return std::clamp(std::exp(-a.fogDensity * std::max(0.f, distance - a.fogStart)), 0.f, 1.f);
}

float fogVisibleRange(const Atmosphere& a) {
    if (!(a.fogDensity > 0)) return std::numeric_limits<float>::infinity();
    // Solves fogClearness = kFogSeenClearness for distance, so the two formulas must change
    // together: density 0.005 and start 0 give 2.303 / 0.005, about 460 m.
    return a.fogStart - std::log(kFogSeenClearness) / a.fogDensity;
}

Mat4 Water::modelMatrix() const {
    // The y scale is 1 because size.y defaults to 0, which would make the matrix singular.
    return glm::scale(object().worldMatrix(), Vec3(size.x, 1, size.z));
}

bool Water::covers(Vec3 point) const {
    const SceneObject& o = object();
    // Undoing the rotation lets a turned surface be tested as an axis-aligned rectangle; the edges
    // count as covered.
    Vec3 local = glm::inverse(o.rotation()) * (point - o.position());
    return std::abs(local.x) <= size.x * 0.5f && std::abs(local.z) <= size.z * 0.5f;
}

SceneView collectScene(const World& world) {
    SceneView v;
    v.camera = Camera::current(world);
    v.atmosphere = atmosphere(world);
    for (Renderer* r : world.components<Renderer>())
        if (r->shown() && !r->object().isTemplate()) v.shapes.push_back({r, r->modelMatrix()});
    for (Water* w : world.components<Water>())
        if (w->activeAndEnabled()) v.waters.push_back(w);
    return v;
}

void registerRenderTypes() {
    reflectComponent<Renderer>("Renderer")
        .field("shape", &Renderer::shape)
        .field("color", &Renderer::color)
        .field("size", &Renderer::size)
        .limit(Limit::Extent)
        .field("emissive", &Renderer::emissive)
        .field("visible", &Renderer::visible);
    reflectComponent<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth);
    reflectComponent<Light>("Light")
        .field("color", &Light::color)
        .field("intensity", &Light::intensity);
    reflectComponent<Environment>("Environment")
        .field("skyColor", &Environment::skyColor)
        .field("fogColor", &Environment::fogColor)
        .field("fogDensity", &Environment::fogDensity)
        .field("fogStart", &Environment::fogStart)
        .field("ambient", &Environment::ambient)
        .field("cloudCover", &Environment::cloudCover);
    reflectComponent<GroundLook>("GroundLook")
        .field("lowColor", &GroundLook::lowColor)
        .field("midColor", &GroundLook::midColor)
        .field("rockColor", &GroundLook::rockColor)
        .field("grassColor", &GroundLook::grassColor)
        .field("grassDensity", &GroundLook::grassDensity)
        .field("midFrom", &GroundLook::midFrom)
        .field("rockSlope", &GroundLook::rockSlope);
    reflectComponent<Water>("Water")
        .field("size", &Water::size)
        .limit(Limit::Extent)
        .field("color", &Water::color);
}

} // namespace platform
