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

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

uint32_t hash(int x, int z, uint32_t salt) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(z) * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

float unit(uint32_t h) {
    return float(h & 0xffffff) / float(0x1000000);
}

float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise on an integer lattice, wrapping every `period` cells when given (0: never).
float lattice(float x, float z, int period, uint32_t salt) {
    float fx = std::floor(x), fz = std::floor(z);
    int ix = int(fx), iz = int(fz);
    float tx = smooth(x - fx), tz = smooth(z - fz);
    auto at = [&](int a, int b) {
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
    p.grassDensity = 0;
    return p;
}

Vec3 groundWeights(const GroundPalette& p, float height, float slope, float variation) {
    height = std::clamp(height + variation * 0.12f, 0.f, 1.f);
    slope = std::clamp(slope + variation * 0.05f, 0.f, 1.f);
    // Rock on steep ground and on the highest tops, the second material from its height up.
    float rock = std::clamp((slope - p.rockSlope) / 0.15f, 0.f, 1.f);
    rock = std::max(rock, std::clamp((height - 0.9f) / 0.1f, 0.f, 1.f) * 0.8f);
    float mid = std::clamp((height - p.midFrom) / 0.2f, 0.f, 1.f);
    // Flat patches a little up the slopes wear bare: the clearings.
    float clearing = std::clamp(variation * 2.5f - 0.6f, 0.f, 1.f) * (1 - std::min(slope * 5, 1.f));
    mid = std::max(mid, clearing);
    float w0 = (1 - mid) * (1 - rock), w1 = mid * (1 - rock);
    return {w0, w1, rock};
}

float groundNoise(float x, float z, float scale) {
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
            float cloud = std::clamp((octaves(fx, fz, 8, 19) - 0.35f) * 2.2f, 0.f, 1.f);
            uint8_t* p = &px[(size_t(z) * size_t(size) + size_t(x)) * 4];
            p[0] = uint8_t(std::clamp(fine, 0.f, 1.f) * 255);
            p[1] = uint8_t(std::clamp(middle, 0.f, 1.f) * 255);
            p[2] = uint8_t(std::clamp(coarse, 0.f, 1.f) * 255);
            p[3] = uint8_t(cloud * 255);
        }
    return px;
}

void grassTufts(const Terrain& terrain, const GroundPalette& p,
                const std::vector<const Water*>& waters, Vec3 center, float radius, float density,
                std::vector<Tuft>& out) {
    out.clear();
    density = std::clamp(finiteOr(density, 0) * p.grassDensity, 0.f, 8.f);
    if (density <= 0 || !(radius > 0)) return;
    // Cells of about one tuft each at full density; thinner grass leaves cells empty.
    const float cell = 1 / std::sqrt(density);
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
            if (dx * dx + dz * dz > r2 || !terrain.contains(x, z)) continue;
            Vec3 n = terrain.normalAt(x, z);
            float y = terrain.heightAt(x, z);
            Vec3 w = groundWeights(p, (y - base - lo) / span, 1 - n.y, groundNoise(x, z, 23));
            // Keep the tuft by the share of grassy ground at its root.
            if (unit(hash(ix, iz, 303)) > w.x * w.x) continue;
            bool wet = false;
            for (const Water* water : waters)
                if (water->covers({x, y, z}) && y < water->height() + 0.05f) wet = true;
            if (wet) continue;
            out.push_back(
                {{x, y, z}, 0.6f + unit(hash(ix, iz, 404)) * 0.7f, unit(h >> 3) * 6.2832f});
        }
}

Mat4 shadowFrame(Vec3 focus, Vec3 sunDirection, float radius, float height, int texels) {
    Vec3 d = glm::length(sunDirection) > 1e-6f ? glm::normalize(sunDirection) : Vec3(0, -1, 0);
    Vec3 up = std::abs(d.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(Vec3(0), d, up);
    // Snap the focus, as the sun sees it, to whole texels.
    Vec3 f = Vec3(view * glm::vec4(focus, 1));
    float texel = 2 * radius / float(std::max(texels, 1));
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    float reach = radius + height;
    Mat4 proj = glm::ortho(f.x - radius, f.x + radius, f.y - radius, f.y + radius, -f.z - reach,
                           -f.z + reach);
    return proj * view;
}

} // namespace hunt::window
