// What of a scene the navigation mesh is baked from: terrains are the ground, static solid
// colliders are what the agents walk around.
#include <algorithm>
#include <cmath>

#include "platform/engine/layers.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"

namespace platform {

namespace {

// Copies the heights, so the geometry does not depend on the terrain staying loaded or unchanged.
void addTerrain(NavGeometry& g, const Terrain& t) {
    int n = t.samplesPerSide();
    const std::vector<float>& grid = t.grid();
    // Fewer than two samples a side make no cell, and a grid shorter than n * n would have the
    // copy below read past its end.
    if (n < 2 || grid.size() < size_t(n) * size_t(n)) return;
    NavHeightGrid h;
    h.origin = t.origin();
    h.spacingX = t.cellSizeX();
    h.spacingZ = t.cellSizeZ();
    h.samplesX = h.samplesZ = n;
    h.heights.assign(grid.begin(), grid.begin() + std::ptrdiff_t(size_t(n) * size_t(n)));
    g.grids.push_back(std::move(h));
}

// The object itself is tested first, then its parents up to the root.
bool hasAncestorWith(const SceneObject& o, bool (*test)(const SceneObject&)) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (test(*p)) return true;
    return false;
}

// Agents and the player walk about; baked in as obstacles, they would leave holes where they
// happened to stand.
bool isAgentOrPlayer(const SceneObject& o) {
    return o.get<NavAgent>() != nullptr || o.tag() == "Player";
}

// The top face of an upright box, as two upward-facing triangles.
void addBoxTop(NavGeometry& g, Vec3 center, Vec3 h, Quat r) {
    Vec3 c[4] = {center + r * Vec3(-h.x, h.y, -h.z), center + r * Vec3(h.x, h.y, -h.z),
                 center + r * Vec3(-h.x, h.y, h.z), center + r * Vec3(h.x, h.y, h.z)};
    int base = int(g.vertices.size());
    g.vertices.insert(g.vertices.end(), c, c + 4);
    // Offset by the vertices already present, as the boxes share one vertex list.
    int t[6] = {base, base + 2, base + 1, base + 1, base + 2, base + 3};
    // The winding decides which way a face looks. For an unturned box with half extents of 1 the y
    // of this product is 4, so the order stands; where it comes out negative, both triangles are
    // flipped.
    if (glm::cross(c[2] - c[0], c[1] - c[0]).y < 0) {
        std::swap(t[1], t[2]);
        std::swap(t[4], t[5]);
    }
    g.triangles.insert(g.triangles.end(), t, t + 6);
}

} // namespace

NavGeometry sceneNavGeometry(World& world) {
    NavGeometry g;
    for (Terrain* t : world.components<Terrain>())
        if (t->activeAndEnabled()) addTerrain(g, *t);

    // Layer 0 and the two named layers take part; colliders on other layers neither block nor
    // carry agents.
    uint32_t layersTaken = (1u << 0) | layers::mask({"World Collision", "Terrain"});
    // Taken from the default bake settings, not from those of a particular Navigation.
    float climb = NavBakeSettings{}.agentClimb;
    for (Collider* c : world.components<Collider>()) {
        if (!c->activeAndEnabled() || c->isTrigger()) continue;
        if (c->shapeKind() == physics_detail::ShapeKind::Terrain) continue;
        SceneObject& o = c->object();
        if (o.dying() || !(layersTaken & (1u << unsigned(o.layer())))) continue;
        // What hangs on a body can move after the bake, while the mesh stays as it was.
        if (c->attachedBody() || hasAncestorWith(o, isAgentOrPlayer)) continue;
        Vec3 scale = glm::abs(o.lossyScale());
        Quat rot = o.rotation();
        Vec3 center = c->worldCenter();
        // 0.7 is a tilt of about 45 degrees: beyond it the box's top is no longer taken as ground.
        bool upright = (rot * Vec3(0, 1, 0)).y > 0.7f;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            Vec3 h = box->size * scale * 0.5f;
            NavObstacle ob = NavObstacle::box(center, h, rot);
            if (upright) {
                // Its top is ground too (a crate, a platform, a ground slab); only what lies
                // below the top by more than a step is blocked.
                addBoxTop(g, center, h, rot);
                // With a climb of 0.4, a box from 0 to 1 blocks from 0 to 0.6. One only 0.2 high
                // would end below its own bottom, so the limit is held at minY.
                ob.maxY = std::max(ob.minY, ob.maxY - climb);
            }
            g.obstacles.push_back(std::move(ob));
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            // A sphere stays round under uneven scale, so the largest axis counts, as it does for
            // its physics shape.
            float r = sphere->radius * std::max({scale.x, scale.y, scale.z});
            g.obstacles.push_back(NavObstacle::cylinder(center, r, r));
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c); capsule && upright) {
            float r = capsule->radius * std::max(scale.x, scale.z);
            // The height includes the round caps, so half of it cannot be less than the radius.
            float half = std::max(capsule->height * scale.y * 0.5f, r);
            g.obstacles.push_back(NavObstacle::cylinder(center, r, half));
        } else {
            // Lying capsules and anything else: the footprint of its bounds.
            Bounds b = c->bounds();
            // World bounds lie along the axes already, so no rotation is passed.
            g.obstacles.push_back(NavObstacle::box(b.center(), b.extents()));
        }
    }
    return g;
}

// Where terrains overlap, the first one found answers. No value means no active terrain lies under
// the point, which is not the same as a height of 0.
std::optional<float> sceneGroundHeight(World& world, Vec3 p) {
    for (Terrain* t : world.components<Terrain>())
        if (t->activeAndEnabled() && t->contains(p.x, p.z)) return t->heightAt(p.x, p.z);
    return std::nullopt;
}

} // namespace platform
