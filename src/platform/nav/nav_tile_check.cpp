/*
 * Checks the raw bytes of a Detour tile, and the grid parameters of a mesh, before they are used
 * as such. Each check returns an empty string when it finds nothing wrong, or else a phrase saying
 * what is. checkNavTile works from the outside in: it copies out the header, bounds its counts,
 * derives the section sizes from them and compares their sum with the size given. Only then does
 * it read the sections, since every offset the later checks use rests on those counts.
 */
#include "platform/nav/nav_tile_check.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The largest layout the baker makes: 2^22 polygon references shared by the tiles.
constexpr int kMaxTiles = 1 << 16;
constexpr int kMaxPolyRefs = 1 << 22;

bool finite(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
uint64_t align4(uint64_t n) {
    return (n + 3) & ~uint64_t(3);
}

// The sections of a tile, laid out one after another as Detour reads them.
struct Sections {
    // Sizes in bytes, not offsets; a section starts at the sum of those before it, so the order
    // here is the order in the tile.
    uint64_t header, verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMesh;
    uint64_t total() const {
        return header + verts + polys + links + detailMeshes + detailVerts + detailTris + bvTree +
               offMesh;
    }
};

// The counts must be known to be non-negative, as a negative one would turn into a huge unsigned
// size. Widening to 64 bits before multiplying keeps large counts from wrapping to a small total.
Sections sections(const dtMeshHeader& h) {
    return {align4(sizeof(dtMeshHeader)),
            align4(sizeof(float) * 3 * uint64_t(h.vertCount)),
            align4(sizeof(dtPoly) * uint64_t(h.polyCount)),
            align4(sizeof(dtLink) * uint64_t(h.maxLinkCount)),
            align4(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount)),
            align4(sizeof(float) * 3 * uint64_t(h.detailVertCount)),
            align4(4 * uint64_t(h.detailTriCount)),
            align4(sizeof(dtBVNode) * uint64_t(h.bvNodeCount)),
            align4(sizeof(dtOffMeshConnection) * uint64_t(h.offMeshConCount))};
}

// Reads a T at an offset; the caller has checked it lies within the tile. Copied, since the
// bytes need not be aligned for T in the entry.
template <class T> T at(const unsigned char* data, uint64_t offset) {
    T v;
    std::memcpy(&v, data + offset, sizeof v);
    return v;
}

std::string checkPolys(const unsigned char* data, const dtMeshHeader& h, uint64_t offset) {
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly p = at<dtPoly>(data, offset + sizeof(dtPoly) * uint64_t(i));
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (p.getType() != DT_POLYTYPE_GROUND && !offMesh) return "a polygon of an unknown type";
        // Ground polygons come first and off-mesh ones fill the tail: with 10 polygons and an
        // offMeshBase of 8, exactly 8 and 9 must be off-mesh.
        if (offMesh != (i >= h.offMeshBase)) return "an off-mesh polygon out of its place";
        if (p.vertCount < (offMesh ? 2 : 3) || p.vertCount > DT_VERTS_PER_POLYGON)
            return "a polygon with " + std::to_string(p.vertCount) + " corners";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return "a polygon corner beyond the vertices";
            const unsigned short nei = p.neis[j];
            // An edge on the tile's border carries the flag and a side from 0 to 7 in its low
            // byte. Otherwise the value is a neighbour's index plus one, with 0 for no neighbour.
            if (nei & DT_EXT_LINK) {
                if ((nei & 0xff) > 7) return "a polygon edge towards no neighbouring tile";
            } else if (nei != 0 && nei - 1 >= h.polyCount) {
                return "a polygon neighbour beyond the polygons";
            }
        }
    }
    return {};
}

// Detail mesh i belongs to polygon i, so this relies on checkNavTile having capped detailMeshCount
// at polyCount.
std::string checkDetail(const unsigned char* data, const dtMeshHeader& h, const Sections& s) {
    const uint64_t polys = s.header + s.verts;
    const uint64_t meshes = polys + s.polys + s.links;
    const uint64_t tris = meshes + s.detailMeshes + s.detailVerts;
    for (int i = 0; i < h.detailMeshCount; ++i) {
        const dtPolyDetail d = at<dtPolyDetail>(data, meshes + sizeof(dtPolyDetail) * uint64_t(i));
        // Summed in 64 bits, so that a base near the 32-bit limit cannot wrap round and pass.
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
            return "a detail mesh beyond its vertices or triangles";
        const dtPoly p = at<dtPoly>(data, polys + sizeof(dtPoly) * uint64_t(i));
        // A triangle takes four bytes, the first three being corners. Corner numbers run through
        // the polygon's own vertices and then the detail ones: with 5 and 3 of them, 0 to 7 pass
        // and 8 is refused.
        for (int t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (data[tris + 4 * (uint64_t(d.triBase) + uint64_t(t)) + uint64_t(k)] >=
                    p.vertCount + d.vertCount)
                    return "a detail triangle corner beyond its vertices";
    }
    return {};
}

std::string checkTree(const unsigned char* data, const dtMeshHeader& h, uint64_t offset) {
    if (h.bvNodeCount > 0 && !std::isfinite(h.bvQuantFactor)) return "a bad tree scale";
    for (int n = 0; n < h.bvNodeCount; ++n) {
        const dtBVNode node = at<dtBVNode>(data, offset + sizeof(dtBVNode) * uint64_t(n));
        // A leaf holds a polygon index; a negative value is the distance to skip forward when a
        // branch is passed over. Landing just past the last node ends the walk and is allowed: of
        // 5 nodes, node 2 may hold -3 but not -4. INT32_MIN is ruled out first because negating it
        // overflows.
        if (node.i >= 0 ? node.i >= h.polyCount
                        : node.i == INT32_MIN || n + int64_t(-node.i) > int64_t(h.bvNodeCount))
            return "a search tree node pointing outside the tile";
    }
    return {};
}

std::string checkOffMesh(const unsigned char* data, const dtMeshHeader& h, uint64_t offset) {
    for (int c = 0; c < h.offMeshConCount; ++c) {
        const auto con =
            at<dtOffMeshConnection>(data, offset + sizeof(dtOffMeshConnection) * uint64_t(c));
        // The six floats are the connection's two end points.
        if (con.poly < h.offMeshBase || con.poly >= h.polyCount || !finite(con.pos, 6) ||
            !std::isfinite(con.rad))
            return "an off-mesh connection outside the tile";
    }
    return {};
}

} // namespace

std::string checkNavMeshParams(const dtNavMeshParams& p) {
    // Written as !(x > 0) so that NaN fails too; infinity passes that test and needs the isfinite
    // calls.
    if (!finite(p.orig, 3) || !(p.tileWidth > 0) || !(p.tileHeight > 0) ||
        !std::isfinite(p.tileWidth) || !std::isfinite(p.tileHeight))
        return "a bad tile grid";
    // The product is taken in 64 bits, since two large ints could overflow. 1024 tiles of 4096
    // polygons come to exactly 2^22 and pass.
    if (p.maxTiles < 1 || p.maxTiles > kMaxTiles || p.maxPolys < 1 ||
        int64_t(p.maxTiles) * p.maxPolys > kMaxPolyRefs)
        return "more tiles or polygons than a mesh can have";
    return {};
}

// `polygons` may be null, and is written only when the whole tile passes.
std::string checkNavTile(const unsigned char* data, size_t size, int maxPolys, int* polygons) {
    if (size < sizeof(dtMeshHeader)) return "a tile shorter than its header";
    const dtMeshHeader h = at<dtMeshHeader>(data, 0);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "a tile of another format";
    for (int n : {h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                  h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase})
        if (n < 0) return "a tile with a negative count";
    if (h.polyCount < 1 || h.polyCount > maxPolys) return "a tile with a bad polygon count";
    // Polygon corners are 16-bit indices; every tile links at least its own polygons.
    if (h.vertCount > 0xffff || h.maxLinkCount < 1) return "a tile with bad counts";
    if (h.offMeshBase > h.polyCount || h.offMeshConCount != h.polyCount - h.offMeshBase)
        return "a tile whose off-mesh polygons do not add up";
    // Every ground polygon needs a detail mesh; off-mesh ones may go without.
    if (h.detailMeshCount < h.offMeshBase || h.detailMeshCount > h.polyCount)
        return "a tile with a detail mesh count that does not match its polygons";
    if (!finite(h.bmin, 3) || !finite(h.bmax, 3)) return "a tile with bad bounds";
    const Sections s = sections(h);
    // An exact match, so neither a truncated tile nor one with trailing bytes gets through, and
    // the reads below stay within `size`.
    if (s.total() != size) return "a tile whose sections do not fill it exactly";
    const uint64_t verts = s.header;
    for (uint64_t i = 0; i < 3 * uint64_t(h.vertCount); ++i)
        if (!std::isfinite(at<float>(data, verts + 4 * i))) return "a tile with a bad vertex";
    const uint64_t detailVerts = s.header + s.verts + s.polys + s.links + s.detailMeshes;
    for (uint64_t i = 0; i < 3 * uint64_t(h.detailVertCount); ++i)
        if (!std::isfinite(at<float>(data, detailVerts + 4 * i))) return "a tile with a bad vertex";
    std::string why = checkPolys(data, h, s.header + s.verts);
    // Runs only once checkPolys has passed, so the corner counts it adds to are already in range.
    // The first complaint is the one returned.
    if (why.empty()) why = checkDetail(data, h, s);
    const uint64_t tree =
        s.header + s.verts + s.polys + s.links + s.detailMeshes + s.detailVerts + s.detailTris;
    if (why.empty()) why = checkTree(data, h, tree);
    if (why.empty()) why = checkOffMesh(data, h, tree + s.bvTree);
    if (why.empty() && polygons) *polygons = h.polyCount;
    return why;
}

} // namespace platform
