// The procedural height field: rolling hills from a seeded value noise, optional flat areas,
// or explicit heights from scene data. The grid is rebuilt lazily when a field changes.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/physics/physics.h"

namespace platform {

// Keeps one snapshot of the terrain: a square grid of heights in metres above the object's y,
// stored row by row along z, together with the field values it was built from. Height queries and
// grid getters go through cache(), which compares that snapshot with the current fields and calls
// regenerate() on a difference, so even a const getter may replace the grid. A rebuild fills in
// the base heights, then applies the flat areas, then takes the lowest and highest sample. World
// queries subtract the object's current position, which is the grid's corner of smallest x and z,
// not its centre.
struct Terrain::Cache {
    // What the grid was built from.
    Vec3 size{0, 0, 0};
    int resolution = 0;
    int seed = 0;
    float hilliness = 0;
    float flatten = 0;
    std::vector<FlatArea> flatAreas;
    // The heights are recognised by address and count alone; values written in place leave both
    // unchanged, and only regenerate() picks them up.
    const float* heightsData = nullptr;
    size_t heightsCount = 0;
    Vec3 builtAt{0, 0, 0}; // object position when built (flat areas are given in world x, z)

    // Goes up by one with each rebuild, starting at 1, so a holder of an older number can tell
    // that its grid is out of date.
    uint64_t revision = 0;
    int n = 2;
    float cellX = 1, cellZ = 1;
    float minH = 0, maxH = 0;
    std::shared_ptr<std::vector<float>> grid;
};

namespace {

constexpr int kMinResolution = 2;
constexpr int kMaxResolution = 4097;

// Unsigned arithmetic wraps by definition, so negative coordinates are fine and the same cell and
// seed give the same hills on each run.
uint32_t hash3(int32_t x, int32_t z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(z) * 0xC2B2AE3Du;
    h *= 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x165667B1u;
    h ^= h >> 13;
    return h;
}

// 24 bits fit a float exactly, so the result covers 0..1 with both ends included.
float lattice(int32_t x, int32_t z, uint32_t seed) {
    return float(hash3(x, z, seed) & 0xFFFFFF) / float(0xFFFFFF);
}

// The slope is zero at t = 0 and t = 1, so neighbouring noise cells and blend rings join without a
// crease.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise in 0..1.
float valueNoise(float x, float z, uint32_t seed) {
    // Floor rather than a plain cast: at x = -0.25 the cell is -1 and the fraction 0.75, where
    // truncation would give cell 0 and a negative fraction.
    float fx = std::floor(x), fz = std::floor(z);
    auto ix = int32_t(fx), iz = int32_t(fz);
    float tx = smooth(x - fx), tz = smooth(z - fz);
    float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
    float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
    float ab = a + (b - a) * tx, cd = c + (d - c) * tx;
    return ab + (cd - ab) * tz;
}

// Hills in 0..1 at local metres (x, z): a few octaves, the largest about 80 m across.
float hills(float x, float z, uint32_t seed) {
    float sum = 0, amp = 1, total = 0, freq = 1.f / 80.f;
    for (int o = 0; o < 5; ++o) {
        // The seed differs per octave; otherwise all of them would share the same lattice value at
        // (0, 0). Dividing by the summed amplitudes below keeps the result in 0..1.
        sum += amp * valueNoise(x * freq, z * freq, seed + uint32_t(o) * 1013u);
        total += amp;
        amp *= 0.45f;
        freq *= 2.1f;
    }
    return std::clamp(sum / total, 0.f, 1.f);
}

// 0 inside `radius`, easing to 1 at radius + blend.
float falloff(float dist, float radius, float blend) {
    if (dist <= radius) return 0;
    // Leaving here on a zero blend also avoids the division below. With radius 20 and blend 10, a
    // distance of 25 gives smooth(0.5) = 0.5.
    if (blend <= 0 || dist >= radius + blend) return 1;
    return smooth((dist - radius) / blend);
}

std::string where(const Terrain& t) {
    return "Terrain on " + t.object().path();
}

} // namespace

void Terrain::onCreate() {
    regenerate();
}

void Terrain::regenerate() {
    auto c = std::make_shared<Cache>();
    c->size = size;
    // The fields are recorded as given, not as corrected below: a resolution of 1 is stored as 1
    // while n becomes 2. Storing the corrected value would make cache() see a difference, rebuild
    // and report the error again on every query.
    c->resolution = resolution;
    c->seed = seed;
    c->hilliness = hilliness;
    c->flatten = flatten;
    c->flatAreas = flatAreas;
    c->heightsData = heights.data();
    c->heightsCount = heights.size();
    c->builtAt = object().position();
    c->revision = (cache_ ? cache_->revision : 0) + 1;

    int n = resolution;
    if (n < kMinResolution || n > kMaxResolution) {
        n = std::clamp(n, kMinResolution, kMaxResolution);
        reportError(where(*this) + ": \"resolution\" " + std::to_string(resolution) +
                    " is outside 2..4097; using " + std::to_string(n));
    }
    Vec3 sz = size;
    // Written as negated comparisons so that NaN fails too. A height of 0 is allowed and gives a
    // flat terrain.
    if (!(sz.x > 0) || !(sz.z > 0) || !(sz.y >= 0) || !std::isfinite(sz.x) ||
        !std::isfinite(sz.y) || !std::isfinite(sz.z)) {
        reportError(where(*this) + ": \"size\" must be positive and finite; using 200 20 200");
        sz = Vec3(200, 20, 200);
    }
    c->n = n;
    // n samples span n - 1 cells: 200 m with 101 samples makes cells of 2 m.
    c->cellX = sz.x / float(n - 1);
    c->cellZ = sz.z / float(n - 1);
    auto grid = std::make_shared<std::vector<float>>(size_t(n) * size_t(n), 0.f);

    bool explicitHeights = !heights.empty();
    if (explicitHeights && heights.size() != grid->size()) {
        reportError(where(*this) + ": \"heights\" has " + std::to_string(heights.size()) +
                    " values but resolution " + std::to_string(n) + " needs " +
                    std::to_string(grid->size()) + "; using the generated hills");
        explicitHeights = false;
    }
    if (explicitHeights) {
        size_t bad = 0;
        for (size_t i = 0; i < grid->size(); ++i) {
            float v = heights[i];
            // Tested apart from the range, because clamp would let NaN through.
            if (!std::isfinite(v)) {
                v = 0;
                ++bad;
            } else if (v < 0 || v > 1) {
                v = std::clamp(v, 0.f, 1.f);
                ++bad;
            }
            (*grid)[i] = v * sz.y;
        }
        if (bad)
            reportError(where(*this) + ": " + std::to_string(bad) +
                        " \"heights\" values outside 0..1 were clamped");
    } else {
        float amp = std::clamp(hilliness, 0.f, 1.f) * sz.y;
        auto s = uint32_t(seed);
        for (int iz = 0; iz < n; ++iz)
            for (int ix = 0; ix < n; ++ix)
                (*grid)[size_t(iz) * n + ix] = amp * hills(ix * c->cellX, iz * c->cellZ, s);
        if (flatten > 0) {
            float mx = sz.x * 0.5f, mz = sz.z * 0.5f;
            float target = amp * hills(mx, mz, s);
            // With flatten = 40 the blend is 10, so hills are untouched from 50 m off the centre.
            // Explicit heights never get this flattening.
            float blend = std::max(5.f, flatten * 0.25f);
            for (int iz = 0; iz < n; ++iz)
                for (int ix = 0; ix < n; ++ix) {
                    float d = std::hypot(ix * c->cellX - mx, iz * c->cellZ - mz);
                    float& h = (*grid)[size_t(iz) * n + ix];
                    h = target + (h - target) * falloff(d, flatten, blend);
                }
        }
    }
    for (size_t i = 0; i < flatAreas.size(); ++i) {
        const FlatArea& a = flatAreas[i];
        if (!(a.radius >= 0) || !(a.blend >= 0) || !std::isfinite(a.center.x) ||
            !std::isfinite(a.center.y) || !std::isfinite(a.center.z)) {
            reportError(where(*this) + ": flat area " + std::to_string(i) +
                        " needs a finite centre and radius and blend of at least 0; skipped");
            continue;
        }
        // The centre's x and z are world coordinates, but its y is a height above the terrain's
        // own origin, limited to the size. Areas apply in list order, so a later one wins where
        // they overlap.
        float lx = a.center.x - c->builtAt.x, lz = a.center.z - c->builtAt.z;
        float target = std::clamp(a.center.y, 0.f, sz.y);
        for (int iz = 0; iz < n; ++iz)
            for (int ix = 0; ix < n; ++ix) {
                float d = std::hypot(ix * c->cellX - lx, iz * c->cellZ - lz);
                float& h = (*grid)[size_t(iz) * n + ix];
                h = target + (h - target) * falloff(d, a.radius, a.blend);
            }
    }
    auto [lo, hi] = std::minmax_element(grid->begin(), grid->end());
    c->minH = *lo;
    c->maxH = *hi;
    c->grid = std::move(grid);
    cache_ = std::move(c);
}

const Terrain::Cache& Terrain::cache() const {
    const Cache* c = cache_.get();
    bool stale = !c || c->size != size || c->resolution != resolution || c->seed != seed ||
                 c->hilliness != hilliness || c->flatten != flatten ||
                 c->heightsData != heights.data() || c->heightsCount != heights.size() ||
                 c->flatAreas.size() != flatAreas.size();
    // The counts are known to be equal here, so indexing both lists is in range.
    if (!stale)
        for (size_t i = 0; i < flatAreas.size(); ++i) {
            const FlatArea &a = c->flatAreas[i], &b = flatAreas[i];
            if (a.center != b.center || a.radius != b.radius || a.blend != b.blend) {
                stale = true;
                break;
            }
        }
    if (stale) const_cast<Terrain*>(this)->regenerate();
    return *cache_;
}

Vec3 Terrain::origin() const {
    return object().position();
}

int Terrain::samplesPerSide() const {
    return cache().n;
}

const std::vector<float>& Terrain::grid() const {
    return *cache().grid;
}

// A rebuild allocates a new vector instead of writing into the old one, so the holder keeps an
// unchanged grid for as long as it needs.
std::shared_ptr<const std::vector<float>> Terrain::sharedGrid() const {
    return cache().grid;
}

float Terrain::minHeight() const {
    return cache().minH;
}

float Terrain::maxHeight() const {
    return cache().maxH;
}

// Indices off the grid give the nearest edge sample; the height is local, without the object's y
// that heightAt() adds.
float Terrain::sample(int ix, int iz) const {
    const Cache& c = cache();
    ix = std::clamp(ix, 0, c.n - 1);
    iz = std::clamp(iz, 0, c.n - 1);
    return (*c.grid)[size_t(iz) * c.n + ix];
}

float Terrain::cellSizeX() const {
    return cache().cellX;
}

float Terrain::cellSizeZ() const {
    return cache().cellZ;
}

uint64_t Terrain::revision() const {
    return cache().revision;
}

bool Terrain::contains(float worldX, float worldZ) const {
    const Cache& c = cache();
    Vec3 o = origin();
    // Taken from the cells rather than `size`, which may have been replaced by the default.
    float ex = c.cellX * float(c.n - 1), ez = c.cellZ * float(c.n - 1);
    return worldX >= o.x && worldZ >= o.z && worldX <= o.x + ex && worldZ <= o.z + ez;
}

namespace {
// The cell under a local point and the position within it, both clamped onto the grid.
struct CellPos {
    int ix, iz;
    float fx, fz;
};
CellPos locate(float lx, float lz, int n, float cellX, float cellZ) {
    float gx = std::clamp(lx / cellX, 0.f, float(n - 1));
    float gz = std::clamp(lz / cellZ, 0.f, float(n - 1));
    // NaN survives the clamp, and converting it to int is undefined.
    if (!std::isfinite(gx)) gx = 0;
    if (!std::isfinite(gz)) gz = 0;
    // Stops at n - 2 so that the sample at ix + 1 exists. With n = 5 and 2 m cells, lx = 8 gives
    // gx = 4, hence ix = 3 and fx = 1.
    int ix = std::min(int(gx), n - 2), iz = std::min(int(gz), n - 2);
    return {ix, iz, gx - float(ix), gz - float(iz)};
}
} // namespace

// Each cell is split along the diagonal from (x+1, z) to (x, z+1), as the height-field
// collider triangulates it, so heights here match what casts hit.
float Terrain::heightAt(float worldX, float worldZ) const {
    const Cache& c = cache();
    Vec3 o = origin();
    CellPos p = locate(worldX - o.x, worldZ - o.z, c.n, c.cellX, c.cellZ);
    const float* g = c.grid->data();
    size_t row = size_t(p.iz) * c.n;
    float h00 = g[row + p.ix], h10 = g[row + p.ix + 1];
    float h01 = g[row + c.n + p.ix], h11 = g[row + c.n + p.ix + 1];
    float h;
    // Both planes give the same height on the diagonal, so there is no step. With h00 = 0, h10 =
    // 1, h01 = 2, h11 = 5, the point (0.25, 0.25) gives 0.75 and (0.75, 0.75) gives 3.25.
    if (p.fx + p.fz <= 1)
        h = h00 + p.fx * (h10 - h00) + p.fz * (h01 - h00);
    else
        h = h11 + (1 - p.fx) * (h01 - h11) + (1 - p.fz) * (h10 - h11);
    return o.y + h;
}

Vec3 Terrain::normalAt(float worldX, float worldZ) const {
    const Cache& c = cache();
    Vec3 o = origin();
    CellPos p = locate(worldX - o.x, worldZ - o.z, c.n, c.cellX, c.cellZ);
    const float* g = c.grid->data();
    size_t row = size_t(p.iz) * c.n;
    float h00 = g[row + p.ix], h10 = g[row + p.ix + 1];
    float h01 = g[row + c.n + p.ix], h11 = g[row + c.n + p.ix + 1];
    float cx = c.cellX, cz = c.cellZ;
    // This is (-dh/dx, 1, -dh/dz) scaled by cx * cz, which saves the divisions and keeps y
    // positive. The normal is constant over a triangle: 2 m cells rising 2 m along x give (-4, 4,
    // 0), a 45 degree slope.
    Vec3 n = p.fx + p.fz <= 1 ? Vec3(-cz * (h10 - h00), cx * cz, -cx * (h01 - h00))
                              : Vec3(cz * (h01 - h11), cx * cz, cx * (h10 - h11));
    return glm::normalize(n);
}

} // namespace platform
