/*
 * Turns a plan's shapes into one skinned, coloured triangle mesh. The shapes are first melted
 * together into a grid of signed distances, then cells with corners on both sides of zero get a
 * vertex, and crossed grid edges get a quad joining the vertices around them. A last pass over the
 * vertices measures the bounds, weighs bones and mixes colours, so it must follow the meshing.
 * Thin shapes are thickened by the same radius in the field and in the weighing, which keeps both
 * in agreement about where the surface lies.
 */
#include "animals/body/body_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/distance.h"

namespace hunt::creatures {

namespace {

// Stands for "nothing here yet". It lies so far outside that smoothMin with a nearby shape returns
// that shape's distance unchanged.
constexpr float kFar = 1e3f;

// Measures from a core shrunk by `round`, then takes `round` off again, which rounds the corners.
// With half size 1 and round 0.2, a point 1.5 out along x gives q.x = 0.7 and a distance of 0.5.
// The inverse turn brings the point into the box's own frame first.
float boxDistance(Vec3 p, Vec3 c, Vec3 half, float round, const Quat& turn) {
    Vec3 local = glm::inverse(turn) * (p - c);
    Vec3 q = glm::abs(local) - half + Vec3(round);
    return glm::length(glm::max(q, Vec3(0))) + std::min(std::max({q.x, q.y, q.z}), 0.f) - round;
}

float blobDistance(const Blob& s, Vec3 p, float minRadius) {
    switch (s.kind) {
    case Blob::Kind::Capsule:
        return capsuleDistance(p, s.a, s.b, std::max(s.ra, minRadius), std::max(s.rb, minRadius));
    case Blob::Kind::Box:
        // The rounding may not exceed the smallest half size, or the shrunken core would turn
        // inside out.
        return boxDistance(p, s.a, glm::max(s.radii, Vec3(minRadius)),
                           std::min({s.ra, s.radii.x, s.radii.y, s.radii.z}), s.turn);
    default:
        return ellipsoidDistance(p, s.a, glm::max(s.radii, Vec3(minRadius)));
    }
}

// The bounds cover the thickened shape but not its blend, so a caller that melts shapes together
// must add that itself.
void blobBounds(const Blob& s, float minRadius, Vec3& lo, Vec3& hi) {
    if (s.kind == Blob::Kind::Capsule) {
        // The larger end radius serves for both ends: the bounds may be loose but never too tight.
        float r = std::max({s.ra, s.rb, minRadius});
        lo = glm::min(s.a, s.b) - Vec3(r);
        hi = glm::max(s.a, s.b) + Vec3(r);
    } else if (s.kind == Blob::Kind::Box) {
        // Turned: the sphere round the box.
        float r = glm::length(glm::max(s.radii, Vec3(minRadius)));
        lo = s.a - Vec3(r);
        hi = s.a + Vec3(r);
    } else {
        Vec3 r = glm::max(s.radii, Vec3(minRadius));
        lo = s.a - r;
        hi = s.a + r;
    }
}

// Polynomial smooth minimum: the two surfaces melt together within `k` of each other.
float smoothMin(float a, float b, float k) {
    // Without a blend this is a plain minimum, which also avoids dividing by zero. Otherwise the
    // dip is deepest where both distances are equal: a = b = 0 with k = 0.08 gives -0.02, so the
    // crease between two touching shapes is filled in.
    if (k <= 1e-6f) return std::min(a, b);
    float h = std::max(k - std::abs(a - b), 0.f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

// Samples of the field at the corners of cubic cells, stored with x running fastest, then y, then
// z. The gradient is a plain difference of neighbours, not divided by the spacing, so only its
// direction is of use; at the border the clamped index makes it one-sided.
struct Grid {
    int nx = 0, ny = 0, nz = 0;
    Vec3 origin{0};
    float cell = 1;
    std::vector<float> f;
    size_t at(int i, int j, int k) const {
        return (size_t(k) * size_t(ny) + size_t(j)) * size_t(nx) + size_t(i);
    }
    Vec3 point(int i, int j, int k) const {
        return origin + Vec3(float(i), float(j), float(k)) * cell;
    }
    Vec3 gradient(int i, int j, int k) const {
        auto v = [&](int a, int b, int c) {
            return f[at(std::clamp(a, 0, nx - 1), std::clamp(b, 0, ny - 1),
                        std::clamp(c, 0, nz - 1))];
        };
        return Vec3(v(i + 1, j, k) - v(i - 1, j, k), v(i, j + 1, k) - v(i, j - 1, k),
                    v(i, j, k + 1) - v(i, j, k - 1));
    }
};

} // namespace

void planBounds(const BodyPlan& plan, Vec3& min, Vec3& max) {
    // Starts inside out so that the first shape sets both ends; a plan without shapes leaves min
    // above max.
    min = Vec3(1e9f);
    max = Vec3(-1e9f);
    for (const Blob& s : plan.blobs) {
        Vec3 lo, hi;
        blobBounds(s, 0, lo, hi);
        min = glm::min(min, lo);
        max = glm::max(max, hi);
    }
}

float bodyDistance(const BodyPlan& plan, Vec3 p, float minRadius) {
    float d = kFar;
    // The result depends on the order of the shapes, since each one melts with its own blend into
    // those before it. The mesher goes through them in the same order.
    for (const Blob& s : plan.blobs) d = smoothMin(d, blobDistance(s, p, minRadius), s.blend);
    return d;
}

float meshCell(const BodyPlan& plan, int cellsAlong) {
    Vec3 lo, hi;
    planBounds(plan, lo, hi);
    Vec3 size = hi - lo;
    // The floor keeps the cell above zero for an empty or flat plan. A body 2 m long with 50 cells
    // along it gets cells of 0.04 m.
    float longest = std::max({size.x, size.y, size.z, 1e-3f});
    return longest / float(std::max(cellsAlong, 4));
}

BodyMesh buildBodyMesh(const BodyPlan& plan, int cellsAlong) {
    return buildBodyMesh(plan, meshCell(plan, cellsAlong));
}

// The type of the second argument picks the overload: a float is the cell's width, an int the
// number of cells.
BodyMesh buildBodyMesh(const BodyPlan& plan, float cell) {
    BodyMesh out;
    // Written as a negation so that a NaN cell is turned away too. The mesh returned is empty,
    // with zero bounds.
    if (plan.blobs.empty() || !(cell > 0)) return out;
    const float minRadius = thickenedRadius(cell);
    Vec3 lo, hi;
    planBounds(plan, lo, hi);
    lo -= Vec3(minRadius);
    hi += Vec3(minRadius);
    const int margin = 2;
    Grid g;
    g.cell = cell;
    g.origin = lo - Vec3(float(margin) * cell);
    Vec3 span = (hi - lo) / cell;
    // One more sample than cells: a span of 10.2 cells rounds up to 11, plus 4 of margin, plus 1,
    // makes 16 samples.
    g.nx = int(std::ceil(span.x)) + 2 * margin + 1;
    g.ny = int(std::ceil(span.y)) + 2 * margin + 1;
    g.nz = int(std::ceil(span.z)) + 2 * margin + 1;
    g.f.assign(size_t(g.nx) * size_t(g.ny) * size_t(g.nz), kFar);

    // Each shape only touches the samples near it: its box, widened by how far it melts and
    // by two cells, beyond which it cannot change the sign of the field or its gradient.
    for (const Blob& s : plan.blobs) {
        Vec3 blo, bhi;
        blobBounds(s, minRadius, blo, bhi);
        Vec3 pad(s.blend + 2 * cell);
        glm::ivec3 a = glm::ivec3(glm::floor((blo - pad - g.origin) / cell));
        glm::ivec3 b = glm::ivec3(glm::ceil((bhi + pad - g.origin) / cell));
        // Keeps the padded box within the grid, as the padding can reach past the margin.
        a = glm::clamp(a, glm::ivec3(0), glm::ivec3(g.nx - 1, g.ny - 1, g.nz - 1));
        b = glm::clamp(b, glm::ivec3(0), glm::ivec3(g.nx - 1, g.ny - 1, g.nz - 1));
        for (int k = a.z; k <= b.z; ++k)
            for (int j = a.y; j <= b.y; ++j)
                for (int i = a.x; i <= b.x; ++i) {
                    float& v = g.f[g.at(i, j, k)];
                    v = smoothMin(v, blobDistance(s, g.point(i, j, k), minRadius), s.blend);
                }
    }

    // One vertex per crossed cell, at the mean of its edges' crossings.
    const int cx = g.nx - 1, cy = g.ny - 1, cz = g.nz - 1;
    // -1 marks a cell the surface does not cross; the quads look their corners up here.
    std::vector<int32_t> cellVertex(size_t(cx) * size_t(cy) * size_t(cz), -1);
    auto cellAt = [&](int i, int j, int k) {
        return (size_t(k) * size_t(cy) + size_t(j)) * size_t(cx) + size_t(i);
    };
    // Corner numbers carry x in bit 0, y in bit 1 and z in bit 2, so an edge joins two numbers
    // that differ in one bit: four along x, then four along y, then four along z.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::vector<Vec3> normals;
    for (int k = 0; k < cz; ++k)
        for (int j = 0; j < cy; ++j)
            for (int i = 0; i < cx; ++i) {
                std::array<float, 8> v;
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    v[size_t(c)] = g.f[g.at(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1))];
                    // Exactly zero counts as outside. The quads below use the same test, and must,
                    // or a crossed edge could meet a cell without a vertex.
                    if (v[size_t(c)] < 0) ++inside;
                }
                // A cell that passes has corners on both sides, so at least one edge is crossed
                // and the division by `crossings` is sound.
                if (inside == 0 || inside == 8) continue;
                Vec3 sum(0);
                int crossings = 0;
                for (const auto& e : kEdges) {
                    float a = v[size_t(e[0])], b = v[size_t(e[1])];
                    if ((a < 0) == (b < 0)) continue;
                    // Where the line between the two samples reaches zero: a = -0.01 and b = 0.03
                    // give t = 0.25. The signs differ, so a - b is not zero.
                    float t = a / (a - b);
                    Vec3 pa(float(e[0] & 1), float((e[0] >> 1) & 1), float((e[0] >> 2) & 1));
                    Vec3 pb(float(e[1] & 1), float((e[1] >> 1) & 1), float((e[1] >> 2) & 1));
                    sum += glm::mix(pa, pb, t);
                    ++crossings;
                }
                Vec3 local = sum / float(crossings);
                SkinVertex sv;
                sv.position = g.point(i, j, k) + local * cell;
                // The field's slope, trilinear between the cell's corners.
                Vec3 n(0);
                for (int c = 0; c < 8; ++c) {
                    float wx = (c & 1) ? local.x : 1 - local.x;
                    float wy = ((c >> 1) & 1) ? local.y : 1 - local.y;
                    float wz = ((c >> 2) & 1) ? local.z : 1 - local.z;
                    n += wx * wy * wz *
                         g.gradient(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
                }
                float len = glm::length(n);
                // The field grows outwards, so its slope is the outward normal; where it vanishes,
                // straight up is used.
                sv.normal = len > 1e-12f ? n / len : Vec3(0, 1, 0);
                cellVertex[cellAt(i, j, k)] = int32_t(out.vertices.size());
                out.vertices.push_back(sv);
            }

    // A quad across every crossed edge, from the four cells around it, wound so that its
    // front faces the outside.
    auto quad = [&](int32_t q0, int32_t q1, int32_t q2, int32_t q3, bool flip) {
        if (q0 < 0 || q1 < 0 || q2 < 0 || q3 < 0) return;
        // Swapping two opposite corners reverses the winding and leaves the diagonals as they
        // were.
        if (flip) std::swap(q1, q3);
        const Vec3 &p0 = out.vertices[size_t(q0)].position, &p1 = out.vertices[size_t(q1)].position,
                   &p2 = out.vertices[size_t(q2)].position, &p3 = out.vertices[size_t(q3)].position;
        // Split along the shorter diagonal.
        if (glm::distance(p0, p2) <= glm::distance(p1, p3)) {
            for (int32_t x : {q0, q1, q2, q0, q2, q3}) out.indices.push_back(uint32_t(x));
        } else {
            for (int32_t x : {q0, q1, q3, q1, q2, q3}) out.indices.push_back(uint32_t(x));
        }
    };
    // Starts at 1 because a quad reaches back to the cells at index minus one.
    for (int k = 1; k < cz; ++k)
        for (int j = 1; j < cy; ++j)
            for (int i = 1; i < cx; ++i) {
                // The corners are listed to face along the positive axis, which is right when the
                // edge leaves the body that way; the quad is flipped when it enters instead.
                bool in = g.f[g.at(i, j, k)] < 0;
                // Along x: the cells around the edge lie in the y-z plane.
                if (i + 1 < g.nx && in != (g.f[g.at(i + 1, j, k)] < 0))
                    quad(cellVertex[cellAt(i, j - 1, k - 1)], cellVertex[cellAt(i, j, k - 1)],
                         cellVertex[cellAt(i, j, k)], cellVertex[cellAt(i, j - 1, k)], !in);
                if (j + 1 < g.ny && in != (g.f[g.at(i, j + 1, k)] < 0))
                    quad(cellVertex[cellAt(i - 1, j, k - 1)], cellVertex[cellAt(i - 1, j, k)],
                         cellVertex[cellAt(i, j, k)], cellVertex[cellAt(i, j, k - 1)], !in);
                if (k + 1 < g.nz && in != (g.f[g.at(i, j, k + 1)] < 0))
                    quad(cellVertex[cellAt(i - 1, j - 1, k)], cellVertex[cellAt(i, j - 1, k)],
                         cellVertex[cellAt(i, j, k)], cellVertex[cellAt(i - 1, j, k)], !in);
            }

    // Each eye sits where the surface comes nearest the eye's place in the plan.
    std::vector<Vec3> eyeAt;
    for (const Eye& e : plan.eyes) {
        // If the mesh has no vertices, the eye keeps its place from the plan.
        Vec3 best = e.center;
        float bestDistance = 1e9f;
        for (const SkinVertex& v : out.vertices)
            if (float dd = glm::distance(v.position, e.center); dd < bestDistance) {
                bestDistance = dd;
                best = v.position;
            }
        eyeAt.push_back(best);
    }
    // Colours and bone weights from the shapes nearest each vertex.
    out.min = Vec3(1e9f);
    out.max = Vec3(-1e9f);
    SkinWeighing weighing;
    for (SkinVertex& v : out.vertices) {
        out.min = glm::min(out.min, v.position);
        out.max = glm::max(out.max, v.position);
        // Also leaves the distances from each shape in `weighing`, which the colours below reuse.
        weighing.weigh(plan, v.position, cell, v.bones, v.weights);
        const std::vector<float>& d = weighing.distances;
        float nearest = *std::min_element(d.begin(), d.end());
        Vec3 color(0);
        float colorSum = 0;
        for (size_t b = 0; b < plan.blobs.size(); ++b) {
            const Blob& s = plan.blobs[b];
            // The nearest shape weighs 1 and the others fall off with their extra distance. With
            // cell 0.02 and blend 0.08 the divisor is 0.024, so a shape 0.024 farther off weighs
            // about 0.37.
            float cw = std::exp(-(d[b] - nearest) / (0.6f * cell + 0.15f * s.blend));
            color += cw * s.color;
            colorSum += cw;
        }
        v.color = color / std::max(colorSum, 1e-9f);
        if (plan.paint) v.color = plan.paint(v.position, v.normal, v.color);
        // Comes after the paint so that markings cannot cover an eye. The vertex each eye was
        // moved to is at distance zero, so even an eye smaller than a cell colours something.
        for (size_t e = 0; e < plan.eyes.size(); ++e)
            if (glm::distance(v.position, eyeAt[e]) < plan.eyes[e].radius + cell * 0.3f)
                v.color = plan.eyeColor;
    }
    return out;
}

void SkinWeighing::weigh(const BodyPlan& plan, Vec3 p, float cell, uint8_t bones[3],
                         float weights[3]) {
    const float minRadius = thickenedRadius(cell);
    // The scratch is overwritten on each call, so one instance must not serve two threads at once.
    distances.resize(plan.blobs.size());
    boneWeight.assign(plan.bones.size(), 0.f);
    float nearest = kFar;
    for (size_t b = 0; b < plan.blobs.size(); ++b) {
        distances[b] = blobDistance(plan.blobs[b], p, minRadius);
        nearest = std::min(nearest, distances[b]);
    }
    for (size_t b = 0; b < plan.blobs.size(); ++b) {
        const Blob& s = plan.blobs[b];
        float soft = 0.35f * std::max(s.blend, 2 * cell);
        float w = std::exp(-(distances[b] - nearest) / soft);
        // Shapes on the same bone add up; a shape whose bone is out of range moves nothing.
        if (s.bone >= 0 && size_t(s.bone) < boneWeight.size()) boneWeight[size_t(s.bone)] += w;
    }
    // The three strongest bones.
    std::array<std::pair<float, int>, 3> top{{{0.f, 0}, {0.f, 0}, {0.f, 0}}};
    for (size_t b = 0; b < boneWeight.size(); ++b) {
        float w = boneWeight[b];
        // The list stays sorted, so its last entry is the one to beat, and a bone without weight
        // never enters.
        if (w <= top[2].first) continue;
        top[2] = {w, int(b)};
        std::sort(top.begin(), top.end(), [](auto& x, auto& y) { return x.first > y.first; });
    }
    // A rigid plan does not bend: each point follows only the bone of its nearest shape, or bone 0
    // if that shape has none.
    if (plan.rigid && !distances.empty()) {
        size_t nearestBlob =
            size_t(std::min_element(distances.begin(), distances.end()) - distances.begin());
        top = {{{1.f, std::max(plan.blobs[nearestBlob].bone, 0)}, {0.f, 0}, {0.f, 0}}};
    }
    float total = 0;
    // Drops bones below a twentieth of the strongest, then shares the rest out anew: 1, 0.5 and
    // 0.04 become 0.667, 0.333 and 0.
    for (auto& t : top)
        if (t.first < top[0].first * 0.05f) t.first = 0;
    for (auto& t : top) total += t.first;
    for (int t = 0; t < 3; ++t) {
        // Stored in a byte, so a plan must keep to 256 bones. If nothing had weight, bone 0 takes
        // it all.
        bones[t] = uint8_t(top[size_t(t)].second);
        weights[t] = total > 0 ? top[size_t(t)].first / total : (t == 0 ? 1.f : 0.f);
    }
}

} // namespace hunt::creatures
