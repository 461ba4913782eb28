// The pad's focus walking a small UI, and the right stick's response curve.
#include <gtest/gtest.h>

#include "app/window/pad_focus.h"
#include "platform/ui/module.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
namespace {
using namespace ::platform;
using window::PadFocus;
using window::StickLook;

const Vec2 kScreen{1280, 720};

// Each test builds its controls under one canvas, steps the world, then drives `focus`. The step
// comes after the UI is built or changed and before the focus is asked about it. Presses are
// recorded by name in `clicked`, so their order can be checked too.
class Focus : public ::testing::Test {
protected:
    void SetUp() override {
        ui_module::registerTypes();
        canvas = world.createObject("UI");
        canvas->add<Canvas>();
    }
    // A button of 100x40 reference pixels centred at `at` (from the screen's centre).
    Button* button(const char* name, Vec2 at, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent ? parent : canvas);
        auto* r = o->add<RectLayout>();
        // Y grows downwards here, so a negative y is higher on the screen. For `at` = (200, 10)
        // the corners become (150, -10) and (250, 30).
        r->offsetMin = Vec3(at - Vec2(50, 20), 0);
        r->offsetMax = Vec3(at + Vec2(50, 20), 0);
        o->add<Image>();
        auto* b = o->add<Button>();
        // The listener keeps the pointer, not a copy of the text, so `name` must outlive the
        // button; string literals do.
        b->addListener([this, name] { clicked.push_back(name); });
        return b;
    }
    // Reads where the last PadFocus call left the focus, with an empty string for none. It
    // refreshes nothing itself, so tests call `focus.focused` first after the UI changes.
    std::string focused() { return focus.focusedObject() ? focus.focusedObject()->name() : ""; }

    World world;
    SceneObject* canvas = nullptr;
    PadFocus focus;
    std::vector<std::string> clicked;
};

TEST_F(Focus, MovesToTheNearestControlThatWayAndPresses) {
    button("Top", {0, -100});
    button("Middle", {0, 0});
    button("Right", {200, 10});
    button("Back", {0, 120});
    world.step(1.f / 60);
    ASSERT_TRUE(focus.focused(world, kScreen));
    EXPECT_EQ(focused(), "Top") << "a new panel starts at its top";
    struct Step {
        Vec2 dir;
        const char* to;
    };
    // Each step starts where the previous one ended, and a repeated name means nothing lies
    // further that way. Going up from Back, Right is nearer in height (110 against 120) but 200 to
    // the side, so Middle must win.
    const Step road[] = {{{0, 1}, "Middle"},  {{1, 0}, "Right"}, {{1, 0}, "Right"},
                         {{-1, 0}, "Middle"}, {{0, 1}, "Back"},  {{0, 1}, "Back"},
                         {{0, -1}, "Middle"}, {{0, -1}, "Top"}};
    for (const Step& s : road) {
        focus.move(world, s.dir, kScreen);
        EXPECT_EQ(focused(), s.to) << s.dir.x << "," << s.dir.y;
    }
    // The road ended on Top, so that is what gets pressed. `back` then has to reach the Back
    // button although the focus is not on it.
    EXPECT_TRUE(focus.press(world, kScreen));
    EXPECT_TRUE(focus.back(world, kScreen));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Top", "Back"}));
}

TEST_F(Focus, ADialogInFrontKeepsTheFocusToItself) {
    button("Behind", {0, 0});
    world.step(1.f / 60);
    focus.focused(world, kScreen);
    EXPECT_EQ(focused(), "Behind");
    // A full-screen dialog drawn over it, with one button of its own.
    SceneObject* dialog = world.createObject("Dialog", canvas);
    auto* r = dialog->add<RectLayout>();
    r->anchorMin = {0, 0, 0};
    // Anchors from 0 to 1 with zero offsets stretch the dialog over its whole parent.
    r->anchorMax = {1, 1, 0};
    r->offsetMin = r->offsetMax = {0, 0, 0};
    dialog->add<Image>();
    button("Ok", {0, 200}, dialog);
    world.step(1.f / 60);
    focus.focused(world, kScreen);
    EXPECT_EQ(focused(), "Ok");
    // Behind lies straight up from Ok, so only the dialog in front can stop this move.
    focus.move(world, {0, -1}, kScreen);
    EXPECT_EQ(focused(), "Ok") << "the button behind the dialog is out of reach";
    EXPECT_FALSE(focus.back(world, kScreen)) << "no Back on the dialog";
    // Ok is the dialog's child and goes inactive with it, so the focus has to find its way back.
    dialog->setActive(false);
    world.step(1.f / 60);
    focus.focused(world, kScreen);
    EXPECT_EQ(focused(), "Behind");
}

TEST_F(Focus, LeftAndRightStepAFocusedSlider) {
    SceneObject* o = world.createObject("Slider", canvas);
    o->add<RectLayout>();
    o->add<Image>();
    auto* s = o->add<Slider>();
    s->minValue = 60;
    s->maxValue = 100;
    s->wholeNumbers = true;
    s->setValue(70);
    world.step(1.f / 60);
    // Nothing has focused the slider yet, so the first move must already count: 70 becomes 71,
    // then 72.
    focus.move(world, {1, 0}, kScreen);
    focus.move(world, {1, 0}, kScreen);
    EXPECT_FLOAT_EQ(s->value, 72);
    focus.move(world, {-1, 0}, kScreen);
    EXPECT_FLOAT_EQ(s->value, 71);
}

TEST(Stick, DeadZoneCurveAndBoost) {
    struct Case {
        Vec2 in;
        Vec2 out;
    };
    // Taken from the class so that the edge and halfway cases follow the constant if it is tuned.
    const float d = StickLook::kDeadZone;
    const Case cases[] = {
        {{0.1f, 0}, {0, 0}},
        {{0, -d}, {0, 0}},
        {{1, 0}, {1, 0}},
        {{0, -1}, {0, -1}},
        {{d + (1 - d) / 2, 0}, {0.25f, 0}}, // halfway out of the dead zone: a quarter
        {{0.6f, 0.8f}, {0.6f, 0.8f}},       // full tilt on a diagonal keeps its direction
    };
    for (const Case& c : cases) {
        Vec2 v = StickLook::shape(c.in);
        EXPECT_NEAR(v.x, c.out.x, 1e-5f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(v.y, c.out.y, 1e-5f) << c.in.x << "," << c.in.y;
    }
    StickLook look;
    EXPECT_NEAR(look.step({1, 0}, 0).x, 1, 1e-5f) << "no boost at first";
    // Sixty steps of 1/60 hold the stick out for one second. The shaped input is 1, so the next
    // result is the boost factor itself.
    for (int i = 0; i < 60; ++i) look.step({1, 0}, 1.f / 60);
    EXPECT_NEAR(look.step({1, 0}, 1.f / 60).x, StickLook::kBoost, 1e-5f) << "held out: boosted";
    // With a dead zone of 0.1, say, the unboosted value is (0.4 / 0.9) squared, about 0.198, which
    // leaves hardly any room for a leftover boost.
    EXPECT_LT(look.step({0.5f, 0}, 1.f / 60).x, 0.2f) << "eased off: the boost is gone";
    // Pushing fully out again starts from 1, so easing off must also have cleared the time held.
    EXPECT_NEAR(look.step({1, 0}, 0).x, 1, 1e-5f);
}

} // namespace
} // namespace hunt::test
