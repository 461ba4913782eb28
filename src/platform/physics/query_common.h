#pragma once
// What the cast functions share: the filter every candidate passes, the found-hit record and
// turning it into a RaycastHit.
#include <cmath>

#include "platform/physics/physics_impl.h"
#include "platform/physics/shape_group.h"

namespace platform::physics_detail {

using Slot = Physics::Impl::ColliderSlot;

struct CastFilter {
    uint32_t mask;
    bool triggers;
    bool terrainApart = false; // terrains are cast on their own (terrain_cast.cpp)
    bool rays = false; // a ray cast: shape groups answer for the colliders they stand in for

    bool accepts(const Slot* s) const {
        if (!acceptsPlain(s) || s->key.kind == ShapeKind::Group) return false;
        return !(rays && s->collider->raysPassThrough());
    }
    // The same, for a collider a shape group's part answers for.
    bool acceptsPlain(const Slot* s) const {
        if (!s || !s->collider) return false;
        const Collider& c = *s->collider;
        const SceneObject& o = c.object();
        if (o.dying() || !c.enabled()) return false;
        if (c.trigger && !triggers) return false;
        int layer = o.layer();
        uint32_t bit = (layer >= 0 && layer < layers::kCount) ? (1u << layer) : 1u;
        return (mask & bit) != 0;
    }
    static bool liveGroup(const Slot& s) {
        const auto& g = static_cast<const ShapeGroup&>(*s.collider);
        return g.on() && g.enabled() && !g.object().dying();
    }
    // Standalone objects can be judged in the broadphase; bodies part by part later.
    bool mayHit(const btBroadphaseProxy* proxy) const {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kOwnerCollider) {
            auto* s = static_cast<const Slot*>(o->getUserPointer());
            if (terrainApart && s && s->key.kind == ShapeKind::Terrain) return false;
            if (s && s->key.kind == ShapeKind::Group) return rays && liveGroup(*s);
            return accepts(s);
        }
        return o->getUserIndex() == kOwnerBody;
    }
};

// The first part of a placed shape group that a unit ray meets within maxT, and the slot of
// the collider it answers for (shape_group.cpp).
bool rayGroup(const Slot& s, const CastFilter& filter, Vec3 origin, Vec3 unit, float maxT, float& t,
              Vec3& normal, const Slot*& answered);

struct Found {
    const Slot* slot = nullptr;
    float distance = 0;
    Vec3 normal{0, 1, 0};
};

// A little past the nearest hit so far, so a collider at the same distance still competes.
inline constexpr float kTieSlack = 1e-3f;

inline bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A usable direction and length, or false.
inline bool prepareCast(Vec3 dir, float& maxDistance, Vec3& unit) {
    if (!finite(dir) || std::isnan(maxDistance) || !(maxDistance > 0)) return false;
    float len = glm::length(dir);
    if (!(len > 1e-12f)) return false;
    unit = dir / len;
    maxDistance = std::min(maxDistance, Physics::kUnlimited);
    return true;
}

inline RaycastHit makeHit(const Found& f, Vec3 origin, Vec3 unit) {
    RaycastHit h;
    h.collider = f.slot->collider;
    h.distance = f.distance;
    h.point = origin + unit * h.distance;
    h.normal = f.normal;
    // The body the collider was placed with (casts sync placements first).
    const Physics::Impl::BodySlot* b = f.slot->body ? f.slot->body : f.slot->ownerBody;
    h.rigidBody = b ? b->body : nullptr;
    return h;
}

} // namespace platform::physics_detail
