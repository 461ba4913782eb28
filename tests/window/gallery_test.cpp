// `hunt gallery DIR` under Xvfb with Mesa's software renderer: every animal and gun gets its
// pictures, and each is drawn: its subject stands out from the even backdrop, covers a sane
// share of the picture and is not cut off by its edges.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell.h"

namespace {

namespace fs = std::filesystem;

using window_tests::shell;

struct Coverage {
    int width = 0, height = 0;
    double share = 0;     // of the picture's pixels
    double edgeShare = 0; // of the pixels on its border
};

// Pixels that differ from the backdrop (its colour at the picture's corner) by more than a
// few steps belong to the subject.
Coverage coverage(const fs::path& file) {
    Coverage c;
    int channels = 0;
    unsigned char* px = stbi_load(file.c_str(), &c.width, &c.height, &channels, 3);
    if (!px) return c;
    auto at = [&](int x, int y) { return px + (size_t(y) * size_t(c.width) + size_t(x)) * 3; };
    const unsigned char* back = at(0, 0);
    auto subject = [&](int x, int y) {
        const unsigned char* p = at(x, y);
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(p[i]) - int(back[i])) > 10) return true;
        return false;
    };
    long inside = 0, edge = 0, edges = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            bool s = subject(x, y);
            inside += s;
            if (x == 0 || y == 0 || x == c.width - 1 || y == c.height - 1) {
                ++edges;
                edge += s;
            }
        }
    c.share = double(inside) / double(c.width * c.height);
    c.edgeShare = double(edge) / double(std::max(edges, 1L));
    stbi_image_free(px);
    return c;
}

TEST(Gallery, EveryAnimalAndGunIsPicturedWhole) {
    fs::path dir = fs::temp_directory_path() / ("hunt_gallery_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto [code, out] = shell("SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "
                             "'-screen 0 1280x720x24 -noreset' " HUNT_EXE " gallery " +
                             dir.string() + " --save " + (dir.string() + ".db"));
    ASSERT_EQ(code, 0) << out;

    const std::vector<std::string> animals{
        "Zebra", "Stag",         "Goat",        "Cow",          "Boar",
        "Bear",  "Tiranosaurus", "Triceratops", "Velociraptor", "Apatosaurus"};
    std::vector<std::string> names;
    for (const std::string& a : animals) {
        for (const char* v : {"_side", "_three_quarter"}) names.push_back(a + v);
        for (const char* clip : {"Walk", "Idle1", "Idle2", "Run", "Attack", "Death"})
            names.push_back(a + "_" + clip);
    }
    for (const char* v : {"Crow_side", "Crow_three_quarter", "Crow_Fly"}) names.push_back(v);
    for (const char* gun : {"M1911", "Shotgun", "MP5", "AK47", "M4", "Sniper", "Bow"})
        for (const char* v : {"_side", "_three_quarter"})
            names.push_back(std::string("gun_") + gun + v);
    // A hunt view of each scene: the whole frame drawn (ground, sky, trees), nothing left blank.
    for (const char* scene : {"Jungle", "Desert"}) {
        SCOPED_TRACE(scene);
        fs::path file = dir / (std::string("hunt_") + scene + ".png");
        ASSERT_TRUE(fs::exists(file)) << out;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr);
        // The lower half is ground: many colours (its materials, grass, shadows), not one.
        double sum[3] = {}, sq = 0;
        const long count = long(w) * (h / 2);
        for (long i = long(w) * (h / 2); i < long(w) * h; ++i)
            for (int c = 0; c < 3; ++c) sum[c] += px[i * 3 + c];
        for (long i = long(w) * (h / 2); i < long(w) * h; ++i)
            for (int c = 0; c < 3; ++c) {
                double d = px[i * 3 + c] - sum[c] / double(count);
                sq += d * d;
            }
        EXPECT_GT(std::sqrt(sq / double(count * 3)), 6.0) << "the ground is one colour";
        stbi_image_free(px);
    }

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        fs::path file = dir / (name + ".png");
        ASSERT_TRUE(fs::exists(file)) << out;
        Coverage c = coverage(file);
        ASSERT_GT(c.width, 0) << "unreadable";
        // A bow (thin limbs and string) covers little; a big animal in its frame much, but never
        // all.
        EXPECT_GT(c.share, 0.003) << "hardly anything drawn";
        EXPECT_LT(c.share, 0.6) << "the subject fills the picture";
        EXPECT_LT(c.edgeShare, 0.05) << "the subject runs off the picture";
    }
    fs::remove_all(dir);
    fs::remove(dir.string() + ".db");
}

} // namespace
