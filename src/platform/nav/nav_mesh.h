#pragma once
// The navigation mesh: walkable geometry in, a tiled Detour mesh out, and the queries the
// agents need (nearest point on the mesh). Knows nothing of scenes; scene_geometry.cpp gathers a
// scene's geometry and navigation.cpp hands it here.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace platform {

// Something agents must walk around: a vertical prism over a convex footprint (x, z points in
// world space, either winding), standing from minY to maxY. Ground inside the footprint where an
// agent standing there would overlap the prism is cut out of the mesh.
struct NavObstacle {
    std::vector<Vec2> footprint; // (x, z)
    float minY = 0, maxY = 0;

    // An oriented box: world centre, half extents along its own axes, its rotation.
    static NavObstacle box(Vec3 center, Vec3 halfExtents, Quat rotation = Quat(1, 0, 0, 0));
    // An upright cylinder (sphere and capsule colliders stand in as these).
    static NavObstacle cylinder(Vec3 center, float radius, float halfHeight);
};

// A regular grid of ground heights (a terrain): samplesX x samplesZ samples spaced apart from
// `origin` (its x, z corner), each height added to origin.y; sample (ix, iz) is at
// heights[iz * samplesX + ix]. Baked straight into the mesh's voxels, so a fine grid costs no
// more than a coarse one.
struct NavHeightGrid {
    Vec3 origin{0};
    float spacingX = 1, spacingZ = 1;
    int samplesX = 0, samplesZ = 0;
    std::vector<float> heights;

    float maxX() const { return origin.x + spacingX * float(samplesX - 1); }
    float maxZ() const { return origin.z + spacingZ * float(samplesZ - 1); }
    // The surface at (x, z) (clamped onto the grid), between samples by straight lines, and
    // its slope along x and z.
    float height(float x, float z, float* slopeX = nullptr, float* slopeZ = nullptr) const;
};

// Walkable ground (height grids and triangles) plus obstacles. A triangle is walkable when it
// faces up, that is when (b - a) x (c - a) has a positive y, and is no steeper than the bake's
// slope limit; so is a grid cell.
struct NavGeometry {
    std::vector<NavHeightGrid> grids;
    std::vector<Vec3> vertices;
    std::vector<int> triangles; // three vertex indices a triangle
    std::vector<NavObstacle> obstacles;

    bool empty() const { return triangles.empty() && grids.empty(); }
    // Appends a height grid of samplesX x samplesZ samples (see NavHeightGrid).
    void addHeightGrid(Vec3 origin, float spacingX, float spacingZ, int samplesX, int samplesZ,
                       const std::function<float(int ix, int iz)>& height);
    // Appends a flat, upward-facing rectangle from (minX, minZ) to (maxX, maxZ) at height y.
    void addQuad(float minX, float minZ, float maxX, float maxZ, float y);
};

struct NavBakeSettings {
    float cellSize = 0.5f;   // metres, horizontal resolution of the walkable test
    float cellHeight = 0.2f; // metres, vertical resolution
    float agentHeight = 2.0f;
    float agentRadius = 0.5f; // the mesh keeps this far from obstacles and drops
    float agentClimb = 0.6f;  // highest step an agent walks up
    float maxSlope = 45;      // degrees
    int tileCells = 128;      // cells along a tile's side
    // The detail mesh only gives the path finder its heights; agents stand on the terrain
    // itself where there is one, so it may be coarse (finer costs most of the bake).
    float detailSampleDistance = 6.0f; // metres between height samples of the detail mesh
    float detailMaxError = 0.5f;       // metres the detail mesh may stray from the ground
    int threads = 0;                   // tiles baked in parallel; 0 = the machine's cores, up to 8
};

// A point on the mesh and the polygon it lies on.
struct NavPoint {
    Vec3 position{0};
    unsigned int polygon = 0;
};

class NavMesh {
public:
    NavMesh(dtNavMesh* mesh, int tiles, int polygons, Vec3 boundsMin, Vec3 boundsMax);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The nearest point of the mesh to p, searching ever wider boxes up to the whole mesh.
    std::optional<NavPoint> nearest(Vec3 p) const;
    // A polygon directly above or below p, within `reach` metres, with the mesh height there.
    std::optional<NavPoint> under(Vec3 p, float reach) const;

    int tileCount() const { return tiles_; }
    int polygonCount() const { return polygons_; }
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }
    dtNavMesh* detour() const { return mesh_; }
    // A query object for the main thread (the crowd's corridor adjustments use it).
    dtNavMeshQuery* query() const { return query_; }

private:
    dtNavMesh* mesh_;
    dtNavMeshQuery* query_;
    int tiles_, polygons_;
    Vec3 min_, max_;
    mutable bool reportedFar_ = false; // a point the search gave up on was reported
};

struct NavBakeResult {
    std::shared_ptr<NavMesh> mesh; // null when nothing is walkable or the input is bad
    std::string error;             // why there is no mesh (empty for empty geometry)
    double milliseconds = 0;
    bool fromCache = false; // read back from the disk cache rather than baked
};

// Bakes a tiled mesh. Bad input (indices out of range, non-finite numbers, an obstacle of fewer
// than three footprint points, bad settings) gives no mesh and a message naming the item.
NavBakeResult bakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings = {});
// The same mesh, tile for tile and byte for byte, from the disk cache when it holds one for this
// geometry and these settings (any of them: one mesh per agent size is as welcome as one), else
// baked and written there. Without a cache directory, bakeNavMesh.
NavBakeResult bakeNavMeshCached(const NavGeometry& geometry, const NavBakeSettings& settings = {});
// The mesh's tiles as Detour stores them, in tile order (tests compare two meshes with it).
std::vector<std::vector<unsigned char>> navMeshTiles(const NavMesh& mesh);

} // namespace platform
