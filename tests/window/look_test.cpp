// What the window works out for the world's look without a display: the frame of the sun's
// shadow map, the ground's material shares, where grass grows, the tiling detail, the fog at
// the longest gun's range in the real scenes, and the first run's pick of a quality.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/window/ground_look.h"
#include "app/window/meshes.h"
#include "app/window/quality_probe.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"
#include "platform/render/module.h"
#include "platform/render/render.h"

namespace hunt::window {
using namespace ::platform;
namespace {

Vec3 clip(const Mat4& m, Vec3 p) {
    glm::vec4 c = m * glm::vec4(p, 1);
    return Vec3(c) / c.w;
}

TEST(ShadowFrame, HoldsTheAreaAroundTheFocusAndMovesInWholeTexels) {
    const Vec3 sun = glm::normalize(Vec3(-0.4f, -0.8f, 0.45f));
    const Vec3 focus(12, 3, -40);
    const Mat4 m = shadowFrame(focus, sun, 30, 20, 1024);
    // The ground of the circle is in the map, and whatever stands within the height above it
    // (a tree's crown casting onto it) is within the map's depth.
    for (float a = 0; a < 6.28f; a += 0.5f) {
        Vec3 ground = focus + Vec3(std::cos(a) * 29.5f, 0, std::sin(a) * 29.5f);
        Vec3 c = clip(m, ground);
        EXPECT_LE(std::max(std::abs(c.x), std::abs(c.y)), 1.f + 1e-4f) << a;
        for (float dy : {-19.f, 19.f})
            EXPECT_LE(std::abs(clip(m, ground + Vec3(0, dy, 0)).z), 1.f + 1e-4f) << a << " " << dy;
    }
    // Nearer the sun is nearer in depth: a point up the sun's ray lies in front.
    EXPECT_LT(clip(m, focus - sun * 5.f).z, clip(m, focus).z);
    // Far outside the circle is outside the map.
    Vec3 out = clip(m, focus + Vec3(80, 0, 0));
    EXPECT_GT(std::max(std::abs(out.x), std::abs(out.y)), 1.f);
    // A step of a tenth of a texel keeps the frame; a step of several moves it by whole texels
    // (a point fixed in the world lands on the same spot of a texel).
    const float texel = 60.f / 1024;
    const Vec3 p(5, 3, -33);
    Mat4 small = shadowFrame(focus + Vec3(texel * 0.1f, 0, 0), sun, 30, 20, 1024);
    Mat4 moved = shadowFrame(focus + Vec3(texel * 7.3f, 0, texel * 3.1f), sun, 30, 20, 1024);
    auto inTexels = [&](const Mat4& f) { return (Vec3(clip(f, p)) * 0.5f + 0.5f) * 1024.f; };
    Vec3 a = inTexels(m), b = inTexels(small), c = inTexels(moved);
    EXPECT_NEAR(a.x, b.x, 1e-2f);
    EXPECT_NEAR(a.y, b.y, 1e-2f);
    EXPECT_GT(glm::distance(Vec3(a.x, a.y, 0), Vec3(c.x, c.y, 0)), 2.f);
    EXPECT_NEAR(std::remainder(a.x - c.x, 1.f), 0, 2e-2f);
    EXPECT_NEAR(std::remainder(a.y - c.y, 1.f), 0, 2e-2f);
}

TEST(GroundLook, MaterialsFollowHeightAndSlope) {
    GroundPalette p;
    p.midFrom = 0.55f;
    p.rockSlope = 0.45f;
    struct Case {
        float height, slope;
        int most; // 0 low, 1 mid, 2 rock
    } cases[] = {{0.1f, 0.02f, 0}, {0.3f, 0.1f, 0}, {0.85f, 0.05f, 1},
                 {0.2f, 0.8f, 2},  {0.7f, 0.7f, 2}, {0.98f, 0.1f, 2}};
    for (const Case& c : cases) {
        Vec3 w = groundWeights(p, c.height, c.slope, 0);
        EXPECT_NEAR(w.x + w.y + w.z, 1, 1e-5f);
        EXPECT_GE(std::min({w.x, w.y, w.z}), 0.f);
        int most = w.x >= w.y && w.x >= w.z ? 0 : w.y >= w.z ? 1 : 2;
        EXPECT_EQ(most, c.most) << c.height << " " << c.slope;
    }
    // The slow variation moves the borders: the same low flat ground turns bare in a clearing.
    EXPECT_GT(groundWeights(p, 0.3f, 0.02f, 0.95f).y, 0.5f);
    EXPECT_LT(groundWeights(p, 0.3f, 0.02f, -0.95f).y, 0.05f);
}

TEST(GroundLook, TheTerrainIsColouredByItsMaterialsNotOneColour) {
    physics_module::registerTypes();
    World world;
    auto* t = world.createObject("Terrain")->add<Terrain>();
    t->size = Vec3(120, 18, 120);
    t->resolution = 61;
    t->hilliness = 1;
    GroundPalette p;
    MeshData m = terrainMesh(*t, p);
    ASSERT_EQ(m.layers.size(), m.vertices.size()) << "a share for every vertex, skirts included";
    float most[3] = {};
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vec3 w = m.layers[i];
        for (int k = 0; k < 3; ++k) most[k] = std::max(most[k], w[k]);
        // The colour is the blend of the materials, within the swell of light and shade.
        Vec3 blend = p.low * w.x + p.mid * w.y + p.rock * w.z;
        EXPECT_NEAR(m.vertices[i].color.g / std::max(blend.g, 1e-4f), 1, 0.17f);
    }
    // Each material has the ground to itself somewhere.
    for (int k = 0; k < 3; ++k) EXPECT_GT(most[k], 0.6f) << "material " << k;
}

TEST(Grass, GrowsOnTheGrassyGroundAroundTheCentreButNotUnderWaterAndStaysPut) {
    physics_module::registerTypes();
    render_module::registerTypes();
    World world;
    SceneObject* ground = world.createObject("Terrain");
    ground->setPosition(Vec3(-50, 0, -50));
    auto* t = ground->add<Terrain>();
    t->size = Vec3(100, 4, 100);
    t->resolution = 51;
    t->hilliness = 0; // flat and low: all of it the first material
    SceneObject* pond = world.createObject("Pond");
    pond->setPosition(Vec3(10, t->heightAt(10, 0) + 0.5f, 0));
    auto* water = pond->add<Water>();
    water->size = Vec3(8, 0, 8);
    GroundPalette p;
    p.grassDensity = 2;
    std::vector<Tuft> tufts, again, thin;
    grassTufts(*t, p, {water}, Vec3(0, 0, 0), 12, 1, tufts);
    // About density x area of tufts, each within the reach, on the ground, none in the pond.
    const float area = 3.14159f * 144 - 64;
    EXPECT_GT(float(tufts.size()), area * 2 * 0.7f);
    EXPECT_LT(float(tufts.size()), area * 2 * 1.3f);
    for (const Tuft& f : tufts) {
        EXPECT_LE(std::hypot(f.root.x, f.root.z), 12.f + 1e-3f);
        EXPECT_NEAR(f.root.y, t->heightAt(f.root.x, f.root.z), 1e-3f);
        EXPECT_FALSE(water->covers(f.root)) << f.root.x << "," << f.root.z;
    }
    // Walking on grows the same grass where the two reaches overlap.
    grassTufts(*t, p, {water}, Vec3(3, 0, 2), 12, 1, again);
    size_t shared = 0, kept = 0;
    for (const Tuft& f : tufts) {
        if (std::hypot(f.root.x - 3, f.root.z - 2) > 11.5f) continue;
        ++shared;
        kept += std::any_of(again.begin(), again.end(),
                            [&](const Tuft& g) { return glm::distance(g.root, f.root) < 1e-4f; });
    }
    EXPECT_GT(shared, 100u);
    EXPECT_EQ(kept, shared);
    // Half the density (and the pond left out), about half as thick; none at all on a scene
    // without grass.
    grassTufts(*t, p, {}, Vec3(0, 0, 0), 12, 0.5f, thin);
    EXPECT_NEAR(float(thin.size()) / float(tufts.size()), 0.5f * (area + 64) / area, 0.15f);
    p.grassDensity = 0;
    grassTufts(*t, p, {}, Vec3(0, 0, 0), 12, 1, thin);
    EXPECT_TRUE(thin.empty());
}

TEST(Trails, JoinEveryPlaceByItsShortestLinksOnce) {
    struct Case {
        const char* what;
        std::vector<Vec3> places;
        std::vector<std::pair<int, int>> legs; // as unordered pairs
    } cases[] = {
        {"none", {}, {}},
        {"one", {{0, 0, 0}}, {}},
        {"a row, out of order",
         {{0, 0, 0}, {20, 0, 0}, {10, 0, 0}, {30, 0, 0}},
         {{0, 2}, {2, 1}, {1, 3}}},
        // Height does not count: the ground's distance does.
        {"a far one joins its nearest",
         {{0, 0, 0}, {10, 50, 0}, {0, 0, 10}, {100, 0, 12}},
         {{0, 1}, {0, 2}, {1, 3}}},
    };
    for (const Case& c : cases) {
        auto legs = trailLegs(c.places);
        ASSERT_EQ(legs.size(), c.legs.size()) << c.what;
        for (auto [a, b] : c.legs)
            EXPECT_TRUE(std::any_of(legs.begin(), legs.end(),
                                    [&](auto l) {
                                        return (l.first == a && l.second == b) ||
                                               (l.first == b && l.second == a);
                                    }))
                << c.what << ": " << a << "-" << b;
    }
}

TEST(Trails, WearTheGroundAlongTheirLinesAndRoundThePlacesAndKeepTheGrassOff) {
    physics_module::registerTypes();
    World world;
    SceneObject* ground = world.createObject("Terrain");
    ground->setPosition(Vec3(-60, 0, -60));
    auto* t = ground->add<Terrain>();
    t->size = Vec3(120, 6, 120);
    t->resolution = 61;
    t->hilliness = 0.3f;
    // Three places on the terrain, one off it (left out).
    std::vector<Vec3> places{{-30, 0, 0}, {10, 0, 5}, {20, 0, 40}, {500, 0, 0}};
    Trails trails = makeTrails(*t, places);
    ASSERT_EQ(trails.lines.size(), 2u);
    ASSERT_EQ(trails.clearings.size(), 3u);
    for (const auto& line : trails.lines) {
        ASSERT_GE(line.size(), 10u);
        for (size_t i = 0; i < line.size(); ++i) {
            const Vec3 p = line[i];
            EXPECT_NEAR(p.y, t->heightAt(p.x, p.z), 1e-3f) << "on the ground";
            EXPECT_GT(trails.wornAt(p.x, p.z), 0.95f) << p.x << "," << p.z;
            if (i > 0) {
                EXPECT_LT(glm::distance(line[i - 1], p), Trails::kStep * 2.5f);
            }
        }
    }
    for (Vec3 c : trails.clearings) {
        EXPECT_GT(trails.wornAt(c.x + Trails::kClearingRadius * 0.9f, c.z), 0.95f);
        // Beyond its edge only where a path leaves it: most of its rim is the ground's own.
        int bare = 0;
        const float rim = Trails::kClearingRadius + Trails::kEdge + 0.5f;
        for (int a = 0; a < 36; ++a)
            bare += trails.wornAt(c.x + std::cos(a * 0.1745f) * rim,
                                  c.z + std::sin(a * 0.1745f) * rim) > 0.05f;
        EXPECT_LT(bare, 12) << c.x << "," << c.z;
    }
    // Far from any line or place: untouched.
    EXPECT_EQ(trails.wornAt(-40, 45), 0.f);
    EXPECT_EQ(trails.wornAt(1000, 0), 0.f);
    // From afar the ground's own colours carry them: trodden earth at the places, the
    // ground's materials away from them.
    GroundPalette p;
    MeshData plain = terrainMesh(*t, p), worn = terrainMesh(*t, p, nullptr, 16, &trails);
    ASSERT_EQ(plain.vertices.size(), worn.vertices.size());
    int atPlaces = 0, awayChanged = 0;
    for (size_t i = 0; i < worn.vertices.size(); ++i) {
        const Vec3 at = worn.vertices[i].position;
        float share = wornFromAfar(trails, at.x, at.z);
        if (share == 0) {
            awayChanged += worn.vertices[i].color != plain.vertices[i].color;
            continue;
        }
        bool inClearing =
            std::any_of(trails.clearings.begin(), trails.clearings.end(), [&](Vec3 c) {
                return std::hypot(c.x - at.x, c.z - at.z) < Trails::kClearingRadius - 1.5f;
            });
        if (!inClearing) continue;
        ++atPlaces;
        EXPECT_GT(worn.layers[i].y, 0.7f) << "mostly the bare material";
        EXPECT_LT(glm::distance(worn.vertices[i].color, trodden(p)),
                  glm::distance(plain.vertices[i].color, trodden(p)) * 0.5f);
    }
    EXPECT_GT(atPlaces, 3);
    EXPECT_EQ(awayChanged, 0);
    // The grass round the first place keeps off the worn ground, and grows beside it.
    p.grassDensity = 2;
    std::vector<Tuft> tufts;
    grassTufts(*t, p, {}, Vec3(-30, 0, 0), 12, 1, tufts, &trails);
    EXPECT_GT(tufts.size(), 300u);
    for (const Tuft& f : tufts) EXPECT_LT(trails.wornAt(f.root.x, f.root.z), 0.95f);
}

TEST(GroundLook, TheDetailTilesWithoutASeam) {
    const int n = 64;
    std::vector<uint8_t> px = detailTexture(n);
    ASSERT_EQ(px.size(), size_t(n) * n * 4);
    // Across the wrap each channel steps no more than between neighbours inside.
    for (int ch = 0; ch < 4; ++ch) {
        double inside = 0, across = 0;
        for (int y = 0; y < n; ++y) {
            auto at = [&](int x) { return double(px[(size_t(y) * n + size_t(x)) * 4 + ch]); };
            across = std::max(across, std::abs(at(n - 1) - at(0)));
            for (int x = 1; x < n; ++x) inside = std::max(inside, std::abs(at(x) - at(x - 1)));
        }
        EXPECT_LE(across, inside + 1) << "channel " << ch;
        EXPECT_GT(inside, 0) << "channel " << ch << " has some detail";
    }
}

nlohmann::json readJson(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The farthest a gun of the player's reaches, from the kit's weapons in the scene data.
float longestRange(const nlohmann::json& node) {
    float best = 0;
    if (node.is_object()) {
        if (node.contains("range") && node["range"].is_number()) best = node["range"].get<float>();
        for (auto& [k, v] : node.items()) best = std::max(best, longestRange(v));
    } else if (node.is_array()) {
        for (auto& v : node) best = std::max(best, longestRange(v));
    }
    return best;
}

TEST(Fog, ATargetAtTheLongestGunsRangeIsStillSeenInBothHunts) {
    const float range =
        longestRange(readJson(std::string(HUNT_SOURCE_DIR) + "/scenes/templates/Player.json"));
    ASSERT_GE(range, 300.f) << "the sniper's range";
    for (const char* scene : {"Jungle", "Desert"}) {
        nlohmann::json doc = readJson(std::string(HUNT_SOURCE_DIR) + "/scenes/" + scene + ".json");
        Atmosphere a;
        bool found = false;
        for (auto& o : doc["objects"])
            for (auto& c : o.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "Environment") {
                    auto f = c["fields"];
                    a.fogDensity = f.value("fogDensity", a.fogDensity);
                    a.fogStart = f.value("fogStart", a.fogStart);
                    found = true;
                }
        ASSERT_TRUE(found) << scene;
        EXPECT_GE(fogVisibleRange(a), range) << scene;
        EXPECT_GE(fogClearness(a, range), 0.2f)
            << scene << ": the target keeps a fifth of its colour";
        // And the fog still thickens: what lies at the far side of the world is mostly haze.
        EXPECT_LT(fogClearness(a, 2 * range), fogClearness(a, range) * 0.5f) << scene;
        EXPECT_EQ(fogClearness(a, a.fogStart * 0.5f), 1.f) << scene << ": clear air near by";
    }
}

TEST(QualityProbe, PicksWhatTheFramesAllow) {
    struct Case {
        double ms;
        RenderOptions::Quality want;
    } cases[] = {{4, RenderOptions::Quality::High},
                 // Two cores drawing by software at their quietest: high would take 20 ms.
                 {6.5, RenderOptions::Quality::Medium},
                 {9, RenderOptions::Quality::Medium},
                 {13, RenderOptions::Quality::Medium},
                 {22, RenderOptions::Quality::Low}};
    for (const Case& c : cases) {
        QualityProbe probe;
        int frames = 0;
        // The first frames (shaders, loading) are slow and do not count.
        while (!probe.afterFrame(frames < QualityProbe::kSkipFrames ? 200 : c.ms)) ++frames;
        EXPECT_EQ(frames + 1, QualityProbe::kSkipFrames + QualityProbe::kMeasureFrames);
        EXPECT_EQ(int(probe.choice()), int(c.want)) << c.ms << " ms";
    }
    EXPECT_EQ(int(pickQuality({})), int(RenderOptions::Quality::Medium));
}

} // namespace
} // namespace hunt::window
