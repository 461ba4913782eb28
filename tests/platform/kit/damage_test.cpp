/*
 * Checks how the player's body takes damage, both from direct calls and from a component that
 * strikes during the frame update. A blow lowers the hit points, shows pain on the screen and,
 * once fewer than 1 point is left, starts a single death with its fade. After that, further blows
 * change nothing and the player no longer answers to movement or look input.
 */
#include "kit_fixture.h"
#include "platform/kit/screen.h"
#include "platform/kit/screen_fade.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Deals damage from inside a frame, as an attacking animal does.
class Striker : public Component {
public:
    Ref<PlayerBody> target;
    float amount = 0;
    int times = 0;
    // Deals one blow per frame until the count runs out, and names its own object as the attacker.
    void onUpdate() override {
        if (times > 0 && target) {
            --times;
            target->ApplyDamage(amount, &object(), false);
        }
    }
};

class KitDamage : public KitTest {
protected:
    KitDamage() {
        // The constructor runs for each test, so the flag keeps the component from being
        // registered a second time in the same process.
        static bool registered = false;
        if (!registered) {
            reflectComponent<Striker>("KitTestStriker");
            registered = true;
        }
    }
};

TEST_F(KitDamage, HitPointsInvulnerabilityAndTheFloorOfOne) {
    struct Case {
        float hp;
        bool invulnerable;
        float amount;
        float hpAfter;
        bool dies;
        bool flashes;
    };
    // The limit of 1 is tested twice: before the blow, where anything lower ignores it entirely,
    // and after it, where anything lower means death. The result is not rounded to zero, so 1.2 -
    // 0.4 leaves 0.8 on a dead player.
    const Case cases[] = {
        {100, false, 0.4f, 99.6f, false, true}, // an attack frame
        {100, false, 25, 75, false, true},
        {100, true, 50, 100, false, true},     // invulnerable: pain shown, nothing taken
        {1.2f, false, 0.4f, 0.8f, true, true}, // falls below 1: the death runs
        {1, false, 0, 1, false, true},         // exactly 1 is still alive
        {1.5f, false, 0.5f, 1, false, true},   // exactly 1 after the hit: alive
        {0.9f, false, 10, 0.9f, false, false}, // below 1 already: nothing at all
        {0, true, 10, 0, false, false},
        {-5, false, 1, -5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " invulnerable " << c.invulnerable
                                        << " amount " << c.amount);
        TestPlayer p = makePlayer();
        p.body->hitPoints = c.hp;
        p.body->invulnerable = c.invulnerable;
        // All rows share one world, so the pain of the row before is cleared; otherwise the rows
        // that expect no flash would still see it.
        kit_screen::pain(world, 0);
        p.body->ApplyDamage(c.amount, nullptr, false);
        EXPECT_FLOAT_EQ(p.body->hitPoints, c.hpAfter);
        EXPECT_EQ(p.body->dead(), c.dies);
        EXPECT_EQ(p.body->deathFade() != nullptr, c.dies);
        EXPECT_EQ(kit_screen::painLevel(world) > 0, c.flashes);
        world.destroy(p.root);
        if (ScreenFade* f = p.body->deathFade()) world.destroy(&f->object());
        frames(1);
    }
}

TEST_F(KitDamage, TheDeathRunsOnceAndLaterBlowsDealNothing) {
    TestPlayer p = makePlayer();
    floor();
    p.body->hitPoints = 2;
    SceneObject* beast = world.createObject("Beast");
    auto* s = beast->add<Striker>();
    s->target.reset(p.body);
    s->amount = 0.4f;
    s->times = 10;
    frames(12);
    // 2 - 0.4 * 3 = 0.8 (below 1) on the third frame; the seven frames after deal nothing.
    EXPECT_NEAR(p.body->hitPoints, 0.8f, 1e-5f);
    EXPECT_TRUE(p.body->dead());
    EXPECT_EQ(world.components<ScreenFade>().size(), 1u);
    // The attacker is the object that carries the striking component, as passed along with each
    // blow.
    EXPECT_EQ(p.body->lastAttacker.get(), beast);
    p.body->ApplyDamage(50, nullptr, true);
    EXPECT_NEAR(p.body->hitPoints, 0.8f, 1e-5f);
    EXPECT_EQ(world.components<ScreenFade>().size(), 1u);
}

TEST_F(KitDamage, ANonNumberAmountIsReportedAndChangesNothing) {
    TestPlayer p = makePlayer();
    std::vector<std::string> errors;
    setErrorObserver([&](const std::string& m) { errors.push_back(m); });
    p.body->ApplyDamage(std::nanf(""), nullptr, false);
    // The observer refers to the local vector, so it is cleared before that vector goes out of
    // scope.
    setErrorObserver(nullptr);
    EXPECT_FLOAT_EQ(p.body->hitPoints, 100);
    ASSERT_EQ(errors.size(), 1u);
    // The message has to name the player's path, so that a bad amount can be traced to the object
    // it was meant for.
    EXPECT_NE(errors[0].find("/Player"), std::string::npos);
}

TEST_F(KitDamage, ADeadPlayerNeitherMovesNorTurns) {
    floor();
    TestPlayer p = makePlayer();
    // Together with the mouse axis set below, this would turn a living player, so an unchanged yaw
    // means the input was ignored.
    LookControl::setLookSpeed(world, 10);
    frames(2);
    // 100 - 200 is far below 1, so this one blow is enough.
    p.body->ApplyDamage(200, nullptr, false);
    input().setAxis("Vertical", 1);
    input().setAxis("Mouse X", 5);
    Vec3 before = p.root->position();
    float yaw = p.look->yaw();
    frames(30);
    EXPECT_EQ(p.root->position(), before);
    EXPECT_EQ(p.look->yaw(), yaw);
}

} // namespace
} // namespace hunt::test
