// The fair player on the real Jungle scene: what its sight takes in (the frame, scene geometry,
// the fog), that it never fires at a target it cannot see, and that its reaction and aim
// error cost it: set to zero, it wins more.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "animals/survival_ai.h"
#include "app/fair_player.h"
#include "app/fair_sight.h"
#include "app/fair_trial.h"
#include "app/game_modules.h"
#include "app/launch.h"
#include "hunt/game_manager.h"
#include "menu/level_selection.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/kit/driver_actions.h"
#include "platform/kit/look_control.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/store/store_service.h"

namespace hunt::test {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.f / 60;

ModuleHooks gameHooks() {
    return {game::registerTypes, game::install};
}

// Level 1 of the Zebra in the Jungle, entered straight, the player placed `distance` metres
// from the zebra and facing it.
class FairHunt : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::setEnabled(false);
        dir_ = fs::temp_directory_path() / ("hunt-fair-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        Launch launch;
        launch.options.savePath = (dir_ / "save.db").string();
        launch.options.host = "none";
        launch.scenesDir = HUNT_SOURCE_DIR "/scenes";
        std::string error;
        world_ = makeWorld(launch, gameHooks(), &error);
        ASSERT_TRUE(world_) << error;
        prefs(*world_).setText("Animal", "Zebra");
        LevelSelection::LevelNumber = 1;
        ASSERT_TRUE(world_->loadSceneNow("Jungle", &error)) << error;
        world_->step(kDt);
        GameManager::Timer = 1e6f;    // the clock does not end these hunts
        LookControl::setLookSpeed(5); // as the menu's settings give it
        auto zebras = world_->components<SurvivalAI>();
        ASSERT_EQ(zebras.size(), 1u);
        zebra_ = &zebras[0]->object();
    }
    void TearDown() override {
        if (world_) world_->quit();
        world_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The player `distance` metres from the zebra on the ground, looking at its body.
    void standOff(float distance) {
        ASSERT_EQ(kitTeleportNear(*world_, *zebra_, distance), "");
        ASSERT_EQ(kitAim(*world_, kitAimPoint(*zebra_)), "");
        world_->step(kDt);
        ASSERT_EQ(kitAim(*world_, kitAimPoint(*zebra_)), "");
    }
    Vec3 eye() { return world_->findWithTag("MainCamera")->position(); }
    // A rock across the line from the eye to the zebra, `ahead` metres from the eye.
    void rockBetween(float ahead, Vec3 size = {40, 12, 2}) {
        Vec3 d = kitAimPoint(*zebra_) - eye();
        d.y = 0;
        d = glm::normalize(d);
        SceneObject* rock = world_->createObject("TestRock");
        rock->setLayer(layers::byName("World Collision"));
        rock->setPosition(eye() + d * ahead);
        rock->setRotation(lookRotation(d));
        rock->add<BoxCollider>()->setSize(size);
        world_->step(kDt);
    }
    bool sees(const Sight& s, const SceneObject& o) {
        for (const Sighting& a : s.animals)
            if (a.animal.get() == &o) return true;
        return false;
    }
    // Hunts for `seconds` of game time; the shots it fired.
    int hunt(FairOptions options, double seconds) {
        FairPlayer player(*world_, options);
        for (double t = 0; t < seconds; t += kDt) {
            world_->step(kDt);
            player.frame();
        }
        player.letGo();
        return player.shots();
    }
    bool zebraAlive() { return !zebra_->dying() && zebra_->get<SurvivalAI>()->enabled(); }

    fs::path dir_;
    std::unique_ptr<World> world_;
    SceneObject* zebra_ = nullptr;
};

TEST_F(FairHunt, TheEyeSeesOnlyWhatIsInFrameUnhiddenAndInsideTheFog) {
    standOff(30);
    const float aspect = FairPlayer::kAspect;
    Sight s = lookAround(*world_, aspect);
    ASSERT_TRUE(s.haveView);
    ASSERT_TRUE(sees(s, *zebra_));
    EXPECT_TRUE(s.animals[0].target);
    EXPECT_NEAR(s.animals[0].distance, 30, 2.5f);
    EXPECT_NEAR(s.visibleRange, fogVisibleRange(atmosphere(*world_)), 1e-3f);
    EXPECT_GT(s.visibleRange, 100); // the Jungle's haze hides nothing at a hunting distance
    // The compass strip shows the one target ahead.
    ASSERT_EQ(s.compass.size(), 1u);
    EXPECT_FALSE(s.compass[0].beyond);
    EXPECT_LT(std::abs(s.compass[0].offset), 5);

    // Turned away: out of frame, and the strip puts its mark at its end.
    LookControl* look = world_->findWithTag("Player")->get<LookControl>();
    look->setViewNow(look->yaw() + 180, 0);
    world_->step(kDt);
    s = lookAround(*world_, aspect);
    EXPECT_FALSE(sees(s, *zebra_));
    ASSERT_EQ(s.compass.size(), 1u);
    EXPECT_TRUE(s.compass[0].beyond);

    // Facing it again through a thick fog: out of the visible range.
    ASSERT_EQ(kitAim(*world_, kitAimPoint(*zebra_)), "");
    Environment* env = world_->first<Environment>();
    ASSERT_NE(env, nullptr);
    const float clear = env->fogDensity;
    env->fogDensity = 0.2f; // visible to about 11 m
    s = lookAround(*world_, aspect);
    EXPECT_LT(s.visibleRange, 15);
    EXPECT_FALSE(sees(s, *zebra_));
    env->fogDensity = clear;
    EXPECT_TRUE(sees(lookAround(*world_, aspect), *zebra_));

    // Behind a rock.
    rockBetween(6);
    EXPECT_FALSE(sees(lookAround(*world_, aspect), *zebra_));
}

TEST_F(FairHunt, ATargetBehindARockIsNotShotAt) {
    standOff(45);
    rockBetween(4);
    ASSERT_FALSE(sees(lookAround(*world_, FairPlayer::kAspect), *zebra_));
    FairOptions o;
    EXPECT_EQ(hunt(o, 3), 0);
    EXPECT_TRUE(zebraAlive());
    EXPECT_EQ(GameManager::AnimalKilled, 0);
}

TEST_F(FairHunt, InTheOpenTheSameTargetIsShotDown) {
    standOff(45);
    FairOptions o;
    o.aimErrorDegrees = 0;
    EXPECT_GE(hunt(o, 3), 1);
    EXPECT_FALSE(zebraAlive());
    EXPECT_EQ(GameManager::AnimalKilled, 1);
}

// Whole hunts from a fresh save through the menu, as the benchmark plays them: the Zebra's
// eight at level 10 with the sniper, against a clock short enough for speed and aim to count.
TEST(FairPlayer, WithoutReactionTimeOrAimErrorItWinsMore) {
    DebugLog::setEnabled(false);
    auto wins = [](FairOptions o) {
        int won = 0;
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            FairTrial t;
            t.scenesDir = HUNT_SOURCE_DIR "/scenes";
            t.savePath =
                (fs::temp_directory_path() / ("hunt-fair-wins-" + std::to_string(::getpid())))
                    .string();
            t.animal = 0;
            t.level = 10;
            t.gunButton = 5;
            t.seed = seed;
            t.timeLimit = 15;
            t.player = o;
            FairResult r = runFairTrial(t, gameHooks());
            EXPECT_EQ(r.error, "");
            won += r.won ? 1 : 0;
        }
        return won;
    };
    FairOptions person, perfect;
    perfect.reactionSeconds = 0;
    perfect.aimErrorDegrees = 0;
    const int asPerson = wins(person), asPerfect = wins(perfect);
    EXPECT_GT(asPerfect, asPerson);
    EXPECT_GE(asPerfect, 4);
}

} // namespace
} // namespace hunt::test
