/*
 * Turns triangles, height grids and obstacle footprints into a tiled Detour mesh, and answers
 * point queries on the finished mesh. bakeNavMesh runs the input check, has Baker sort the
 * geometry into tiles, lets worker threads build those tiles, then joins them into one mesh on the
 * calling thread. The check must come first, because the sorting and the height sampling index
 * their arrays without looking. While the workers run they share only read-only data and a
 * counter, and each tile has its own output slot. Packed tile data is a raw Detour allocation that
 * belongs to its slot until the mesh accepts it.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/engine/bounds.h"
#include "platform/engine/log.h"

namespace platform {

// ---- geometry helpers ------------------------------------------------------------------------

namespace {

// Tiles along a side of a bake at most: a kilometre world needs about fifty.
constexpr int kMaxTilesPerSide = 1024;

// Convex hull of points in the plane (monotone chain), counter-clockwise.
std::vector<Vec2> convexHull(std::vector<Vec2> pts) {
    // Sorting by x, then y, puts equal points side by side for unique and gives the two passes
    // below their sweep order.
    std::sort(pts.begin(), pts.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // The lower pass adds at most n points and the upper one n - 1, so 2n slots are enough.
    std::vector<Vec2> hull(2 * pts.size());
    size_t k = 0;
    // Lower chain: the last point is dropped while it does not make a left turn. The <= drops
    // points on a straight line too. For the unit square, (0,1) goes when (1,0) arrives, since the
    // cross product is -1, leaving (0,0), (1,0), (1,1).
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // Upper chain, walking back. The limit t keeps this pass from removing points of the lower
    // chain.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The walk back ends on the starting point, which is already in the hull, so the last entry is
    // cut. Points all on one line leave just the two ends.
    hull.resize(k - 1);
    return hull;
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// Projects the eight rotated corners onto the ground plane and takes their hull; h holds half
// sizes. A tilted box thus blocks its full height range over its whole outline. In a footprint, a
// Vec2's y is the world's z.
NavObstacle NavObstacle::box(Vec3 center, Vec3 h, Quat rotation) {
    NavObstacle o;
    std::vector<Vec2> pts;
    o.minY = center.y;
    o.maxY = center.y;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs: i = 5 (binary 101) is the corner at +x, -y, +z.
        Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        Vec3 w = center + rotation * corner;
        pts.emplace_back(w.x, w.z);
        o.minY = std::min(o.minY, w.y);
        o.maxY = std::max(o.maxY, w.y);
    }
    o.footprint = convexHull(std::move(pts));
    return o;
}

// An upright cylinder becomes a prism with twelve sides. With a radius of 1 the corners lie 1 /
// cos(15°), about 1.035, from the axis and the middles of the sides touch the circle.
NavObstacle NavObstacle::cylinder(Vec3 center, float radius, float halfHeight) {
    NavObstacle o;
    constexpr int kSides = 12;
    // Circumscribed polygon, so the cut covers the whole circle.
    float r = radius / std::cos(float(M_PI) / kSides);
    for (int i = 0; i < kSides; ++i) {
        float a = float(2 * M_PI) * float(i) / kSides;
        o.footprint.emplace_back(center.x + r * std::cos(a), center.z + r * std::sin(a));
    }
    o.minY = center.y - halfHeight;
    o.maxY = center.y + halfHeight;
    return o;
}

// Samples the callback at once, row by row with x running fastest, the layout
// NavHeightGrid::height reads. Heights are relative to origin.y. Counts of zero or less leave the
// grid without heights, and the bake then refuses it.
void NavGeometry::addHeightGrid(Vec3 origin, float spacingX, float spacingZ, int samplesX,
                                int samplesZ, const std::function<float(int, int)>& height) {
    NavHeightGrid g;
    g.origin = origin;
    g.spacingX = spacingX;
    g.spacingZ = spacingZ;
    g.samplesX = samplesX;
    g.samplesZ = samplesZ;
    if (samplesX > 0 && samplesZ > 0) {
        g.heights.reserve(size_t(samplesX) * size_t(samplesZ));
        for (int iz = 0; iz < samplesZ; ++iz)
            for (int ix = 0; ix < samplesX; ++ix) g.heights.push_back(height(ix, iz));
    }
    grids.push_back(std::move(g));
}

// Bilinear height at a world position, with the slopes written only if asked for. Positions off
// the grid take the height of its border. Needs at least 2 x 2 samples and positive spacings,
// which the bake's input check ensures.
float NavHeightGrid::height(float x, float z, float* slopeX, float* slopeZ) const {
    float fx = std::clamp((x - origin.x) / spacingX, 0.f, float(samplesX - 1));
    float fz = std::clamp((z - origin.z) / spacingZ, 0.f, float(samplesZ - 1));
    // The cell index stops one short of the last sample so that ix + 1 and iz + 1 exist. With 5
    // samples 2 m apart, x = 8 m from the origin gives fx = 4, ix = 3 and u = 1, exactly the last
    // sample.
    int ix = std::min(int(fx), samplesX - 2), iz = std::min(int(fz), samplesZ - 2);
    float u = fx - float(ix), v = fz - float(iz);
    auto at = [&](int i, int k) { return heights[size_t(k) * size_t(samplesX) + size_t(i)]; };
    float h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1), h11 = at(ix + 1, iz + 1);
    if (slopeX) *slopeX = ((h10 - h00) * (1 - v) + (h11 - h01) * v) / spacingX;
    if (slopeZ) *slopeZ = ((h01 - h00) * (1 - u) + (h11 - h10) * u) / spacingZ;
    // Blends along x on both rows, then along z. Corners 0, 2 (next in x), 4 (next in z) and 6
    // with u = 0.5, v = 0.25 give 1 * 0.75 + 5 * 0.25 = 2.
    return origin.y + (h00 * (1 - u) + h10 * u) * (1 - v) + (h01 * (1 - u) + h11 * u) * v;
}

void NavGeometry::addQuad(float minX, float minZ, float maxX, float maxZ, float y) {
    int base = int(vertices.size());
    vertices.insert(vertices.end(), {Vec3(minX, y, minZ), Vec3(maxX, y, minZ), Vec3(minX, y, maxZ),
                                     Vec3(maxX, y, maxZ)});
    // Both triangles are wound so that their normals point up; Recast marks a triangle walkable by
    // the upward part of its normal. Swapping the bounds of one axis would turn them face down.
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
}

// ---- the mesh --------------------------------------------------------------------------------

NavMesh::NavMesh(dtNavMesh* mesh, int tiles, int polygons, Vec3 boundsMin, Vec3 boundsMax)
    : mesh_(mesh), query_(dtAllocNavMeshQuery()), tiles_(tiles), polygons_(polygons),
      min_(boundsMin), max_(boundsMax) {
    // The mesh object owns both the Detour mesh and this query. 2048 is the size of the query's
    // node pool, which limits how much of the mesh one path search can explore.
    query_->init(mesh_, 2048);
}

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first. Freeing the mesh also frees the tile data
    // handed over by the bake.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

// Searches boxes around p that grow fourfold until one holds a polygon, and gives nothing if even
// a box reaching past the whole mesh is empty.
std::optional<NavPoint> NavMesh::nearest(Vec3 p) const {
    dtQueryFilter filter;
    Vec3 span = max_ - min_;
    // A half size that surely covers the mesh from p: its longest side plus a distance from p to
    // its bounds. For a point inside the bounds this overestimates, which costs at most a wider
    // search.
    float reach = std::max({span.x, span.y, span.z}) + glm::length(glm::max(min_ - p, p - max_));
    // Narrow boxes first: the search cost grows with the polygons inside the box. A point far
    // outside the world has no reach worth widening to (infinity never stops the loop).
    if (!bounds::position(p).empty()) {
        // The flag is shared with the report at the end of the function, so a mesh logs one such
        // error however many queries fail.
        if (!reportedFar_)
            reportError("navigation: no nearest point for " + bounds::position(p) +
                        "; such points are never on the mesh");
        reportedFar_ = true;
        return std::nullopt;
    }
    constexpr int kWidenings = 12; // 2 m to 33,000 km: beyond every mesh within the world
    for (int i = 0; i < kWidenings; ++i) {
        // Half sizes run 2, 8, 32, 128 m and on. With a reach of 100 m the search gives up after
        // the 128 m box.
        float h = 2 * std::pow(4.f, float(i));
        float ext[3] = {h, h, h};
        dtPolyRef ref = 0;
        float out[3];
        // Detour reports success with a zero reference when the box holds no polygon, so the
        // status alone does not mean a hit.
        if (dtStatusSucceed(query_->findNearestPoly(&p.x, ext, &filter, &ref, out)) && ref)
            return NavPoint{Vec3(out[0], out[1], out[2]), ref};
        if (h > reach) return std::nullopt;
    }
    if (!reportedFar_)
        reportError("navigation: the nearest-point search stopped after " +
                    std::to_string(kWidenings) + " widenings without reaching the mesh");
    reportedFar_ = true;
    return std::nullopt;
}

// Finds the mesh directly above or below p, at most reach away, through a column 10 cm wide.
// Unlike nearest, it never moves the point sideways.
std::optional<NavPoint> NavMesh::under(Vec3 p, float reach) const {
    dtQueryFilter filter;
    float ext[3] = {0.05f, reach, 0.05f};
    dtPolyRef ref = 0;
    float out[3];
    if (!dtStatusSucceed(query_->findNearestPoly(&p.x, ext, &filter, &ref, out)) || !ref)
        return std::nullopt;
    // The column may touch a polygon that ends beside p. Detour sets this flag only when p lies
    // over the polygon itself, and the point then has p's x and z with the surface's height.
    bool over = false;
    query_->closestPointOnPoly(ref, &p.x, out, &over);
    if (!over) return std::nullopt;
    return NavPoint{Vec3(out[0], out[1], out[2]), ref};
}

// ---- the bake --------------------------------------------------------------------------------

namespace {

// Given to walkable polygons. Detour's default filter, which the queries above use, passes only
// polygons with at least one flag set, so those left at 0 are invisible to them.
constexpr unsigned short kWalkFlag = 1;

// Recast's messages end up here, so a failed step can say why.
class BakeContext : public rcContext {
public:
    // The base constructor switches on logging and timing together; only the log is wanted here.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string message;

protected:
    // Keeps the first error and ignores the later ones, so a follow-up message cannot hide the
    // cause.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && message.empty()) message.assign(msg, size_t(len));
    }
};

// One tile's result, in three forms: data with polygons, an error, or neither, which is a tile
// with nothing to walk on and no failure. Nothing frees data automatically; whoever holds the
// output must pass it to the mesh or to dtFree.
struct TileOutput {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
    std::string error;
};

// Builds tiles from geometry and settings it only refers to, so both must outlive it. prepare
// fills the members once; buildTile then only reads them, which is what lets several threads call
// it on the same object without locks.
struct Baker {
    const NavGeometry& geo;
    const NavBakeSettings& s;
    rcConfig base{};
    Vec3 bmin{0}, bmax{0};
    int tilesX = 0, tilesZ = 0;
    float tileSize = 0;
    std::vector<std::vector<int>> tileTris;      // triangle numbers per tile
    std::vector<std::vector<int>> tileGrids;     // height grid numbers per tile
    std::vector<std::vector<int>> tileObstacles; // obstacle numbers per tile
    std::vector<unsigned char> walkable;         // per triangle: RC_WALKABLE_AREA or 0

    Baker(const NavGeometry& g, const NavBakeSettings& settings) : geo(g), s(settings) {}

    // Works out the bounds, the Recast settings and the tile layout, then lists for each tile the
    // geometry that can affect it. Expects input that passed checkInput: empty grids or footprints
    // would be read out of range.
    void prepare() {
        bool first = true;
        auto grow = [&](Vec3 p) {
            bmin = first ? p : glm::min(bmin, p);
            bmax = first ? p : glm::max(bmax, p);
            first = false;
        };
        for (int i : geo.triangles) grow(geo.vertices[size_t(i)]);
        for (const NavHeightGrid& g : geo.grids) {
            // Two opposite corners, one at the lowest and one at the highest height, bound the
            // whole grid.
            auto [lo, hi] = std::minmax_element(g.heights.begin(), g.heights.end());
            grow(Vec3(g.origin.x, g.origin.y + *lo, g.origin.z));
            grow(Vec3(g.maxX(), g.origin.y + *hi, g.maxZ()));
        }
        // Headroom for an agent on the highest ground. bakeNavMesh takes it off again before the
        // bounds go to the finished mesh.
        bmax.y += s.agentHeight;
        base.cs = s.cellSize;
        base.ch = s.cellHeight;
        base.walkableSlopeAngle = s.maxSlope;
        // Metres become cells, rounded to the cautious side: height and radius up, climb down.
        // With 0.3 m cells a radius of 0.5 m becomes 2 cells, and with a cell height of 0.2 m a
        // climb of 0.5 m becomes 2 steps, or 0.4 m.
        base.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
        base.walkableClimb = int(std::floor(s.agentClimb / s.cellHeight));
        base.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
        base.maxEdgeLen = int(12.f / s.cellSize);
        base.maxSimplificationError = 1.3f;
        // Both areas count cells. With 0.25 m cells, isolated regions below 4 square metres are
        // dropped, and those below 25 are merged into a neighbour where possible.
        base.minRegionArea = 8 * 8;
        base.mergeRegionArea = 20 * 20;
        // Detour's own limit on the corners of a polygon; packing a tile with more fails.
        base.maxVertsPerPoly = 6;
        base.tileSize = s.tileCells;
        // Each tile is built with a margin of its neighbours' ground, wide enough for the erosion,
        // so that its edges match theirs. With 64 cells and a radius of 2 cells the border is 5
        // and the field 74 cells wide.
        base.borderSize = base.walkableRadius + 3;
        base.width = base.height = s.tileCells + 2 * base.borderSize;
        base.detailSampleDist = s.detailSampleDistance;
        base.detailSampleMaxError = s.detailMaxError;

        tileSize = float(s.tileCells) * s.cellSize;
        // At least one tile, even for geometry without width. The upper limit also keeps the
        // product of both counts well within an int.
        tilesX = bounds::clampedInt(std::ceil((bmax.x - bmin.x) / tileSize), 1, kMaxTilesPerSide);
        tilesZ = bounds::clampedInt(std::ceil((bmax.z - bmin.z) / tileSize), 1, kMaxTilesPerSide);
        tileTris.assign(size_t(tilesX * tilesZ), {});
        tileGrids.assign(size_t(tilesX * tilesZ), {});
        tileObstacles.assign(size_t(tilesX * tilesZ), {});

        // Which triangles may touch which tile, border included: one pass over the soup.
        int ntris = int(geo.triangles.size() / 3);
        // Starts at 0 because Recast only writes the triangles it finds walkable and leaves the
        // others alone.
        walkable.assign(size_t(ntris), 0);
        if (ntris > 0)
            rcMarkWalkableTriangles(nullptr, s.maxSlope, &geo.vertices[0].x,
                                    int(geo.vertices.size()), geo.triangles.data(), ntris,
                                    walkable.data());
        float border = float(base.borderSize) * s.cellSize;
        // A triangle joins every tile that its bounds, widened by the border, touch. With 16 m
        // tiles from x = 0 and a border of 1.5 m, one from x = 17 to 20 reaches 15.5 to 21.5 and
        // goes to tiles 0 and 1.
        for (int t = 0; t < ntris; ++t) {
            Vec3 a = geo.vertices[size_t(geo.triangles[size_t(3 * t)])];
            Vec3 b = geo.vertices[size_t(geo.triangles[size_t(3 * t + 1)])];
            Vec3 c = geo.vertices[size_t(geo.triangles[size_t(3 * t + 2)])];
            Vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
            forTiles(lo.x - border, lo.z - border, hi.x + border, hi.z + border,
                     [&](size_t tile) { tileTris[tile].push_back(t); });
        }
        for (size_t i = 0; i < geo.grids.size(); ++i) {
            const NavHeightGrid& g = geo.grids[i];
            forTiles(g.origin.x - border, g.origin.z - border, g.maxX() + border, g.maxZ() + border,
                     [&](size_t tile) { tileGrids[tile].push_back(int(i)); });
        }
        // Obstacles use the same margin: one just across a tile's edge must still push this tile's
        // mesh back by the agent's radius.
        for (size_t i = 0; i < geo.obstacles.size(); ++i) {
            const auto& fp = geo.obstacles[i].footprint;
            Vec2 lo = fp[0], hi = fp[0];
            for (Vec2 p : fp) lo = glm::min(lo, p), hi = glm::max(hi, p);
            forTiles(lo.x - border, lo.y - border, hi.x + border, hi.y + border,
                     [&](size_t tile) { tileObstacles[tile].push_back(int(i)); });
        }
    }

    // The grid's surface over every column of the tile it covers: one span a column from the
    // lowest to the highest corner of the column, walkable where it is not too steep. Corner
    // heights are shared by neighbouring columns, so each is worked out once.
    bool addGrid(rcContext& ctx, const NavHeightGrid& g, const rcConfig& cfg, rcHeightfield& hf) {
        float cosSlope = std::cos(glm::radians(s.maxSlope));
        float ich = 1.f / cfg.ch, cs = cfg.cs;
        float top = cfg.bmax[1] - cfg.bmin[1];
        // Each end is clamped on one side only, so a grid beside the tile gives a first column
        // after the last and the test below ends the work. Clamping both sides would smear it onto
        // the tile's edge column.
        int cx0 = bounds::clampedInt(std::floor((g.origin.x - cfg.bmin[0]) / cs), 0, INT_MAX);
        int cx1 =
            bounds::clampedInt(std::floor((g.maxX() - cfg.bmin[0]) / cs), INT_MIN, cfg.width - 1);
        int cz0 = bounds::clampedInt(std::floor((g.origin.z - cfg.bmin[2]) / cs), 0, INT_MAX);
        int cz1 =
            bounds::clampedInt(std::floor((g.maxZ() - cfg.bmin[2]) / cs), INT_MIN, cfg.height - 1);
        if (cx0 > cx1 || cz0 > cz1) return true;
        // One more corner than there are columns: columns 0 to 73 need 75 heights.
        int w = cx1 - cx0 + 2;
        std::vector<float> near(static_cast<size_t>(w)), far(static_cast<size_t>(w));
        auto row = [&](std::vector<float>& out, int cz) {
            float z = cfg.bmin[2] + float(cz) * cs;
            for (int k = 0; k < w; ++k)
                out[size_t(k)] = g.height(cfg.bmin[0] + float(cx0 + k) * cs, z);
        };
        row(near, cz0);
        for (int cz = cz0; cz <= cz1; ++cz) {
            row(far, cz + 1);
            for (int cx = cx0; cx <= cx1; ++cx) {
                size_t k = size_t(cx - cx0);
                float h00 = near[k], h10 = near[k + 1], h01 = far[k], h11 = far[k + 1];
                // Heights are taken from the tile's floor, since spans count upwards from there.
                float lo = std::min({h00, h10, h01, h11}) - cfg.bmin[1];
                float hi = std::max({h00, h10, h01, h11}) - cfg.bmin[1];
                if (hi < 0 || lo > top) continue;
                // The surface normal is (-sx, 1, -sz) before normalising.
                float sx = (h10 - h00 + h11 - h01) / (2 * cs);
                // Each slope is the mean over two opposite edges of the column. ny, the upward
                // part of the unit normal, is the cosine of the ground's angle: a rise of 1 in x
                // alone gives 0.707, walkable with a maximum slope of 50° (cosine 0.643) but not
                // with 40° (0.766).
                float sz = (h01 - h00 + h11 - h10) / (2 * cs);
                float ny = 1.f / std::sqrt(sx * sx + sz * sz + 1);
                unsigned char area = ny >= cosSlope ? RC_WALKABLE_AREA : RC_NULL_AREA;
                int smin = bounds::clampedInt(std::floor(lo * ich), 0, RC_SPAN_MAX_HEIGHT);
                // The top is at least one step above the bottom, or level ground would give an
                // empty span. With 0.25 m steps, ground at exactly 1 m fills step 4 to 5.
                int smax = bounds::clampedInt(std::ceil(hi * ich), smin + 1, RC_SPAN_MAX_HEIGHT);
                if (!rcAddSpan(&ctx, hf, cx, cz, (unsigned short)smin, (unsigned short)smax, area,
                               cfg.walkableClimb))
                    return false;
            }
            // The far corners of this row are the near corners of the next; the old near row is
            // overwritten.
            std::swap(near, far);
        }
        return true;
    }

    // Calls f with the flat index tz * tilesX + tx of each tile the rectangle touches, both ends
    // included. The one-sided clamps make the loops empty for a rectangle off the mesh.
    template <class F> void forTiles(float x0, float z0, float x1, float z1, F&& f) {
        int tx0 = bounds::clampedInt(std::floor((x0 - bmin.x) / tileSize), 0, INT_MAX);
        int tz0 = bounds::clampedInt(std::floor((z0 - bmin.z) / tileSize), 0, INT_MAX);
        int tx1 = bounds::clampedInt(std::floor((x1 - bmin.x) / tileSize), INT_MIN, tilesX - 1);
        int tz1 = bounds::clampedInt(std::floor((z1 - bmin.z) / tileSize), INT_MIN, tilesZ - 1);
        for (int tz = tz0; tz <= tz1; ++tz)
            for (int tx = tx0; tx <= tx1; ++tx) f(size_t(tz * tilesX + tx));
    }

    // Takes one tile through the Recast steps, from solid spans to open floor, regions, outlines
    // and polygons, and packs the result for Detour. A tile without ground or without polygons
    // returns empty and without an error.
    TileOutput buildTile(int tx, int tz) {
        TileOutput out;
        size_t tile = size_t(tz * tilesX + tx);
        if (tileTris[tile].empty() && tileGrids[tile].empty()) return out;
        BakeContext ctx;
        rcConfig cfg = base;
        // The tile's box grows by the border on all four sides, while its height is that of the
        // whole world, so height steps mean the same in every tile.
        cfg.bmin[0] = bmin.x + float(tx) * tileSize - float(cfg.borderSize) * cfg.cs;
        cfg.bmin[1] = bmin.y;
        cfg.bmin[2] = bmin.z + float(tz) * tileSize - float(cfg.borderSize) * cfg.cs;
        cfg.bmax[0] = bmin.x + float(tx + 1) * tileSize + float(cfg.borderSize) * cfg.cs;
        cfg.bmax[1] = bmax.y;
        cfg.bmax[2] = bmin.z + float(tz + 1) * tileSize + float(cfg.borderSize) * cfg.cs;

        std::vector<int> tris;
        std::vector<unsigned char> areas;
        tris.reserve(tileTris[tile].size() * 3);
        areas.reserve(tileTris[tile].size());
        // Recast wants the tile's triangles in one run; they still index the shared vertex array,
        // so no vertices are copied.
        for (int t : tileTris[tile]) {
            tris.insert(tris.end(), geo.triangles.begin() + 3 * t,
                        geo.triangles.begin() + 3 * t + 3);
            areas.push_back(walkable[size_t(t)]);
        }

        // Used only before packing, so a failed output never carries data to free.
        auto fail = [&](const char* step) {
            out.error = std::string(step) + " failed in tile " + std::to_string(tx) + "," +
                        std::to_string(tz) + (ctx.message.empty() ? "" : ": " + ctx.message);
            return out;
        };
        // Each Recast object is held with its own free function, so the early returns below
        // release it.
        std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> hf(rcAllocHeightfield(),
                                                                    rcFreeHeightField);
        if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                 cfg.ch))
            return fail("creating the height field");
        // A tile may hold only grids, and then there may be no vertex 0 to take the address of.
        if (!areas.empty() &&
            !rcRasterizeTriangles(&ctx, &geo.vertices[0].x, int(geo.vertices.size()), tris.data(),
                                  areas.data(), int(areas.size()), *hf, cfg.walkableClimb))
            return fail("rasterising");
        for (int gi : tileGrids[tile])
            if (!addGrid(ctx, geo.grids[size_t(gi)], cfg, *hf)) return fail("rasterising a grid");
        // This filter comes first because it makes spans walkable, such as a kerb low enough to
        // step on, while the next two take walkability away. Run later, it could bring back spans
        // they had ruled out.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

        std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> chf(
            rcAllocCompactHeightfield(), rcFreeCompactHeightfield);
        if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
            return fail("compacting");
        hf.reset();
        // Obstacles are cut before the erosion, so the mesh keeps an agent radius from them.
        for (int i : tileObstacles[tile]) {
            // Only x and z of these corners count; the heights come from the limits passed below.
            // An underside at 3 m with an agent of 1.8 m and 0.2 m steps cuts floors from 1.4 m
            // up, so ground at 0 stays walkable beneath it.
            const NavObstacle& o = geo.obstacles[size_t(i)];
            std::vector<float> verts;
            for (Vec2 p : o.footprint) verts.insert(verts.end(), {p.x, 0.f, p.y});
            // Floors from which a standing agent would reach into the obstacle.
            rcMarkConvexPolyArea(&ctx, verts.data(), int(o.footprint.size()),
                                 o.minY - s.agentHeight + cfg.ch, o.maxY, RC_NULL_AREA, *chf);
        }
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding");
        // Monotone partitioning: a third of the watershed's cost, and open ground (what the
        // agents roam) makes no slivers with it.
        if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea,
                                    cfg.mergeRegionArea))
            return fail("building regions");

        std::unique_ptr<rcContourSet, void (*)(rcContourSet*)> cset(rcAllocContourSet(),
                                                                    rcFreeContourSet);
        if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
            return fail("tracing contours");
        if (cset->nconts == 0) return out;
        std::unique_ptr<rcPolyMesh, void (*)(rcPolyMesh*)> pmesh(rcAllocPolyMesh(), rcFreePolyMesh);
        if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
            return fail("building polygons");
        std::unique_ptr<rcPolyMeshDetail, void (*)(rcPolyMeshDetail*)> dmesh(
            rcAllocPolyMeshDetail(), rcFreePolyMeshDetail);
        // The detail heights are read from the compact field, which therefore has to live until
        // here.
        if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                   cfg.detailSampleMaxError, *dmesh))
            return fail("building the detail mesh");
        if (pmesh->npolys == 0) return out;
        // Detour indexes a tile's vertices with 16 bits and would refuse this one anyway; testing
        // here allows a message that says what to change.
        if (pmesh->nverts >= 0xffff) {
            out.error = "tile " + std::to_string(tx) + "," + std::to_string(tz) +
                        " has too many vertices; use smaller tiles";
            return out;
        }
        for (int i = 0; i < pmesh->npolys; ++i)
            pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

        dtNavMeshCreateParams p;
        // Zeroing leaves the optional inputs, such as off-mesh connections, absent.
        std::memset(&p, 0, sizeof(p));
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = pmesh->flags;
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        p.detailMeshes = dmesh->meshes;
        p.detailVerts = dmesh->verts;
        p.detailVertsCount = dmesh->nverts;
        p.detailTris = dmesh->tris;
        p.detailTriCount = dmesh->ntris;
        // These three are in metres, unlike the settings of the same names in cfg, which count
        // cells.
        p.walkableHeight = s.agentHeight;
        p.walkableRadius = s.agentRadius;
        p.walkableClimb = s.agentClimb;
        p.tileX = tx;
        // Detour's second tile coordinate runs along the world's z.
        p.tileY = tz;
        p.tileLayer = 0;
        // Recast has already taken the border off these bounds, so they match the tile's place in
        // the mesh's own grid.
        rcVcopy(p.bmin, pmesh->bmin);
        rcVcopy(p.bmax, pmesh->bmax);
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        p.buildBvTree = true;
        if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
            out.error = "packing tile " + std::to_string(tx) + "," + std::to_string(tz) +
                        " for the path finder failed";
            return out;
        }
        out.polygons = pmesh->npolys;
        return out;
    }
};

// Returns the first problem found, or an empty string. Later code relies on it for array bounds
// and for divisions by cell sizes and spacings.
std::string checkInput(const NavGeometry& g, const NavBakeSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    // Tests written as !(v >= 0) also refuse NaN, for which every comparison is false.
    if (!positive(s.cellSize) || !positive(s.cellHeight) || !positive(s.agentHeight) ||
        !(s.agentRadius >= 0) || !(s.agentClimb >= 0) || !(s.maxSlope > 0 && s.maxSlope < 90) ||
        s.tileCells < 16 || s.detailMaxError < 0 || s.detailSampleDistance < 0)
        return "navigation bake settings out of range (cell size and height, agent height > 0; "
               "radius, climb >= 0; slope in (0, 90); tile of at least 16 cells)";
    if (g.triangles.size() % 3 != 0)
        return "walkable geometry: " + std::to_string(g.triangles.size()) +
               " triangle indices is not a multiple of three";
    for (size_t i = 0; i < g.vertices.size(); ++i)
        if (!finite(g.vertices[i]))
            return "walkable geometry: vertex " + std::to_string(i) + " is not a finite point";
    for (size_t i = 0; i < g.triangles.size(); ++i)
        if (g.triangles[i] < 0 || size_t(g.triangles[i]) >= g.vertices.size())
            return "walkable geometry: triangle " + std::to_string(i / 3) + " refers to vertex " +
                   std::to_string(g.triangles[i]) + " of " + std::to_string(g.vertices.size());
    for (size_t i = 0; i < g.grids.size(); ++i) {
        const NavHeightGrid& h = g.grids[i];
        std::string what = "walkable geometry: height grid " + std::to_string(i);
        // Checked before the heights are read: interpolation needs a next sample in both
        // directions, and the index formula needs exactly one height per sample.
        if (h.samplesX < 2 || h.samplesZ < 2 ||
            h.heights.size() != size_t(h.samplesX) * size_t(h.samplesZ))
            return what + " needs at least 2 x 2 samples and one height each (has " +
                   std::to_string(h.heights.size()) + " for " + std::to_string(h.samplesX) + " x " +
                   std::to_string(h.samplesZ) + ")";
        if (!positive(h.spacingX) || !positive(h.spacingZ) || !finite(h.origin))
            return what + " needs a finite origin and spacings above 0";
        for (size_t k = 0; k < h.heights.size(); ++k)
            if (!std::isfinite(h.heights[k]))
                return what + ": height " + std::to_string(k) + " is not a finite number";
    }
    for (size_t i = 0; i < g.obstacles.size(); ++i) {
        const NavObstacle& o = g.obstacles[i];
        // A box with no thickness along x or z and no rotation has a hull of two points, so it is
        // refused here.
        bool ok = o.footprint.size() >= 3 && std::isfinite(o.minY) && std::isfinite(o.maxY) &&
                  o.minY <= o.maxY;
        for (Vec2 p : o.footprint) ok = ok && std::isfinite(p.x) && std::isfinite(p.y);
        if (!ok)
            return "navigation obstacle " + std::to_string(i) +
                   ": needs a footprint of at least three finite points and minY <= maxY";
    }
    return {};
}

} // namespace

// Bakes the whole mesh or none of it: on failure the result has an error and no mesh. Geometry
// that counts as empty gives neither, so a caller must test the mesh as well as the error.
NavBakeResult bakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings) {
    auto start = std::chrono::steady_clock::now();
    NavBakeResult result;
    // Every return goes through here to record the time. It moves the result out, so nothing may
    // touch the result afterwards.
    auto finish = [&] {
        result.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        return std::move(result);
    };
    result.error = checkInput(geometry, settings);
    if (!result.error.empty() || geometry.empty()) return finish();

    Baker baker(geometry, settings);
    baker.prepare();
    int tiles = baker.tilesX * baker.tilesZ;
    // The fewest bits that can number all tiles: 50 x 50 = 2500 tiles need 12, since 2^12 = 4096.
    int tileBits = 0;
    while ((1 << tileBits) < tiles) ++tileBits;
    // Tile and polygon numbers share 22 bits of a 32-bit Detour reference, and Detour needs the
    // other 10 to tell stale references. At 14 tile bits only 8 remain, or 256 polygons a tile.
    if (tileBits > 14) {
        result.error = "walkable geometry spans " + std::to_string(tiles) +
                       " tiles, more than the path finder can address; use larger tiles";
        return finish();
    }

    // Sized before any thread starts, so slots never move and no two workers write the same one.
    std::vector<TileOutput> outputs(static_cast<size_t>(tiles));
    std::atomic<int> next{0};
    auto work = [&] {
        // Taking the next free number keeps workers busy when some tiles take longer. The
        // remainder and the quotient undo the flat tile index.
        for (int i = next++; i < tiles; i = next++)
            outputs[size_t(i)] = baker.buildTile(i % baker.tilesX, i / baker.tilesX);
    };
    // The standard allows hardware_concurrency to return 0, hence the lower limit of 1. The cap of
    // 8 applies only to the automatic choice, not to a count from the settings.
    int threads = settings.threads > 0 ? settings.threads
                                       : std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    threads = std::min(threads, tiles);
#ifdef __EMSCRIPTEN__
    threads = 1; // a browser page has the main thread only
#endif
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too; with one thread the pool stays empty.
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    // The outputs may be read only after this, when every worker has finished writing.
    for (auto& t : pool) t.join();

    auto freeAll = [&] {
        for (auto& o : outputs) dtFree(o.data), o.data = nullptr;
    };
    // One failed tile fails the bake. Going by tile number rather than by finishing time makes the
    // reported tile independent of thread timing when several fail.
    for (auto& o : outputs)
        if (!o.error.empty()) {
            result.error = "navigation bake: " + o.error;
            freeAll();
            return finish();
        }

    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    // The origin and tile size must be those buildTile used, or tiles would not lie where the mesh
    // looks for them.
    params.orig[0] = baker.bmin.x;
    params.orig[1] = baker.bmin.y;
    params.orig[2] = baker.bmin.z;
    params.tileWidth = params.tileHeight = baker.tileSize;
    // With 2500 tiles and 12 bits this allows 4096 tiles of up to 1024 polygons each.
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    if (!dtStatusSucceed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        freeAll();
        result.error = "navigation bake: the path finder refused the mesh layout";
        return finish();
    }
    int polygons = 0, used = 0;
    for (size_t i = 0; i < outputs.size(); ++i) {
        TileOutput& o = outputs[i];
        if (!o.data) continue;
        // DT_TILE_FREE_DATA makes the mesh free the data, but only once the tile is accepted. On
        // failure the mesh releases the tiles it took, and freeAll the refused one and those still
        // waiting.
        if (o.polygons > params.maxPolys ||
            !dtStatusSucceed(mesh->addTile(o.data, o.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFreeNavMesh(mesh);
            freeAll();
            result.error = "navigation bake: tile " + std::to_string(i) +
                           " does not fit the mesh; use smaller tiles";
            return finish();
        }
        o.data = nullptr; // the mesh owns it now
        polygons += o.polygons;
        ++used;
    }
    // A tile has data only if it has polygons, so no output is left to free here.
    if (polygons == 0) {
        dtFreeNavMesh(mesh);
        result.error = "navigation bake: nothing walkable in " +
                       std::to_string(geometry.grids.size()) + " height grids and " +
                       std::to_string(geometry.triangles.size() / 3) +
                       " triangles (too steep, too low or covered by obstacles)";
        return finish();
    }
    Vec3 hi = baker.bmax;
    // Takes off the headroom added in prepare, so the bounds that NavMesh::nearest measures with
    // end at the highest ground. From the next line on, the NavMesh owns the Detour mesh.
    hi.y -= settings.agentHeight;
    result.mesh = std::make_shared<NavMesh>(mesh, used, polygons, baker.bmin, hi);
    return finish();
}

} // namespace platform
