#include "app/window/meshes.h"

#include "app/window/ground_look.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"

namespace hunt::window {
using namespace ::platform;

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData mesh;
    uint32_t vertex(Vec3 p, Vec3 n) {
        mesh.vertices.push_back({p, n, Vec3(1)});
        return uint32_t(mesh.vertices.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
};

void box(Builder& b) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // Two axes across the face, ordered so that u x v = n (counter-clockwise outside).
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(n, u);
        u = glm::cross(v, n);
        Vec3 c = n * 0.5f;
        uint32_t i0 = b.vertex(c - u * 0.5f - v * 0.5f, n);
        uint32_t i1 = b.vertex(c + u * 0.5f - v * 0.5f, n);
        uint32_t i2 = b.vertex(c + u * 0.5f + v * 0.5f, n);
        uint32_t i3 = b.vertex(c - u * 0.5f + v * 0.5f, n);
        b.quad(i0, i1, i2, i3);
    }
}

// Latitude rings from `fromLat` to `toLat` (radians, -pi/2 south pole .. pi/2 north pole) of a
// sphere of radius 0.5 centred on the origin.
void sphereBand(Builder& b, int segments, int rings, float fromLat, float toLat) {
    uint32_t first = uint32_t(b.mesh.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float lat = fromLat + (toLat - fromLat) * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * kPi * float(s) / float(segments);
            Vec3 n(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            b.vertex(n * 0.5f, n);
        }
    }
    uint32_t row = uint32_t(segments + 1);
    // A ring at a pole is one point: there each quad is a single triangle (the other would have
    // no area, yet cost as much to send).
    const bool southPole = fromLat <= -kPi / 2 + 1e-6f, northPole = toLat >= kPi / 2 - 1e-6f;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = first + uint32_t(r) * row + uint32_t(s);
            // Round in longitude (towards +x from +z), then up in latitude: counter-clockwise
            // seen from outside.
            bool south = southPole && r == 0, north = northPole && r == rings - 1;
            if (south && north) continue;
            if (!south) b.tri(a, a + 1, a + row + 1);
            if (!north) b.tri(a, a + row + 1, a + row);
        }
}

// The side of a cylinder of radius 0.5 from y0 to y1 (radius r0 at y0 and r1 at y1: a cone
// when one is 0).
void side(Builder& b, int segments, float y0, float y1, float r0, float r1) {
    uint32_t first = uint32_t(b.mesh.vertices.size());
    float slope = (r0 - r1) / (y1 - y0); // outward lean of the normal
    for (int s = 0; s <= segments; ++s) {
        float lon = 2 * kPi * float(s) / float(segments);
        Vec3 radial(std::sin(lon), 0, std::cos(lon));
        Vec3 n = glm::normalize(radial + Vec3(0, slope, 0));
        b.vertex(radial * r0 + Vec3(0, y0, 0), n);
        b.vertex(radial * r1 + Vec3(0, y1, 0), n);
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = first + uint32_t(s) * 2;
        // At a cone's point one of the quad's triangles has no area: left out.
        if (r0 > 0) b.tri(a, a + 2, a + 3);
        if (r1 > 0) b.tri(a, a + 3, a + 1);
    }
}

void cap(Builder& b, int segments, float y, bool up) {
    Vec3 n(0, up ? 1.f : -1.f, 0);
    uint32_t centre = b.vertex(Vec3(0, y, 0), n);
    uint32_t first = uint32_t(b.mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float lon = 2 * kPi * float(s) / float(segments);
        b.vertex(Vec3(std::sin(lon) * 0.5f, y, std::cos(lon) * 0.5f), n);
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = first + uint32_t(s);
        if (up)
            b.tri(centre, a, a + 1);
        else
            b.tri(centre, a + 1, a);
    }
}

} // namespace

MeshData unitMesh(MeshKind kind, int segments) {
    segments = std::max(segments, 3);
    int rings = std::max(segments / 2, 2);
    Builder b;
    switch (kind) {
    case MeshKind::Box:
        box(b);
        break;
    case MeshKind::Sphere:
        sphereBand(b, segments, rings, -kPi / 2, kPi / 2);
        break;
    case MeshKind::Cylinder:
        side(b, segments, -0.5f, 0.5f, 0.5f, 0.5f);
        cap(b, segments, 0.5f, true);
        cap(b, segments, -0.5f, false);
        break;
    case MeshKind::Cone:
        side(b, segments, -0.5f, 0.5f, 0.5f, 0.f);
        cap(b, segments, -0.5f, false);
        break;
    case MeshKind::Plane: {
        Vec3 n(0, 1, 0);
        uint32_t a = b.vertex({-0.5f, 0, -0.5f}, n), c = b.vertex({-0.5f, 0, 0.5f}, n);
        uint32_t d = b.vertex({0.5f, 0, 0.5f}, n), e = b.vertex({0.5f, 0, -0.5f}, n);
        b.quad(a, c, d, e);
        break;
    }
    case MeshKind::Tube:
        side(b, segments, -0.5f, 0.5f, 0.5f, 0.5f);
        break;
    case MeshKind::DomeTop:
        // The upper half of a unit sphere, moved down so that it spans y -0.5 .. 0.5 when
        // scaled by 2 in y: its rim at y = -0.5 (of the part), its top at 0.5.
        sphereBand(b, segments, rings / 2 + 1, 0, kPi / 2);
        for (auto& v : b.mesh.vertices) v.position.y = v.position.y * 2 - 0.5f;
        break;
    case MeshKind::DomeBottom:
        sphereBand(b, segments, rings / 2 + 1, -kPi / 2, 0);
        for (auto& v : b.mesh.vertices) v.position.y = v.position.y * 2 + 0.5f;
        break;
    case MeshKind::Count:
        break;
    }
    // The domes were stretched in y: their normals follow the inverse stretch.
    if (kind == MeshKind::DomeTop || kind == MeshKind::DomeBottom)
        for (auto& v : b.mesh.vertices)
            v.normal = glm::normalize(Vec3(v.normal.x, v.normal.y * 0.5f, v.normal.z));
    return std::move(b.mesh);
}

SkyDome skyDome(int segments) {
    segments = std::max(segments, 3);
    SkyDome dome;
    // Every 15 degrees, as a sphere of that many segments has them, and the horizon's fog
    // line (the sky shader's colour turns from the fog's at a sine of -0.02).
    for (int d = -90; d <= 90; d += 15) {
        if (d == 0) dome.ringElevation.push_back(std::asin(-0.02f));
        dome.ringElevation.push_back(float(d) * kPi / 180);
    }
    Builder b;
    uint32_t row = uint32_t(segments + 1);
    for (float lat : dome.ringElevation)
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * kPi * float(s) / float(segments);
            Vec3 n(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            b.vertex(n * 0.5f, n);
        }
    for (size_t r = 0; r + 1 < dome.ringElevation.size(); ++r) {
        dome.bandFirst.push_back(uint32_t(b.mesh.indices.size()));
        for (int s = 0; s < segments; ++s) {
            uint32_t a = uint32_t(r) * row + uint32_t(s);
            b.quad(a, a + 1, a + row + 1, a + row);
        }
    }
    dome.mesh = std::move(b.mesh);
    return dome;
}

void shapeParts(Shape shape, const Mat4& model, Vec3 size, std::vector<MeshPart>& out) {
    switch (shape) {
    case Shape::Box:
        out.push_back({MeshKind::Box, model});
        return;
    case Shape::Sphere:
        out.push_back({MeshKind::Sphere, model});
        return;
    case Shape::Cylinder:
        out.push_back({MeshKind::Cylinder, model});
        return;
    case Shape::Cone:
        out.push_back({MeshKind::Cone, model});
        return;
    case Shape::Plane:
        out.push_back({MeshKind::Plane, model});
        return;
    case Shape::Capsule:
        break;
    }
    // In unit space the capsule spans y -0.5 .. 0.5; each cap is as tall as half the width
    // (in metres), at most half the height.
    float height = std::abs(size.y);
    float width = std::max(std::abs(size.x), std::abs(size.z));
    if (!(height > 0) || !(width > 0)) {
        out.push_back({MeshKind::Sphere, model});
        return;
    }
    float capUnit = std::min(0.5f * width / height, 0.5f); // cap height in unit y
    float straight = 1 - 2 * capUnit;
    if (straight > 1e-4f) {
        out.push_back({MeshKind::Tube, model * glm::scale(Mat4(1), Vec3(1, straight, 1))});
    }
    Mat4 capScale = glm::scale(Mat4(1), Vec3(1, capUnit, 1));
    out.push_back({MeshKind::DomeTop,
                   model * glm::translate(Mat4(1), Vec3(0, 0.5f - capUnit * 0.5f, 0)) * capScale});
    out.push_back({MeshKind::DomeBottom,
                   model * glm::translate(Mat4(1), Vec3(0, -0.5f + capUnit * 0.5f, 0)) * capScale});
}

bool viewMirrors(const Mat4& view) {
    return glm::determinant(glm::mat3(view)) < 0;
}

Vec3 groundColor(float t, float slope, Vec3 base) {
    t = std::clamp(t, 0.f, 1.f);
    slope = std::clamp(slope, 0.f, 1.f);
    const Vec3 low = base * 0.8f;
    const Vec3 high = glm::mix(base, Vec3(0.45f, 0.38f, 0.28f), 0.6f);
    const Vec3 rock(0.48f, 0.46f, 0.44f);
    Vec3 c = glm::mix(low, high, std::min(t * 1.4f, 1.f));
    if (t > 0.8f) c = glm::mix(c, rock, (t - 0.8f) / 0.2f * 0.7f);
    // Steep ground shows bare earth and stone.
    return glm::mix(c, rock * 0.9f, std::clamp((slope - 0.35f) * 2.f, 0.f, 0.8f));
}

MeshData terrainMesh(const Terrain& terrain, Vec3 base, std::vector<MeshTile>* tiles,
                     int tileCells) {
    MeshData mesh = terrainMesh(terrain, paletteFromTint(base), tiles, tileCells);
    mesh.layers.clear();
    return mesh;
}

MeshData terrainMesh(const Terrain& terrain, const GroundPalette& palette,
                     std::vector<MeshTile>* tiles, int tileCells, const Trails* trails) {
    MeshData mesh;
    int n = terrain.samplesPerSide();
    if (n < 2) return mesh;
    Vec3 o = terrain.origin();
    float cx = terrain.cellSizeX(), cz = terrain.cellSizeZ();
    float lo = terrain.minHeight(), hi = terrain.maxHeight();
    float span = hi - lo > 1e-4f ? hi - lo : 1.f;
    auto h = [&](int ix, int iz) {
        return terrain.sample(std::clamp(ix, 0, n - 1), std::clamp(iz, 0, n - 1));
    };
    auto vertex = [&](int ix, int iz) {
        float y = h(ix, iz);
        // Central differences: a smooth normal for shading.
        Vec3 normal = glm::normalize(Vec3(-(h(ix + 1, iz) - h(ix - 1, iz)) / (2 * cx), 1,
                                          -(h(ix, iz + 1) - h(ix, iz - 1)) / (2 * cz)));
        Vec3 p(o.x + float(ix) * cx, o.y + y, o.z + float(iz) * cz);
        Vec3 w = groundWeights(palette, (y - lo) / span, 1 - normal.y, groundNoise(p.x, p.z, 23));
        // A slow swell of light and shade over each material keeps wide stretches from
        // reading as one flat colour.
        float shade = 1 + groundNoise(p.x, p.z, 7) * 0.16f;
        Vec3 c = (palette.low * w.x + palette.mid * w.y + palette.rock * w.z) * shade;
        if (trails) {
            float worn = wornFromAfar(*trails, p.x, p.z);
            c = glm::mix(c, trodden(palette) * shade, worn);
            w = glm::mix(w, Vec3(0, 1, 0), worn);
        }
        mesh.vertices.push_back({p, normal, c});
        mesh.layers.push_back(w);
    };
    // Each block has vertices of its own (its edges repeat its neighbours'), so that drawing
    // one block touches only its own vertices.
    tileCells = std::max(tileCells, 1);
    const float skirt = 0.5f + span * 0.1f;
    struct Pending {
        size_t tile;
        uint32_t first, row;
        int wx, wz;
    };
    std::vector<Pending> pending;
    const int across = (n - 2) / tileCells + 1; // blocks a side
    for (int tz = 0; tz < n - 1; tz += tileCells)
        for (int tx = 0; tx < n - 1; tx += tileCells) {
            int wx = std::min(tileCells, n - 1 - tx), wz = std::min(tileCells, n - 1 - tz);
            uint32_t first = uint32_t(mesh.vertices.size());
            Vec3 lo3(1e30f), hi3(-1e30f);
            for (int iz = tz; iz <= tz + wz; ++iz)
                for (int ix = tx; ix <= tx + wx; ++ix) {
                    vertex(ix, iz);
                    lo3 = glm::min(lo3, mesh.vertices.back().position);
                    hi3 = glm::max(hi3, mesh.vertices.back().position);
                }
            MeshTile tile;
            tile.firstIndex = uint32_t(mesh.indices.size());
            uint32_t row = uint32_t(wx + 1);
            for (int z = 0; z < wz; ++z)
                for (int x = 0; x < wx; ++x) {
                    uint32_t i00 = first + uint32_t(z) * row + uint32_t(x), i10 = i00 + 1;
                    uint32_t i01 = i00 + row, i11 = i01 + 1;
                    // Split along (x+1, z)-(x, z+1), as the collider does.
                    mesh.indices.insert(mesh.indices.end(), {i00, i01, i10, i10, i01, i11});
                }
            tile.indexCount = uint32_t(mesh.indices.size()) - tile.firstIndex;
            tile.center = (lo3 + hi3) * 0.5f;
            tile.radius = glm::length(hi3 - lo3) * 0.5f + skirt;
            const int bx = tx / tileCells, bz = tz / tileCells;
            auto place = [&](int x, int z) {
                return x < 0 || z < 0 || x >= across || z >= across ? -1 : z * across + x;
            };
            tile.neighbour[0] = place(bx, bz - 1);
            tile.neighbour[1] = place(bx + 1, bz);
            tile.neighbour[2] = place(bx, bz + 1);
            tile.neighbour[3] = place(bx - 1, bz);
            pending.push_back({tiles ? tiles->size() : 0, first, row, wx, wz});
            if (tiles) tiles->push_back(tile);
        }
    // The coarse forms, after every fine block: each keeps every `step`-th sample of a block
    // whose size that divides, with its lowered edge copies for the skirts.
    for (int level = 0; level < MeshTile::kCoarseLevels; ++level) {
        const int step = 2 << level;
        for (const Pending& c : pending) {
            if (c.wx % step != 0 || c.wz % step != 0) continue;
            const uint32_t s = uint32_t(step);
            MeshTile::Coarse coarse;
            coarse.first = uint32_t(mesh.indices.size());
            for (int z = 0; z < c.wz; z += step)
                for (int x = 0; x < c.wx; x += step) {
                    uint32_t i00 = c.first + uint32_t(z) * c.row + uint32_t(x), i10 = i00 + s;
                    uint32_t i01 = i00 + s * c.row, i11 = i01 + s;
                    mesh.indices.insert(mesh.indices.end(), {i00, i01, i10, i10, i01, i11});
                }
            coarse.count = uint32_t(mesh.indices.size()) - coarse.first;
            // Lowered copies of the edge samples this form keeps, round the edge side by side:
            // along its first row, down its last column, back along its last row and up its
            // first column.
            std::vector<std::pair<uint32_t, uint32_t>> edge; // (sample, its lowered copy)
            auto lowered = [&](int x, int z) {
                uint32_t i = c.first + uint32_t(z) * c.row + uint32_t(x);
                MeshVertex v = mesh.vertices[i];
                v.position.y -= skirt;
                mesh.vertices.push_back(v);
                mesh.layers.push_back(mesh.layers[i]);
                edge.push_back({i, uint32_t(mesh.vertices.size() - 1)});
            };
            for (int x = 0; x < c.wx; x += step) lowered(x, 0);
            for (int z = 0; z < c.wz; z += step) lowered(c.wx, z);
            for (int x = c.wx; x > 0; x -= step) lowered(x, c.wz);
            for (int z = c.wz; z > 0; z -= step) lowered(0, z);
            const size_t perSide[4] = {size_t(c.wx / step), size_t(c.wz / step),
                                       size_t(c.wx / step), size_t(c.wz / step)};
            size_t k = 0;
            for (int side = 0; side < 4; ++side) {
                coarse.skirtFirst[side] = uint32_t(mesh.indices.size());
                for (size_t end = k + perSide[side]; k < end; ++k) {
                    auto [a, la] = edge[k];
                    auto [b, lb] = edge[(k + 1) % edge.size()];
                    // Both faces: the skirt is seen from either side of the seam.
                    mesh.indices.insert(mesh.indices.end(),
                                        {a, b, lb, a, lb, la, a, lb, b, a, la, lb});
                }
                coarse.skirtCount[side] = uint32_t(mesh.indices.size()) - coarse.skirtFirst[side];
            }
            if (tiles) (*tiles)[c.tile].coarse[level] = coarse;
        }
    }
    return mesh;
}

} // namespace hunt::window
