// Sphere casts and sphere overlaps through Bullet, with our filters: layer masks, triggers,
// colliders being destroyed, and colliders a sweep starts in.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/physics/query_common.h"

namespace platform {

using namespace physics_detail;

namespace {

// Bullet passes a compound's child number in m_triangleIndex, and slotOf uses it to find which
// part of a body was hit. Without shape info there is no part, hence -1.
int childOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// Bullet hands the normal over either in world space or in the object's own axes, so only the
// latter is rotated by the object's basis. A normal too short to normalise becomes straight up
// instead of dividing by almost zero.
Vec3 worldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
    Vec3 w = glmv(inWorld ? n : o->getWorldTransform().getBasis() * n);
    float len = glm::length(w);
    return len > 1e-12f ? w / len : Vec3(0, 1, 0);
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const Physics::Impl& impl;
    CastFilter filter;
    const btCollisionObject* query;
    std::unordered_set<const Slot*> found;

    OverlapCallback(const Physics::Impl& i, CastFilter f, const btCollisionObject* q)
        : impl(i), filter(f), query(q) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.mayHit(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // A positive distance is a gap between the surfaces; exactly touching (0) still counts as
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // The query sphere may be on either side of the pair, and the part index must come from
        // the same side as the other object. The set folds several contact points on one collider
        // into one entry.
        bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other = (firstIsQuery ? w1 : w0)->getCollisionObject();
        const Slot* s = impl.slotOf(other, firstIsQuery ? i1 : i0);
        if (filter.accepts(s)) found.insert(s);
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const Physics::Impl& impl;
    CastFilter filter;
    // Held by reference: the set must outlive the sweep.
    const std::unordered_set<const Slot*>& skip;
    float length;
    Found best;

    SweepCallback(const Physics::Impl& i, CastFilter f, const std::unordered_set<const Slot*>& s,
                  float len)
        : impl(i), filter(f), skip(s), length(len) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.mayHit(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        const Slot* s = impl.slotOf(r.m_hitCollisionObject, childOf(r.m_localShapeInfo));
        // A rejected hit leaves the closest fraction as it was, so colliders behind it are still
        // reported. With a 10 m sweep, a skipped hit at 0.1 does not hide one at 0.4, which is
        // kept at 4 m.
        if (!filter.accepts(s) || skip.count(s)) return m_closestHitFraction;
        float d = float(r.m_hitFraction) * length;
        if (best.slot && d >= best.distance) return m_closestHitFraction;
        best = {s, d, worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, inWorld)};
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

std::unordered_set<const Slot*> overlapping(Physics::Impl& impl, Vec3 center, float radius,
                                            CastFilter filter) {
    // The floor on the radius lets overlapSphere take a radius of 0 and act as a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    OverlapCallback cb(impl, filter, &query);
    impl.dyn.contactTest(&query, cb);
    // A member is not moved out implicitly on return; without the move the set would be copied.
    return std::move(cb.found);
}

} // namespace

std::optional<RaycastHit> Physics::sphereCast(Vec3 origin, float radius, Vec3 dir,
                                              float maxDistance, uint32_t layerMask,
                                              bool hitTriggers) {
    // NaN has to go first: it also fails radius > 0 and would otherwise be cast as a ray.
    if (std::isnan(radius)) return std::nullopt;
    // A zero or negative radius becomes a plain ray.
    if (!(radius > 0)) return raycast(origin, dir, maxDistance, layerMask, hitTriggers);
    Vec3 unit;
    if (!finite(origin) || !std::isfinite(radius) || !prepareCast(dir, maxDistance, unit))
        return std::nullopt;
    impl_->sync(false, layerMask);
    // Gathered after the sync, so the overlap test sees current poses. Colliders on layers outside
    // the mask may still have old ones, which does no harm: the cast's own filter rejects them
    // anyway.
    auto skip = overlapping(*impl_, origin, radius, {kAllLayers, true});
    CastFilter filter{layerMask, hitTriggers, true};
    Found best;
    for (const Slot* t : impl_->terrains) {
        float d;
        Vec3 n;
        // Each terrain is swept only as far as the nearest terrain hit so far, so a later success
        // is never farther.
        float limit = best.slot ? best.distance : maxDistance;
        if (filter.accepts(t) && !skip.count(t) &&
            terrainSweep(*t, radius, origin, unit, limit, d, n))
            best = {t, d, n};
    }
    // A terrain hit shortens the Bullet sweep: with a limit of 100 and ground at 12, it runs only
    // to 12 plus the slack, which keeps colliders at nearly the same distance in reach.
    float length = best.slot ? std::min(maxDistance, best.distance + kTieSlack) : maxDistance;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), bt(origin));
    btTransform to(btQuaternion::getIdentity(), bt(origin + unit * length));
    // This length must match the distance between from and to, as hit fractions are turned into
    // metres with it.
    SweepCallback cb(*impl_, filter, skip, length);
    impl_->dyn.convexSweepTest(&sphere, from, to, cb, 0.f);
    // On a tie the Bullet hit wins over the terrain; one found within the slack but beyond the
    // ground loses.
    if (cb.best.slot && (!best.slot || cb.best.distance <= best.distance)) best = cb.best;
    if (!best.slot) return std::nullopt;
    RaycastHit h = makeHit(best, origin, unit);
    // Where the sphere touched: from its centre at the hit, back along the surface normal.
    h.point = origin + unit * h.distance - h.normal * radius;
    return h;
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                              bool hitTriggers) {
    std::vector<Collider*> out;
    // Unlike sphereCast, a negative radius finds nothing here, while 0 is allowed.
    if (!finite(center) || !std::isfinite(radius) || radius < 0) return out;
    impl_->sync(false, layerMask);
    auto found = overlapping(*impl_, center, radius, {layerMask, hitTriggers});
    std::vector<const Slot*> slots(found.begin(), found.end());
    // The set is keyed by address, so its order is arbitrary; sorting by id gives callers an order
    // that does not depend on memory layout.
    std::sort(slots.begin(), slots.end(),
              [](const Slot* a, const Slot* b) { return a->id < b->id; });
    for (const Slot* s : slots) out.push_back(s->collider);
    return out;
}

} // namespace platform
