/*
 * Computes on the CPU how the ground looks: the mix of three materials, a tiling detail texture,
 * grass tufts, worn trails and the matrix of the sun's shadow map. The scatter and noise come from
 * one integer hash without stored state, so equal inputs give equal ground. makeTrails links
 * places into lines and stamps them into a grid of wear; wornAt reads that grid, and grassTufts
 * uses it together with groundWeights to thin the grass.
 */
#include "app/window/ground_look.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/physics.h"

namespace hunt::window {
using namespace ::platform;

namespace {

Vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

// Has to come before a clamp, since std::clamp lets NaN through.
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Negative cells wrap to unsigned values, so the mix is defined on both sides of the origin.
// Another salt gives the same cell a different value.
uint32_t hash(int x, int z, uint32_t salt) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(z) * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

float unit(uint32_t h) {
    // 24 bits fit a float exactly, so the result can reach 0 but stays below 1.
    return float(h & 0xffffff) / float(0x1000000);
}

// Flat at 0 and 1, which hides the creases that straight blending would leave at cell borders.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise on an integer lattice, wrapping every `period` cells when given (0: never).
float lattice(float x, float z, int period, uint32_t salt) {
    // Floor, not truncation: -0.3 lies in cell -1 at offset 0.7, so the noise runs on smoothly
    // across zero.
    float fx = std::floor(x), fz = std::floor(z);
    int ix = int(fx), iz = int(fz);
    float tx = smooth(x - fx), tz = smooth(z - fz);
    auto at = [&](int a, int b) {
        // The second modulo handles negative corners: with period 4, corner -1 becomes 3 and
        // corner 4 becomes 0.
        if (period > 0) {
            a = ((a % period) + period) % period;
            b = ((b % period) + period) % period;
        }
        return unit(hash(a, b, salt));
    };
    float top = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * tx;
    float bottom = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * tx;
    return top + (bottom - top) * tz;
}

} // namespace

// Takes the colours as they are but repairs the numbers: a `midFrom` of NaN becomes 0.55, a
// `rockSlope` of 0 becomes 0.05.
GroundPalette palette(const GroundLook& look) {
    GroundPalette p;
    p.low = rgb(look.lowColor);
    p.mid = rgb(look.midColor);
    p.rock = rgb(look.rockColor);
    p.grass = rgb(look.grassColor);
    p.grassDensity = std::clamp(finiteOr(look.grassDensity, 0), 0.f, 8.f);
    p.midFrom = std::clamp(finiteOr(look.midFrom, 0.55f), 0.f, 1.f);
    p.rockSlope = std::clamp(finiteOr(look.rockSlope, 0.45f), 0.05f, 1.f);
    return p;
}

GroundPalette paletteFromTint(Vec3 tint) {
    GroundPalette p;
    p.low = tint;
    p.mid = glm::mix(tint, Vec3(0.45f, 0.38f, 0.28f), 0.6f);
    p.rock = Vec3(0.46f, 0.44f, 0.42f);
    p.grass = tint * 1.15f;
    // grassTufts multiplies by this, so ground known only by its tint grows no grass.
    p.grassDensity = 0;
    return p;
}

// `height` and `slope` are shares from 0 to 1, and the three weights add up to 1. With `rockSlope`
// 0.45, a slope of 0.525 and no variation give rock 0.5, and the other two materials split the
// remaining half.
Vec3 groundWeights(const GroundPalette& p, float height, float slope, float variation) {
    height = std::clamp(height + variation * 0.12f, 0.f, 1.f);
    slope = std::clamp(slope + variation * 0.05f, 0.f, 1.f);
    // Rock on steep ground and on the highest tops, the second material from its height up.
    float rock = std::clamp((slope - p.rockSlope) / 0.15f, 0.f, 1.f);
    // Tops turn rocky from height 0.9 and reach at most 0.8, so some of the other materials still
    // shows there.
    rock = std::max(rock, std::clamp((height - 0.9f) / 0.1f, 0.f, 1.f) * 0.8f);
    float mid = std::clamp((height - p.midFrom) / 0.2f, 0.f, 1.f);
    // Flat patches a little up the slopes wear bare: the clearings.
    float clearing = std::clamp(variation * 2.5f - 0.6f, 0.f, 1.f) * (1 - std::min(slope * 5, 1.f));
    // Patches start where the variation passes 0.24 and are gone at slope 0.2. On level ground a
    // variation of 0.4 first raises the slope to 0.02, then gives 0.4 * 0.9 = 0.36.
    mid = std::max(mid, clearing);
    float w0 = (1 - mid) * (1 - rock), w1 = mid * (1 - rock);
    return {w0, w1, rock};
}

float groundNoise(float x, float z, float scale) {
    // The floor on `scale` prevents a division by zero. The two layers weigh 0.65 and 0.35, so
    // their sum stays within 0 to 1 and the result within -1 to 1.
    float s = 1 / std::max(scale, 1e-3f);
    float n =
        lattice(x * s, z * s, 0, 11) * 0.65f + lattice(x * s * 2.13f, z * s * 2.13f, 0, 23) * 0.35f;
    return n * 2 - 1;
}

std::vector<uint8_t> detailTexture(int size) {
    size = std::max(size, 8);
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
    // Lattice periods that divide the size: every channel wraps at the texture's edge.
    auto octaves = [&](float x, float z, int cells, uint32_t salt) {
        float sum = 0, weight = 0, amp = 1;
        // Each octave doubles the cells and halves the weight; those with more cells than texels
        // are dropped. At size 8, a start of 4 keeps 4 and 8 cells. Dividing by the weight
        // actually used keeps the range the same however many remain.
        for (int o = 0; o < 3 && cells <= size; ++o, cells *= 2, amp *= 0.5f) {
            float k = float(cells) / float(size);
            sum += lattice(x * k, z * k, cells, salt + uint32_t(o)) * amp;
            weight += amp;
        }
        return weight > 0 ? sum / weight : 0.5f;
    };
    for (int z = 0; z < size; ++z)
        for (int x = 0; x < size; ++x) {
            float fx = float(x), fz = float(z);
            float fine = octaves(fx, fz, size / 4, 1);
            float middle = octaves(fx, fz, size / 16, 7);
            float coarse = octaves(fx, fz, 4, 13);
            // Stretches the middle of the noise for contrast: 0.35 and below give 0, 0.6 gives
            // 0.55, and about 0.8 and above give 1.
            float cloud = std::clamp((octaves(fx, fz, 8, 19) - 0.35f) * 2.2f, 0.f, 1.f);
            uint8_t* p = &px[(size_t(z) * size_t(size) + size_t(x)) * 4];
            p[0] = uint8_t(std::clamp(fine, 0.f, 1.f) * 255);
            p[1] = uint8_t(std::clamp(middle, 0.f, 1.f) * 255);
            p[2] = uint8_t(std::clamp(coarse, 0.f, 1.f) * 255);
            p[3] = uint8_t(cloud * 255);
        }
    return px;
}

// Replaces `out` with the tufts around `center`. Each cell's tuft depends on its world cell alone,
// so tufts stay put when the centre moves at the same density. A combined density of 4 makes cells
// 0.5 wide.
void grassTufts(const Terrain& terrain, const GroundPalette& p,
                const std::vector<const Water*>& waters, Vec3 center, float radius, float density,
                std::vector<Tuft>& out, const Trails* trails) {
    out.clear();
    density = std::clamp(finiteOr(density, 0) * p.grassDensity, 0.f, 8.f);
    // The negated test also turns away a NaN radius.
    if (density <= 0 || !(radius > 0)) return;
    // Cells of about one tuft each at full density; thinner grass leaves cells empty.
    const float cell = 1 / std::sqrt(density);
    // The least span keeps the height share below from dividing by zero on flat terrain.
    const float lo = terrain.minHeight(), span = std::max(terrain.maxHeight() - lo, 1e-3f);
    const float base = terrain.origin().y;
    int x0 = int(std::floor((center.x - radius) / cell)),
        x1 = int(std::floor((center.x + radius) / cell));
    int z0 = int(std::floor((center.z - radius) / cell)),
        z1 = int(std::floor((center.z + radius) / cell));
    const float r2 = radius * radius;
    for (int iz = z0; iz <= z1; ++iz)
        for (int ix = x0; ix <= x1; ++ix) {
            uint32_t h = hash(ix, iz, 101);
            float x = (float(ix) + unit(h)) * cell,
                  z = (float(iz) + unit(hash(ix, iz, 202))) * cell;
            float dx = x - center.x, dz = z - center.z;
            // The loops cover a square; this trims it to the circle and drops roots off the
            // terrain before its height is asked for.
            if (dx * dx + dz * dz > r2 || !terrain.contains(x, z)) continue;
            Vec3 n = terrain.normalAt(x, z);
            float y = terrain.heightAt(x, z);
            Vec3 w = groundWeights(p, (y - base - lo) / span, 1 - n.y, groundNoise(x, z, 23));
            // Keep the tuft by the share of grassy ground at its root.
            float grassy = w.x * w.x * (trails ? 1 - trails->wornAt(x, z) : 1.f);
            // The weight is squared, so ground that is half grass keeps a quarter of its tufts,
            // and a worn share of 0.5 halves that again to one in eight.
            if (unit(hash(ix, iz, 303)) > grassy) continue;
            // The margin of 0.05 also drops roots standing just above the surface.
            bool wet = false;
            for (const Water* water : waters)
                if (water->covers({x, y, z}) && y < water->height() + 0.05f) wet = true;
            if (wet) continue;
            // The last two values run from 0.6 to 1.3 and from 0 to about two pi.
            out.push_back(
                {{x, y, z}, 0.6f + unit(hash(ix, iz, 404)) * 0.7f, unit(h >> 3) * 6.2832f});
        }
}

std::vector<std::pair<int, int>> trailLegs(const std::vector<Vec3>& places) {
    // Prim's tree over the distances on the ground (x and z).
    std::vector<std::pair<int, int>> legs;
    const size_t n = places.size();
    // A tree over n places has n - 1 legs, so fewer than two places need none.
    if (n < 2) return legs;
    std::vector<char> joined(n, 0);
    std::vector<float> best(n, 1e30f);
    std::vector<int> from(n, -1);
    auto apart = [&](size_t a, size_t b) {
        float dx = places[a].x - places[b].x, dz = places[a].z - places[b].z;
        // Squared distances order the same way as true ones, so no root is taken.
        return dx * dx + dz * dz;
    };
    size_t at = 0;
    for (size_t step = 1; step < n; ++step) {
        joined[at] = 1;
        size_t next = n;
        for (size_t i = 0; i < n; ++i) {
            if (joined[i]) continue;
            // Only distances from the place that joined last can improve a best. For places at x =
            // 0, 10 and 4, the third joins first (16 against 100), then the second from there
            // (36), giving legs 0-2 and 2-1.
            if (float d = apart(at, i); d < best[i]) best[i] = d, from[i] = int(at);
            if (next == n || best[i] < best[next]) next = i;
        }
        legs.push_back({from[next], int(next)});
        at = next;
    }
    return legs;
}

float Trails::wornAt(float x, float z) const {
    if (nx < 2 || nz < 2) return 0;
    float fx = (x - x0) / cell, fz = (z - z0) / cell;
    // Off the grid nothing is worn, and NaN ends here too. The strict upper bound keeps the
    // neighbours at ix + 1 and iz + 1 inside the grid.
    if (!(fx >= 0 && fz >= 0 && fx < float(nx - 1) && fz < float(nz - 1))) return 0;
    int ix = int(fx), iz = int(fz);
    float tx = fx - float(ix), tz = fz - float(iz);
    auto w = [&](int a, int b) { return float(worn[size_t(b) * size_t(nx) + size_t(a)]) / 255; };
    float top = w(ix, iz) + (w(ix + 1, iz) - w(ix, iz)) * tx;
    float bottom = w(ix, iz + 1) + (w(ix + 1, iz + 1) - w(ix, iz + 1)) * tx;
    return top + (bottom - top) * tz;
}

float wornFromAfar(const Trails& trails, float x, float z) {
    const float d = 1.2f;
    float sum = trails.wornAt(x, z) + trails.wornAt(x - d, z) + trails.wornAt(x + d, z) +
                trails.wornAt(x, z - d) + trails.wornAt(x, z + d);
    // Five fully worn samples give the cap of 0.85; a worn centre alone gives 0.2 * 1.4 * 0.85 =
    // 0.238.
    return std::min(sum / 5 * 1.4f, 1.f) * 0.85f;
}

Trails makeTrails(const Terrain& terrain, const std::vector<Vec3>& places) {
    Trails t;
    // Places off the terrain are dropped first, so the indices of the legs refer to this list and
    // not to `places`.
    std::vector<Vec3> on;
    for (Vec3 p : places)
        if (terrain.contains(p.x, p.z)) on.push_back(p);
    auto ground = [&](float x, float z) { return Vec3(x, terrain.heightAt(x, z), z); };
    for (auto [a, b] : trailLegs(on)) {
        Vec3 from = on[size_t(a)], to = on[size_t(b)];
        Vec3 along(to.x - from.x, 0, to.z - from.z);
        float length = glm::length(along);
        // Places this close have no usable direction, and `side` below divides by the length.
        if (length < 1e-3f) continue;
        Vec3 side = Vec3(-along.z, 0, along.x) / length;
        int steps = std::max(1, int(std::ceil(length / Trails::kStep)));
        std::vector<Vec3> line;
        for (int i = 0; i <= steps; ++i) {
            float s = float(i) / float(steps);
            Vec3 p = from + (to - from) * s;
            // Wandering up to 2.5 m aside, never at the ends.
            float wander = groundNoise(p.x + 311, p.z - 173, 17) * 2.5f * std::sin(s * 3.14159f);
            p += side * wander;
            // A point that wandered off the terrain is left out, and the line joins its neighbours
            // directly.
            if (!terrain.contains(p.x, p.z)) continue;
            line.push_back(ground(p.x, p.z));
        }
        if (line.size() >= 2) t.lines.push_back(std::move(line));
    }
    for (Vec3 p : on) t.clearings.push_back(ground(p.x, p.z));

    // The worn share on a grid over the terrain: 1 within the bare width, fading over the edge.
    Vec3 o = terrain.origin();
    t.x0 = o.x;
    t.z0 = o.z;
    // The cast rounds down, and the two extra nodes carry the grid past the far edge: size 10.2
    // with cell 0.5 gives 22 nodes, the last at 10.5.
    t.nx = std::max(2, int(terrain.size.x / t.cell) + 2);
    t.nz = std::max(2, int(terrain.size.z / t.cell) + 2);
    t.worn.assign(size_t(t.nx) * size_t(t.nz), 0);
    auto wear = [&](Vec3 a, Vec3 b, float bare) {
        float reach = bare + Trails::kEdge;
        int ix0 = std::max(0, int((std::min(a.x, b.x) - reach - t.x0) / t.cell)),
            ix1 = std::min(t.nx - 1, int((std::max(a.x, b.x) + reach - t.x0) / t.cell) + 1);
        int iz0 = std::max(0, int((std::min(a.z, b.z) - reach - t.z0) / t.cell)),
            iz1 = std::min(t.nz - 1, int((std::max(a.z, b.z) + reach - t.z0) / t.cell) + 1);
        glm::vec2 p0(a.x, a.z), d(b.x - a.x, b.z - a.z);
        float dd = glm::dot(d, d);
        for (int iz = iz0; iz <= iz1; ++iz)
            for (int ix = ix0; ix <= ix1; ++ix) {
                glm::vec2 q(t.x0 + float(ix) * t.cell, t.z0 + float(iz) * t.cell);
                // A clearing passes the same point twice, so `dd` is 0 and the stamp becomes a
                // disc.
                float s = dd > 0 ? std::clamp(glm::dot(q - p0, d) / dd, 0.f, 1.f) : 0.f;
                float off = glm::length(q - (p0 + d * s));
                float share = std::clamp((reach - off) / Trails::kEdge, 0.f, 1.f);
                uint8_t& cell = t.worn[size_t(iz) * size_t(t.nx) + size_t(ix)];
                // The larger share wins, so crossing trails do not add up and their order does not
                // matter.
                cell = std::max(cell, uint8_t(share * 255));
            }
    };
    for (const auto& line : t.lines)
        for (size_t i = 0; i + 1 < line.size(); ++i) wear(line[i], line[i + 1], Trails::kHalfWidth);
    for (Vec3 c : t.clearings) wear(c, c, Trails::kClearingRadius);
    return t;
}

Mat4 shadowFrame(Vec3 focus, Vec3 sunDirection, float radius, float height, int texels) {
    Vec3 d = glm::length(sunDirection) > 1e-6f ? glm::normalize(sunDirection) : Vec3(0, -1, 0);
    // A sun nearly overhead would be parallel to the usual up vector and leave lookAt without a
    // sideways axis.
    Vec3 up = std::abs(d.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(Vec3(0), d, up);
    // Snap the focus, as the sun sees it, to whole texels.
    Vec3 f = Vec3(view * glm::vec4(focus, 1));
    float texel = 2 * radius / float(std::max(texels, 1));
    // With radius 50 and 1000 texels a texel is 0.1 wide, so 3.27 snaps to 3.2. Moving in whole
    // texels keeps shadow edges from crawling as the focus moves.
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    float reach = radius + height;
    // The view looks down negative z, so the focus lies at depth -f.z, with `reach` kept before
    // and behind it.
    Mat4 proj = glm::ortho(f.x - radius, f.x + radius, f.y - radius, f.y + radius, -f.z - reach,
                           -f.z + reach);
    return proj * view;
}

} // namespace hunt::window
