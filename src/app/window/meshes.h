#pragma once
// Geometry the window uploads: the unit shapes of render.h and the terrain's surface. Built on
// the CPU without a graphics API, so their sizes and heights can be checked in tests.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/render.h"

namespace platform {
class Terrain;
} // namespace platform

namespace hunt::window {
using namespace ::platform;

struct GroundPalette;
struct Trails;

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec3 color{1, 1, 1};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // triangles, counter-clockwise seen from outside
    // The ground only: per vertex, its materials' shares (low, mid, rock).
    std::vector<Vec3> layers;
};

// The meshes the window keeps on the GPU. Capsules are drawn from three of them (an open tube
// and two domes) so that their caps stay round however the shape is stretched.
enum class MeshKind { Box, Sphere, Cylinder, Cone, Plane, Tube, DomeTop, DomeBottom, Count };

// A unit mesh (centred, size 1 as render.h defines the shapes), `segments` around its axis.
MeshData unitMesh(MeshKind kind, int segments = 20);

// The sky's dome around the eye: rings of latitude from the nadir to the zenith, with one just
// below the horizon, where the sky's colour has reached the fog's. The triangles run band by
// band from the bottom up: those above ring r start at `bandFirst[r]`, so that what lies below a
// ring can be left out.
struct SkyDome {
    MeshData mesh;
    std::vector<float> ringElevation; // radians, rising
    std::vector<uint32_t> bandFirst;  // one per ring but the top one
};
SkyDome skyDome(int segments);

// One mesh drawn with a model matrix.
struct MeshPart {
    MeshKind kind;
    Mat4 model;
};

// What draws a Renderer's shape with unit-to-world matrix `model` (the object's world matrix,
// then `size`): one part for most shapes, three for a capsule whose caps have a radius of
// half its width and its straight part what remains of its height.
void shapeParts(Shape shape, const Mat4& model, Vec3 size, std::vector<MeshPart>& out);

// Whether a view matrix mirrors the world, so that triangles wound counter-clockwise around
// their outward normals show clockwise on the screen (the front face to cull by).
bool viewMirrors(const Mat4& view);

// Colour of the ground at a height: `t` is 0 at the terrain's lowest point, 1 at its highest.
// `base` is the lowland tint.
Vec3 groundColor(float t, float slope, Vec3 base);

// A square block of a terrain's cells: its triangles' range in the index list and a sphere
// around it, so that blocks out of view are skipped.
struct MeshTile {
    uint32_t firstIndex = 0, indexCount = 0;
    // Coarser forms of the block for far away: coarse[0] keeps every second sample, coarse[1]
    // every fourth; no triangles when the step does not divide the block's size. Per side
    // (0: the block's first row, 1: its last column, 2: its last row, 3: its first column), a
    // skirt hangs from that edge: it hides the seam to a finer neighbour there, so it is drawn
    // only beside one.
    static constexpr int kCoarseLevels = 2;
    struct Coarse {
        uint32_t first = 0, count = 0;
        uint32_t skirtFirst[4] = {0, 0, 0, 0}, skirtCount[4] = {0, 0, 0, 0};
    };
    Coarse coarse[kCoarseLevels];
    // The block across each side, by its place in the list of blocks; -1 at the terrain's edge.
    int neighbour[4] = {-1, -1, -1, -1};
    Vec3 center{0};
    float radius = 0;
};

// The terrain's surface in world space: one vertex per sample of its grid, two triangles per
// cell as the collider splits them, coloured by height and slope. The triangles come block by
// block (`tileCells` cells a side), each block listed in `tiles` when given; the coarse blocks
// and their skirts follow all of those in the index list.
MeshData terrainMesh(const Terrain& terrain, Vec3 base = Vec3(0.30f, 0.45f, 0.20f),
                     std::vector<MeshTile>* tiles = nullptr, int tileCells = 16);
// The same with the scene's materials: each vertex coloured by their blend, whose shares go
// into `layers`.
// With `trails`, the ground they wear turns to trodden earth as seen from afar.
MeshData terrainMesh(const Terrain& terrain, const GroundPalette& palette,
                     std::vector<MeshTile>* tiles = nullptr, int tileCells = 16,
                     const Trails* trails = nullptr);

} // namespace hunt::window
