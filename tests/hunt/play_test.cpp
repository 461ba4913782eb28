// Every frame of play: score, kills, clock and health, and the two end tests.
#include "hunt/hunt_texts.h"
#include "hunt_fixture.h"
#include "platform/engine/log.h"
#include "platform/kit/player_body.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;
namespace {

constexpr float kDt = 1.f / 60.f;

TEST_F(HuntTest, DisplaysFollowTheCounters) {
    statics.menu.LevelNumber = 5;
    store().setText("Animal", "Stag");
    HuntScene s = build();
    frames(1);
    EXPECT_EQ(s.score->text, "0");
    EXPECT_EQ(s.kills->text, "0 / 4");
    EXPECT_EQ(s.clock->text, "1 : 20"); // 80 s less one frame, rounded

    // A bystander shot first: the score goes below zero and shows its sign.
    s.gm->AddScore(-10);
    frames(1);
    EXPECT_EQ(s.score->text, "-10");
    s.gm->AddScore(40);
    GameManager::AnimalKilled = 3;
    frames(1);
    EXPECT_EQ(s.score->text, "30");
    EXPECT_EQ(s.kills->text, "3 / 4");
}

TEST_F(HuntTest, ClockShowsTheTimeLeftEachFrame) {
    HuntScene s = build();
    frames(1);
    // Each case: the time left before a frame of dt, and what the panel shows after it.
    struct Case {
        float before;
        const char* shown;
    };
    for (Case c : {Case{70.f + kDt, "1 : 10"}, Case{65.3f + kDt, "1 : 5"},
                   Case{59.6f + kDt, "0 : 60"}, Case{0.3f + kDt, "0 : 0"}}) {
        GameManager::Timer = c.before;
        frames(1, kDt);
        EXPECT_EQ(s.clock->text, c.shown) << c.before;
    }
}

TEST_F(HuntTest, HealthBarCopiesHitPointsUntilItReachesZero) {
    HuntScene s = build();
    frames(1);
    EXPECT_FLOAT_EQ(s.health->value, 100.f);
    s.body->hitPoints = 63.5f;
    frames(1);
    EXPECT_FLOAT_EQ(s.health->value, 63.5f);
    s.body->hitPoints = 0.f;
    frames(1);
    EXPECT_FLOAT_EQ(s.health->value, 0.f);
    // Once at 0 it is not updated again in this hunt.
    s.body->hitPoints = 80.f;
    frames(3);
    EXPECT_FLOAT_EQ(s.health->value, 0.f);
}

TEST_F(HuntTest, HealthBarThatStartsAtZeroNeverMoves) {
    HuntScene s = build();
    s.health->value = 0;
    frames(5);
    EXPECT_FLOAT_EQ(s.health->value, 0.f);
}

TEST_F(HuntTest, LastKillWithTimeLeftCompletesThreeSecondsLater) {
    statics.menu.LevelNumber = 2;
    store().setText("Animal", "Boar");
    HuntScene s = build();
    frames(1);
    GameManager::AnimalKilled = 1;
    frames(10);
    EXPECT_TRUE(s.game->activeSelf()) << "still playing while the routine waits";
    GameManager::AnimalKilled = 2;
    GameManager::HeadShots = 2;
    frames(1);
    EXPECT_EQ(DebugLog::last(), "tera");
    runFor(2.9f);
    EXPECT_TRUE(s.game->activeSelf());
    EXPECT_FALSE(s.complete->activeSelf());
    runFor(0.2f);
    EXPECT_FALSE(s.game->activeSelf());
    EXPECT_TRUE(s.complete->activeSelf());
    EXPECT_EQ(store().getInt("BORL3"), 1);
    EXPECT_EQ(s.headComplete->text, hunt_texts::line(hunt_texts::kHeadShotsComplete, 2));
    EXPECT_FLOAT_EQ(world->timeScale(), 1.f);
}

TEST_F(HuntTest, TimeRunningOutShowsGameOverAtOnce) {
    HuntScene s = build();
    frames(1);
    GameManager::Timer = kDt / 2; // the next frame takes it below zero
    frames(1);
    EXPECT_FALSE(s.game->activeSelf());
    EXPECT_TRUE(s.gameOver->activeSelf());
    EXPECT_TRUE(GameManager::PlayerDeath);
    // The clock stops with the game panel.
    float t = GameManager::Timer;
    frames(10);
    EXPECT_EQ(GameManager::Timer, t);
}

TEST_F(HuntTest, TimerExactlyZeroEndsNothingThatFrame) {
    HuntScene s = build();
    s.gm->TotalAnimal = 3; // not all dead
    frames(1);
    GameManager::Timer = 0.25f;
    frames(1, 0.25f);
    EXPECT_EQ(GameManager::Timer, 0.f);
    EXPECT_TRUE(s.game->activeSelf());
    frames(1, 0.25f);
    EXPECT_TRUE(s.gameOver->activeSelf());
}

// The last target falls with half a second left: the clock runs on, game over shows, and the
// complete routines still bring the complete panel and the unlock three seconds after the kill.
TEST_F(HuntTest, PendingCompleteRoutinesWinAfterGameOver) {
    statics.menu.LevelNumber = 3;
    store().setText("Animal", "Velociraptor");
    HuntScene s = build();
    frames(1);
    GameManager::Timer = 0.5f;
    GameManager::AnimalKilled = 3;
    size_t before = world->pendingRoutines();
    runFor(0.5f + 2 * kDt);
    EXPECT_TRUE(s.gameOver->activeSelf());
    EXPECT_FALSE(s.complete->activeSelf());
    EXPECT_EQ(s.scoreOver->text, hunt_texts::line(hunt_texts::kScoreGameOver, 0));
    EXPECT_GE(world->pendingRoutines() - before, 25u); // one per frame of the last half second
    EXPECT_FALSE(store().exists("ELL4"));
    runFor(2.5f);
    EXPECT_TRUE(s.complete->activeSelf());
    EXPECT_FALSE(s.gameOver->activeSelf());
    EXPECT_EQ(store().getInt("ELL4"), 1);
    EXPECT_FALSE(s.gm->endSoundPending);
    runFor(1.f);
    EXPECT_EQ(world->pendingRoutines(), before);
}

TEST_F(HuntTest, PauseStopsTheClockAndResumeDoublesIt) {
    HuntScene s = build();
    frames(1);
    GameManager::Timer = 50;
    s.gm->GamePanelSelect("PausePanel");
    frames(30);
    EXPECT_EQ(GameManager::Timer, 50.f);
    EXPECT_TRUE(s.pause->activeSelf());
    s.gm->Resume();
    EXPECT_FLOAT_EQ(world->timeScale(), 2.f);
    runFor(1.f);
    EXPECT_NEAR(GameManager::Timer, 48.f, 1e-3f);

    // A 3 second wait after the last kill lasts 1.5 s of real time.
    GameManager::AnimalKilled = s.gm->TotalAnimal;
    frames(1);
    runFor(1.4f);
    EXPECT_FALSE(s.complete->activeSelf());
    runFor(0.15f);
    EXPECT_TRUE(s.complete->activeSelf());
}

TEST_F(HuntTest, PlayersDeathEndsThroughTheKitFadeInGameOver) {
    HuntScene s = build();
    s.body->setEnabled(true);
    s.gm->TotalAnimal = 2;
    frames(1);
    s.body->ApplyDamage(150, nullptr, false);
    ASSERT_TRUE(s.body->dead());
    runFor(1.9f);
    EXPECT_TRUE(s.weapons->activeSelf()) << "the fade is still running";
    runFor(0.2f);
    // The fade has ended: weapons away, the body lies at its point, the panel still plays.
    EXPECT_FALSE(s.weapons->activeSelf());
    auto bodies = named("PlayerRagdol");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NEAR(glm::distance(bodies[0]->position(), s.ragdollPoint->position()), 0.f, 1e-4f);
    EXPECT_TRUE(s.game->activeSelf());
    runFor(2.8f);
    EXPECT_FALSE(s.gameOver->activeSelf());
    runFor(0.3f);
    EXPECT_TRUE(s.gameOver->activeSelf());
    EXPECT_TRUE(GameManager::PlayerDeath);
    EXPECT_FALSE(GameManager::OneDeath);
}

TEST_F(HuntTest, TheEndOfTheDeathFadeNeedsTheManagerOnItsObject) {
    // An object of that name without the component, then no such object: each is reported and
    // nothing starts.
    SceneObject* wrong = world->createObject("GameManager");
    endDeathFade(*world);
    world->destroy(wrong);
    frames(1);
    endDeathFade(*world);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("carries no component of type GameManager"), std::string::npos);
    EXPECT_NE(errors[1].find("no active object named GameManager"), std::string::npos);
}

} // namespace
} // namespace hunt::test
