// Ray casts: Bullet's broadphase trees, walked nearest first, find the candidates; the ground
// and the simple shapes are then hit exactly here. Bullet's own ray test of convex shapes is
// either wrong on long rays (its default reports hits metres from a shape at 100 m and more)
// or slow (its GJK variant is ten times the cost of the rest of a cast).
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unordered_map>
#include <vector>

#include "platform/physics/query_common.h"

namespace platform {

using namespace physics_detail;

namespace {

// The first hit of a unit ray (local frame) on a convex shape within [0, maxT]; a ray that
// starts inside the shape does not hit it. Normals are local.
bool rayBox(Vec3 p, Vec3 d, Vec3 half, float maxT, float& t, Vec3& n) {
    float t0 = -1e30f, t1 = 1e30f;
    int axis = -1;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-12f) {
            if (std::abs(p[a]) > half[a]) return false;
            continue;
        }
        float inv = 1.f / d[a];
        float ta = (-half[a] - p[a]) * inv, tb = (half[a] - p[a]) * inv;
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) {
            t0 = ta;
            axis = a;
        }
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    if (axis < 0 || t0 < 0 || t0 > maxT) return false; // inside, behind or too far
    t = t0;
    n = Vec3(0);
    n[axis] = d[axis] > 0 ? -1.f : 1.f;
    return true;
}

// Distances are taken from the point of closest approach, not from |p|² - r², which loses
// centimetres to rounding when the ray starts 200 m away.
bool raySphere(Vec3 p, Vec3 d, float r, float maxT, float& t, Vec3& n) {
    if (glm::dot(p, p) <= r * r) return false; // starts inside
    float b = glm::dot(p, d);
    if (b > 0) return false; // heading away
    Vec3 q = p - d * b;      // closest approach, relative to the centre
    float h2 = r * r - glm::dot(q, q);
    if (h2 < 0) return false;
    float tt = -b - std::sqrt(h2);
    if (tt > maxT) return false;
    t = std::max(0.f, tt);
    n = glm::normalize(p + d * t);
    return true;
}

// A capsule along local y: a cylinder of radius r between y = -h and y = h, capped by spheres.
bool rayCapsule(Vec3 p, Vec3 d, float r, float h, float maxT, float& t, Vec3& n) {
    float y = std::clamp(p.y, -h, h);
    if (glm::dot(p - Vec3(0, y, 0), p - Vec3(0, y, 0)) <= r * r) return false; // inside
    float best = 1e30f;
    Vec3 bestN(0);
    // The side: |(p + d t).xz| = r.
    float a = d.x * d.x + d.z * d.z;
    if (a > 1e-12f) {
        // As for the sphere, from the closest approach (in the xz plane) for precision.
        float sc = -(p.x * d.x + p.z * d.z) / a;
        float qx = p.x + d.x * sc, qz = p.z + d.z * sc;
        float h2 = r * r - (qx * qx + qz * qz);
        if (h2 >= 0) {
            float ts = sc - std::sqrt(h2 / a);
            float ys = p.y + d.y * ts;
            if (ts >= 0 && ys >= -h && ys <= h) {
                best = ts;
                bestN = Vec3(p.x + d.x * ts, 0, p.z + d.z * ts) / r;
            }
        }
    }
    // The caps.
    for (float cy : {-h, h}) {
        float tc;
        Vec3 nc;
        Vec3 q = p - Vec3(0, cy, 0);
        if (raySphere(q, d, r, maxT, tc, nc) && tc < best) {
            best = tc;
            bestN = nc;
        }
    }
    if (best > maxT) return false;
    t = best;
    n = bestN;
    return true;
}

// A standalone shape or a body part at `pose`, against a world ray.
bool rayShape(const Slot& s, const btTransform& pose, Vec3 origin, Vec3 unit, float maxT, float& t,
              Vec3& normal) {
    Vec3 p = glmv(pose.invXform(bt(origin)));
    btMatrix3x3 basis = pose.getBasis();
    Vec3 d = glmv(basis.transpose() * bt(unit));
    const Vec3& k = s.key.dims;
    Vec3 n;
    bool hit = false;
    switch (s.key.kind) {
    case ShapeKind::Box:
        hit = rayBox(p, d, k, maxT, t, n);
        break;
    case ShapeKind::Sphere:
        hit = raySphere(p, d, k.x, maxT, t, n);
        break;
    case ShapeKind::Capsule:
        hit = rayCapsule(p, d, k.x, std::max(0.f, k.y * 0.5f - k.x), maxT, t, n);
        break;
    case ShapeKind::Terrain:
    case ShapeKind::Group:
        return false; // cast apart
    }
    if (hit) normal = glm::normalize(glmv(basis * bt(n)));
    return hit;
}

struct RayCollector {
    CastFilter filter;
    bool all;
    Found best;
    std::unordered_map<const Slot*, Found> every;

    void add(const Slot* s, float t, Vec3 n) {
        if (all) {
            auto [it, fresh] = every.emplace(s, Found{s, t, n});
            if (!fresh && t < it->second.distance) it->second = {s, t, n};
        } else if (!best.slot || t < best.distance) {
            best = {s, t, n};
        }
    }
    float reach(float length) const { return !all && best.slot ? best.distance : length; }
};

// Walks Bullet's broadphase trees front to back along the ray; once something is hit, subtrees
// beyond it are skipped. (Bullet's own walk keeps to the full length and, in a thread-safe
// build, allocates its stack for every ray.)
void walkTrees(Physics::Impl& impl, Vec3 origin, Vec3 unit, float length, RayCollector& out) {
    // Nodes still to visit with their entry distance; a deeper tree than the array holds
    // spills into the vector.
    struct Entry {
        const btDbvtNode* node;
        float t;
    };
    Entry buf[128];
    int n = 0;
    std::vector<Entry> spill;
    auto push = [&](const btDbvtNode* node, float t) {
        if (n < 128)
            buf[n++] = {node, t};
        else
            spill.push_back({node, t});
    };
    // The slab test of a node's box, some eighty times a cast: three axes at once in SSE
    // lanes where there are any.
    float inv[4] = {0, 0, 0, 0};
    for (int a = 0; a < 3; ++a)
        inv[a] = std::abs(unit[a]) > 1e-20f ? 1.f / unit[a] : (unit[a] < 0 ? -1e30f : 1e30f);
#if defined(__SSE2__)
    const __m128 rayO = _mm_set_ps(0, origin.z, origin.y, origin.x);
    const __m128 rayInv = _mm_loadu_ps(inv);
    // Lane 3 must not count: nearest entry takes 0 there, farthest exit infinity.
    const __m128 keep = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 far3 = _mm_set_ps(1e30f, 0, 0, 0);
    auto enter = [&](const btDbvtVolume& v, float limit, float& t) {
        __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(v.Mins().m_floats), rayO), rayInv);
        __m128 t2 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(v.Maxs().m_floats), rayO), rayInv);
        __m128 tn = _mm_max_ps(_mm_and_ps(_mm_min_ps(t1, t2), keep), _mm_setzero_ps());
        __m128 tf = _mm_or_ps(_mm_and_ps(_mm_max_ps(t1, t2), keep), far3);
        tn = _mm_max_ps(tn, _mm_shuffle_ps(tn, tn, _MM_SHUFFLE(2, 3, 0, 1)));
        tn = _mm_max_ps(tn, _mm_shuffle_ps(tn, tn, _MM_SHUFFLE(1, 0, 3, 2)));
        tf = _mm_min_ps(tf, _mm_shuffle_ps(tf, tf, _MM_SHUFFLE(2, 3, 0, 1)));
        tf = _mm_min_ps(tf, _mm_shuffle_ps(tf, tf, _MM_SHUFFLE(1, 0, 3, 2)));
        float t0 = _mm_cvtss_f32(tn), t3 = _mm_cvtss_f32(tf);
        t = t0;
        return t0 <= t3 && t0 <= limit;
    };
#else
    auto enter = [&](const btDbvtVolume& v, float limit, float& t) {
        float t0 = 0, t3 = 1e30f;
        for (int a = 0; a < 3; ++a) {
            float t1 = (v.Mins()[a] - origin[a]) * inv[a], t2 = (v.Maxs()[a] - origin[a]) * inv[a];
            t0 = std::max(t0, std::min(t1, t2));
            t3 = std::min(t3, std::max(t1, t2));
        }
        t = t0;
        return t0 <= t3 && t0 <= limit;
    };
#endif
    auto test = [&](const Slot* s, const btTransform& pose) {
        float t;
        Vec3 n;
        if (s && s->key.kind == ShapeKind::Group) {
            // Its parts report hits on the colliders they answer for.
            const Slot* answered = nullptr;
            if (rayGroup(*s, out.filter, origin, unit, out.reach(length), t, n, answered))
                out.add(answered, t, n);
            return;
        }
        if (out.filter.accepts(s) && rayShape(*s, pose, origin, unit, out.reach(length), t, n))
            out.add(s, t, n);
    };
    for (const btDbvt* tree : {&impl.broadphase.m_sets[0], &impl.broadphase.m_sets[1]}) {
        float t;
        if (!tree->m_root || !enter(tree->m_root->volume, out.reach(length), t)) continue;
        push(tree->m_root, t);
        while (n > 0 || !spill.empty()) {
            Entry e = spill.empty() ? buf[--n] : spill.back();
            if (!spill.empty()) spill.pop_back();
            const btDbvtNode* node = e.node;
            float tNode = e.t;
            float reach = out.reach(length);
            if (tNode > reach) continue;
            if (node->isleaf()) {
                auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
                if (!out.filter.mayHit(proxy)) continue;
                auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (obj->getUserIndex() == kOwnerBody) {
                    auto* b = static_cast<const Physics::Impl::BodySlot*>(obj->getUserPointer());
                    for (const Slot* part : b->children)
                        test(part, obj->getWorldTransform() * part->local);
                } else {
                    test(static_cast<const Slot*>(obj->getUserPointer()), obj->getWorldTransform());
                }
                continue;
            }
            float ta, tb;
            bool ha = enter(node->childs[0]->volume, reach, ta);
            bool hb = enter(node->childs[1]->volume, reach, tb);
            // The nearer child goes on top, so it is walked first.
            if (ha && hb && ta > tb) {
                push(node->childs[0], ta);
                push(node->childs[1], tb);
            } else {
                if (hb) push(node->childs[1], tb);
                if (ha) push(node->childs[0], ta);
            }
        }
    }
}

} // namespace

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 dir, float maxDistance,
                                           uint32_t layerMask, bool hitTriggers) {
    Vec3 unit;
    if (!finite(origin) || !prepareCast(dir, maxDistance, unit)) return std::nullopt;
    impl_->sync(false, layerMask);
    RayCollector out{{layerMask, hitTriggers, true, true}, false, {}, {}};
    walkTrees(*impl_, origin, unit, maxDistance, out);
    for (const Slot* t : impl_->terrains) {
        float d;
        Vec3 n;
        if (out.filter.accepts(t) && terrainRay(*t, origin, unit, out.reach(maxDistance), d, n))
            out.add(t, d, n);
    }
    if (!out.best.slot) return std::nullopt;
    return makeHit(out.best, origin, unit);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 dir, float maxDistance,
                                            uint32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    Vec3 unit;
    if (!finite(origin) || !prepareCast(dir, maxDistance, unit)) return out;
    impl_->sync(false, layerMask);
    RayCollector all{{layerMask, hitTriggers, true, true}, true, {}, {}};
    walkTrees(*impl_, origin, unit, maxDistance, all);
    std::vector<Found> found;
    for (auto& [slot, f] : all.every) found.push_back(f);
    for (const Slot* t : impl_->terrains) {
        float d;
        Vec3 n;
        if (all.filter.accepts(t) && terrainRay(*t, origin, unit, maxDistance, d, n))
            found.push_back({t, d, n});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.slot->id < b.slot->id;
    });
    for (const Found& f : found) out.push_back(makeHit(f, origin, unit));
    return out;
}

} // namespace platform
