// Casts against a terrain. A 200 m shot a man's height above the ground would have Bullet walk
// every cell under it; instead we step through blocks of cells nearest first and skip those the
// cast passes clear of. Rays then test the cells' triangles; sphere sweeps hand the short
// stretches near the ground to Bullet.
#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/engine/bounds.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_impl.h"

namespace platform::physics_detail {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
// Stretches handed to Bullet overlap by this much, so a hit on a block edge is not missed.
constexpr float kOverlap = 0.01f;
// Height tolerance when ruling blocks out.
constexpr float kSlack = 0.01f;

struct Local {
    Vec3 corner; // world position of local (0, 0, 0): the grid corner at height 0
    float ex, ez;
};

Local localFrame(const ColliderSlot& s) {
    const TerrainCull& c = *s.cull;
    Local l;
    l.ex = c.cellX * float(c.cells);
    l.ez = c.cellZ * float(c.cells);
    Vec3 centre = glmv(s.standalone->getWorldTransform().getOrigin());
    l.corner = centre - Vec3(l.ex * 0.5f, c.mid, l.ez * 0.5f);
    return l;
}

// The part [t0, t1] of the ray o + d t inside the box lo..hi; false when it misses.
bool clip(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi, float& t0, float& t1) {
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        float inv = 1.f / d[a];
        float ta = (lo[a] - o[a]) * inv, tb = (hi[a] - o[a]) * inv;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

btTransform at(Vec3 p) {
    return btTransform(btQuaternion::getIdentity(), bt(p));
}

Vec3 unitNormal(const btVector3& n) {
    Vec3 v = glmv(n);
    float len = glm::length(v);
    return len > 1e-12f ? v / len : Vec3(0, 1, 0);
}
} // namespace

void TerrainCull::build(const std::vector<float>& grid, int samples, float cx, float cz,
                        float shapeMid) {
    cells = samples - 1;
    blocks = (cells + kBlock - 1) / kBlock;
    cellX = cx;
    cellZ = cz;
    mid = shapeMid;
    lo.assign(size_t(blocks) * blocks, kInf);
    hi.assign(size_t(blocks) * blocks, -kInf);
    minH = kInf;
    maxH = -kInf;
    for (int iz = 0; iz < samples; ++iz)
        for (int ix = 0; ix < samples; ++ix) {
            float h = grid[size_t(iz) * samples + ix];
            minH = std::min(minH, h);
            maxH = std::max(maxH, h);
            // A sample on a block edge belongs to the blocks on both sides.
            int bx0 = std::max(0, (ix - 1) / kBlock), bx1 = std::min(blocks - 1, ix / kBlock);
            int bz0 = std::max(0, (iz - 1) / kBlock), bz1 = std::min(blocks - 1, iz / kBlock);
            for (int bz = bz0; bz <= bz1; ++bz)
                for (int bx = bx0; bx <= bx1; ++bx) {
                    size_t b = size_t(bz) * blocks + bx;
                    lo[b] = std::min(lo[b], h);
                    hi[b] = std::max(hi[b], h);
                }
        }
}

namespace {
// Ray against one cell's two triangles, split as Bullet splits them (see Terrain::heightAt);
// both faces count and the normal faces the ray's start, as with Bullet's own triangle test.
// Local coordinates; only hits with t in tMin..tMax count.
bool cellHit(const float* g, int samples, int cx, int cz, float sx, float sz, Vec3 o, Vec3 d,
             float tMin, float tMax, float& tHit, Vec3& normal) {
    size_t row = size_t(cz) * samples;
    float h00 = g[row + cx], h10 = g[row + cx + 1];
    float h01 = g[row + samples + cx], h11 = g[row + samples + cx + 1];
    float ya = o.y + d.y * tMin, yb = o.y + d.y * tMax;
    if (std::min(ya, yb) > std::max({h00, h10, h01, h11}) + kSlack ||
        std::max(ya, yb) < std::min({h00, h10, h01, h11}) - kSlack)
        return false;
    float x0 = float(cx) * sx, z0 = float(cz) * sz;
    Vec3 p00(x0, h00, z0), p10(x0 + sx, h10, z0), p01(x0, h01, z0 + sz), p11(x0 + sx, h11, z0 + sz);
    bool found = false;
    // Measured from where the ray enters the cell, so a start 200 m away costs no precision.
    Vec3 start = o + d * tMin;
    auto tri = [&](Vec3 a, Vec3 b, Vec3 c) {
        Vec3 e1 = b - a, e2 = c - a;
        Vec3 pv = glm::cross(d, e2);
        float det = glm::dot(e1, pv);
        if (std::abs(det) < 1e-12f) return;
        float inv = 1.f / det;
        Vec3 tv = start - a;
        float u = glm::dot(tv, pv) * inv;
        if (u < -1e-6f || u > 1 + 1e-6f) return;
        Vec3 qv = glm::cross(tv, e1);
        float v = glm::dot(d, qv) * inv;
        if (v < -1e-6f || u + v > 1 + 1e-6f) return;
        float t = tMin + glm::dot(e2, qv) * inv;
        if (t < tMin - 1e-4f || t > tMax || (found && t >= tHit)) return;
        Vec3 n = glm::normalize(glm::cross(e1, e2));
        tHit = t;
        normal = glm::dot(n, d) > 0 ? -n : n;
        found = true;
    };
    tri(p00, p01, p10);
    tri(p10, p01, p11);
    return found;
}

void reportCastCap(int cap, bool& reported) {
    if (!reported)
        reportError("physics: a terrain cast stopped after " + std::to_string(cap) +
                    " grid squares without reaching its end; it hits nothing");
    reported = true;
}

// Walks the squares of a grid (square size sx by sz, count per side) that the local ray
// o + d t crosses between ta and tb, in order, calling visit(ix, iz, tEnter, tExit) until it
// returns true. A walk that stops advancing gives up, said once per `reported`.
template <class Visit>
bool walkGrid(Vec3 o, Vec3 d, float sx, float sz, int count, float ta, float tb, bool& reported,
              Visit&& visit) {
    Vec3 p = o + d * ta;
    int ix = bounds::clampedInt(std::floor(p.x / sx), 0, count - 1);
    int iz = bounds::clampedInt(std::floor(p.z / sz), 0, count - 1);
    int stx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
    int stz = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
    float nextX = stx ? (float(ix + (stx > 0)) * sx - o.x) / d.x : kInf;
    float nextZ = stz ? (float(iz + (stz > 0)) * sz - o.z) / d.z : kInf;
    float stepX = stx ? sx / std::abs(d.x) : kInf, stepZ = stz ? sz / std::abs(d.z) : kInf;
    float t = ta;
    // A line crosses at most 2 count squares of the grid; more means the steps stopped
    // advancing (a cast from far away, where adding a step no longer changes the float).
    const int cap = 2 * count + 2;
    for (int crossed = 0;; ++crossed) {
        if (crossed > cap) {
            reportCastCap(cap, reported);
            return false;
        }
        float tExit = std::min({nextX, nextZ, tb});
        if (visit(ix, iz, t, tExit)) return true;
        if (tExit >= tb) return false;
        if (nextX < nextZ) {
            ix += stx;
            t = nextX;
            nextX += stepX;
        } else {
            iz += stz;
            t = nextZ;
            nextZ += stepZ;
        }
        if (ix < 0 || iz < 0 || ix >= count || iz >= count) return false;
    }
}
} // namespace

// The ground's own triangles are tested here rather than by Bullet: they are the same two per
// cell, and Bullet's generic walk costs several times more per cell visited.
bool terrainRay(const ColliderSlot& s, Vec3 origin, Vec3 unit, float maxT, float& tHit,
                Vec3& normal) {
    const TerrainCull& c = *s.cull;
    Local l = localFrame(s);
    Vec3 o = origin - l.corner;
    float t0 = 0, t1 = maxT;
    if (!clip(o, unit, Vec3(0, c.minH - kSlack, 0), Vec3(l.ex, c.maxH + kSlack, l.ez), t0, t1))
        return false;
    const int B = TerrainCull::kBlock, samples = c.cells + 1;
    const float* g = s.heights->data();
    const float bx = c.cellX * float(B), bz = c.cellZ * float(B);
    return walkGrid(
        o, unit, bx, bz, c.blocks, t0, t1, c.reportedCap, [&](int ix, int iz, float ta, float tb) {
            size_t b = size_t(iz) * c.blocks + ix;
            float ya = o.y + unit.y * ta, yb = o.y + unit.y * tb;
            if (std::min(ya, yb) > c.hi[b] + kSlack || std::max(ya, yb) < c.lo[b] - kSlack)
                return false;
            float ca = std::max(t0, ta - kOverlap), cb = std::min(t1, tb + kOverlap);
            return walkGrid(o, unit, c.cellX, c.cellZ, c.cells, ca, cb, c.reportedCap,
                            [&](int cx, int cz, float ea, float eb) {
                                return cellHit(g, samples, cx, cz, c.cellX, c.cellZ, o, unit,
                                               std::max(0.f, ea - kOverlap),
                                               std::min(maxT, eb + kOverlap), tHit, normal);
                            });
        });
}

namespace {
// Bullet's sweep of a convex shape against one triangle, reporting the nearest.
struct TriangleSweep : btTriangleConvexcastCallback {
    using btTriangleConvexcastCallback::btTriangleConvexcastCallback;
    btVector3 normal{0, 1, 0};
    bool hit = false;
    btScalar reportHit(const btVector3& n, const btVector3&, btScalar fraction, int, int) override {
        if (fraction >= m_hitFraction) return m_hitFraction;
        normal = n; // the height field is never rotated: local is world
        hit = true;
        m_hitFraction = fraction; // Bullet leaves keeping the nearest to us
        return fraction;
    }
};

// Passes on only the triangles the sphere can reach: it must be over the triangle's x-z box
// at some point of the sweep, and at a height that meets the triangle's there.
struct SweepCull : btTriangleCallback {
    TriangleSweep& sweep;
    btVector3 from, to; // the sphere's centre, in the height field's own frame
    float r;
    SweepCull(TriangleSweep& s, btVector3 a, btVector3 b, float radius)
        : sweep(s), from(a), to(b), r(radius) {}
    void processTriangle(btVector3* tri, int part, int index) override {
        btVector3 lo = tri[0], hi = tri[0];
        lo.setMin(tri[1]);
        lo.setMin(tri[2]);
        hi.setMax(tri[1]);
        hi.setMax(tri[2]);
        btVector3 d = to - from;
        float ta = 0, tb = std::min(1.f, float(sweep.m_hitFraction)); // no farther than a hit
        for (int a : {0, 2}) {
            float l = lo[a] - r, h = hi[a] + r;
            if (std::abs(d[a]) < 1e-9f) {
                if (from[a] < l || from[a] > h) return;
                continue;
            }
            float u = (l - from[a]) / d[a], v = (h - from[a]) / d[a];
            if (u > v) std::swap(u, v);
            ta = std::max(ta, u);
            tb = std::min(tb, v);
            if (ta > tb) return;
        }
        float ya = from.y() + d.y() * ta, yb = from.y() + d.y() * tb;
        if (std::min(ya, yb) - r > hi.y() + kSlack || std::max(ya, yb) + r < lo.y() - kSlack)
            return;
        sweep.processTriangle(tri, part, index);
    }
};
} // namespace

bool terrainSweep(const ColliderSlot& s, float radius, Vec3 origin, Vec3 unit, float maxT,
                  float& tHit, Vec3& normal) {
    const TerrainCull& c = *s.cull;
    Local l = localFrame(s);
    Vec3 o = origin - l.corner;
    float t0 = 0, t1 = maxT;
    Vec3 r(radius);
    if (!clip(o, unit, Vec3(0, c.minH - kSlack, 0) - r, Vec3(l.ex, c.maxH + kSlack, l.ez) + r, t0,
              t1))
        return false;
    const float bx = c.cellX * TerrainCull::kBlock, bz = c.cellZ * TerrainCull::kBlock;
    const float stretch = std::min(bx, bz);
    const btTransform& world = s.standalone->getWorldTransform();
    btTransform toLocal = world.inverse();
    auto* field = static_cast<const btHeightfieldTerrainShape*>(s.shape.get());
    btSphereShape sphere(radius);
    for (float ta = t0; ta < t1;) {
        float tb = std::min(t1, ta + stretch);
        Vec3 a = o + unit * ta, b = o + unit * tb;
        Vec3 lo = glm::min(a, b) - r, hi = glm::max(a, b) + r;
        int x0 = bounds::clampedInt(std::floor(lo.x / bx), 0, c.blocks - 1);
        int x1 = bounds::clampedInt(std::floor(hi.x / bx), 0, c.blocks - 1);
        int z0 = bounds::clampedInt(std::floor(lo.z / bz), 0, c.blocks - 1);
        int z1 = bounds::clampedInt(std::floor(hi.z / bz), 0, c.blocks - 1);
        float gLo = kInf, gHi = -kInf;
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) {
                gLo = std::min(gLo, c.lo[size_t(iz) * c.blocks + ix]);
                gHi = std::max(gHi, c.hi[size_t(iz) * c.blocks + ix]);
            }
        if (hi.y >= gLo - kSlack && lo.y <= gHi + kSlack) {
            float sa = std::max(0.f, ta - kOverlap), sb = std::min(maxT, tb + kOverlap);
            btTransform from = toLocal * at(origin + unit * sa);
            btTransform to = toLocal * at(origin + unit * sb);
            TriangleSweep sweep(&sphere, from, to, btTransform::getIdentity(), field->getMargin());
            sweep.m_hitFraction = 1;
            SweepCull cull(sweep, from.getOrigin(), to.getOrigin(), radius);
            btVector3 boxLo = from.getOrigin(), boxHi = from.getOrigin();
            boxLo.setMin(to.getOrigin());
            boxHi.setMax(to.getOrigin());
            btVector3 pad(radius, radius, radius);
            field->processAllTriangles(&cull, boxLo - pad, boxHi + pad);
            if (sweep.hit) {
                tHit = sa + float(sweep.m_hitFraction) * (sb - sa);
                normal = unitNormal(sweep.normal);
                return true;
            }
        }
        ta = tb;
    }
    return false;
}

} // namespace platform::physics_detail
