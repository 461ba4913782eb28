/*
 * Follows the black fade that starts when the player dies, from the blow to the removal of the
 * fade object. A helper component kills the player inside a frame and notes the game time, against
 * which the tests measure the later events. The fade darkens for two game seconds, calls the
 * world's hook if one is installed, and disappears a game second later. Since it runs on game
 * time, the time scale speeds it up or holds it.
 */
#include "kit_fixture.h"
#include "platform/kit/screen.h"
#include "platform/kit/screen_fade.h"

namespace hunt::test {
using namespace ::platform;
namespace {

class Killer : public Component {
public:
    Ref<PlayerBody> target;
    bool done = false;
    // Game time of the blow; negative until it has been dealt.
    double at = -1;
    void onUpdate() override {
        if (!done && target) {
            // Set before the blow, so that it is dealt in one frame only and the noted time stays
            // that of the first strike.
            done = true;
            at = world().time();
            target->ApplyDamage(1000, nullptr, true);
        }
    }
};

class DeathFadeTest : public KitTest {
protected:
    DeathFadeTest() {
        static bool registered = false;
        if (!registered) {
            reflectComponent<Killer>("KitTestKiller");
            registered = true;
        }
    }
    // Kills the player inside a frame; returns the game time of the blow.
    Killer* killNextFrame(TestPlayer& p) {
        auto* k = world.createObject("Killer")->add<Killer>();
        k->target.reset(p.body);
        return k;
    }
};

TEST_F(DeathFadeTest, TwoSecondsThenTheHookThenOneSecondThenGone) {
    // At scale 2 the three game seconds pass in 1.5 real ones, while the times measured in game
    // seconds stay the same.
    for (float scale : {1.f, 2.f}) {
        SCOPED_TRACE(testing::Message() << "time scale " << scale);
        // The hook installed below refers to variables of a single pass, so each pass starts from
        // empty hooks.
        KitHooks::of(world) = {};
        double hookAt = -1;
        int hookCalls = 0;
        KitHooks::of(world).deathFadeEnd = [&](World& w) {
            ++hookCalls;
            hookAt = w.time();
        };
        world.setTimeScale(scale);
        TestPlayer p = makePlayer();
        Killer* k = killNextFrame(p);
        frames(1);
        ASSERT_TRUE(p.body->dead());
        // The fade removes itself, so it is held through a Ref that turns false at that moment and
        // ends the loop below.
        Ref<Component> fade(p.body->deathFade());
        ASSERT_TRUE(fade);
        auto* f = static_cast<ScreenFade*>(fade.get());
        EXPECT_TRUE(f->object().activeInHierarchy());
        EXPECT_EQ(f->color.r, 0);
        EXPECT_EQ(f->color.g, 0);
        EXPECT_EQ(f->color.b, 0);

        double goneAt = -1;
        double halfAlpha = -1;
        int realFrames = 0;
        for (int i = 0; i < 1000 && fade; ++i) {
            frames(1);
            ++realFrames;
            // Takes the first frame at least one game second after the blow. The fade takes two
            // seconds, so alpha should then be close to 1 / 2 = 0.5.
            if (fade && halfAlpha < 0 && world.time() - k->at >= 1.0)
                halfAlpha = static_cast<ScreenFade*>(fade.get())->alpha();
            if (!fade) goneAt = world.time();
        }
        // Events can only fall on frames, so the tolerances grow with the game time one frame
        // covers, which at scale 2 is twice kDt.
        const double frameGame = kDt * scale;
        EXPECT_EQ(hookCalls, 1);
        EXPECT_NEAR(hookAt - k->at, 2.0, 1.5 * frameGame);
        EXPECT_NEAR(goneAt - hookAt, 1.0, 1.5 * frameGame);
        EXPECT_NEAR(halfAlpha, 0.5, 0.6 * frameGame / 2 + 0.02);
        // Game time runs `scale` times faster than frames: 3 s of it take 3 / scale real seconds.
        EXPECT_NEAR(realFrames * kDt, 3.0 / scale, 3 * kDt);
        EXPECT_FLOAT_EQ(kit_screen::fadeLevel(world), 0); // the view is clear again
        world.destroy(p.root);
        frames(1);
    }
}

TEST_F(DeathFadeTest, AlphaRisesWithTheElapsedTimeAndTheTextureGoesWithTheObject) {
    TestPlayer p = makePlayer();
    killNextFrame(p);
    frames(1);
    ScreenFade* f = p.body->deathFade();
    ASSERT_NE(f, nullptr);
    float last = -1;
    for (int i = 0; i < 100; ++i) {
        EXPECT_GE(f->alpha(), last);
        // Alpha is the elapsed time over two seconds, capped at 1: 1.5 s gives 0.75, and from 2 s
        // on it stays at 1. The screen's fade level must follow it in each frame.
        EXPECT_NEAR(f->alpha(), std::min(1.f, f->elapsed() / 2.f), 1e-5f);
        EXPECT_NEAR(kit_screen::fadeLevel(world), f->alpha(), 1e-5f);
        last = f->alpha();
        frames(1);
    }
    // Guards against a fade that stands still, which would also pass the check that alpha never
    // falls.
    EXPECT_GT(last, 0.7f);
    frames(200);
    EXPECT_EQ(p.body->deathFade(), nullptr);
}

TEST_F(DeathFadeTest, WithoutAHookTheFadeEndsQuietly) {
    // The kit names nothing of the game: until the game installs its hook, the end of the fade
    // does nothing but end, even with an object of the hunt manager's name in the scene.
    std::vector<std::string> errors;
    setErrorObserver([&](const std::string& e) { errors.push_back(e); });
    // Makes sure the fixture has not installed a hook itself, since the test would then prove
    // nothing.
    ASSERT_FALSE(KitHooks::of(world).deathFadeEnd);
    world.createObject("GameManager");
    TestPlayer p = makePlayer();
    killNextFrame(p);
    frames(200);
    setErrorObserver(nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(p.body->deathFade(), nullptr);
}

TEST_F(DeathFadeTest, APausedGameHoldsTheFade) {
    TestPlayer p = makePlayer();
    killNextFrame(p);
    frames(30);
    ScreenFade* f = p.body->deathFade();
    ASSERT_NE(f, nullptr);
    float a = f->alpha();
    // At scale 0 frames still run but game time stands still, so even 300 of them must leave alpha
    // where it was.
    world.setTimeScale(0);
    frames(300);
    EXPECT_FLOAT_EQ(f->alpha(), a);
    world.setTimeScale(1);
    // The fade has to carry on from where it was held and finish as usual, so the pause must not
    // have ended it.
    frames(200);
    EXPECT_EQ(p.body->deathFade(), nullptr);
}

} // namespace
} // namespace hunt::test
