// Terrain heights read from a height file beside the scene: the exact values come through, and
// every way a file can be wrong or missing stops the load with a message naming the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"

namespace hunt::test {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;

// Builds the bytes of a height file: four magic characters, the side and the full scale as 32-bit
// numbers, then the 16-bit samples. Side and sample count are not checked against each other, so
// the tests can also build broken files. The magic must supply at least four characters, hence the
// padded "PNG ".
std::string heightFile(uint32_t side, uint32_t full, const std::vector<uint16_t>& samples,
                       const char* magic = "HGT1") {
    std::string b(magic, 4);
    // Lowest byte first, whatever the host's byte order: 10000 is 0x2710 and goes out as 10 27 00
    // 00.
    for (uint32_t v : {side, full})
        for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i) & 0xFF));
    for (uint16_t s : samples) {
        b.push_back(char(s & 0xFF));
        b.push_back(char(s >> 8));
    }
    return b;
}

class HeightFileTest : public ::testing::Test {
protected:
    HeightFileTest() {
        physics_module::registerTypes();
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("hunt_heights_" + std::to_string(getpid()));
        fs::create_directories(dir);
        WorldConfig config;
        config.sceneDir = dir;
        world = std::make_unique<World>(config);
    }
    // The world goes before the directory it was configured with.
    ~HeightFileTest() override {
        world.reset();
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // The name is pasted into the JSON unescaped, so a caller must escape it. The scene text is
    // passed in memory; "Level.json" is only the name it goes by in messages. The resolution of 3
    // matches the nine samples most tests write.
    bool load(const std::string& heights, std::string* error) {
        std::string scene = R"({"objects": [{"name": "Ground", "components": [{"type": "Terrain",
            "fields": {"size": [10, 4, 10], "resolution": 3, "heights": ")" +
                            heights + R"("}}]}]})";
        return world->addFromSceneData(scene, "Level.json", error);
    }

    fs::path dir;
    std::unique_ptr<World> world;
};

TEST_F(HeightFileTest, GivesTheSamplesAsFractionsOfTheFullScale) {
    write("Level.heights", heightFile(3, 10000, {0, 2500, 10000, 1234, 5000, 9999, 1, 7777, 3}));
    std::string error;
    ASSERT_TRUE(load("Level.heights", &error)) << error;
    const Terrain* t = world->first<Terrain>();
    ASSERT_NE(t, nullptr);
    // The same floats the decimals give when the heights are listed in the scene file.
    std::vector<float> listed = {0,
                                 0.25f,
                                 1,
                                 float(0.1234),
                                 0.5f,
                                 float(0.9999),
                                 float(0.0001),
                                 float(0.7777),
                                 float(0.0003)};
    // Compared exactly, so a difference in the last bit of one float fails.
    EXPECT_EQ(t->heights, listed);
    // Sample (2, 0) is the third in the file, 10000 of 10000, so it gives the whole size of 4.
    EXPECT_FLOAT_EQ(t->sample(2, 0), 4.f); // full scale is the terrain's full height
}

TEST_F(HeightFileTest, BadOrMissingFilesStopTheLoadNamingTheFile) {
    std::vector<uint16_t> nine(9, 100);
    // 12 header bytes and 9 samples of 2 bytes make 30. Cutting at 9 ends inside the full scale;
    // dropping the last 2 leaves the 28 that the message reports.
    std::string good = heightFile(3, 1000, nine);
    struct Case {
        const char* what;
        std::string bytes; // empty: no file at all
        const char* message;
    } cases[] = {
        {"missing", "", "cannot be read"},
        {"another format", heightFile(3, 1000, nine, "PNG "), "not a height file"},
        {"cut in the header", good.substr(0, 9), "not a height file"},
        {"one sample a side", heightFile(1, 1000, {0}), "1 samples per side"},
        {"no full scale", heightFile(3, 0, nine), "full scale 0"},
        {"cut in the samples", good.substr(0, good.size() - 2), "holds 28 bytes"},
        {"a sample too high", heightFile(3, 1000, {0, 0, 0, 0, 1001, 0, 0, 0, 0}),
         "sample 4 (x 1, z 1) is 1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file name, so the previous case's file must go or "missing" could
        // find one.
        fs::remove(dir / "Bad.heights");
        if (!c.bytes.empty()) write("Bad.heights", c.bytes);
        std::string error;
        EXPECT_FALSE(load("Bad.heights", &error));
        EXPECT_NE(error.find("Level.json: object /Ground: Terrain.heights: "), std::string::npos)
            << error;
        EXPECT_NE(error.find((dir / "Bad.heights").string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // One world serves all cases, so a terrain left by a failed load would also show up in the
        // later ones.
        EXPECT_EQ(world->first<Terrain>(), nullptr) << "a failed load builds nothing";
    }
}

TEST_F(HeightFileTest, OnlyNamesBesideTheSceneAreRead) {
    // A valid file lies beside the scene, and the message checked below is about the name, so a
    // plain "cannot be read" does not pass.
    write("Level.heights", heightFile(3, 10, std::vector<uint16_t>(9, 5)));
    // The last name reaches the JSON as a\\b.heights and is parsed to a single backslash.
    for (const char* name : {"../Level.heights", "/etc/passwd", "", "a\\\\b.heights"}) {
        std::string error;
        EXPECT_FALSE(load(name, &error)) << name;
        EXPECT_NE(error.find("is not a file name beside the scene"), std::string::npos) << error;
    }
}

} // namespace
} // namespace hunt::test
