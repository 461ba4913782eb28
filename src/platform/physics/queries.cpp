// Ray casts, sphere casts and sphere overlaps over the Bullet world, with our filters: layer
// masks, triggers, colliders being destroyed, and colliders a cast starts inside.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/physics/physics_impl.h"

namespace hunt {

using namespace physics_detail;

namespace {

using Slot = Physics::Impl::ColliderSlot;

struct Filter {
    uint32_t mask;
    bool triggers;
    bool accepts(const Slot* s) const {
        if (!s || !s->collider) return false;
        const Collider& c = *s->collider;
        const SceneObject& o = c.object();
        if (o.dying() || !c.enabled()) return false;
        if (c.trigger && !triggers) return false;
        int layer = o.layer();
        uint32_t bit = (layer >= 0 && layer < layers::kCount) ? (1u << layer) : 1u;
        return (mask & bit) != 0;
    }
    // Standalone objects can be judged in the broadphase; bodies part by part later.
    bool mayHit(const btBroadphaseProxy* proxy) const {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kOwnerCollider)
            return accepts(static_cast<const Slot*>(o->getUserPointer()));
        return o->getUserIndex() == kOwnerBody;
    }
};

// The world pose of a slot's shape as Bullet has it.
btTransform bulletPose(const Slot& s) {
    if (s.standalone) return s.standalone->getWorldTransform();
    if (s.body && s.body->rb) return s.body->rb->getWorldTransform() * s.local;
    return s.pose;
}

// Whether a point lies inside a collider's solid shape (height fields have no inside).
bool containsPoint(const Slot& s, const btVector3& world) {
    btVector3 p = bulletPose(s).invXform(world);
    const Vec3& d = s.key.dims;
    switch (s.key.kind) {
    case ShapeKind::Box:
        return std::abs(p.x()) <= d.x && std::abs(p.y()) <= d.y && std::abs(p.z()) <= d.z;
    case ShapeKind::Sphere:
        return p.length2() <= d.x * d.x;
    case ShapeKind::Capsule: {
        float halfSeg = std::max(0.f, d.y * 0.5f - d.x);
        float y = std::clamp(float(p.y()), -halfSeg, halfSeg);
        return btVector3(p.x(), p.y() - y, p.z()).length2() <= d.x * d.x;
    }
    case ShapeKind::Terrain:
        return false;
    }
    return false;
}

int childOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

btVector3 worldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
    btVector3 w = inWorld ? n : o->getWorldTransform().getBasis() * n;
    if (w.length2() > 1e-12f) w.normalize();
    return w;
}

struct Found {
    const Slot* slot = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    const Physics::Impl& impl;
    Filter filter;
    btVector3 from;
    bool all;
    Found best;
    std::unordered_map<const Slot*, Found> every;
    std::unordered_map<const Slot*, bool> inside; // colliders the ray starts in

    RayCallback(const Physics::Impl& i, Filter f, btVector3 origin, bool collectAll)
        : impl(i), filter(f), from(origin), all(collectAll) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.mayHit(proxy); }

    bool startsInside(const Slot* s) {
        auto it = inside.find(s);
        if (it != inside.end()) return it->second;
        bool in = containsPoint(*s, from);
        inside.emplace(s, in);
        return in;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        const Slot* s = impl.slotOf(r.m_collisionObject, childOf(r.m_localShapeInfo));
        if (!filter.accepts(s) || startsInside(s)) return m_closestHitFraction;
        Found f{s, r.m_hitFraction, worldNormal(r.m_collisionObject, r.m_hitNormalLocal, inWorld)};
        if (all) {
            auto [it, fresh] = every.emplace(s, f);
            if (!fresh && f.fraction < it->second.fraction) it->second = f;
            return m_closestHitFraction;
        }
        if (!best.slot || f.fraction < best.fraction) best = f;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const Physics::Impl& impl;
    Filter filter;
    const btCollisionObject* query;
    std::unordered_set<const Slot*> found;

    OverlapCallback(const Physics::Impl& i, Filter f, const btCollisionObject* q)
        : impl(i), filter(f), query(q) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.mayHit(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other = (firstIsQuery ? w1 : w0)->getCollisionObject();
        const Slot* s = impl.slotOf(other, firstIsQuery ? i1 : i0);
        if (filter.accepts(s)) found.insert(s);
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const Physics::Impl& impl;
    Filter filter;
    const std::unordered_set<const Slot*>& skip;
    Found best;

    SweepCallback(const Physics::Impl& i, Filter f, const std::unordered_set<const Slot*>& s)
        : impl(i), filter(f), skip(s) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.mayHit(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        const Slot* s = impl.slotOf(r.m_hitCollisionObject, childOf(r.m_localShapeInfo));
        if (!filter.accepts(s) || skip.count(s)) return m_closestHitFraction;
        if (best.slot && r.m_hitFraction >= best.fraction) return m_closestHitFraction;
        best = {s, r.m_hitFraction,
                worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, inWorld),
                r.m_hitPointLocal};
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A usable direction and length, or false.
bool prepare(Vec3 dir, float& maxDistance, Vec3& unit) {
    if (!finite(dir) || std::isnan(maxDistance) || !(maxDistance > 0)) return false;
    float len = glm::length(dir);
    if (!(len > 1e-12f)) return false;
    unit = dir / len;
    maxDistance = std::min(maxDistance, Physics::kUnlimited);
    return true;
}

RaycastHit makeHit(const Found& f, Vec3 origin, Vec3 unit, float maxDistance) {
    RaycastHit h;
    h.collider = f.slot->collider;
    h.distance = float(f.fraction) * maxDistance;
    h.point = origin + unit * h.distance;
    h.normal = glmv(f.normal);
    h.rigidBody = h.collider->attachedBody();
    return h;
}

std::unordered_set<const Slot*> overlapping(Physics::Impl& impl, Vec3 center, float radius,
                                            Filter filter) {
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    OverlapCallback cb(impl, filter, &query);
    impl.dyn.contactTest(&query, cb);
    return std::move(cb.found);
}

} // namespace

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 dir, float maxDistance,
                                           uint32_t layerMask, bool hitTriggers) {
    Vec3 unit;
    if (!finite(origin) || !prepare(dir, maxDistance, unit)) return std::nullopt;
    impl_->sync(false);
    btVector3 from = bt(origin), to = bt(origin + unit * maxDistance);
    RayCallback cb(*impl_, {layerMask, hitTriggers}, from, false);
    impl_->dyn.rayTest(from, to, cb);
    if (!cb.best.slot) return std::nullopt;
    return makeHit(cb.best, origin, unit, maxDistance);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 dir, float maxDistance,
                                            uint32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    Vec3 unit;
    if (!finite(origin) || !prepare(dir, maxDistance, unit)) return out;
    impl_->sync(false);
    btVector3 from = bt(origin), to = bt(origin + unit * maxDistance);
    RayCallback cb(*impl_, {layerMask, hitTriggers}, from, true);
    impl_->dyn.rayTest(from, to, cb);
    std::vector<const Found*> found;
    for (auto& [slot, f] : cb.every) found.push_back(&f);
    std::sort(found.begin(), found.end(), [](const Found* a, const Found* b) {
        return a->fraction != b->fraction ? a->fraction < b->fraction : a->slot->id < b->slot->id;
    });
    for (const Found* f : found) out.push_back(makeHit(*f, origin, unit, maxDistance));
    return out;
}

std::optional<RaycastHit> Physics::sphereCast(Vec3 origin, float radius, Vec3 dir,
                                              float maxDistance, uint32_t layerMask,
                                              bool hitTriggers) {
    if (std::isnan(radius)) return std::nullopt;
    if (!(radius > 0)) return raycast(origin, dir, maxDistance, layerMask, hitTriggers);
    Vec3 unit;
    if (!finite(origin) || !std::isfinite(radius) || !prepare(dir, maxDistance, unit))
        return std::nullopt;
    impl_->sync(false);
    auto skip = overlapping(*impl_, origin, radius, {kAllLayers, true});
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), bt(origin));
    btTransform to(btQuaternion::getIdentity(), bt(origin + unit * maxDistance));
    SweepCallback cb(*impl_, {layerMask, hitTriggers}, skip);
    impl_->dyn.convexSweepTest(&sphere, from, to, cb, 0.f);
    if (!cb.best.slot) return std::nullopt;
    RaycastHit h = makeHit(cb.best, origin, unit, maxDistance);
    h.point = glmv(cb.best.point);
    return h;
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                              bool hitTriggers) {
    std::vector<Collider*> out;
    if (!finite(center) || !std::isfinite(radius) || radius < 0) return out;
    impl_->sync(false);
    auto found = overlapping(*impl_, center, radius, {layerMask, hitTriggers});
    std::vector<const Slot*> slots(found.begin(), found.end());
    std::sort(slots.begin(), slots.end(),
              [](const Slot* a, const Slot* b) { return a->id < b->id; });
    for (const Slot* s : slots) out.push_back(s->collider);
    return out;
}

} // namespace hunt
