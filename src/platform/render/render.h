#pragma once
// What the 3D view shows, as models: primitive shapes on objects, the cameras, the sun, the
// sky and fog, and water surfaces. The window draws them; nothing here touches a graphics API.
//
// World axes: x right, y up, z forward (an object's forward() is +z).
#include <vector>

#include "platform/engine/world.h"

namespace platform {

// Unit shapes, centred on the object's origin before `size` scales them:
//   Box       a cube of edge 1
//   Sphere    diameter 1
//   Capsule   diameter 1 across x and z, 1 tall along y (the caps included)
//   Cylinder  diameter 1 across x and z, 1 tall along y
//   Cone      base of diameter 1 at y = -0.5, apex at y = +0.5
//   Plane     1 by 1 in x and z at y = 0, facing +y
enum class Shape { Box, Sphere, Capsule, Cylinder, Cone, Plane };
template <> struct EnumNames<Shape> {
    static constexpr std::array names{"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane"};
};

// A shape drawn at its object's pose.
class Renderer : public Component {
public:
    Shape shape = Shape::Box;
    Color color = colors::white;
    Vec3 size{1, 1, 1};    // in the object's local units
    bool emissive = false; // lit by nothing, glows in its own colour (flashes, sparks)
    bool visible = true;

    // The unit shape to world: the object's world matrix, then `size`.
    Mat4 modelMatrix() const;
    // Drawn this frame: visible, enabled and on an active object.
    bool shown() const { return visible && activeAndEnabled(); }
};

// A view into the world along the object's forward axis.
class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;

    // World to view space: the camera's right is +x, its up +y, and it looks down -z.
    Mat4 viewMatrix() const;
    // View to clip space for a width / height ratio (OpenGL's -1..1 depth range).
    Mat4 projectionMatrix(float aspect) const;
    Mat4 viewProjection(float aspect) const { return projectionMatrix(aspect) * viewMatrix(); }

    // The camera the window shows: of the enabled cameras on active objects, the one with the
    // highest depth (the first created among equals); none when there is no such camera.
    static Camera* current(const World& world);
};

// The sun: a directional light along its object's forward axis.
class Light : public Component {
public:
    Color color = colors::white;
    float intensity = 1;

    Vec3 direction() const { return object().forward(); }
    // The first enabled light on an active object, or none.
    static Light* main(const World& world);
};

// Sky, fog and ambient light of a scene. The air is clear for the first `fogStart` metres,
// then keeps exp(-fogDensity x metres beyond) of what lies behind it.
class Environment : public Component {
public:
    Color skyColor{0.55f, 0.7f, 0.9f, 1};
    Color fogColor{0.7f, 0.75f, 0.8f, 1};
    float fogDensity = 0.005f; // per metre
    float fogStart = 0;        // metres of clear air around the eye
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    float cloudCover = 0.4f; // 0 a clear sky .. 1 overcast
};

// How a scene's ground is coloured: three materials blended by height and slope (the first on
// low, level ground, the second higher up and on the flat clearings between, the third on
// steep and the highest ground), and the grass that grows on the first.
class GroundLook : public Component {
public:
    Color lowColor{0.24f, 0.4f, 0.17f, 1};
    Color midColor{0.37f, 0.29f, 0.19f, 1};
    Color rockColor{0.44f, 0.42f, 0.4f, 1};
    Color grassColor{0.3f, 0.5f, 0.16f, 1};
    float grassDensity = 1;  // tufts per square metre where the first material is whole
    float midFrom = 0.55f;   // share of the terrain's height where the second material begins
    float rockSlope = 0.45f; // 1 - the normal's height where bare rock begins
};

// What the window paints around the shapes; the scene's Environment, or these defaults.
struct Atmosphere {
    Color skyColor{0.55f, 0.7f, 0.9f, 1};
    Color fogColor{0.7f, 0.75f, 0.8f, 1};
    float fogDensity = 0.005f;
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    float fogStart = 0;
    float cloudCover = 0.4f;
    Vec3 sunDirection = glm::normalize(Vec3(-0.3f, -1, 0.4f));
    Color sunColor = colors::white;
    float sunIntensity = 1;
};
Atmosphere atmosphere(const World& world);

// How much of a shape's own colour the fog leaves at `distance` metres: 1 within the clear
// air around the eye, falling towards 0 beyond. The window's shaders work the fog out the same
// way; a change to the one changes the other.
float fogClearness(const Atmosphere& a, float distance);
// Where the fog has left a shape so little of its colour (kFogSeenClearness) that the eye no
// longer makes it out against the haze. Whoever asks what a player can see reads this.
inline constexpr float kFogSeenClearness = 0.1f;
float fogVisibleRange(const Atmosphere& a);

// A flat water surface at its object's height, size.x by size.z metres around its position.
class Water : public Component {
public:
    Vec3 size{100, 0, 100}; // x and z; y is not used
    Color color{0.1f, 0.3f, 0.45f, 0.8f};

    float height() const { return object().position().y; }
    // The unit Plane to world.
    Mat4 modelMatrix() const;
    // Whether a point lies over or under the surface's area (by x and z in its own frame).
    bool covers(Vec3 point) const;
};

// One shape the window draws this frame.
struct DrawShape {
    const Renderer* renderer;
    Mat4 model;
};

// Everything shown in the 3D view, gathered once per frame.
struct SceneView {
    Camera* camera = nullptr;
    Atmosphere atmosphere;
    std::vector<DrawShape> shapes;
    std::vector<const Water*> waters;
};
SceneView collectScene(const World& world);

void registerRenderTypes();

} // namespace platform
