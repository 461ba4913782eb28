// One pose for the eye and the gun: the same script and seed, run headless and played in a
// real window under Xvfb (every frame drawn), give the same head poses frame by frame and the
// same hits. The window only reads the world, so drawing it changes nothing a shot meets.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell.h"

namespace {

namespace fs = std::filesystem;

using window_tests::Outcome;
using window_tests::shell;

// The lines the script's `get`s printed, in order.
std::vector<std::string> readings(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find(" = ") != std::string::npos && line.rfind("hunt:", 0) != 0)
            out.push_back(line);
    return out;
}

// A zebra's hunt: the player close by, looking at its head while it starts to flee, the head
// part read on the way; a shot at the head a frame after the aim, before the fleeing zebra is
// behind the trees (the shot meets the head as it is drawn, not a box round it); what it
// scored.
const char* kScript = R"(set key Animal text Zebra
set LevelSelection.Levelno 1
load Jungle
step 2
set /Player/MainCamera/PlayerWeapons/M1911.Weapon.haveWeapon true
step 1
teleport /Zebra/Model/Head 6
aim /Zebra/Model/Head
step 1
get /Zebra/Model/Head.position
step 1
get /Zebra/Model/Head.position
aim /Zebra/Model/Head
step 1
get /Zebra/Model/Head.position
fire
step 1
get GameManager.Score
get GameManager.HeadShots
get GameManager.BodyShots
get GameManager.AnimalKilled
)";

TEST(SameHits, HeadlessAndInTheWindow) {
    const fs::path dir =
        fs::temp_directory_path() / ("hunt_same_hits_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "hunt.hunt";
    std::ofstream(script) << kScript;
    const std::string common = " --host recording --seed 11 --script " + script.string();
    Outcome headless =
        shell(std::string(HUNT_EXE) + " run --save " + (dir / "a.db").string() + common);
    ASSERT_EQ(headless.code, 0) << headless.output;
    const fs::path png = dir / "last.png";
    Outcome window = shell("SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "
                           "'-screen 0 1280x720x24 -noreset' " HUNT_EXE " play --save " +
                           (dir / "b.db").string() + common + " --screenshot " + png.string());
    ASSERT_EQ(window.code, 0) << window.output;
    ASSERT_NE(window.output.find("wrote " + png.string()), std::string::npos)
        << "not drawn in a window: " << window.output;

    const std::vector<std::string> a = readings(headless.output), b = readings(window.output);
    ASSERT_EQ(a.size(), 7u) << headless.output;
    EXPECT_EQ(a, b) << "headless:\n" << headless.output << "\nwindow:\n" << window.output;
    // The shot counted, on the head (so the comparison is of a hit, not of two misses).
    EXPECT_NE(a[3], "GameManager.Score = 0") << headless.output;
    EXPECT_EQ(a[4], "GameManager.HeadShots = 1") << headless.output;
    fs::remove_all(dir);
}

} // namespace
