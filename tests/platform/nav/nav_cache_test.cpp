/*
 * Checks that a navigation mesh read back from the file cache equals a freshly baked one, and that
 * the cache knows when it may not be used. Each test bakes through the cache, looks at whether the
 * result came from it, and compares it with a direct bake of the same input. The number of entries
 * on disk shows whether results are kept side by side or overwritten.
 */
#include <gtest/gtest.h>

#include <cstdlib>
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
    // 81 samples at 2 m spacing cover (81 - 1) x 2 = 160 m, from -80 to 80 on both axes, with
    // heights between -3 and 3.
    g.addHeightGrid(Vec3(-80, 0, -80), 2, 2, 81, 81, [](int ix, int iz) {
        return 3.f * std::sin(float(ix) * 0.2f) * std::cos(float(iz) * 0.15f);
    });
    for (int i = 0; i < 6; ++i)
        g.obstacles.push_back(
            NavObstacle::box(Vec3(-50 + 20 * i, 1, 10), Vec3(2, 3, 1), Quat(1, 0, 0, 0)));
    g.obstacles.push_back(NavObstacle::cylinder(Vec3(5, 0, -30), 1.5f, 4));
    return g;
}

class NavCacheTest : public test::CacheTest {
protected:
    static void expectSameMesh(const NavMesh& a, const NavMesh& b) {
        EXPECT_EQ(a.tileCount(), b.tileCount());
        EXPECT_EQ(a.polygonCount(), b.polygonCount());
        // Counts alone could match for different meshes, so the stored tiles are compared too,
        // then a few queries to show that the loaded mesh also answers alike.
        EXPECT_EQ(navMeshTiles(a), navMeshTiles(b)) << "tile for tile, byte for byte";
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
    // Baked first and without the cache, so the miss expected from the first cached bake also
    // shows that a direct bake stores nothing.
    NavBakeResult direct = bakeNavMesh(g);
    ASSERT_TRUE(direct.mesh) << direct.error;
    NavBakeResult first = bakeNavMeshCached(g);
    ASSERT_TRUE(first.mesh) << first.error;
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
    // One cylinder moves by 1 m and nothing else changes, so a key made of counts or sizes would
    // wrongly find the old mesh.
    moved.obstacles.back() = NavObstacle::cylinder(Vec3(5, 0, -29), 1.5f, 4);
    NavBakeSettings wide;
    wide.agentRadius = 1.2f; // a bigger animal's mesh
    struct Case {
        const char* what;
        // Held by reference: both geometries must outlive the array.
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
    // The first mesh plus one for each of the two cases.
    EXPECT_EQ(entries(), 3u);
    EXPECT_TRUE(bakeNavMeshCached(g).fromCache) << "each kept beside the others";
}

TEST_F(NavCacheTest, ADamagedEntryIsBakedAgain) {
    NavGeometry g = field();
    ASSERT_TRUE(bakeNavMeshCached(g).mesh);
    fs::path file;
    // A single bake leaves a single entry, so the file found here is that one.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) file = e.path();
    std::string bytes;
    {
        // The scope closes the file before it is opened again for writing.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // One flipped bit in the middle leaves the length as it was, so the damage can be noticed only
    // from the content.
    bytes[bytes.size() / 2] ^= 0x10;
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the next bake reads them.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    NavBakeResult r = bakeNavMeshCached(g);
    ASSERT_TRUE(r.mesh) << r.error;
    EXPECT_FALSE(r.fromCache);
    expectSameMesh(*bakeNavMesh(g).mesh, *r.mesh);
    EXPECT_TRUE(bakeNavMeshCached(g).fromCache) << "written afresh";
}

} // namespace
} // namespace hunt
