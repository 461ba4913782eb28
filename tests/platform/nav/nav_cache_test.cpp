/*
 * Checks that a navigation mesh read back from the file cache is the one a plain bake gives, and
 * that a spoiled cache entry is never used. `bakeNavMesh` serves as the reference, while
 * `bakeNavMeshCached` bakes and stores on its first call for a geometry and its settings, and
 * reads the entry on the next. The tests tell the two apart by `fromCache` and by the number of
 * entries on disk. The last test rewrites chosen fields of a stored mesh, at offsets taken from
 * Detour's own structs, and expects a fresh bake each time.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../cache_fixture.h"
#include "platform/engine/file_cache.h"
#include "platform/nav/nav.h"

namespace hunt {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;

// Hilly ground with a few obstacles, enough for several tiles.
NavGeometry field() {
    NavGeometry g;
    // 81 samples 2 m apart run from -80 to 80 on both axes. The heights come from the indices
    // alone, so each call of `field()` gives the same geometry and can find the same cache entry.
    g.addHeightGrid(Vec3(-80, 0, -80), 2, 2, 81, 81, [](int ix, int iz) {
        return 3.f * std::sin(float(ix) * 0.2f) * std::cos(float(iz) * 0.15f);
    });
    for (int i = 0; i < 6; ++i)
        g.obstacles.push_back(
            NavObstacle::box(Vec3(-50 + 20 * i, 1, 10), Vec3(2, 3, 1), Quat(1, 0, 0, 0)));
    // Kept last in the list: the test of other geometry replaces `obstacles.back()` to move this
    // cylinder.
    g.obstacles.push_back(NavObstacle::cylinder(Vec3(5, 0, -30), 1.5f, 4));
    return g;
}

class NavCacheTest : public test::CacheTest {
protected:
    // The ASSERT inside leaves only this helper, so a calling test runs on after a mismatch.
    static void expectSameMesh(const NavMesh& a, const NavMesh& b) {
        EXPECT_EQ(a.tileCount(), b.tileCount());
        EXPECT_EQ(a.polygonCount(), b.polygonCount());
        EXPECT_EQ(navMeshTiles(a), navMeshTiles(b)) << "tile for tile, byte for byte";
        // The last point lies on the edge of the box at x = 30 (28 to 32 in x, 9 to 11 in z), so
        // its answer depends on how the mesh was cut around an obstacle.
        for (Vec3 p : {Vec3(0, 5, 0), Vec3(-70, 0, 60), Vec3(31, 2, 11)}) {
            auto na = a.nearest(p), nb = b.nearest(p);
            ASSERT_EQ(na.has_value(), nb.has_value());
            if (!na) continue;
            EXPECT_EQ(na->polygon, nb->polygon) << "the same references";
            EXPECT_EQ(na->position, nb->position);
        }
    }
};

TEST_F(NavCacheTest, TheCachedMeshIsTheBakedOne) {
    NavGeometry g = field();
    NavBakeResult direct = bakeNavMesh(g);
    ASSERT_TRUE(direct.mesh) << direct.error;
    NavBakeResult first = bakeNavMeshCached(g);
    ASSERT_TRUE(first.mesh) << first.error;
    // Also shows that the direct bake above left nothing in the cache.
    EXPECT_FALSE(first.fromCache);
    EXPECT_EQ(entries(), 1u);
    NavBakeResult second = bakeNavMeshCached(g);
    ASSERT_TRUE(second.mesh) << second.error;
    EXPECT_TRUE(second.fromCache);
    expectSameMesh(*direct.mesh, *second.mesh);
}

TEST_F(NavCacheTest, OtherGeometryOrOtherSettingsAreOtherMeshes) {
    NavGeometry g = field();
    ASSERT_TRUE(bakeNavMeshCached(g).mesh);
    NavGeometry moved = field();
    // Only one coordinate differs, by 1 m. The obstacle and vertex counts stay equal, so a key
    // made from counts alone would return the wrong mesh.
    moved.obstacles.back() = NavObstacle::cylinder(Vec3(5, 0, -29), 1.5f, 4);
    NavBakeSettings wide;
    wide.agentRadius = 1.2f; // a bigger animal's mesh
    struct Case {
        const char* what;
        const NavGeometry& geometry;
        NavBakeSettings settings;
    } cases[] = {{"an obstacle moved", moved, {}}, {"a wider agent", g, wide}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavBakeResult r = bakeNavMeshCached(c.geometry, c.settings);
        ASSERT_TRUE(r.mesh) << r.error;
        EXPECT_FALSE(r.fromCache);
        expectSameMesh(*bakeNavMesh(c.geometry, c.settings).mesh, *r.mesh);
        EXPECT_TRUE(bakeNavMeshCached(c.geometry, c.settings).fromCache);
    }
    // One for the plain field, one for the moved obstacle, one for the wider agent.
    EXPECT_EQ(entries(), 3u);
    EXPECT_TRUE(bakeNavMeshCached(g).fromCache) << "each kept beside the others";
}

TEST_F(NavCacheTest, ADamagedEntryIsBakedAgain) {
    NavGeometry g = field();
    ASSERT_TRUE(bakeNavMeshCached(g).mesh);
    fs::path file;
    // Only one entry has been written by now, so the last regular file found is that entry.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) file = e.path();
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Flips a single bit and keeps the length, so the file's size gives no hint of the damage.
    bytes[bytes.size() / 2] ^= 0x10;
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the next bake reads them.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    NavBakeResult r = bakeNavMeshCached(g);
    ASSERT_TRUE(r.mesh) << r.error;
    EXPECT_FALSE(r.fromCache);
    expectSameMesh(*bakeNavMesh(g).mesh, *r.mesh);
    EXPECT_TRUE(bakeNavMeshCached(g).fromCache) << "written afresh";
}

// The cache entry's key and payload, as a forger sees the file (header, key, payload).
struct RawEntry {
    fs::path file;
    std::string key;
    std::string payload;
};
// Expects a single entry under `dir`; with several, the last one visited wins. The header takes 32
// bytes and holds the key's length at byte 12, so a key of 100 bytes puts the payload at byte 132.
RawEntry rawEntry(const fs::path& dir) {
    RawEntry e;
    for (const auto& f : fs::recursive_directory_iterator(dir))
        if (f.is_regular_file()) e.file = f.path();
    std::ifstream in(e.file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    uint32_t keyBytes = 0;
    std::memcpy(&keyBytes, bytes.data() + 12, 4);
    e.key = bytes.substr(32, keyBytes);
    e.payload = bytes.substr(32 + keyBytes);
    return e;
}

// The type of `v` sets how many bytes are overwritten, which is why callers spell out
// `uint16_t(60000)` or `uint8_t(9)`. Nothing checks bounds: `at + sizeof v` must lie within the
// string.
template <class T> void poke(std::string& s, size_t at, T v) {
    std::memcpy(s.data() + at, &v, sizeof v);
}
template <class T> T peek(const std::string& s, size_t at) {
    T v;
    std::memcpy(&v, s.data() + at, sizeof v);
    return v;
}

// Where a payload's first tile begins: its header after the mesh layout, counts and bounds.
constexpr size_t kFirstTileAt = sizeof(dtNavMeshParams) + 4 + 4 + 2 * sizeof(Vec3) + 4;
size_t tileField(size_t offset) {
    return kFirstTileAt + offset;
}
// The vertices, three floats each, sit between the tile's header and its polygons: 10 vertices put
// the first polygon 120 bytes past the header. The count is read from `p` itself, so call this
// before changing `vertCount`.
size_t firstPoly(const std::string& p) {
    int verts = peek<int>(p, tileField(offsetof(dtMeshHeader, vertCount)));
    return kFirstTileAt + sizeof(dtMeshHeader) + 12 * size_t(verts);
}

// Counts changed, indices moved out of range, a layout too large; each with its checksum made
// to match. None reaches Detour: the mesh is baked again, the entry written afresh, one line
// names it.
TEST_F(NavCacheTest, ForgedEntriesAreBakedAgainWithOneLine) {
    NavGeometry g = field();
    ASSERT_TRUE(bakeNavMeshCached(g).mesh);
    const RawEntry original = rawEntry(dir);
    // Detour's magic number is the first field of a tile header. Finding it here proves the
    // offsets right; otherwise the forgeries below would change bytes other than those they name.
    ASSERT_EQ(peek<int>(original.payload, tileField(0)), DT_NAVMESH_MAGIC) << "layout as expected";
    using Forge = void (*)(std::string&);
    struct Case {
        const char* what;
        Forge forge;
    } cases[] = {
        {"more polygons, the counts made to agree",
         [](std::string& p) {
             // Raising both by one leaves their difference, the number of ordinary polygons, as it
             // was, so comparing the two counts shows nothing odd.
             for (size_t field :
                  {offsetof(dtMeshHeader, polyCount), offsetof(dtMeshHeader, offMeshConCount)})
                 poke(p, tileField(field), peek<int>(p, tileField(field)) + 1);
         }},
        {"a huge vertex count",
         [](std::string& p) { poke(p, tileField(offsetof(dtMeshHeader, vertCount)), 0x7fffffff); }},
        {"polygons traded for links of the same size",
         [](std::string& p) {
             size_t polys = tileField(offsetof(dtMeshHeader, polyCount));
             size_t links = tileField(offsetof(dtMeshHeader, maxLinkCount));
             size_t offMesh = tileField(offsetof(dtMeshHeader, offMeshConCount));
             poke(p, polys, peek<int>(p, polys) + 3);
             poke(p, offMesh, peek<int>(p, offMesh) + 3);
             poke(p, links, peek<int>(p, links) - 8); // 3 x 32 bytes = 8 x 12 bytes
         }},
        {"a corner beyond the vertices",
         [](std::string& p) { poke(p, firstPoly(p) + offsetof(dtPoly, verts), uint16_t(60000)); }},
        {"a neighbour beyond the polygons",
         [](std::string& p) { poke(p, firstPoly(p) + offsetof(dtPoly, neis), uint16_t(30000)); }},
        {"a polygon of nine corners",
         [](std::string& p) { poke(p, firstPoly(p) + offsetof(dtPoly, vertCount), uint8_t(9)); }},
        {"a negative detail count",
         [](std::string& p) { poke(p, tileField(offsetof(dtMeshHeader, detailTriCount)), -4); }},
        {"a layout of a billion tiles",
         [](std::string& p) { poke(p, offsetof(dtNavMeshParams, maxTiles), 1 << 30); }},
        {"more tiles than it holds", [](std::string& p) { poke(p, sizeof(dtNavMeshParams), 99); }},
        {"a tile longer than the entry",
         [](std::string& p) { poke(p, kFirstTileAt - 4, 1 << 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the untouched payload, so only its own change can cause the
        // refusal.
        std::string forged = original.payload;
        c.forge(forged);
        // Writing under the original key replaces the same entry, so the next bake finds the
        // forgery and `rawEntry` still sees one file.
        ASSERT_TRUE(file_cache::write("navmesh", original.key, forged.data(), forged.size()));
        std::vector<std::string> lines;
        file_cache::setReport([&](const std::string& l) { lines.push_back(l); });
        NavBakeResult r = bakeNavMeshCached(g);
        // The callback refers to `lines`, which ends with this pass of the loop, so it is removed
        // before an ASSERT can leave the test.
        file_cache::setReport({});
        ASSERT_TRUE(r.mesh) << r.error;
        EXPECT_FALSE(r.fromCache);
        expectSameMesh(*bakeNavMesh(g).mesh, *r.mesh);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(original.file.string()), std::string::npos) << lines[0];
        // Baking the same geometry again must give the same bytes, or this comparison would fail
        // even for a sound entry.
        EXPECT_EQ(rawEntry(dir).payload, original.payload) << "written afresh";
    }
}

} // namespace
} // namespace hunt
