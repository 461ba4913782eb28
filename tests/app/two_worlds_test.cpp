// Two whole games in one process, driven in turns as the script driver drives one: each world
// keeps its own clock, counters and ad manager, so what one does never shows in the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/driver.h"
#include "app/game_modules.h"
#include "app/launch.h"
#include "app/runner.h"
#include "app/script.h"
#include "core/static_state.h"
#include "platform/engine/log.h"
#include "services/ad_empty.h"

namespace hunt::test {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;

// One game: its own save, a recording host on its own store platform.
struct Game {
    std::unique_ptr<World> world;
    std::unique_ptr<HeadlessRunner> runner;

    // Runs the lines; returns what `get` printed, failing the test when a line fails.
    std::string run(const std::string& lines) {
        ParsedScript script = parseScript(lines, "turn");
        EXPECT_TRUE(script.error.empty()) << script.error;
        std::ostringstream out, err;
        ScriptDriver driver(*runner, out, err);
        EXPECT_EQ(driver.run(script, "turn"), 0) << err.str();
        return out.str();
    }
    float timer() { return statics(*world).hunt.Timer; }
};

class TwoWorlds : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::setEnabled(false);
        dir_ = fs::temp_directory_path() / ("hunt-two-worlds-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        open(a, "a", "OPPO");
        open(b, "b", "MI");
    }
    void TearDown() override {
        for (Game* g : {&a, &b})
            if (g->world) g->world->quit();
        a = {};
        b = {};
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void open(Game& g, const std::string& name, const std::string& platform) {
        Launch launch;
        launch.scenesDir = HUNT_SOURCE_DIR "/scenes";
        launch.options.savePath = (dir_ / (name + ".db")).string();
        launch.options.host = "recording";
        launch.options.storePlatform = platform;
        std::string error;
        g.world = makeWorld(launch, {game::registerTypes, game::install}, &error);
        ASSERT_TRUE(g.world) << error;
        g.runner = std::make_unique<HeadlessRunner>(*g.world, 1.f / 60);
    }

    fs::path dir_;
    Game a, b;
};

TEST_F(TwoWorlds, ShareNoTimerScoreOrAdState) {
    // Each start-up scene makes an ad manager of its own world, which learns its own host's
    // store platform.
    a.run("load 0\nstep 2\nexpect AdEmpty.platform OPPO\n");
    b.run("load 0\nstep 2\nexpect AdEmpty.platform MI\n");
    AdEmpty* adsA = AdEmpty::instance(*a.world);
    AdEmpty* adsB = AdEmpty::instance(*b.world);
    ASSERT_NE(adsA, nullptr);
    ASSERT_NE(adsB, nullptr);
    EXPECT_NE(adsA, adsB);
    EXPECT_EQ(&adsA->world(), a.world.get());
    EXPECT_EQ(&adsB->world(), b.world.get());

    // A reward asked for in one world opens that world's dialog and reaches that world's host.
    a.run("call AdEmpty.ShowRewardPanel 观看广告增加金币\n"
          "expect /AdManager/CustomCanvas/Panel/RewardDialog.active true\n");
    b.run("expect /AdManager/CustomCanvas/Panel/RewardDialog.active false\n");
    EXPECT_EQ(a.run("get host.calls\n"), "host.calls = ADShowReward(Reward)\n");
    EXPECT_EQ(b.run("get host.calls\n"), "host.calls = \n");
    a.run("click /AdManager/CustomCanvas/Panel/RewardDialog/Button_No\n");

    // Two hunts, each with its level's clock.
    a.run("set key Animal text Bear\nset LevelSelection.Levelno 1\nload Desert\nstep 2\n"
          "set /Player/MainCamera/PlayerWeapons/M1911.Weapon.haveWeapon true\nstep 1\n");
    b.run("set key Animal text Boar\nset LevelSelection.Levelno 2\nload Jungle\nstep 2\n");
    EXPECT_EQ(b.run("get LevelSelection.Levelno\n"), "LevelSelection.Levelno = 2\n");
    EXPECT_EQ(a.run("get LevelSelection.Levelno\n"), "LevelSelection.Levelno = 1\n");

    // The clock runs only in the world whose frames run.
    const float timerA = a.timer(), timerB = b.timer();
    ASSERT_GT(timerA, 0.f);
    ASSERT_GT(timerB, 0.f);
    b.run("step 60\n");
    EXPECT_EQ(a.timer(), timerA);
    EXPECT_NEAR(b.timer(), timerB - 1.f, 1e-3f);
    a.run("step 30\n");
    EXPECT_NEAR(a.timer(), timerA - 0.5f, 1e-3f);
    EXPECT_NEAR(b.timer(), timerB - 1.f, 1e-3f);

    // A head shot in one world counts there alone.
    a.run("teleport /Bear/Model/Head 12\naim /Bear/Model/Head\nfire\n"
          "expect GameManager.Score 40\nexpect GameManager.HeadShots 1\n"
          "expect GameManager.AnimalKilled 1\n");
    b.run("expect GameManager.Score 0\nexpect GameManager.HeadShots 0\n"
          "expect GameManager.AnimalKilled 0\nexpect GameManager.OneDeath false\n");
    EXPECT_TRUE(statics(*a.world).hunt.OneDeath);
    EXPECT_FALSE(statics(*b.world).hunt.OneDeath);
}

} // namespace
} // namespace hunt::test
