#pragma once
// Terrain heights kept in a file beside the scene, so the scene file stays readable: the
// Terrain's "heights" field in scene data may name one ("heights": "Valley.heights").
//
// The file, little-endian throughout:
//   "HGT1"                  4 bytes
//   side                    uint32, samples per side (2..4097)
//   full                    uint32, the sample that stands for the terrain's full height (1..65535)
//   side * side samples     uint16 each, 0..full, row by row along z, x within a row
// Each height is sample / full, the 0..1 of size.y that "heights" holds.
#include <string>
#include <vector>

namespace platform {

class DataValue;
class LoadContext;
class Terrain;

// The heights of the file at `path`; throws SceneDataError naming the file and what is wrong.
std::vector<float> readHeightFile(const std::string& path);

// Terrain's "heights" read from the height file scene data names; false when it names none.
bool readHeightsNamed(Terrain& terrain, const DataValue& data, LoadContext& ctx);

} // namespace platform
