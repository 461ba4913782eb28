// The game in a real window under Xvfb with Mesa's software renderer: screenshots of the
// start-up scene, the menu and a hunt are drawn with the panels where the scenes put them, the
// CJK texts render with their own glyphs, and without a display `hunt play` says so and plays
// headless.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell.h"

namespace {

namespace fs = std::filesystem;

using window_tests::Outcome;
using window_tests::shell;

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    std::array<int, 3> at(int x, int y) const {
        size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
        return {px[i], px[i + 1], px[i + 2]};
    }
    // Pixels in a box for which `pred(r, g, b)` holds.
    template <class F> int count(int x0, int y0, int x1, int y1, F pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                auto c = at(x, y);
                if (pred(c[0], c[1], c[2])) ++n;
            }
        return n;
    }
    // Spread of brightness over the whole picture: 0 for a blank one.
    double spread() const {
        double sum = 0, sq = 0;
        size_t n = size_t(w) * size_t(h);
        for (size_t i = 0; i < n; ++i) {
            double v = (px[i * 3] + px[i * 3 + 1] + px[i * 3 + 2]) / 3.0;
            sum += v;
            sq += v * v;
        }
        double mean = sum / double(n);
        return std::sqrt(std::max(0.0, sq / double(n) - mean * mean));
    }
};

Image load(const fs::path& file) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &img.w, &img.h, &channels, 3);
    if (!data) return img;
    img.px.assign(data, data + size_t(img.w) * size_t(img.h) * 3);
    stbi_image_free(data);
    return img;
}

bool near(std::array<int, 3> c, std::array<int, 3> want, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(c[i] - want[i]) > tolerance) return false;
    return true;
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("hunt_screens_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // `hunt play` in a fresh 1280x720 Xvfb screen, with a save file of its own. The server is
    // kept from resetting when the game leaves: a reset signals xvfb-run, which can then fail
    // its own clean-up (exit 5) whatever the game returned.
    Outcome play(const std::string& args) {
        std::string cmd = "SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "
                          "'-screen 0 1280x720x24 -noreset' " HUNT_EXE " play --save " +
                          (dir / "save.db").string() + " " + args;
        return shell(cmd);
    }
    Image shot(const std::string& args, const std::string& name) {
        fs::path png = dir / (name + ".png");
        Outcome r = play("--screenshot " + png.string() + " " + args);
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("wrote " + png.string()), std::string::npos) << r.output;
        Image img = load(png);
        EXPECT_EQ(img.w, 1280) << "no readable screenshot";
        EXPECT_EQ(img.h, 720);
        output = r.output;
        return img;
    }
    // A driver script played in the window; the picture is its last frame.
    Image scripted(const std::string& script, const std::string& name) {
        fs::path file = dir / (name + ".hunt");
        std::ofstream(file) << script;
        return shot("--host recording --script " + file.string(), name);
    }
    fs::path dir;
    std::string output;
};

// Mean brightness of a box, 0..255.
double brightness(const Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            auto c = img.at(x, y);
            sum += (c[0] + c[1] + c[2]) / 3.0;
        }
    return sum / double((x1 - x0) * (y1 - y0));
}

// The menu's level panel, Zebra's levels, everything but level 1 locked (a new save).
const char* const kLevelPanel = "load Menu\n"
                                "step 3\n"
                                "call MenuManager.PanelSelect LevelSelectionPanel\n"
                                "step 3\n"
                                "expect /UI/LevelSelectionPanel/ZebraLevels/Lock2.active true\n";

TEST_F(Screens, StartupSceneShowsItsTitleAndYellowLoadingLine) {
    Image img = shot("--after 1", "startup");
    ASSERT_EQ(img.w, 1280);
    EXPECT_NE(output.find("scene Startup"), std::string::npos) << output;
    EXPECT_GT(img.spread(), 5) << "a blank picture";
    // "Title": white text, 64 reference pixels, centred in x 240..1040, y 240..360.
    EXPECT_GT(img.count(240, 240, 1040, 360,
                        [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }),
              800);
    EXPECT_EQ(img.count(0, 0, 1280, 200,
                        [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }),
              0)
        << "nothing white above the title";
    // "Loading": the game's yellow (255, 235, 4) in x 340..940, y 580..630.
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 180 && b < 90; };
    EXPECT_GT(img.count(340, 580, 940, 630, yellow), 150);
    EXPECT_EQ(img.count(0, 0, 1280, 560, yellow), 0)
        << "the yellow line is where the scene puts it";
}

TEST_F(Screens, MenuShowsItsMainPanelOverTheOrbitingView) {
    Image img = shot("--after 8", "menu");
    ASSERT_EQ(img.w, 1280);
    EXPECT_NE(output.find("scene Menu"), std::string::npos) << output;
    // The main panel's buttons (colour 0.18, 0.32, 0.2): "Settings" at y 475..545 and "Exit"
    // at y 565..635, x 480..800; sampled beside their labels.
    const std::array<int, 3> button{46, 82, 51};
    for (auto [x, y] :
         {std::pair(490, 485), std::pair(790, 535), std::pair(490, 575), std::pair(790, 625)})
        EXPECT_TRUE(near(img.at(x, y), button, 25))
            << x << "," << y << " = " << img.at(x, y)[0] << " " << img.at(x, y)[1] << " "
            << img.at(x, y)[2];
    // Their white labels.
    auto white = [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; };
    EXPECT_GT(img.count(480, 355, 800, 445, white), 150) << "PLAY";
    EXPECT_GT(img.count(480, 475, 800, 545, white), 100) << "SETTINGS";
    // Left of the panel the 3D view shows: the sky at the top is bluer than it is red.
    auto sky = img.at(100, 20);
    EXPECT_GT(sky[2], sky[0] + 20);
    EXPECT_FALSE(near(img.at(100, 490), button, 25)) << "the panel does not fill the screen";
}

TEST_F(Screens, HuntIsDrawnWithGroundSkyAndThePanel) {
    // The built-in player goes through the menu into a hunt of the first animal; it wins level 1
    // within a few seconds and the complete panel follows 3 s later, so look early.
    Image img = shot("--autoplay --after 10.5", "hunt");
    ASSERT_EQ(img.w, 1280);
    EXPECT_NE(output.find("scene Jungle"), std::string::npos) << output;
    EXPECT_GT(img.spread(), 8);
    // The ground fills the bottom of the view: grass, far greener than blue (the fog and the
    // sky, which show where the ground is missing, are not).
    int grass =
        img.count(0, 600, 1280, 720, [](int r, int g, int b) { return g > r && g * 10 > b * 14; });
    EXPECT_GT(grass, 1280 * 120 / 2);
    // The sky (or a tree's crown) somewhere in the top third is lighter than the ground.
    int light = img.count(0, 0, 1280, 240, [](int r, int g, int b) { return r + g + b > 400; });
    EXPECT_GT(light, 2000);
    // The game panel's yellow labels in the top left ("分数", "猎物"), or, once the player has
    // finished the level, the result panel's yellow title at the top.
    auto yellow = [](int r, int g, int b) { return r > 180 && g > 140 && b < 90; };
    int hud = img.count(0, 0, 200, 110, yellow), title = img.count(400, 40, 880, 150, yellow);
    EXPECT_TRUE(hud > 60 || title > 300) << "hud " << hud << ", title " << title;
}

TEST_F(Screens, TheHuntsCompassMarksTheTargetAndAHitShowsAtTheCrosshair) {
    // The built-in player's hunt of level 1: early on the zebra is alive and marked on the
    // compass strip below the clock; just after its shot the hit marker sits around the cross.
    auto red = [](int r, int g, int b) { return r > 200 && g < 90 && b < 80; };
    Image hunting = shot("--autoplay --after 9.5", "compass");
    ASSERT_EQ(hunting.w, 1280);
    ASSERT_NE(output.find("scene Jungle"), std::string::npos) << output;
    // The strip: darker than the sky around it, with the target's red mark on it.
    auto dark = [](int r, int g, int b) { return r + g + b < 250; };
    EXPECT_GT(hunting.count(330, 100, 950, 126, dark), 620 * 26 / 2);
    EXPECT_GT(hunting.count(320, 97, 960, 130, red), 40);

    Image hit = shot("--autoplay --after 10.1", "hitmarker");
    ASSERT_EQ(hit.w, 1280);
    // Four white strokes on the diagonals around the centre, each with its own pixels.
    auto white = [](int r, int g, int b) { return r > 215 && g > 215 && b > 215; };
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            int n = 0;
            for (int a = 8; a < 14; ++a) {
                auto c = hit.at(640 + sx * a, 360 + sy * a);
                if (white(c[0], c[1], c[2])) ++n;
            }
            EXPECT_GE(n, 5) << "diagonal " << sx << "," << sy;
        }
    // Once the target is dead it leaves the strip.
    EXPECT_LT(hit.count(320, 97, 960, 130, red), 5);
}

TEST_F(Screens, LockedLevelsShowADrawnPadlockBesideTheirNumber) {
    Image img = scripted(kLevelPanel, "locks");
    ASSERT_EQ(img.w, 1280);
    // The light grey label on each dark badge, glyph by glyph (runs of columns with lit pixels).
    struct Glyph {
        int x0, x1, y0, y1, lit;
    };
    auto glyphs = [&](int bx, int by) {
        auto lit = [&](int x, int y) {
            auto c = img.at(x, y);
            return c[0] + c[1] + c[2] > 300;
        };
        std::vector<Glyph> out;
        bool open = false;
        for (int x = bx; x < bx + 150; ++x) {
            int n = 0, top = 999, bottom = -1;
            for (int y = by; y < by + 130; ++y)
                if (lit(x, y)) {
                    ++n;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            if (n == 0) {
                open = false;
                continue;
            }
            if (!open) out.push_back({x, x, top, bottom, 0});
            open = true;
            Glyph& g = out.back();
            g.x1 = x;
            g.y0 = std::min(g.y0, top);
            g.y1 = std::max(g.y1, bottom);
            g.lit += n;
        }
        return std::pair(out, lit);
    };
    struct Badge {
        const char* name;
        int x, y;
        size_t glyphCount; // the padlock and the digits
    } badges[] = {{"Lock2", 365, 235, 2}, {"Lock6", 165, 405, 2}, {"Lock10", 965, 405, 3}};
    for (const Badge& b : badges) {
        auto [found, lit] = glyphs(b.x, b.y);
        ASSERT_EQ(found.size(), b.glyphCount) << b.name;
        const Glyph& lock = found[0];
        const Glyph& digit = found.back();
        int w = lock.x1 - lock.x0 + 1, h = lock.y1 - lock.y0 + 1;
        // A solid shape, not the thin stroke of a question mark...
        EXPECT_GT(lock.lit, w * h / 2) << b.name << ": " << lock.lit << " of " << w << "x" << h;
        // ...as tall as the number beside it, standing on the same line...
        int dh = digit.y1 - digit.y0 + 1;
        EXPECT_NEAR(h, dh, dh * 0.35) << b.name;
        EXPECT_NEAR(lock.y1, digit.y1, 3) << b.name;
        // ...with a keyhole: an unlit pixel in its lower half walled in on four sides.
        bool hole = false;
        for (int y = lock.y0 + h / 2; y < lock.y1 && !hole; ++y)
            for (int x = lock.x0 + 1; x < lock.x1 && !hole; ++x) {
                if (lit(x, y)) continue;
                auto walled = [&](int dx, int dy) {
                    for (int k = 1; k < 8; ++k)
                        if (lit(x + dx * k, y + dy * k)) return true;
                    return false;
                };
                hole = walled(-1, 0) && walled(1, 0) && walled(0, -1) && walled(0, 1);
            }
        EXPECT_TRUE(hole) << b.name;
    }
}

TEST_F(Screens, TheRewardDialogOverTheLevelPanelDimsWhatLiesBehindItsBox) {
    Image panel = scripted(kLevelPanel, "levels");
    // A locked gun's button opens the reward dialog; the panel under it then changes to the
    // level panel (as a scene's code may do), and the dialog stays over it.
    Image dialog = scripted(std::string("load Menu\n"
                                        "step 3\n"
                                        "call MenuManager.PanelSelect GunSlectionPanel\n"
                                        "step 2\n"
                                        "call MenuManager.ButtonClickedGun 2\n"
                                        "step 2\n"
                                        "call MenuManager.PanelSelect LevelSelectionPanel\n"
                                        "step 3\n") +
                                "expect /AdManager/CustomCanvas/Panel/RewardDialog.active true\n"
                                "expect /UI/LevelSelectionPanel.active true\n"
                                "expect /AdManager/CustomCanvas/Panel/RewardDialog/Text_Dialog"
                                ".text 观看广告解锁\n",
                            "dialog");
    ASSERT_EQ(panel.w, 1280);
    ASSERT_EQ(dialog.w, 1280);
    // Outside the box (x 320..960, y 180..540) the panel shows through at 40%: the level 1
    // button, the badges of levels 5 and 10, the title and the sky.
    struct Region {
        const char* what;
        int x0, y0, x1, y1;
    } behind[] = {{"level 1", 175, 245, 305, 355},  {"lock 5", 975, 245, 1105, 355},
                  {"lock 10", 975, 415, 1105, 525}, {"title", 440, 15, 840, 60},
                  {"sky", 20, 120, 300, 200},       {"ground", 300, 560, 980, 640}};
    for (const Region& r : behind) {
        double before = brightness(panel, r.x0, r.y0, r.x1, r.y1),
               after = brightness(dialog, r.x0, r.y0, r.x1, r.y1);
        EXPECT_GT(before, 20) << r.what;
        EXPECT_NEAR(after / before, 0.4, 0.08) << r.what << ": " << before << " -> " << after;
    }
    // The box itself in its own dark blue, where the panel had level buttons and badges.
    const std::array<int, 3> box{20, 26, 36};
    for (auto [x, y] : {std::pair(340, 200), std::pair(940, 200), std::pair(340, 520),
                        std::pair(940, 520), std::pair(640, 380), std::pair(440, 300)})
        EXPECT_TRUE(near(dialog.at(x, y), box, 8))
            << x << "," << y << " = " << dialog.at(x, y)[0] << " " << dialog.at(x, y)[1] << " "
            << dialog.at(x, y)[2];
    EXPECT_FALSE(near(panel.at(440, 300), box, 8)) << "the box is what covers the badge";
    // Its two buttons, grey No and orange Yes, beside their labels, and the white text.
    EXPECT_TRUE(near(dialog.at(400, 430), {115, 115, 128}, 12));
    EXPECT_TRUE(near(dialog.at(690, 430), {230, 140, 26}, 12));
    auto white = [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; };
    EXPECT_GT(dialog.count(480, 265, 800, 320, white), 300) << "观看广告解锁";
    EXPECT_EQ(panel.count(480, 265, 800, 320, white), 0);
}

TEST_F(Screens, AScriptInTheWindowEndsAsTheDriverDoesAndKeepsNoPictureOfAFailure) {
    struct Case {
        const char* script;
        int code;
        const char* says;
    } cases[] = {
        {"load Menu\nexpect scene Startup\n", 1, "expect failed"},
        {"load Menu\nget /UI/Nowhere.active\n", 2, "/UI/Nowhere"},
        {"load Menu\nquit\n", 2, "no screenshot: the script quit"},
    };
    int n = 0;
    for (const Case& c : cases) {
        fs::path file = dir / ("case" + std::to_string(n) + ".hunt"),
                 png = dir / ("case" + std::to_string(n++) + ".png");
        std::ofstream(file) << c.script;
        Outcome r =
            play("--host recording --script " + file.string() + " --screenshot " + png.string());
        EXPECT_EQ(r.code, c.code) << c.script << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.script << r.output;
        EXPECT_FALSE(fs::exists(png)) << c.script;
    }
}

TEST_F(Screens, TheHuntsHealthBarIsColouredByHealthWithItsNumberAndTheGunNamed) {
    auto hunt = [&](const char* hitPoints, const char* name) {
        return scripted(std::string("set key Animal text Zebra\n"
                                    "set key GUN text SHORTGUN\n"
                                    "set key G int 1\n"
                                    "set LevelSelection.Levelno 1\n"
                                    "load Jungle\n"
                                    "wait 0.5\n"
                                    "set PlayerBody.hitPoints ") +
                            hitPoints + "\nstep 2\n",
                        name);
    };
    Image full = hunt("100", "healthy"), low = hunt("15", "hurt");
    ASSERT_EQ(full.w, 1280);
    ASSERT_EQ(low.w, 1280);
    // The bar: x 150..450, y 664..686, filled 2 px in from its frame.
    auto green = [](int r, int g, int b) { return g > r + 80 && g > b + 80; };
    auto red = [](int r, int g, int b) { return r > g + 120 && r > b + 120; };
    const int inner = 290 * 14;
    EXPECT_GT(full.count(155, 668, 445, 682, green), inner * 9 / 10);
    EXPECT_EQ(full.count(155, 668, 445, 682, red), 0);
    // At 15 of 100: the first 15% red, the rest the bar's dark track.
    EXPECT_GT(low.count(155, 668, 190, 682, red), 35 * 14 * 9 / 10);
    EXPECT_EQ(low.count(155, 668, 445, 682, green), 0);
    EXPECT_LT(brightness(low, 210, 668, 445, 682), 40);
    // The number beside the bar: "100" is wider than "15".
    auto white = [](int r, int g, int b) { return r > 215 && g > 215 && b > 215; };
    int hundred = full.count(458, 652, 560, 698, white),
        fifteen = low.count(458, 652, 560, 698, white);
    EXPECT_GT(fifteen, 40);
    EXPECT_GT(hundred, fifteen * 5 / 4);
    // The gun in hand, in its row above: "霰弹枪 Shotgun".
    EXPECT_GT(full.count(150, 610, 450, 650, white), 300);
}

TEST_F(Screens, ChineseTextsRenderWithTheirOwnGlyphs) {
    fs::path scenes = fs::path(HUNT_SOURCE_DIR) / "tests" / "window" / "fixtures" / "glyphs";
    Image img = shot("--scenes " + scenes.string() + " --after 0.2", "glyphs");
    ASSERT_EQ(img.w, 1280);
    // Texts of 72 px at x 100..700 on black; rows y 40, 190, 340, 490 (see Glyphs.json).
    auto lit = [&](int y) {
        return img.count(100, y, 700, y + 100, [](int r, int g, int b) { return r + g + b > 384; });
    };
    int headShots = lit(40), score = lit(190), unlock = lit(340), fallback = lit(490);
    ASSERT_GT(fallback, 100) << "the line of question marks is drawn";
    // A font without these glyphs draws one question mark for each character; the real
    // glyphs are far denser than that.
    double perMark = fallback / 6.0;
    EXPECT_GT(headShots, perMark * 3 * 1.8) << "爆头率";
    EXPECT_GT(score, perMark * 4 * 1.8) << "你的分数";
    EXPECT_GT(unlock, perMark * 6 * 1.8) << "观看广告解锁";
    // And no two of them look alike, as repeated fallback marks would.
    EXPECT_NE(headShots * 4, score * 3);
}

TEST_F(Screens, TheBuiltInPlayerPlaysItsLevelsInTheWindowAndEnds) {
    // Two levels, then the run ends by itself with the player's result (the time limit only
    // keeps a window that stays open from holding the test up).
    Outcome r =
        shell("timeout 150 env SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "
              "'-screen 0 1280x720x24 -noreset' " HUNT_EXE " play --save " +
              (dir / "save.db").string() + " --autoplay --levels 2");
    EXPECT_EQ(r.code, 0) << r.output;
    size_t first = r.output.find("autoplay: level complete");
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autoplay: level complete", first + 1), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autoplay: 2 levels played, 0 lost"), std::string::npos) << r.output;
}

// A level-1 hunt with the given gun, the card put away unless `card`, then `then`.
std::string huntWith(const char* animal, const char* scene, const std::string& then,
                     bool card = false) {
    return std::string("set key Animal text ") + animal +
           "\nset key GUN text SHORTGUN\nset key G int 1\n" +
           (card ? "" : "set key ShowHelp int 0\n") + "set LevelSelection.Levelno 1\nload " +
           scene + "\nwait 0.5\n" + then;
}

TEST_F(Screens, TheAimShowsItsDotItsRangeMarkAndTheDistanceAtTheSights) {
    auto red = [](int r, int g, int b) { return r > 200 && g < 110 && b < 100; };
    auto white = [](int r, int g, int b) { return r > 225 && g > 225 && b > 225; };
    // Out of any animal's way: a white dot in the middle of the cross, no ring.
    Image tree = scripted(
        huntWith("Zebra", "Jungle", "teleport /Trees/Tree9 20\naim /Trees/Tree9\nstep 3\n"), "dot");
    ASSERT_EQ(tree.w, 1280);
    auto centre = tree.at(640, 360);
    EXPECT_TRUE(white(centre[0], centre[1], centre[2]))
        << centre[0] << " " << centre[1] << " " << centre[2];
    auto ring = [&](const Image& img, int r0, int r1) {
        int n = 0;
        for (int y = 360 - r1; y <= 360 + r1; ++y)
            for (int x = 640 - r1; x <= 640 + r1; ++x) {
                int d2 = (x - 640) * (x - 640) + (y - 360) * (y - 360);
                auto c = img.at(x, y);
                if (d2 >= r0 * r0 && d2 <= r1 * r1 && red(c[0], c[1], c[2])) ++n;
            }
        return n;
    };
    EXPECT_LT(ring(tree, 23, 29), 10);
    // A zebra 30 m away, well within the shotgun's reach: the dot turns red and a ring shows.
    const std::string zebra = "teleport SurvivalAI 30\naim SurvivalAI\n";
    Image onIt = scripted(huntWith("Zebra", "Jungle", zebra + "step 3\n"), "onit");
    centre = onIt.at(640, 360);
    EXPECT_TRUE(red(centre[0], centre[1], centre[2]))
        << centre[0] << " " << centre[1] << " " << centre[2];
    EXPECT_GT(ring(onIt, 23, 29), 60);
    // At the sights: the distance beside the cross, and the gun in the middle of the view.
    Image sights =
        scripted(huntWith("Zebra", "Jungle", zebra + "key aim down\nstep 20\n"), "sights");
    EXPECT_GT(sights.count(668, 364, 740, 394, red), 25) << "the distance in metres";
    EXPECT_EQ(onIt.count(668, 364, 740, 394, red), 0) << "only at the sights";
    auto dark = [](int r, int g, int b) { return r + g + b < 150; };
    EXPECT_GT(sights.count(600, 600, 680, 720, dark), onIt.count(600, 600, 680, 720, dark) + 2000);
}

TEST_F(Screens, AShotAt80MetresLeavesAMarkAtLeastSixPixelsAcross) {
    const std::string at = "teleport /Trees/Tree7 80\naim /Trees/Tree7\nstep 2\n";
    Image before = scripted(huntWith("Zebra", "Jungle", at + "step 10\n"), "nofire");
    Image after = scripted(huntWith("Zebra", "Jungle", at + "fire\nstep 10\n"), "fired");
    ASSERT_EQ(before.w, 1280);
    ASSERT_EQ(after.w, 1280);
    int x0 = 9999, x1 = -1, y0 = 9999, y1 = -1;
    for (int y = 320; y < 400; ++y)
        for (int x = 600; x < 680; ++x) {
            auto a = before.at(x, y), b = after.at(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 60)
                continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    ASSERT_GE(x1, 0) << "no mark where the shot went";
    EXPECT_GE(x1 - x0 + 1, 6);
    EXPECT_GE(y1 - y0 + 1, 6);
    EXPECT_LE(x1 - x0 + 1, 60) << "a mark, not a changed view";
}

TEST_F(Screens, ABiteShowsAnArcTowardsTheBiterAndALossSaysWhy) {
    auto red = [](int r, int g, int b) { return r > 200 && g < 70 && b < 70; };
    Image bite = scripted(huntWith("Bear", "Desert",
                                   "teleport AttackingAI 7\naim AttackingAI\nstep 1\n"
                                   "aim /Waypoints/W3\nwait 1.5\n"),
                          "bite");
    ASSERT_EQ(bite.w, 1280);
    // The arc lies on a circle of 144 px (a fifth of the height) round the centre.
    int arc = 0;
    for (int y = 180; y < 540; ++y)
        for (int x = 460; x < 820; ++x) {
            float d = std::hypot(float(x - 640), float(y - 360));
            auto c = bite.at(x, y);
            if (d > 134 && d < 172 && red(c[0], c[1], c[2])) ++arc;
        }
    EXPECT_GT(arc, 300);
    Image lost = scripted(huntWith("Bear", "Desert",
                                   "set PlayerBody.hitPoints 5\nteleport AttackingAI 7\n"
                                   "aim AttackingAI\nwait 7\n"
                                   "expect /HuntCanvas/GameOverPanel.active true\n"),
                          "lost");
    // "你被熊杀死了  Killed by a bear" in light orange between the score and the buttons.
    auto orange = [](int r, int g, int b) { return r > 220 && g > 160 && g < 235 && b < 170; };
    EXPECT_GT(lost.count(340, 385, 940, 435, orange), 300);
}

TEST_F(Screens, ANewPlayersHuntShowsTheControlCard) {
    Image card = scripted(huntWith("Zebra", "Jungle", "step 3\n", true), "card");
    Image none = scripted(huntWith("Zebra", "Jungle", "step 3\n"), "nocard");
    ASSERT_EQ(card.w, 1280);
    // A dark card at the right with its yellow title and white lines.
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 180 && b < 90; };
    auto white = [](int r, int g, int b) { return r > 215 && g > 215 && b > 215; };
    EXPECT_GT(card.count(860, 220, 1250, 260, yellow), 150);
    EXPECT_GT(card.count(860, 270, 1250, 500, white), 600);
    EXPECT_LT(brightness(card, 1200, 400, 1250, 420), 60);
    EXPECT_EQ(none.count(860, 220, 1250, 260, yellow), 0);
}

TEST(NoDisplay, PlaySaysWhyAndEndsWithOneAndOnlyTheAskedForPlayerPlaysHeadless) {
    fs::path save =
        fs::temp_directory_path() / ("hunt_nodisplay_" + std::to_string(::getpid()) + ".db");
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    // The player's own game: a clear line and exit 1, and nothing played on the save.
    for (const char* command : {" play --save ", " --save "}) {
        Outcome r = shell(noDisplay + "timeout 60 " HUNT_EXE + command + save.string());
        EXPECT_EQ(r.code, 1) << command << r.output;
        EXPECT_NE(r.output.find("hunt: no display"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--headless --autoplay"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("autoplay:"), std::string::npos) << "nobody asked to play";
        fs::remove(save);
    }
    // The built-in player, asked for, plays on without the window.
    Outcome r =
        shell(noDisplay + "timeout 60 " HUNT_EXE " play --autoplay --save " + save.string());
    fs::remove(save);
    EXPECT_NE(r.output.find("hunt: no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autoplay: animal"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("hunt: score"), std::string::npos) << "the hunt panel is printed";
    // A screenshot needs a display: a clear refusal, not a silent success.
    Outcome shotRun =
        shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " HUNT_EXE " play --save " +
              save.string() + " --screenshot /tmp/never.png");
    fs::remove(save);
    EXPECT_EQ(shotRun.code, 2) << shotRun.output;
    EXPECT_NE(shotRun.output.find("need one"), std::string::npos) << shotRun.output;
}

} // namespace

namespace {

// A level-1 Zebra hunt with the player 9 m from the zebra, looking at it; shadows as given.
std::string nearTheZebra(bool shadows) {
    return std::string("set key Shadows int ") + (shadows ? "1" : "0") +
           "\nset key Animal text Zebra\nset LevelSelection.Levelno 1\nload Jungle\nstep 3\n"
           "teleport SurvivalAI 9\naim SurvivalAI\nstep 3\n";
}

TEST_F(Screens, AnAnimalStandsOnADarkerPatchOfGroundWhenShadowsAreOn) {
    Image lit = scripted(nearTheZebra(true), "shadows_on");
    Image plain = scripted(nearTheZebra(false), "shadows_off");
    ASSERT_EQ(lit.w, 1280);
    ASSERT_EQ(plain.w, 1280);
    // The zebra is at the cross (its body's centre); its feet about 60 px lower at 9 m. The
    // ground round them is darker with shadows on.
    double under = brightness(lit, 560, 405, 720, 440),
           bare = brightness(plain, 560, 405, 720, 440);
    EXPECT_LT(under, bare * 0.93) << "with shadows " << under << ", without " << bare;
    // The sky is the same in both: the difference is the shadow.
    EXPECT_NEAR(brightness(lit, 400, 150, 560, 200), brightness(plain, 400, 150, 560, 200), 3);
}

TEST_F(Screens, ANearAnimalCastsItsOwnOutlineOnTheGroundDarkenedOnce) {
    // The zebra 5 m away at the middle quality, shadows off and on: the same moment.
    auto at = [&](bool shadows) {
        return scripted(std::string("set key GraphicsQuality int 1\nset key Shadows int ") +
                            (shadows ? "1" : "0") +
                            "\nset key ShowHelp int 0\nset key Animal text Zebra\n"
                            "set LevelSelection.Levelno 1\nload Jungle\nstep 3\n"
                            "teleport SurvivalAI 5\naim SurvivalAI\nstep 3\n",
                        std::string("cast_") + (shadows ? "on" : "off"));
    };
    Image off = at(false), on = at(true);
    ASSERT_EQ(on.w, 1280);
    ASSERT_EQ(off.w, 1280);
    // The ground round the zebra's feet (about y 500 at 5 m): the pixels at least 20 steps
    // darker with shadows on, and the share of their light they keep.
    int count = 0;
    double sumX = 0, darkest = 1;
    for (int y = 420; y < 560; ++y)
        for (int x = 200; x < 1000; ++x) {
            auto a = off.at(x, y), b = on.at(x, y);
            int before = a[0] + a[1] + a[2], after = b[0] + b[1] + b[2];
            if (before - after < 60) continue;
            ++count;
            sumX += x;
            darkest = std::min(darkest, double(after) / before);
        }
    // A patch under the zebra, 0.65 of its radius round its centre, covers under 3,000
    // pixels here and is centred beneath it (x 640); the sun lays the whole outline aside.
    ASSERT_GT(count, 6000);
    double centre = sumX / count;
    EXPECT_GT(std::abs(centre - 640), 60) << centre;
    // Darkened once: the sun's share of this ground's light is about 0.63, so a shadow keeps
    // about 0.37; where the flattened legs, head and body overlap, or the outline falls on
    // a tree's shadow, two shadows stacked would keep 0.14. (Where it crosses the soft edge
    // of a tree's shadow, which the ground spreads over its coarse triangles, 0.24.)
    EXPECT_GT(darkest, 0.2);
}

TEST_F(Screens, TheDesertGroundShowsItsMaterialsNotOneColour) {
    Image img = scripted("set key Animal text Bear\nset LevelSelection.Levelno 10\nload Desert\n"
                         "step 20\n",
                         "desert_ground");
    ASSERT_EQ(img.w, 1280);
    // The band of ground between the horizon and the gun: its colours spread around their mean
    // in hue as well as in light (sand, hardpan and rock, shadows).
    double mean[3] = {}, n = 0;
    for (int y = 420; y < 560; ++y)
        for (int x = 0; x < 800; ++x) {
            auto c = img.at(x, y);
            for (int k = 0; k < 3; ++k) mean[k] += c[k];
            ++n;
        }
    for (double& m : mean) m /= n;
    int far = 0;
    for (int y = 420; y < 560; ++y)
        for (int x = 0; x < 800; ++x) {
            auto c = img.at(x, y);
            // Apart in colour (red against blue) or in light from the mean.
            double hue = (c[0] - c[2]) - (mean[0] - mean[2]);
            double light = (c[0] + c[1] + c[2] - mean[0] - mean[1] - mean[2]) / 3;
            if (std::abs(hue) > 10 || std::abs(light) > 25) ++far;
        }
    EXPECT_GT(far, int(n * 0.03)) << "of " << n << " ground pixels only " << far << " stand apart";
}

TEST_F(Screens, TheSettingsGraphicsPageShowsAndStepsTheQuality) {
    Image img = scripted(
        "load Menu\nstep 3\ncall MenuManager.PanelSelect Settingpanel\nstep 2\n"
        "click /UI/Settingpanel/Graphics\nstep 2\n"
        "expect /UI/Settingpanel/GraphicsPage.active true\n"
        "click /UI/Settingpanel/GraphicsPage/Quality\nstep 2\n"
        "expect key GraphicsQuality 2\n"
        "expect /UI/Settingpanel/GraphicsPage/Quality/Label.text \"画质 Quality: 高 High\"\n",
        "graphics_page");
    ASSERT_EQ(img.w, 1280);
    // The page's dark backdrop over the menu, its three buttons (0.2, 0.24, 0.3) with white
    // labels, the yellow title.
    EXPECT_TRUE(near(img.at(250, 600), {10, 15, 13}, 12));
    const std::array<int, 3> button{51, 61, 77};
    auto white = [](int r, int g, int b) { return r > 215 && g > 215 && b > 215; };
    for (int row : {270, 350, 430}) {
        EXPECT_TRUE(near(img.at(375, row + 5), button, 20)) << row;
        EXPECT_GT(img.count(420, row, 860, row + 40, white), 300) << row;
    }
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 150 && b < 90; };
    EXPECT_GT(img.count(500, 160, 780, 215, yellow), 300);
}

class Resize : public Screens {};

// The display page's resolution button resizes the window while the game runs (from a
// stored 800x600 to the next size, 1024x576); the hunt then fills the new window and its HUD
// sits inside it: the pause button in the top-right corner, the health bar at the bottom.
TEST_F(Resize, TheHudFollowsTheWindowToItsNewSize) {
    Outcome first =
        shell(HUNT_EXE " run --save " + (dir / "save.db").string() + " --script " + [&] {
            fs::path f = dir / "store.hunt";
            std::ofstream(f) << "set key Resolution text 800x600\n";
            return f.string();
        }());
    ASSERT_EQ(first.code, 0) << first.output;
    fs::path script = dir / "resize.hunt";
    std::ofstream(script) << "load Menu\nstep 2\n"
                             "call MenuManager.PanelSelect Settingpanel\nstep 1\n"
                             "click /UI/Settingpanel/DisplayButton\nstep 1\n"
                             "click /UI/Settingpanel/DisplayPage/Resolution\nstep 3\n"
                             "expect key Resolution 1024x576\n"
                             "set key Animal text Zebra\nset LevelSelection.Levelno 1\n"
                             "load Jungle\nwait 1\n";
    fs::path png = dir / "resized.png";
    Outcome r =
        play("--host recording --script " + script.string() + " --screenshot " + png.string());
    ASSERT_EQ(r.code, 0) << r.output;
    Image img = load(png);
    ASSERT_EQ(img.w, 1024) << r.output;
    ASSERT_EQ(img.h, 576);
    // The pause button: a dark grey box within 100 px of the top-right corner.
    auto grey = [](int r, int g, int b) {
        return r > 35 && r < 90 && std::abs(r - g) < 15 && std::abs(g - b) < 15;
    };
    EXPECT_GT(img.count(img.w - 100, 0, img.w, 90, grey), 2000);
    // The health bar: green, in the bottom eighth, left half.
    auto green = [](int r, int g, int b) { return g > 170 && r < 110 && b < 120; };
    EXPECT_GT(img.count(0, img.h * 7 / 8, img.w / 2, img.h, green), 1500);
    // The clock: white digits near the top centre.
    auto white = [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; };
    EXPECT_GT(img.count(img.w / 2 - 80, 30, img.w / 2 + 80, 75, white), 80);
}

} // namespace

namespace {
// Runs `body` in a fresh Xvfb screen (with the extra server arguments) beside `hunt play` on a
// save of its own: the script sees the game's pid as $game.
Outcome besideTheGame(const std::string& serverArgs, const std::string& body) {
    fs::path dir = fs::temp_directory_path() / ("hunt_desktop_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path script = dir / "beside.sh";
    std::ofstream(script) << "SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 " HUNT_EXE
                             " play --save " +
                                 (dir / "save.db").string() +
                                 " &\ngame=$!\n"
                                 "found() { for i in $(seq 1 80); do w=$(xdotool search --class "
                                 "\"$1\" 2>/dev/null | tail -1); [ -n \"$w\" ] && return 0; "
                                 "sleep 0.25; done; return 1; }\n" +
                                 body;
    Outcome r = shell("timeout 120 xvfb-run -a -s '-screen 0 1280x720x24 -noreset " + serverArgs +
                      "' bash " + script.string());
    fs::remove_all(dir);
    return r;
}
} // namespace

// A docked game shows its own icon: the class that the desktop entry's StartupWMClass names,
// the game's one name in the title, and an icon of its own.
TEST(Desktop, TheWindowCarriesTheGamesClassTitleAndIcon) {
    Outcome r =
        besideTheGame("", "found org.huntgame.Hunt || { echo NO-WINDOW; kill $game; exit 1; }\n"
                          "sleep 1\nxprop -id $w WM_CLASS _NET_WM_NAME _NET_WM_ICON | "
                          "cut -c1-120\nkill $game\nwait $game\n");
    EXPECT_NE(r.output.find("WM_CLASS(STRING) = \"org.huntgame.Hunt\", \"org.huntgame.Hunt\""),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("_NET_WM_NAME(UTF8_STRING) = \"丛林狩猎  Wild Hunt\""),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("_NET_WM_ICON(CARDINAL) = "), std::string::npos)
        << "no icon: " << r.output;
}

// A display without OpenGL (an X server without GLX): the game says so in a message box a
// launcher's player can see and on stderr, and ends with 1 once the box is closed.
TEST(Desktop, WithoutOpenGLTheGameSaysSoInABoxAndEndsWithOne) {
    Outcome r = besideTheGame(
        "-extension GLX",
        "sleep 2\nfor w in $(xdotool search --class ''); do xprop -id $w _NET_WM_NAME; done\n"
        "w=$(xdotool search --class '' | tail -1)\nxdotool key --window $w Return\n"
        "for i in $(seq 1 40); do kill -0 $game 2>/dev/null || break; sleep 0.25; done\n"
        "wait $game\necho \"game ended with $?\"\n");
    EXPECT_NE(r.output.find("_NET_WM_NAME(UTF8_STRING) = \"丛林狩猎  Wild Hunt\""),
              std::string::npos)
        << "no message box: " << r.output;
    EXPECT_NE(r.output.find("hunt: no usable OpenGL"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("game ended with 1"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("autoplay:"), std::string::npos) << "nobody asked to play";
}
