// Collider and rigid-body components: their own geometry and the hand-off to the service.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_impl.h"

namespace platform {

using namespace physics_detail;

SceneObject& RaycastHit::object() const {
    return collider->object();
}

namespace {
Physics* physicsOf(const Component& c) {
    return c.world().service<Physics>();
}
// Gives the largest scale factor whatever its sign, so a mirrored axis of -3 counts as 3.
float maxAbs(Vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}
Bounds around(Vec3 c, Vec3 half) {
    return {c - half, c + half};
}
} // namespace

// ---- Collider --------------------------------------------------------------------------------

void Collider::setTrigger(bool on) {
    trigger = on;
    shapeChanged();
}

void Collider::setCenter(Vec3 c) {
    center = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    // A collider without a slot is not registered, so there is nothing to tell. The service only
    // raises a flag here, which keeps several setters in a row cheap.
    if (slot_)
        if (Physics* p = physicsOf(*this)) p->colliderChanged(*this);
}

RigidBody* Collider::attachedBody() const {
    // The walk starts at the collider's own object and the first match wins. A disabled or
    // destroyed body does not stop the search, so an enabled one further up is still found.
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get());
                rb && rb->alive() && rb->activeAndEnabled())
                return rb;
    return nullptr;
}

Vec3 Collider::worldCenter() const {
    Pose p = worldPose(object());
    // Scale comes first, then rotation, then position. A center of (1, 0, 0) at scale 2, turned 90
    // degrees about y on an object at (10, 0, 0), lands at (10, 0, -2).
    return p.pos + p.rot * (p.scale * center);
}

void Collider::onEnable() {
    Physics::of(world()).addCollider(*this);
}

void Collider::onDisable() {
    // The lookup may give null, unlike Physics::of in onEnable, so taking a collider down never
    // adds a service.
    if (slot_)
        if (Physics* p = physicsOf(*this)) p->removeCollider(*this);
}

void Collider::onDestroy() {
    onDisable();
}

// ---- shapes ----------------------------------------------------------------------------------

void BoxCollider::setSize(Vec3 s) {
    size = s;
    shapeChanged();
}

Bounds BoxCollider::bounds() const {
    Pose p = worldPose(object());
    Vec3 half = glm::abs(size * p.scale) * 0.5f;
    glm::mat3 r = glm::mat3_cast(p.rot);
    Vec3 ext(0);
    // Column j of the matrix is the box's own axis j in world space, so each world extent sums the
    // absolute reach of all three. A cube of size 2 turned 45 degrees about y has half sizes of 1
    // and reaches 0.707 + 0.707 = 1.414 along x and z, but still 1 along y.
    for (int axis = 0; axis < 3; ++axis)
        for (int j = 0; j < 3; ++j) ext[axis] += std::abs(r[j][axis]) * half[j];
    return around(p.pos + p.rot * (p.scale * center), ext);
}

void SphereCollider::setRadius(float r) {
    radius = r;
    shapeChanged();
}

Bounds SphereCollider::bounds() const {
    Pose p = worldPose(object());
    float r = std::abs(radius) * maxAbs(p.scale);
    return around(p.pos + p.rot * (p.scale * center), Vec3(r));
}

void CapsuleCollider::setRadius(float r) {
    radius = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height = h;
    shapeChanged();
}

Bounds CapsuleCollider::bounds() const {
    Pose p = worldPose(object());
    float r = std::abs(radius) * std::max(std::abs(p.scale.x), std::abs(p.scale.z));
    float h = std::abs(height * p.scale.y);
    // The height includes both caps, so the radius comes off each half. Radius 0.5 and height 2
    // leave a half segment of 0.5; a height below twice the radius gives 0, and the bounds become
    // those of a sphere.
    float halfSeg = std::max(0.f, h * 0.5f - r);
    Vec3 c = p.pos + p.rot * (p.scale * center);
    Vec3 axis = p.rot * Vec3(0, halfSeg, 0);
    Vec3 a = c + axis, b = c - axis;
    return {glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r)};
}

Terrain* TerrainCollider::terrain() const {
    // A destroyed component lingers in its object's list until the object goes.
    for (auto& c : object().components())
        if (auto* t = dynamic_cast<Terrain*>(c.get()); t && t->alive()) return t;
    return nullptr;
}

Bounds TerrainCollider::bounds() const {
    Terrain* t = terrain();
    if (!t) {
        // Without a live terrain the bounds shrink to a single point at the object.
        Vec3 p = object().position();
        return {p, p};
    }
    Vec3 o = t->origin();
    // Samples sit on cell corners, so 129 samples per side span 128 cells.
    float ex = t->cellSizeX() * float(t->samplesPerSide() - 1);
    float ez = t->cellSizeZ() * float(t->samplesPerSide() - 1);
    return {o + Vec3(0, t->minHeight(), 0), o + Vec3(ex, t->maxHeight(), ez)};
}

// ---- RigidBody -------------------------------------------------------------------------------

void RigidBody::setKinematic(bool on) {
    kinematic = on;
    // The flag is stored even without a slot; only a registered body has a simulation to rebuild.
    if (slot_)
        if (Physics* p = physicsOf(*this)) p->bodyChanged(*this);
}

void RigidBody::setUseGravity(bool on) {
    useGravity = on;
    if (slot_)
        if (Physics* p = physicsOf(*this)) p->bodyChanged(*this);
}

void RigidBody::onEnable() {
    Physics::of(world()).addBody(*this);
}

void RigidBody::onDisable() {
    if (slot_)
        if (Physics* p = physicsOf(*this)) p->removeBody(*this);
}

void RigidBody::onDestroy() {
    onDisable();
}

} // namespace platform
