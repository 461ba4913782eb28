/*
 * Reads a terrain's heights from a binary file into floats between 0 and 1. The whole file is
 * loaded into memory, then its tag, side, full scale and exact length are checked in that order
 * before any sample is decoded. Each failure throws a SceneDataError that starts with the path.
 * The scene-data hook at the end resolves a file name through the load context and hands the
 * result to the terrain.
 */
#include "platform/physics/height_file.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "platform/engine/reflect.h"
#include "platform/physics/physics.h"

namespace platform {

namespace {

// The four tag bytes plus two 32-bit numbers; the samples start right after.
constexpr size_t kHeader = 12;

uint32_t u32(const std::string& b, size_t at) {
    // Each char goes through uint8_t first, since a signed char of 0xFF would otherwise spread
    // ones over the higher bytes. The caller makes sure that four bytes exist at this offset.
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

} // namespace

std::vector<float> readHeightFile(const std::string& path) {
    auto bad = [&](const std::string& why) { return SceneDataError(path + ": " + why); };
    std::ifstream in(path, std::ios::binary);
    if (!in) throw bad("cannot be read");
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < kHeader || b.compare(0, 4, "HGT1") != 0)
        throw bad("not a height file (it starts with \"HGT1\", samples per side, full scale)");
    uint32_t side = u32(b, 4), full = u32(b, 8);
    if (side < 2 || side > 4097)
        throw bad(std::to_string(side) + " samples per side; a terrain takes 2..4097");
    if (full < 1 || full > 65535)
        throw bad("full scale " + std::to_string(full) + " is outside 1..65535");
    size_t count = size_t(side) * side;
    // The length must match exactly, so short files and trailing bytes are both refused and the
    // loop below cannot read past the end. A side of 2 takes 12 + 2 * 4 = 20 bytes.
    if (b.size() != kHeader + 2 * count)
        throw bad("holds " + std::to_string(b.size()) + " bytes; " + std::to_string(side) +
                  " samples per side take " + std::to_string(kHeader + 2 * count));
    std::vector<float> heights(count);
    for (size_t i = 0; i < count; ++i) {
        size_t at = kHeader + 2 * i;
        uint32_t v = uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
        if (v > full)
            throw bad("sample " + std::to_string(i) + " (x " + std::to_string(i % side) + ", z " +
                      std::to_string(i / side) + ") is " + std::to_string(v) +
                      ", above the full scale " + std::to_string(full));
        // Through double, so a file written from heights rounded to 1/full gives back the very
        // floats that those decimals read as from scene data.
        heights[i] = float(double(v) / double(full));
    }
    return heights;
}

bool readHeightsNamed(Terrain& terrain, const DataValue& data, LoadContext& ctx) {
    // Anything but text is left for another reader, with the terrain untouched.
    if (!data.isText()) return false;
    // A throw from the reader comes before the assignment, so the old heights survive a bad file.
    terrain.heights = readHeightFile(ctx.sceneFile(data.text()));
    return true;
}

} // namespace platform
