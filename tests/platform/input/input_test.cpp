// Keys with their frame edges, named axes, taps through colliders and the driver's commands.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/input/driver_input.h"
#include "platform/input/input.h"
#include "platform/input/module.h"
#include "platform/physics/physics.h"

namespace hunt::test {
using namespace ::platform;

// The count is the only trace a tap leaves, so a test can tell which component heard it and how
// often.
class TapCounter : public Component {
public:
    int taps = 0;
    void onTap() override { ++taps; }
};

namespace {

// Each test gets its own world, and the input is looked up only after the module has been
// installed in it. Tests set keys and axes directly on that input, and step the world wherever a
// frame edge matters.
class InputTest : public ::testing::Test {
protected:
    InputTest() {
        input_module::registerTypes();
        // The constructor runs again for each test while the reflected type stays registered, so
        // the type is looked up first and added only when missing.
        if (!typeOf<TapCounter>()) reflectComponent<TapCounter>("TapCounter");
        input_module::install(world);
        input = &Input::of(world);
        // The observer captures this fixture and is set outside the world, so the destructor has
        // to clear it. Otherwise an error reported later would write into a destroyed vector.
        setErrorObserver([this](const std::string& m) { errors.push_back(m); });
    }
    ~InputTest() override { setErrorObserver(nullptr); }

    // Builds an object that can be tapped: the collider gives the ray something to meet and the
    // counter hears the tap. The size is the full edge length, so the front face lies half of it
    // before the position.
    TapCounter* target(const std::string& name, Vec3 pos, float size = 1,
                       const char* layer = "Default") {
        SceneObject* o = world.createObject(name);
        o->setPosition(pos);
        o->setLayer(layers::byName(layer));
        o->add<BoxCollider>()->size = Vec3(size);
        return o->add<TapCounter>();
    }

    World world;
    Input* input = nullptr;
    std::vector<std::string> errors;
};

TEST_F(InputTest, KeysAreHeldUntilReleasedAndReportTheirEdgesForOneFrame) {
    EXPECT_FALSE(input->keyHeld("w")) << "a key never set reads as not held";
    input->setKey("W", true); // names are case-insensitive
    EXPECT_TRUE(input->keyHeld("w"));
    // The held state changes as soon as setKey is called, but the down and up edges appear with
    // the next step. That is why the edge checks in this test come after a step.
    world.step(1.f / 60);
    EXPECT_TRUE(input->keyDown("w"));
    EXPECT_FALSE(input->keyUp("w"));
    world.step(1.f / 60);
    EXPECT_FALSE(input->keyDown("w")) << "down lasts one frame";
    EXPECT_TRUE(input->keyHeld("W"));
    input->setKey("w", true); // holding again is no new press
    world.step(1.f / 60);
    EXPECT_FALSE(input->keyDown("w"));
    input->setKey("w", false);
    EXPECT_FALSE(input->keyHeld("w"));
    world.step(1.f / 60);
    EXPECT_TRUE(input->keyUp("w"));
    world.step(1.f / 60);
    EXPECT_FALSE(input->keyUp("w"));
}

TEST_F(InputTest, APressAndReleaseBetweenTwoFramesShowsBothEdges) {
    // The constant and the text "Escape" reach the same key. Both calls come before the step, so
    // the press must be remembered although the key is already up again when the frame starts.
    input->setKey(Input::kBack, true);
    input->setKey("Escape", false);
    world.step(1.f / 60);
    EXPECT_TRUE(input->keyDown("escape"));
    EXPECT_TRUE(input->keyUp("escape"));
    EXPECT_FALSE(input->keyHeld("escape"));
}

TEST_F(InputTest, ATakenPressIsGoneForEveryLaterReaderUntilTheKeyIsReleased) {
    input->setKey(Input::kBack, true);
    world.step(1.f / 60);
    // Taking the press also hides the held state, so a reader that comes later in the same frame
    // sees no sign of the key.
    EXPECT_TRUE(input->takeKeyDown("escape"));
    EXPECT_FALSE(input->keyDown("escape"));
    EXPECT_FALSE(input->keyHeld("escape"));
    EXPECT_FALSE(input->takeKeyDown("escape")) << "one press is taken once";
    world.step(1.f / 60);
    EXPECT_FALSE(input->keyHeld("escape")) << "still held, still used up";
    // The release is what ends the used-up state. Release and press both fall between two frames
    // here, so this also shows that no step is needed between them.
    input->setKey(Input::kBack, false);
    input->setKey(Input::kBack, true);
    world.step(1.f / 60);
    EXPECT_TRUE(input->keyDown("escape"));
    EXPECT_TRUE(input->keyHeld("escape")) << "a new press counts again";
    EXPECT_FALSE(input->takeKeyDown("w")) << "a key that did not go down";
}

TEST_F(InputTest, ReleaseAllLetsGoOfEveryKey) {
    input->setKey("fire", true);
    input->setKey("shift", true);
    world.step(1.f / 60);
    input->releaseAll();
    EXPECT_FALSE(input->keyHeld("fire"));
    // The held state is gone before this step, but the up edges need it, just as with a single
    // release.
    world.step(1.f / 60);
    EXPECT_TRUE(input->keyUp("fire"));
    EXPECT_TRUE(input->keyUp("shift"));
}

TEST_F(InputTest, AxesKeepTheirValueAndMovementAxesAddTheKeys) {
    EXPECT_EQ(input->axis("Mouse X"), 0.f);
    input->setAxis("Mouse X", 2.5f);
    world.step(1.f / 60);
    world.step(1.f / 60);
    EXPECT_EQ(input->axis("Mouse X"), 2.5f) << "a set axis keeps its value";
    EXPECT_EQ(input->axis("mouse x"), 0.f) << "axis names are case-sensitive";

    struct Case {
        std::vector<const char*> keys;
        float set;
        float horizontal, vertical;
    };
    // Keys count as 1 or -1, are added to the set value, and the sum is limited to 1. With "d" and
    // 0.5 the horizontal sum is 1.5 and reads 1; with "a" and 0.5 it is -0.5. The vertical axis
    // stays at 0.5 in both rows, since neither key belongs to it.
    const Case cases[] = {
        {{}, 0, 0, 0},          {{"d"}, 0, 1, 0},           {{"a"}, 0, -1, 0},
        {{"a", "d"}, 0, 0, 0},  {{"w", "right"}, 0, 1, 1},  {{"s", "left"}, 0, -1, -1},
        {{"d"}, 0.5f, 1, 0.5f}, {{"a"}, 0.5f, -0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // Keys stay held until released, so those of the row before would otherwise be added to
        // this one.
        input->releaseAll();
        for (auto* k : c.keys) input->setKey(k, true);
        input->setAxis("Horizontal", c.set);
        input->setAxis("Vertical", c.set);
        EXPECT_FLOAT_EQ(input->axis("Horizontal"), c.horizontal) << c.keys.size() << " " << c.set;
        EXPECT_FLOAT_EQ(input->axis("Vertical"), c.vertical) << c.keys.size() << " " << c.set;
    }
}

TEST_F(InputTest, UnknownAxisIsReportedOnceAndBadValuesAreRefused) {
    EXPECT_EQ(input->axis("Jump Axis"), 0.f);
    EXPECT_EQ(input->axis("Jump Axis"), 0.f);
    // Two reads of the same unknown name give one message, so code that polls an axis in every
    // frame does not flood the log.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Jump Axis"), std::string::npos);
    input->setAxis("Custom", 3);
    EXPECT_EQ(input->axis("Custom"), 3.f) << "an axis once set is known";
    input->setAxis("Mouse Y", std::nanf(""));
    EXPECT_EQ(input->axis("Mouse Y"), 0.f);
    // The second message comes from the refused value. Setting and reading "Custom" added none,
    // and neither did reading "Mouse Y", which still holds 0.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(InputTest, TapReachesTheNearestColliderAlongTheRay) {
    // Along +z the front faces lie at 2.5 for "Hidden", 4.5 for "Near" and 8.5 for "Far". The
    // hidden box would win if its layer were not left out, so the order of distances matters to
    // this test.
    TapCounter* near = target("Near", Vec3(0, 0, 5));
    TapCounter* far = target("Far", Vec3(0, 0, 10), 3);
    TapCounter* hidden = target("Hidden", Vec3(0, 0, 3), 1, "Ignore Raycast");
    SceneObject* got = input->tap(Vec3(0, 0, 0), Vec3(0, 0, 1));
    EXPECT_EQ(got, &near->object());
    EXPECT_EQ(near->taps, 1);
    EXPECT_EQ(far->taps, 0);
    EXPECT_EQ(hidden->taps, 0) << "\"Ignore Raycast\" is not tappable";

    // With this collider off the ray passes on to the box behind, whose front face is at 8.5.
    near->object().get<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(input->tap(Vec3(0, 0, 0), Vec3(0, 0, 1)), &far->object());
    EXPECT_EQ(far->taps, 1);
    far->setEnabled(false); // a disabled component hears no tap; its object is still hit
    EXPECT_EQ(input->tap(Vec3(0, 0, 0), Vec3(0, 0, 1)), &far->object());
    EXPECT_EQ(far->taps, 1);
    EXPECT_EQ(input->tap(Vec3(0, 0, 0), Vec3(0, 1, 0)), nullptr);
}

TEST_F(InputTest, TapsHitTriggersAndTheColliderObjectNotItsParent) {
    TapCounter* parent = target("Parent", Vec3(0, 0, 20));
    SceneObject* button = world.createObject("Button", &parent->object());
    // The button ends up at z = 10, in front of the parent's box, which starts at 19.5. The ray
    // therefore meets the trigger first, and the tap is not handed up to the parent.
    button->setLocalPosition(Vec3(0, 0, -10));
    button->add<SphereCollider>()->setTrigger(true);
    auto* onButton = button->add<TapCounter>();
    EXPECT_EQ(input->tap(Vec3(0, 0, 0), Vec3(0, 0, 1)), button);
    EXPECT_EQ(onButton->taps, 1);
    EXPECT_EQ(parent->taps, 0);
}

TEST_F(InputTest, ScreenRayGoesThroughTheCameraView) {
    SceneObject* cam = world.createObject("Camera");
    cam->setPosition(Vec3(1, 2, 3));
    cam->setRotation(eulerDegrees(Vec3(0, 90, 0))); // looking along +x
    // Screen positions run from -1 to 1 with (0, 0) in the middle. The angle is the full vertical
    // view in degrees, and the aspect widens it sideways.
    PointerRay mid = Input::screenRay(*cam, 60, 16.f / 9, Vec2(0, 0));
    EXPECT_EQ(mid.origin, Vec3(1, 2, 3));
    EXPECT_NEAR(mid.dir.x, 1, 1e-5f);
    // Half of 90 degrees is 45, so the upward part of the unit direction is sin(45), about 0.707.
    PointerRay top = Input::screenRay(*cam, 90, 1, Vec2(0, 1));
    EXPECT_NEAR(top.dir.y, std::sqrt(0.5f), 1e-5f) << "the top edge is half the view angle up";
    // Before normalising, the ray goes 1 forward and 2 sideways. Its length is sqrt(5), which
    // leaves about 0.894 for z.
    PointerRay left = Input::screenRay(*cam, 90, 2, Vec2(-1, 0));
    // Half-width is aspect x tan(45) = 2; left of a camera facing +x is +z.
    EXPECT_NEAR(left.dir.z, 2 / std::sqrt(5.f), 1e-5f);

    // A tap through the middle of the screen reaches what the camera looks at.
    TapCounter* t = target("Ahead", Vec3(11, 2, 3));
    EXPECT_EQ(input->tap(mid.origin, mid.dir), &t->object());
}

TEST_F(InputTest, DriverCommandsReachTheInput) {
    // Driver commands take their values as text and answer with an empty string on success or a
    // message on failure.
    EXPECT_EQ(driverKey(world, "escape", "down"), "");
    EXPECT_TRUE(input->keyHeld("escape"));
    EXPECT_EQ(driverKey(world, "escape", "up"), "");
    EXPECT_FALSE(input->keyHeld("escape"));
    EXPECT_EQ(driverAxis(world, "Mouse X", "2.5"), "");
    EXPECT_EQ(input->axis("Mouse X"), 2.5f);
    EXPECT_EQ(driverAxis(world, "Mouse ScrollWheel", "-1.0"), "");
    EXPECT_EQ(input->axis("Mouse ScrollWheel"), -1.f);
    EXPECT_EQ(driverAxis(world, "Vertical", "+1"), "");
    EXPECT_EQ(input->axis("Vertical"), 1.f);

    struct Bad {
        const char* name;
        const char* arg;
        bool isKey;
    };
    // A key needs a name and exactly a known state word. An axis needs a name and a finite number
    // that uses up the whole text, so "1.5x" fails although it starts with a valid number.
    const Bad bad[] = {{"escape", "pressed", true}, {"escape", "", true},
                       {"", "down", true},          {"Mouse X", "fast", false},
                       {"Mouse X", "", false},      {"Mouse X", "1.5x", false},
                       {"Mouse X", "nan", false},   {"", "1", false}};
    for (const Bad& b : bad) {
        std::string err =
            b.isKey ? driverKey(world, b.name, b.arg) : driverAxis(world, b.name, b.arg);
        EXPECT_FALSE(err.empty()) << b.name << " " << b.arg;
    }
    EXPECT_EQ(input->axis("Mouse X"), 2.5f) << "a refused value changes nothing";
}

} // namespace
} // namespace hunt::test
