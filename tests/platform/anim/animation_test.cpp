#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/animation.h"
#include "platform/engine/log.h"

namespace hunt {
using namespace ::platform;
namespace {

// Degrees a part is turned away from its rest rotation about a local axis.
float angleAbout(const Quat& rest, const Quat& now, Vec3 axis) {
    Quat d = glm::inverse(rest) * now;
    // Takes only the share of the turn that lies about the axis, which must be of unit length. A
    // quarter turn gives 2 * atan2(0.707, 0.707) = 90 degrees. The result is not wrapped: the same
    // rotation with its quaternion negated would give -270.
    float a = 2 * std::atan2(glm::dot(Vec3(d.x, d.y, d.z), axis), d.w);
    return glm::degrees(a);
}

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAnimTypes();
        setErrorObserver([this](const std::string& m) { errors.push_back(m); });
    }
    void TearDown() override { setErrorObserver(nullptr); }

    // A four-legged model: legs at the hips, a head in front, a tail behind.
    SceneObject* makeModel(const char* name = "Zebra") {
        SceneObject* root = world.createObject(name);
        auto part = [&](const char* n, Vec3 at) {
            SceneObject* o = world.createObject(n, root);
            o->setLocalPosition(at);
            return o;
        };
        part("Body", Vec3(0, 1, 0));
        part("LegFL", Vec3(-0.3f, 0.8f, 0.6f));
        part("LegFR", Vec3(0.3f, 0.8f, 0.6f));
        part("LegBL", Vec3(-0.3f, 0.8f, -0.6f));
        part("LegBR", Vec3(0.3f, 0.8f, -0.6f));
        part("Head", Vec3(0, 1.5f, 0.9f));
        part("Tail", Vec3(0, 1.1f, -0.8f));
        return root;
    }
    ClipAnimation* animated(std::vector<std::string> clips, std::string def = "",
                            bool automatic = true) {
        SceneObject* o = makeModel();
        // Fields first, as scene data would set them, then the component comes alive.
        o->setActive(false);
        auto* a = o->add<ClipAnimation>();
        a->clips = std::move(clips);
        a->defaultClip = std::move(def);
        a->playAutomatically = automatic;
        o->setActive(true);
        return a;
    }
    void run(float seconds, float dt = 1.f / 30) {
        // Stepping is in whole frames, so the time is rounded up: 0.25 s at 1/30 takes 8 steps,
        // 0.267 s. The small margin keeps rounding in the sum from adding a step when the time is
        // an exact multiple, as with 0.5 s and 15 steps.
        for (float t = 0; t < seconds - 1e-4f; t += dt) world.step(dt);
    }
    float legAngle(SceneObject* root, const char* leg) {
        // The legs are created without a rotation, so the identity is their rest.
        return angleAbout(Quat(1, 0, 0, 0), root->find(leg)->localRotation(), Vec3(1, 0, 0));
    }

    World world;
    std::vector<std::string> errors;
};

TEST_F(AnimTest, DefaultClipPlaysWhenEnabledUnlessTurnedOff) {
    ClipAnimation* a = animated({"Idle", "Walk"}, "Walk");
    EXPECT_TRUE(a->isPlaying("Walk"));
    EXPECT_EQ(a->currentClip(), "Walk");
    ClipAnimation* b = animated({"Idle", "Walk"}, "Walk", false);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(b->currentClip(), "");
    run(0.5f);
    EXPECT_NE(legAngle(&a->object(), "LegFL"), 0.f);
    EXPECT_EQ(legAngle(&b->object(), "LegFL"), 0.f) << "nothing plays, nothing moves";
    // A default clip that is not among the clips is reported with where it is.
    animated({"Idle"}, "Gallop");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/Zebra"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'Gallop'"), std::string::npos) << errors[0];
}

TEST_F(AnimTest, PlaySwitchesClipsAndRefusesUnknownOnes) {
    ClipAnimation* a = animated({"Idle1", "Walk", "Run"}, "Idle1");
    EXPECT_TRUE(a->has("Run"));
    EXPECT_FALSE(a->has("run")) << "names are compared exactly";
    EXPECT_TRUE(a->play("Run"));
    EXPECT_TRUE(a->isPlaying("Run"));
    EXPECT_FALSE(a->isPlaying("Idle1"));
    EXPECT_FALSE(a->play("Attack"));
    EXPECT_FALSE(a->play("Attack"));
    EXPECT_TRUE(a->isPlaying("Run")) << "an unknown clip changes nothing";
    EXPECT_EQ(errors.size(), 1u) << "reported once, not every frame it is asked for";
    // Playing the running clip again carries on rather than starting over.
    run(0.3f);
    float t = a->time();
    EXPECT_GT(t, 0.25f);
    a->play("Run");
    // No step lies between the two readings, so the times must be exactly equal, and a restart
    // would show as 0.
    EXPECT_EQ(a->time(), t);
}

TEST_F(AnimTest, WalkSwingsDiagonalLegPairsTogether) {
    ClipAnimation* a = animated({"Walk"}, "Walk");
    SceneObject* m = &a->object();
    run(0.25f); // a quarter of the one-second stride: the swing is at its widest
    float fl = legAngle(m, "LegFL"), fr = legAngle(m, "LegFR");
    float bl = legAngle(m, "LegBL"), br = legAngle(m, "LegBR");
    EXPECT_GT(std::abs(fl), 15.f);
    EXPECT_NEAR(fl, br, 0.01f);
    EXPECT_NEAR(fr, bl, 0.01f);
    // The two front legs are half a stride apart, so one swings forward as far as the other swings
    // back.
    EXPECT_NEAR(fl, -fr, 0.01f);
    // Legs pivot in place: their positions are the rest positions.
    EXPECT_EQ(m->find("LegFL")->localPosition(), Vec3(-0.3f, 0.8f, 0.6f));
}

TEST_F(AnimTest, RunIsFasterAndItsSpeedScales) {
    ClipAnimation* a = animated({"Walk", "Run"}, "Run");
    EXPECT_TRUE(a->setSpeed("Run", 1.5f));
    EXPECT_EQ(a->speed("Run"), 1.5f);
    EXPECT_EQ(a->speed("Walk"), 1.f);
    EXPECT_FALSE(a->setSpeed("Gallop", 2));
    run(1);
    // 30 steps of 1/30 s at speed 1.5 give 1.5 s of clip time. The tolerance covers one step at
    // that speed, 0.05 s.
    EXPECT_NEAR(a->time(), 1.5f, 0.06f);
    // Paused game: no clip time passes, the pose holds.
    world.setTimeScale(0);
    float before = legAngle(&a->object(), "LegFL");
    float t = a->time();
    run(1);
    EXPECT_EQ(a->time(), t);
    EXPECT_EQ(legAngle(&a->object(), "LegFL"), before);
}

TEST_F(AnimTest, AttackEndsAndStartsAgainWhenPlayedAfterItsEnd) {
    ClipAnimation* a = animated({"Idle", "Attack"}, "Idle");
    a->play("Attack");
    run(0.4f);
    EXPECT_TRUE(a->isPlaying("Attack"));
    EXPECT_GT(a->object().find("Head")->localPosition().z, 0.9f) << "the head lunges";
    run(0.6f);
    EXPECT_FALSE(a->isPlaying());
    // An ended clip stays the current one although nothing plays, so isPlaying() and not
    // currentClip() tells whether it is over. The attack has had 1 s by now and has returned the
    // head to rest.
    EXPECT_EQ(a->currentClip(), "Attack");
    EXPECT_NEAR(a->object().find("Head")->localPosition().z, 0.9f, 1e-4f) << "back at rest";
    a->play("Attack");
    EXPECT_TRUE(a->isPlaying("Attack"));
    EXPECT_EQ(a->time(), 0.f);
}

TEST_F(AnimTest, DeathLaysTheModelDownAndKeepsItThere) {
    ClipAnimation* a = animated({"Walk", "Death"}, "Walk");
    SceneObject* m = &a->object();
    m->setPosition(Vec3(5, 0, 5));
    a->play("Death");
    // Something else moves the animal meanwhile (an agent coming to a halt): the roll must
    // not pile up and the motion must not be undone.
    for (int i = 0; i < 90; ++i) {
        // The position is written whole before each step, with y at 0, so the lift seen at the end
        // was added again in the last step and not kept from earlier ones. The last write has i =
        // 89, which gives the x of 5.89 checked below.
        m->setPosition(Vec3(5 + 0.01f * float(i), 0, 5));
        world.step(1.f / 30);
    }
    EXPECT_FALSE(a->isPlaying());
    float roll = angleAbout(Quat(1, 0, 0, 0), m->rotation(), Vec3(0, 0, 1));
    EXPECT_NEAR(roll, 90, 0.5f);
    EXPECT_NEAR(m->position().x, 5.89f, 1e-3f);
    EXPECT_GT(m->position().y, 0.1f) << "lifted by the half body it now lies on";
    // Dead stays dead: playing Death again does not start it over.
    a->play("Death");
    // The attack above starts again when played after its end, but Death holds its end pose, so
    // asking for it repeatedly leaves the animal lying.
    EXPECT_FALSE(a->isPlaying());
    run(1);
    EXPECT_NEAR(angleAbout(Quat(1, 0, 0, 0), m->rotation(), Vec3(0, 0, 1)), 90, 0.5f);
}

TEST_F(AnimTest, ModelOffsetFollowsSomeoneElseTurningTheModel) {
    ClipAnimation* a = animated({"Death"}, "Death");
    SceneObject* m = &a->object();
    for (int i = 0; i < 60; ++i) {
        // Heading only, written whole every frame, as an agent turning the animal does.
        m->setRotation(glm::angleAxis(glm::radians(float(i)), Vec3(0, 1, 0)));
        world.step(1.f / 30);
    }
    // A roll about the model's own forward axis leaves forward where it was, so the heading can
    // still be read from it: 59 degrees, the last value the loop wrote.
    Vec3 fwd = m->forward();
    EXPECT_NEAR(glm::degrees(std::atan2(fwd.x, fwd.z)), 59, 0.5f);
    EXPECT_NEAR(std::abs(m->up().y), 0, 0.02f) << "on its side";
}

TEST_F(AnimTest, StopEndsEveryClipAndLeavesThePose) {
    ClipAnimation* a = animated({"Walk"}, "Walk");
    run(0.25f);
    float pose = legAngle(&a->object(), "LegFL");
    a->stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(a->isPlaying("Walk"));
    run(0.5f);
    // Stopping freezes the swing where it was, whereas a finished attack brings its parts back to
    // rest.
    EXPECT_EQ(legAngle(&a->object(), "LegFL"), pose);
    // A disabled component does not animate; enabled again, its default clip starts over.
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_TRUE(a->isPlaying("Walk"));
    EXPECT_EQ(a->time(), 0.f);
}

// A model far from the view is posed every few frames: the clip's time goes on every frame,
// the parts keep their pose in between, and a clip newly played is posed at once.
TEST_F(AnimTest, APoseIntervalPosesEveryFewFramesWhileTheClipPlaysOn) {
    ClipAnimation* a = animated({"Walk", "Run"}, "Walk");
    SceneObject* m = &a->object();
    a->poseInterval = 2;
    // The walk swings the front left leg by 22 degrees times sin(2 pi t) over its 1 s stride.
    auto walkPose = [&] { return 22 * std::sin(2 * 3.14159265f * a->time()); };
    float angle = legAngle(m, "LegFL"), time = a->time();
    int posed = 0;
    for (int i = 0; i < 8; ++i) {
        world.step(1.f / 30);
        EXPECT_GT(a->time(), time) << "the clip plays on every frame";
        bool moved = legAngle(m, "LegFL") != angle;
        if (moved) {
            EXPECT_NEAR(legAngle(m, "LegFL"), walkPose(), 0.01f) << "posed as of now";
        }
        if (i % 2 == 1) {
            EXPECT_FALSE(moved) << "frame " << i << " keeps the last pose";
        }
        posed += moved;
        angle = legAngle(m, "LegFL");
        time = a->time();
    }
    EXPECT_EQ(posed, 4) << "posed on every other frame of eight";
    // A new clip shows in the frame it is played, whatever the interval.
    a->poseInterval = 4;
    world.step(1.f / 30);
    a->play("Run");
    float before = legAngle(m, "LegFL");
    world.step(1.f / 30);
    EXPECT_NE(legAngle(m, "LegFL"), before);
    // Every frame again: the pose follows the clip frame by frame.
    a->play("Walk");
    a->poseInterval = 1;
    for (int i = 0; i < 3; ++i) {
        world.step(1.f / 30);
        EXPECT_NEAR(legAngle(m, "LegFL"), walkPose(), 0.01f);
    }
}

// A part destroyed while the clip plays is let go of; the others go on moving.
TEST_F(AnimTest, APartDestroyedWhilePlayingIsLetGoOf) {
    ClipAnimation* a = animated({"Walk"}, "Walk");
    SceneObject* m = &a->object();
    run(0.2f);
    world.destroy(m->find("LegFL"));
    run(0.1f);
    EXPECT_EQ(m->find("LegFL"), nullptr);
    float fr = legAngle(m, "LegFR");
    run(0.2f);
    EXPECT_NE(legAngle(m, "LegFR"), fr) << "the other legs still swing";
    EXPECT_TRUE(errors.empty());
}

TEST_F(AnimTest, CrossFadeBlendsFromTheLastPose) {
    ClipAnimation* a = animated({"Idle", "Run"}, "Idle");
    run(0.5f);
    EXPECT_EQ(legAngle(&a->object(), "LegFL"), 0.f) << "idle legs stand";
    a->crossFade("Run", 1.0f);
    EXPECT_TRUE(a->isPlaying("Run"));
    run(0.15f);
    float early = std::abs(legAngle(&a->object(), "LegFL"));
    ClipAnimation* b = animated({"Run"}, "Run");
    // The second model runs from its start for the same five steps as the first did since the fade
    // began, so both readings are at the same clip age. About 0.167 s into a fade of 1 s, the
    // first should show roughly a sixth of the swing.
    run(0.15f);
    float full = std::abs(legAngle(&b->object(), "LegFL"));
    EXPECT_GT(early, 0.5f);
    EXPECT_LT(early, full * 0.5f) << "only part of the run's swing while fading in";
}

TEST_F(AnimTest, AnimatorPlaysStatesByNameAndKeepsParameters) {
    SceneObject* m = makeModel("Rex");
    m->setActive(false);
    auto* an = m->add<Animator>();
    an->states = {"Idle", "Walk", "Run", "Attack", "Death"};
    m->setActive(true);
    EXPECT_EQ(an->currentState(), "Idle") << "no default state: the first";
    EXPECT_TRUE(an->play("Walk"));
    EXPECT_EQ(an->currentState(), "Walk");
    EXPECT_FALSE(an->play("Jump"));
    EXPECT_EQ(an->currentState(), "Walk");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/Rex: Animator has no state 'Jump'"), std::string::npos) << errors[0];
    run(0.25f);
    EXPECT_GT(std::abs(legAngle(m, "LegFL")), 15.f);
    an->play("Death");
    run(2);
    EXPECT_EQ(an->currentState(), "Death");
    EXPECT_FALSE(an->isPlaying());
    EXPECT_NEAR(std::abs(m->up().y), 0, 0.02f);

    an->setFloat("Speed", 2.5f);
    an->setBool("Dead", true);
    an->setTrigger("Hit");
    EXPECT_EQ(an->getFloat("Speed"), 2.5f);
    // Reading a name that was never set gives 0 or false.
    EXPECT_EQ(an->getFloat("Other"), 0.f);
    EXPECT_TRUE(an->getBool("Dead"));
    EXPECT_FALSE(an->getBool("Other"));
    EXPECT_TRUE(an->getTrigger("Hit"));
    an->resetTrigger("Hit");
    EXPECT_FALSE(an->getTrigger("Hit"));

    auto* other = world.createObject("Other");
    other->setActive(false);
    auto* an2 = other->add<Animator>();
    an2->states = {"Idle", "Walk"};
    // Walk is second in the list, so this cannot pass by falling back to the first state.
    an2->defaultState = "Walk";
    other->setActive(true);
    EXPECT_EQ(an2->currentState(), "Walk");
}

TEST_F(AnimTest, NestedAnimatedModelsAreLeftToTheirOwnComponent) {
    ClipAnimation* a = animated({"Walk"}, "Walk");
    SceneObject* rider = world.createObject("Rider", &a->object());
    // The rider's part has a leg name of its own, so the mount's Walk would swing it if it reached
    // below the nested component. The rider's Idle keeps it at rest.
    SceneObject* riderLeg = world.createObject("LegL", rider);
    rider->setActive(false);
    auto* ra = rider->add<ClipAnimation>();
    ra->clips = {"Idle"};
    ra->defaultClip = "Idle";
    rider->setActive(true);
    run(0.25f);
    EXPECT_GT(std::abs(legAngle(&a->object(), "LegFL")), 15.f);
    EXPECT_EQ(riderLeg->localRotation(), Quat(1, 0, 0, 0)) << "idle legs stand still";
}

TEST_F(AnimTest, ClipShapesFromNames) {
    struct Case {
        const char* name;
        ClipMotion motion;
        bool loop;
    };
    const Case cases[] = {
        {"Idle1", ClipMotion::Idle, true},      {"Zebra_Walk", ClipMotion::Walk, true},
        {"RunFast", ClipMotion::Run, true},     {"attack2", ClipMotion::Attack, false},
        {"Death", ClipMotion::Death, false},    {"RunAttack", ClipMotion::Attack, false},
        {"GunMov", ClipMotion::GunMove, false}, {"Wave", ClipMotion::None, true},
    };
    for (const Case& c : cases) {
        ClipShape s = clipShape(c.name);
        EXPECT_EQ(s.motion, c.motion) << c.name;
        EXPECT_EQ(s.loop, c.loop) << c.name;
    }
    EXPECT_TRUE(clipShape("Death").holdsEndPose);
}

} // namespace
} // namespace hunt
