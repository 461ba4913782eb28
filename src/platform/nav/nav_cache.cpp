// Baked meshes kept in the disk cache. Detour's tiles are flat byte blocks, so a mesh is its
// layout and its tiles as they are; put back in the same order they get the same references,
// and agents walk a cached mesh exactly as the freshly baked one.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/engine/bounds.h"
#include "platform/engine/file_cache.h"
#include "platform/nav/nav.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_tile_check.h"

namespace platform {

namespace {

constexpr const char* kKind = "navmesh";
constexpr uint32_t kFormat = 1;
// Far more than the largest level's mesh (a megabyte or so), far less than memory.
constexpr size_t kMaxEntryBytes = size_t(64) << 20;

std::string hex(uint64_t v) {
    // Sixteen hex digits and the terminator; zero padding keeps the width fixed, so 31 becomes
    // 000000000000001f.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string cacheKey(const NavGeometry& g, const NavBakeSettings& s) {
    // The digest covers every number of the geometry and the settings; the counts beside it are
    // a second, independent check.
    return "navmesh " + std::to_string(kFormat) + " detour " + std::to_string(DT_NAVMESH_VERSION) +
           "\n" + hex(navGeometryDigest(g, s)) + " " + std::to_string(g.grids.size()) + " " +
           std::to_string(g.vertices.size()) + " " + std::to_string(g.triangles.size()) + " " +
           std::to_string(g.obstacles.size());
}

// The mesh an entry holds, or null and why not. Every tile is checked before Detour sees it.
std::shared_ptr<NavMesh> fromBytes(const std::vector<unsigned char>& bytes, std::string* why) {
    file_cache::Reader in(bytes);
    dtNavMeshParams params{};
    int32_t tiles = 0, polygons = 0;
    Vec3 lo{0}, hi{0};
    if (!in.get(params) || !in.get(tiles) || !in.get(polygons) || !in.get(lo) || !in.get(hi)) {
        *why = "cut short";
        return nullptr;
    }
    *why = checkNavMeshParams(params);
    if (why->empty() && (tiles <= 0 || tiles > params.maxTiles || polygons <= 0))
        *why = "bad tile or polygon counts";
    if (why->empty() && (!bounds::finite(lo).empty() || !bounds::finite(hi).empty()))
        *why = "bad bounds";
    if (!why->empty()) return nullptr;
    // Every tile whole and sound first, so that nothing half-checked is handed over.
    std::vector<std::pair<const unsigned char*, int32_t>> blocks;
    int64_t counted = 0;
    for (int32_t i = 0; i < tiles; ++i) {
        int32_t size = 0;
        const unsigned char* data = nullptr;
        if (!in.get(size) || size <= 0 || !(data = in.take(size_t(size)))) {
            *why = "a tile cut short";
            return nullptr;
        }
        int tilePolygons = 0;
        *why = checkNavTile(data, size_t(size), params.maxPolys, &tilePolygons);
        if (!why->empty()) return nullptr;
        counted += tilePolygons;
        blocks.emplace_back(data, size);
    }
    if (!in.atEnd() || counted != polygons) {
        *why = "its polygon count does not match its tiles";
        return nullptr;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || !dtStatusSucceed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        *why = "Detour refused its layout";
        return nullptr;
    }
    for (auto [data, size] : blocks) {
        auto* copy = static_cast<unsigned char*>(dtAlloc(size_t(size), DT_ALLOC_PERM));
        std::memcpy(copy, data, size_t(size));
        if (!dtStatusSucceed(mesh->addTile(copy, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            dtFreeNavMesh(mesh);
            *why = "Detour refused a tile";
            return nullptr;
        }
    }
    return std::make_shared<NavMesh>(mesh, tiles, polygons, lo, hi);
}

std::vector<unsigned char> toBytes(const NavMesh& m) {
    file_cache::Writer out;
    out.put(*m.detour()->getParams());
    // Counts filled slots, not the mesh's capacity: 3 tiles in a mesh with room for 8 are stored
    // as 3, which fromBytes checks against maxTiles.
    auto tiles = navMeshTiles(m);
    out.put(int32_t(tiles.size()));
    out.put(int32_t(m.polygonCount()));
    out.put(m.boundsMin());
    out.put(m.boundsMax());
    for (const auto& t : tiles) {
        out.put(int32_t(t.size()));
        out.raw(t.data(), t.size());
    }
    return out.bytes();
}

} // namespace

std::vector<std::vector<unsigned char>> navMeshTiles(const NavMesh& mesh) {
    std::vector<std::vector<unsigned char>> out;
    const dtNavMesh* d = mesh.detour();
    // Walks every slot in index order and skips the empty ones, which have no header or data.
    for (int i = 0; i < d->getMaxTiles(); ++i) {
        const dtMeshTile* t = d->getTile(i);
        if (!t || !t->header || !t->data) continue;
        out.emplace_back(t->data, t->data + t->dataSize);
    }
    return out;
}

NavBakeResult bakeNavMeshCached(const NavGeometry& geometry, const NavBakeSettings& settings) {
    if (file_cache::directory().empty() || geometry.empty()) return bakeNavMesh(geometry, settings);
    auto start = std::chrono::steady_clock::now();
    std::string key = cacheKey(geometry, settings);
    if (auto bytes = file_cache::read(kKind, key, kMaxEntryBytes)) {
        std::string why;
        if (auto mesh = fromBytes(*bytes, &why)) {
            NavBakeResult r;
            r.mesh = std::move(mesh);
            r.fromCache = true;
            r.milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            return r;
        }
        file_cache::discard(kKind, key, why);
    }
    NavBakeResult r = bakeNavMesh(geometry, settings);
    if (r.mesh) {
        std::vector<unsigned char> bytes = toBytes(*r.mesh);
        file_cache::write(kKind, key, bytes.data(), bytes.size());
    }
    return r;
}

} // namespace platform
