// The window's parts that need no display: frame-time figures, the glyphs the font must hold,
// the unit shapes and the terrain surface it uploads, and the placeholder ads' state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/window/ad_overlay.h"
#include "app/window/frame_stats.h"
#include "app/window/glyphs.h"
#include "app/window/meshes.h"
#include "app/window/ui_painter.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"
#include "platform/render/module.h"

namespace hunt::window {
using namespace ::platform;
namespace {

TEST(FrameStats, NearestRankPercentiles) {
    struct Case {
        std::vector<double> values;
        double q, expected;
    } cases[] = {
        {{5}, 0.5, 5},
        {{1, 2, 3, 4}, 0.5, 2},    // rank ceil(2) = 2
        {{4, 1, 3, 2, 5}, 0.5, 3}, // order does not matter
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.99, 10},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.1, 1},
        {{}, 0.5, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(percentile(c.values, c.q), c.expected);

    // One slow frame in a hundred shows in the 99th percentile, not in the median.
    std::vector<double> frames(99, 4.0);
    frames.push_back(40.0);
    FrameStats s = summarize(frames);
    EXPECT_EQ(s.count, 100u);
    EXPECT_DOUBLE_EQ(s.median, 4.0);
    EXPECT_DOUBLE_EQ(s.p99, 4.0);
    EXPECT_DOUBLE_EQ(s.worst, 40.0);
    frames.push_back(40.0);
    EXPECT_DOUBLE_EQ(summarize(frames).p99, 40.0);
    EXPECT_GT(peakMemoryMb(), 1.0);

    // The share over 16.7 ms counts frames strictly longer than a 60 Hz frame.
    std::vector<double> mixed(90, 10.0);
    for (int i = 0; i < 5; ++i) mixed.push_back(kFrame60HzMs); // exactly on time
    for (int i = 0; i < 5; ++i) mixed.push_back(17.0);
    FrameStats m = summarize(mixed);
    EXPECT_DOUBLE_EQ(m.over60Hz, 0.05);
    EXPECT_DOUBLE_EQ(m.p95, kFrame60HzMs);
    EXPECT_DOUBLE_EQ(m.p99, 17.0);
    EXPECT_NE(describe(m).find("over 16.7 ms 5.0%"), std::string::npos) << describe(m);
}

TEST(Glyphs, DecodesUtf8AndSkipsBrokenBytes) {
    struct Case {
        std::string text;
        std::set<uint32_t> expected;
    } cases[] = {
        {"plain ascii", {}},
        {"爆头率", {0x7206, 0x5934, 0x7387}},
        {"é·", {0xe9, 0xb7}},
        {"\xf0\x9f\x94\x92 10", {0x1f512}}, // four-byte sequences decode too
        {"a\x80"
         "b",
         {}},             // a stray continuation byte
        {"\xe7\x88", {}}, // cut short at the end
        {"\xe7"
         "A"
         "\x86",
         {}}, // broken in the middle
    };
    for (const Case& c : cases) {
        std::set<uint32_t> got;
        addCodepoints(c.text, got);
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(Glyphs, SceneTextsEscapesIncludedAndRanges) {
    auto dir =
        std::filesystem::temp_directory_path() / ("hunt_glyphs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "A.json") << R"({"objects": [{"name": "你", "text": "\u7206头"}]})";
    // Not valid JSON: read as text, so its characters are still baked.
    std::ofstream(dir / "templates" / "B.json") << "{ broken 率";
    std::ofstream(dir / "notes.txt") << "不";
    std::set<uint32_t> got = sceneCodepoints(dir);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(got, (std::set<uint32_t>{0x4f60, 0x7206, 0x5934, 0x7387}));

    auto ranges = glyphRanges({0x4e00, 0x4e01, 0x4e02, 0x7206, 0xe9, 0x1f512});
    // Latin-1 first, then runs of neighbours as one range, nothing past 16 bits, ended by 0.
    EXPECT_EQ(ranges, (std::vector<uint16_t>{0x20, 0xff, 0x4e00, 0x4e02, 0x7206, 0x7206, 0}));

    std::set<uint32_t> fixed;
    for (auto t : fixedTexts()) addCodepoints(t, fixed);
    for (std::string_view must : {"爆头率", "你的分数", "观看广告解锁"}) {
        std::set<uint32_t> cps;
        addCodepoints(must, cps);
        for (uint32_t cp : cps) EXPECT_TRUE(fixed.count(cp)) << must;
    }
}

TEST(Glyphs, ThePadlockGoesOnTheGamesOwnGlyph) {
    const std::string own = "\xee\x80\x80"; // U+E000
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"\xf0\x9f\x94\x92 2", own + " 2"},
        {"\xf0\x9f\x94\x92\xf0\x9f\x94\x92x\xf0\x9f\x94\x92", own + own + "x" + own},
        {"观看广告解锁 \xf0\x9f\x99\x82", "观看广告解锁 \xf0\x9f\x99\x82"}, // other emoji stay
        {"\xf0\x9f\x94", "\xf0\x9f\x94"},                                   // a cut-off one too
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(withOwnGlyphs(c.text), c.shown) << c.text;
    std::set<uint32_t> cps;
    addCodepoints(own, cps);
    EXPECT_EQ(cps, (std::set<uint32_t>{kPadlockGlyph}));
}

TEST(Glyphs, ThePadlockIsAShackleOverABodyWithAKeyhole) {
    const int w = 25, h = 31;
    // Coverage of the pixel at a fraction of the box.
    auto at = [&](float u, float v) { return padlockCoverage(int(u * w), int(v * h), w, h); };
    struct Case {
        const char* where;
        float u, v, coverage;
    } cases[] = {
        {"body, left", 0.2f, 0.6f, 1},
        {"body, right low", 0.8f, 0.9f, 1},
        {"body, under the keyhole", 0.5f, 0.92f, 1},
        {"keyhole", 0.5f, 0.64f, 0},
        {"keyhole slot", 0.5f, 0.78f, 0},
        {"top of the shackle", 0.5f, 0.2f, 1},
        {"inside the shackle", 0.5f, 0.33f, 0},
        {"left leg", 0.25f, 0.42f, 1},
        {"above the shackle", 0.5f, 0.02f, 0},
        {"top corner", 0.04f, 0.1f, 0},
        {"beside the shackle", 0.95f, 0.3f, 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(at(c.u, c.v), c.coverage) << c.where;
    // Smoothed: the outline has pixels part covered, and the body fills most of its half.
    int partial = 0;
    float lower = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float k = padlockCoverage(x, y, w, h);
            EXPECT_TRUE(k >= 0 && k <= 1);
            if (k > 0 && k < 1) ++partial;
            if (y >= h / 2) lower += k;
        }
    EXPECT_GT(partial, 10);
    EXPECT_GT(lower, 0.7f * float(w * (h - h / 2)));
}

// Every vertex of a unit mesh inside its unit box, normals of unit length, triangles facing
// outwards (closed shapes), and the extremes the shapes are defined by.
TEST(Meshes, UnitShapesHaveTheirSizeAndFaceOutwards) {
    struct Case {
        MeshKind kind;
        Vec3 min, max;
        bool closed;
    } cases[] = {
        {MeshKind::Box, Vec3(-0.5f), Vec3(0.5f), true},
        {MeshKind::Sphere, Vec3(-0.5f), Vec3(0.5f), true},
        {MeshKind::Cylinder, Vec3(-0.5f), Vec3(0.5f), true},
        {MeshKind::Cone, Vec3(-0.5f), Vec3(0.5f), true},
        {MeshKind::Plane, Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), false},
        {MeshKind::Tube, Vec3(-0.5f), Vec3(0.5f), false},
        {MeshKind::DomeTop, Vec3(-0.5f), Vec3(0.5f), false},
        {MeshKind::DomeBottom, Vec3(-0.5f), Vec3(0.5f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        MeshData m = unitMesh(c.kind, 16);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], c.min[a], 1e-4f);
            EXPECT_NEAR(hi[a], c.max[a], 1e-4f);
        }
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& d = m.vertices[m.indices[i + 2]];
            Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            // None is a sliver without area (at a sphere's pole or a cone's point), which
            // would cost as much to draw as a real one.
            ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << i / 3;
            Vec3 centroid = (a.position + b.position + d.position) / 3.f;
            // Faces turn the way their vertex normals do.
            EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0) << "triangle " << i / 3;
            if (c.closed) {
                EXPECT_GT(glm::dot(face, centroid), 0) << "triangle " << i / 3;
            }
        }
    }
    // The cone's apex sits on top, its base below.
    MeshData cone = unitMesh(MeshKind::Cone, 16);
    float topWidth = 0;
    for (const MeshVertex& v : cone.vertices)
        if (v.position.y > 0.49f) topWidth = std::max(topWidth, std::abs(v.position.x));
    EXPECT_LT(topWidth, 1e-4f);
}

TEST(Meshes, CapsulesKeepRoundCapsWhenStretched) {
    auto span = [](const std::vector<MeshPart>& parts, Vec3 size) {
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshPart& p : parts)
            for (const MeshVertex& v : unitMesh(p.kind, 16).vertices) {
                Vec3 w = Vec3(p.model * glm::vec4(v.position, 1));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
        (void)size;
        return std::pair(lo, hi);
    };
    // A capsule 2 m tall and 0.5 m wide: a straight part and two caps 0.25 m high.
    Vec3 size(0.5f, 2, 0.5f);
    Mat4 model = glm::scale(Mat4(1), size);
    std::vector<MeshPart> parts;
    shapeParts(Shape::Capsule, model, size, parts);
    ASSERT_EQ(parts.size(), 3u);
    auto [lo, hi] = span(parts, size);
    EXPECT_NEAR(lo.y, -1, 1e-4f);
    EXPECT_NEAR(hi.y, 1, 1e-4f);
    EXPECT_NEAR(hi.x, 0.25f, 1e-4f);
    float capHeight = 0;
    for (const MeshPart& p : parts)
        if (p.kind == MeshKind::DomeTop) {
            Vec3 top = Vec3(p.model * glm::vec4(0, 0.5f, 0, 1)),
                 rim = Vec3(p.model * glm::vec4(0, -0.5f, 0, 1));
            capHeight = top.y - rim.y;
        }
    EXPECT_NEAR(capHeight, 0.25f, 1e-4f) << "a cap is as high as the radius";

    // As wide as tall: no straight part, a sphere of two caps.
    parts.clear();
    shapeParts(Shape::Capsule, Mat4(1), Vec3(1), parts);
    EXPECT_EQ(parts.size(), 2u);
    // Other shapes are one mesh with the model as given.
    parts.clear();
    shapeParts(Shape::Cone, model, size, parts);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].kind, MeshKind::Cone);
    EXPECT_EQ(parts[0].model, model);
}

TEST(Meshes, TerrainSurfaceIsWhereThePhysicsHeightIs) {
    physics_module::registerTypes();
    World world;
    SceneObject* o = world.createObject("Terrain");
    o->setPosition(Vec3(-50, 2, -40));
    auto* t = o->add<Terrain>();
    t->size = Vec3(100, 12, 80);
    t->resolution = 40; // 39 cells a side: blocks of 16, 16 and 7
    t->hilliness = 1;
    std::vector<MeshTile> tiles;
    MeshData m = terrainMesh(*t, Vec3(0.3f, 0.45f, 0.2f), &tiles, 16);
    int cells = t->samplesPerSide() - 1;
    const size_t fine = size_t(cells) * size_t(cells) * 6;
    ASSERT_EQ(tiles.size(), 9u);
    // The fine blocks cover the first part of the index list once, in order; each lies within
    // its sphere. Blocks whose size the step divides also come coarse, after all the fine ones.
    uint32_t next = 0;
    int coarse[MeshTile::kCoarseLevels] = {};
    for (const MeshTile& tile : tiles) {
        EXPECT_EQ(tile.firstIndex, next);
        next += tile.indexCount;
        for (uint32_t i = tile.firstIndex; i < tile.firstIndex + tile.indexCount; ++i)
            EXPECT_LE(glm::distance(m.vertices[m.indices[i]].position, tile.center),
                      tile.radius + 1e-3f);
        for (int level = 0; level < MeshTile::kCoarseLevels; ++level) {
            const MeshTile::Coarse& form = tile.coarse[level];
            if (form.count == 0) continue;
            ++coarse[level];
            EXPECT_GE(form.first, fine);
            EXPECT_LE(form.first + form.count, m.indices.size());
            for (uint32_t i = form.first; i < form.first + form.count; ++i) {
                EXPECT_LE(glm::distance(m.vertices[m.indices[i]].position, tile.center),
                          tile.radius + 1e-3f);
                // Only every (2 << level)-th sample, and those on the surface.
                Vec3 p = m.vertices[m.indices[i]].position;
                float cellsX = (p.x - o->position().x) / t->cellSizeX();
                float cellsZ = (p.z - o->position().z) / t->cellSizeZ();
                const float step = float(2 << level);
                EXPECT_NEAR(std::remainder(cellsX, step), 0, 1e-2f) << "level " << level;
                EXPECT_NEAR(std::remainder(cellsZ, step), 0, 1e-2f) << "level " << level;
                EXPECT_NEAR(p.y, t->heightAt(p.x, p.z), 1e-3f);
            }
            const int step = 2 << level;
            EXPECT_EQ(form.count, uint32_t(16 / step) * uint32_t(16 / step) * 6);
        }
    }
    EXPECT_EQ(next, fine);
    EXPECT_EQ(coarse[0], 4) << "the four 16-cell blocks; the 7-cell ones have no coarse form";
    EXPECT_EQ(coarse[1], 4);

    // Blocks know the block across each side (first row, last column, last row, first column),
    // in a grid of 3 x 3 listed row by row.
    const int sides[9][4] = {{-1, 1, 3, -1}, {-1, 2, 4, 0}, {-1, -1, 5, 1},
                             {0, 4, 6, -1},  {1, 5, 7, 3},  {2, -1, 8, 4},
                             {3, 7, -1, -1}, {4, 8, -1, 6}, {5, -1, -1, 7}};
    for (int i = 0; i < 9; ++i)
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(tiles[size_t(i)].neighbour[side], sides[i][side])
                << "block " << i << " side " << side;
    // Each side's skirt of a coarse form hangs from that side's edge, under the surface there,
    // and stays off the coarse surface's own range.
    for (const MeshTile& tile : tiles)
        for (const MeshTile::Coarse& form : tile.coarse) {
            if (form.count == 0) continue;
            Vec3 lo(1e9f), hi(-1e9f);
            for (uint32_t i = tile.firstIndex; i < tile.firstIndex + tile.indexCount; ++i) {
                lo = glm::min(lo, m.vertices[m.indices[i]].position);
                hi = glm::max(hi, m.vertices[m.indices[i]].position);
            }
            for (int side = 0; side < 4; ++side) {
                SCOPED_TRACE(side);
                ASSERT_GT(form.skirtCount[side], 0u);
                EXPECT_EQ(form.skirtCount[side] % 3, 0u);
                EXPECT_TRUE(form.skirtFirst[side] >= form.first + form.count ||
                            form.skirtFirst[side] + form.skirtCount[side] <= form.first);
                EXPECT_LE(form.skirtFirst[side] + form.skirtCount[side], m.indices.size());
                bool below = false;
                for (uint32_t i = form.skirtFirst[side];
                     i < form.skirtFirst[side] + form.skirtCount[side]; ++i) {
                    Vec3 p = m.vertices[m.indices[i]].position;
                    float edge = side == 0   ? p.z - lo.z
                                 : side == 1 ? hi.x - p.x
                                 : side == 2 ? hi.z - p.z
                                             : p.x - lo.x;
                    EXPECT_NEAR(edge, 0, 1e-3f);
                    EXPECT_LE(p.y, t->heightAt(p.x, p.z) + 1e-3f);
                    below = below || p.y < t->heightAt(p.x, p.z) - 0.1f;
                }
                EXPECT_TRUE(below) << "the skirt reaches down";
            }
        }
    for (size_t i = 0; i < fine; ++i) {
        const MeshVertex& v = m.vertices[m.indices[i]];
        EXPECT_NEAR(v.position.y, t->heightAt(v.position.x, v.position.z), 1e-3f);
        EXPECT_GT(v.normal.y, 0) << "the ground faces up";
    }
    // Inside each triangle the flat surface drawn is the one casts hit: the drawn triangles
    // split the cells as the collider does.
    for (size_t i = 0; i < fine; i += 3) {
        Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        Vec3 centroid = (a + b + c) / 3.f;
        EXPECT_NEAR(centroid.y, t->heightAt(centroid.x, centroid.z), 1e-3f) << "triangle " << i / 3;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "counter-clockwise from above";
    }
    // Height colouring: the high ground is not the colour of the low ground.
    auto [low, high] =
        std::minmax_element(m.vertices.begin(), m.vertices.end(),
                            [](auto& x, auto& y) { return x.position.y < y.position.y; });
    EXPECT_GT(glm::distance(low->color, high->color), 0.05f);
}

// The sky's dome: rings rising from the nadir to the zenith with one on the horizon's fog line,
// each band's triangles between its two rings, the bands in order over the whole index list.
TEST(Meshes, SkyDomeComesBandByBandFromTheBottom) {
    SkyDome dome = skyDome(24);
    const std::vector<float>& rings = dome.ringElevation;
    ASSERT_GE(rings.size(), 3u);
    EXPECT_NEAR(rings.front(), -3.14159265f / 2, 1e-5f);
    EXPECT_NEAR(rings.back(), 3.14159265f / 2, 1e-5f);
    EXPECT_TRUE(std::is_sorted(rings.begin(), rings.end()));
    EXPECT_NE(std::find_if(rings.begin(), rings.end(),
                           [](float e) { return std::abs(std::sin(e) + 0.02f) < 1e-5f; }),
              rings.end())
        << "a ring where the sky's colour meets the fog's";
    ASSERT_EQ(dome.bandFirst.size(), rings.size() - 1);
    EXPECT_EQ(dome.bandFirst.front(), 0u);
    for (size_t r = 0; r < dome.bandFirst.size(); ++r) {
        uint32_t end = r + 1 < dome.bandFirst.size() ? dome.bandFirst[r + 1]
                                                     : uint32_t(dome.mesh.indices.size());
        ASSERT_LT(dome.bandFirst[r], end);
        for (uint32_t i = dome.bandFirst[r]; i < end; ++i) {
            Vec3 p = glm::normalize(dome.mesh.vertices[dome.mesh.indices[i]].position);
            float e = std::asin(std::clamp(p.y, -1.f, 1.f));
            EXPECT_GE(e, rings[r] - 1e-4f) << "band " << r;
            EXPECT_LE(e, rings[r + 1] + 1e-4f) << "band " << r;
        }
    }
}

TEST(AdOverlay, PlaceholdersOpenCloseAndTakePresses) {
    AdOverlay ads;
    Vec2 screen(1280, 720);
    ads.show({AdPlaceholder::Banner, "ShowBanner", ""}, 0);
    EXPECT_TRUE(ads.bannerShown());
    EXPECT_FALSE(ads.modal());
    bool exit = false;
    EXPECT_TRUE(ads.press(Vec2(640, 715), screen, &exit)) << "the banner sits at the bottom";
    EXPECT_FALSE(ads.press(Vec2(640, 300), screen, &exit)) << "the game gets the rest";
    ads.show({AdPlaceholder::BannerOff, "HideBanner", ""}, 1);
    EXPECT_FALSE(ads.bannerShown());

    // A rewarded ad covers everything, cannot be closed, and ends with its countdown.
    ads.show({AdPlaceholder::Rewarded, "ShowRewardVideo", "GUN3"}, 10);
    EXPECT_TRUE(ads.modal());
    EXPECT_TRUE(ads.press(Vec2(1250, 30), screen, &exit));
    ads.update(10 + AdOverlay::kRewardSeconds - 0.1);
    EXPECT_TRUE(ads.modal());
    ads.update(10 + AdOverlay::kRewardSeconds);
    EXPECT_FALSE(ads.modal());

    // The quit ad: "back" closes it, "exit" closes it and asks to leave.
    ads.show({AdPlaceholder::Quit, "ShowQuitAd", ""}, 20);
    ASSERT_EQ(ads.open(), std::vector<AdPlaceholder>{AdPlaceholder::Quit});
    float k = 720 * 0.06f;
    Vec2 centre(640, 360), bottom(640, 720 * 0.75f);
    EXPECT_TRUE(ads.press(Vec2(centre.x + k * 1.5f, bottom.y - k), screen, &exit));
    EXPECT_FALSE(exit);
    EXPECT_TRUE(ads.open().empty());
    ads.show({AdPlaceholder::Quit, "ShowQuitAd", ""}, 21);
    EXPECT_TRUE(ads.press(Vec2(centre.x - k * 1.5f, bottom.y - k), screen, &exit));
    EXPECT_TRUE(exit);

    // A splash closes by itself or by its skip button; a native ad when the host says so.
    ads.show({AdPlaceholder::Splash, "ShowSplash", ""}, 30);
    ads.update(30 + AdOverlay::kSplashSeconds);
    EXPECT_TRUE(ads.open().empty());
    ads.show({AdPlaceholder::Native, "ShowNative", ""}, 40);
    ads.update(1e6);
    EXPECT_EQ(ads.open(), std::vector<AdPlaceholder>{AdPlaceholder::Native});
    ads.show({AdPlaceholder::NativeClosed, "CloseNative", ""}, 41);
    EXPECT_TRUE(ads.open().empty());
}

} // namespace
} // namespace hunt::window

namespace hunt::window {
namespace {

// Culling keeps the faces turned to the camera: through the game's own camera, the faces of a
// box that look at the eye wind on the screen as the front-face choice says.
TEST(Meshes, FacesTurnedToTheCameraAreTheOnesKept) {
    render_module::registerTypes();
    World world;
    SceneObject* eye = world.createObject("Eye");
    auto* cam = eye->add<Camera>();
    MeshData box = unitMesh(MeshKind::Box);
    for (Vec3 at : {Vec3(0, 1, -5), Vec3(3, 2, 4), Vec3(-4, -1, 0.7f)}) {
        eye->setPosition(at);
        eye->setRotation(lookRotation(-at));
        Mat4 vp = cam->viewProjection(16.f / 9.f);
        bool frontIsClockwise = viewMirrors(cam->viewMatrix());
        int seen = 0;
        for (size_t i = 0; i < box.indices.size(); i += 3) {
            Vec3 p[3];
            Vec2 s[3];
            for (int k = 0; k < 3; ++k) {
                p[k] = box.vertices[box.indices[i + k]].position;
                glm::vec4 c = vp * glm::vec4(p[k], 1);
                s[k] = Vec2(c.x, c.y) / c.w;
            }
            Vec3 normal = box.vertices[box.indices[i]].normal;
            bool facing = glm::dot(normal, at - p[0]) > 0;
            float area =
                (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
            bool clockwise = area < 0;
            EXPECT_EQ(facing, clockwise == frontIsClockwise) << "triangle " << i / 3;
            seen += facing;
        }
        EXPECT_GT(seen, 0);
    }
}

TEST(ShotMarks, AnImpactIsNeverTooSmallToSeeAndNeverShrunk) {
    // 1280x720 with the hunt camera's 60 degrees: pixels per metre at 1 m.
    const float focal = 720 / (2 * std::tan(glm::radians(30.f)));
    // The shipped dust mark (0.09 m, drawn 2.5 times as wide) at 80 m and beyond is lifted to
    // the least size; near, it keeps its own.
    for (float metres : {80.f, 150.f, 400.f})
        EXPECT_GE(impactPixels(0.09f * 2.5f, metres, focal), 6.f) << metres;
    EXPECT_FLOAT_EQ(impactPixels(0.5f, 2, focal), 0.5f * focal / 2);
    // A mark at the eye or of no size still shows at the least size, not as nothing or NaN.
    EXPECT_FLOAT_EQ(impactPixels(0.1f, 0, focal), kMinImpactPixels);
    EXPECT_FLOAT_EQ(impactPixels(0, 50, focal), kMinImpactPixels);
}

TEST(CompassMarks, TwoTargetsOnOneBearingStayTwoMarksInTheirOrder) {
    struct Case {
        std::vector<float> xs;
        std::vector<float> expected;
    } cases[] = {
        {{100, 300}, {100, 300}},                     // far apart: where they belong
        {{200, 200}, {195, 205}},                     // one bearing: side by side round it
        {{210, 200, 205}, {215, 195, 205}},           // order by place kept, centred on the mean
        {{100, 200, 200, 500}, {100, 195, 205, 500}}, // only the crowded pair moves
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> got = spreadApart(c.xs, 10);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4f) << i;
    }
    EXPECT_EQ(metresText(72.4f), "72 m");
    EXPECT_EQ(metresText(-3), "0 m");
}

} // namespace
} // namespace hunt::window
