#pragma once
// A navigation tile read back from the disk cache is checked before Detour sees it: Detour
// trusts a tile's counts and indices as its own baker wrote them, so one whose numbers were
// changed (and its checksum made to match) would send it reading and writing out of bounds.
#include <string>

struct dtNavMeshParams;

namespace platform {

// Empty when the mesh's layout is one Detour can be set up with at a sane size, else why not.
std::string checkNavMeshParams(const dtNavMeshParams& params);
// Empty when the tile's header, every section's size and every index in it hold together
// (within `maxPolys` polygons), else why not. `polygons` gets its polygon count.
std::string checkNavTile(const unsigned char* data, size_t size, int maxPolys, int* polygons);

} // namespace platform
