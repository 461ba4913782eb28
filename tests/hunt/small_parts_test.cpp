// The floating texts and the safe region.
#include "hunt/floating_text.h"
#include "hunt/safe_region.h"
#include "hunt_fixture.h"
#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Shared run for the two floating text types, so T must offer `textSpeed` and `timer`. The steps
// of 0.05 s add up to 0.5 s after ten frames and 2 s after forty.
template <class T> void floatsAndFades(World& world, float speed) {
    SceneObject* o = world.createObject("Points");
    o->setPosition(Vec3(1, 2, 3));
    // Tilted, so "up" is the object's own axis and not the world's.
    o->setRotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 0, 1)));
    auto* text = o->add<Text3D>();
    text->size = 10;
    auto* f = o->add<T>();
    EXPECT_FLOAT_EQ(f->textSpeed, speed);
    EXPECT_FLOAT_EQ(f->timer, 0.f);
    Vec3 up = o->up();
    // The object destroys itself during the run, which would leave `o` dangling. The Ref turns
    // false instead, so the last check goes through it.
    Ref<SceneObject> alive(o);

    const float dt = 0.05f;
    for (int i = 0; i < 10; ++i) world.step(dt);
    EXPECT_NEAR(f->timer, 0.5f, 1e-5f);
    // At speed 50, half a second covers 25 units along the axis read before the first step; at
    // speed 100 it covers 50.
    EXPECT_NEAR(glm::distance(o->position(), Vec3(1, 2, 3) + up * (speed * 0.5f)), 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(text->size, 10.f + 3.f * 10.f); // 3 points a frame, whatever the frame time

    // Alive at exactly 2 s, gone once past it.
    for (int i = 0; i < 30; ++i) world.step(dt);
    EXPECT_NEAR(f->timer, 2.f, 1e-4f);
    // The first of these steps takes the timer to about 2.05, past the limit; the second leaves
    // room for the removal to complete.
    world.step(dt);
    world.step(dt);
    EXPECT_FALSE(alive);
}

TEST_F(HuntTest, ScoreTextRisesGrowsAndGoes) {
    floatsAndFades<ScoreText>(*world, 50.f);
}

TEST_F(HuntTest, TextScriptRisesTwiceAsFast) {
    floatsAndFades<TextScript>(*world, 100.f);
}

TEST_F(HuntTest, FloatingTextStandsStillWhilePaused) {
    SceneObject* o = world->createObject("Hit");
    auto* text = o->add<Text3D>();
    auto* f = o->add<TextScript>();
    world->setTimeScale(0);
    // 300 steps of 0.05 s are 15 s of frame time, far beyond the 2 s life, but scaled by 0 they
    // add nothing. That is why the timer and position can be compared exactly.
    for (int i = 0; i < 300; ++i) world->step(0.05f);
    EXPECT_EQ(f->timer, 0.f);
    EXPECT_EQ(o->position(), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(text->size, 30.f + 3.f * 300.f); // the growth is per frame
    EXPECT_TRUE(o->live());
}

// A 4 x 2 x 4 trigger box centred on (0, 1, 0), so it reaches 2 units from the centre in x and z
// and from 0 to 2 in height.
class SafeRegionTest : public HuntTest {
protected:
    void SetUp() override {
        HuntTest::SetUp();
        Physics::of(*world);
        SceneObject* region = world->createObject("SafeRegion");
        region->setPosition(Vec3(0, 1, 0));
        auto* box = region->add<BoxCollider>();
        box->setSize(Vec3(4, 2, 4));
        // As a trigger it reports overlaps without pushing the walkers out.
        box->setTrigger(true);
        shown = world->createObject("SafeText")->add<Text>();
        shown->text = "安全区";
        safe = region->add<SafeRegion>();
        safe->SafeRegionText.reset(shown);
    }
    // Builds a capsule 1.8 high at x = 20, clear of the region. At y = 1 it spans 0.1 to 1.9 and
    // so fits the box's height. The tests move it by setting its position, then run a few frames
    // so that physics can notice the overlap.
    SceneObject* walker(const char* name, const char* tag) {
        SceneObject* o = world->createObject(name);
        o->setTag(tag);
        o->setPosition(Vec3(20, 1, 0));
        auto* c = o->add<CapsuleCollider>();
        c->setRadius(0.4f);
        c->setHeight(1.8f);
        return o;
    }
    Text* shown = nullptr;
    SafeRegion* safe = nullptr;
};

TEST_F(SafeRegionTest, ShowsItsTextWhileThePlayerIsInside) {
    SceneObject* player = walker("Player", "Player");
    frames(2);
    EXPECT_FALSE(shown->enabled()) << "hidden before the first frame";
    player->setPosition(Vec3(0, 1, 0));
    frames(3);
    EXPECT_TRUE(shown->enabled());
    player->setPosition(Vec3(20, 1, 0));
    frames(3);
    EXPECT_FALSE(shown->enabled());
}

TEST_F(SafeRegionTest, OthersInsideShowNothing) {
    SceneObject* zebra = walker("Zebra", "Animal");
    SceneObject* untagged = walker("Rock", "Untagged");
    frames(2);
    zebra->setPosition(Vec3(0, 1, 0));
    untagged->setPosition(Vec3(1, 1, 0));
    frames(3);
    EXPECT_FALSE(shown->enabled());
    // The player's leaving ends what the player began, whoever else stays inside.
    SceneObject* player = walker("Player", "Player");
    // One unit from the zebra and about 1.41 from the rock, more than two radii of 0.4, so the
    // capsules do not touch while all three are inside.
    player->setPosition(Vec3(0, 1, 1));
    frames(3);
    EXPECT_TRUE(shown->enabled());
    zebra->setPosition(Vec3(30, 1, 0));
    frames(3);
    EXPECT_TRUE(shown->enabled());
    // The rock is still inside at this point, so the text must go by the player's exit and not by
    // the region becoming empty.
    player->setPosition(Vec3(-20, 1, 0));
    frames(3);
    EXPECT_FALSE(shown->enabled());
}

} // namespace
} // namespace hunt::test
