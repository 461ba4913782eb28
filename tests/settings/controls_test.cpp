// The player's controls, view and display settings: kept in the store and in force again after
// a restart, bad stored values reported by key and replaced, and the bindings' rules.
#include <gtest/gtest.h>

#include "core/keys.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/kit/look_control.h"
#include "platform/ui/rect_layout.h"
#include "settings/game_settings.h"
#include "settings_fixture.h"

namespace hunt::test {
namespace {

class ControlsSettings : public SettingsWorld {
protected:
    // The game's start as far as the settings go: the store, then the settings read from it.
    GameSettings& boot() {
        DebugLog::restart();
        World& w = start();
        return GameSettings::of(w);
    }
    // Flushes before the world goes, so the next boot() reads the values from the file. A
    // GameSettings reference from before is dead afterwards; take a new one from boot().
    void restart() {
        store().flush();
        world.reset();
    }
};

TEST_F(ControlsSettings, EverySettingSurvivesARestart) {
    {
        GameSettings& s = boot();
        EXPECT_TRUE(s.bindings().isDefault()) << "a new save starts on the defaults";
        EXPECT_EQ(s.resolution(), (WindowSize{1280, 720}));
        EXPECT_TRUE(s.vsync());
        // Given as a capital, kept in lower case: "F" reads back as "f" after the restart.
        ASSERT_TRUE(s.bind(Action::Fire, Device::Keyboard, "F"));
        ASSERT_TRUE(s.bind(Action::Jump, Device::Pad, "pad_x"));
        s.setFieldOfView(90);
        s.setInvertY(true);
        s.setPadLookSpeed(7.5f);
        s.setFullscreen(true);
        s.setResolution({1600, 900});
        s.setVsync(false);
        s.setUiScale(0.9f);
        restart();
    }
    GameSettings& s = boot();
    const Bindings& b = s.bindings();
    EXPECT_EQ(b.bound(Action::Fire, Device::Keyboard), "f");
    EXPECT_EQ(b.bound(Action::Jump, Device::Pad), "pad_x");
    EXPECT_EQ(b.bound(Action::Jump, Device::Keyboard), "space") << "the others stay";
    EXPECT_FLOAT_EQ(s.fieldOfView(), 90);
    // Read from the world and not from the settings object, like the canvas scale below: a boot
    // must apply the stored values, not just load them.
    EXPECT_FLOAT_EQ(LookControl::fieldOfView(*world), 90) << "the kit's cameras get it";
    EXPECT_TRUE(s.invertY());
    EXPECT_FLOAT_EQ(s.padLookSpeed(), 7.5f);
    EXPECT_TRUE(s.fullscreen());
    EXPECT_EQ(s.resolution(), (WindowSize{1600, 900}));
    EXPECT_FALSE(s.vsync());
    EXPECT_FLOAT_EQ(Canvas::userScale(*world), 0.9f);
    // The rebound key works the action and the old one does not.
    Input& in = Input::of(*world);
    in.setKey("f", true);
    EXPECT_TRUE(in.actionHeld(Action::Fire));
    // Let go first, so that mouse1, Fire's default key, is the only one down at the next check.
    in.setKey("f", false);
    in.setKey("mouse1", true);
    EXPECT_FALSE(in.actionHeld(Action::Fire));
    EXPECT_EQ(store().getText(keys::Resolution), "1600x900");
    EXPECT_EQ(store().getText(bindingKey(Action::Fire, Device::Keyboard)), "f");

    // If the reset did not reach the store, the f and pad_x saved above would come back at the
    // third boot.
    s.resetBindings();
    restart();
    EXPECT_TRUE(boot().bindings().isDefault()) << "the defaults are kept too";
}

TEST_F(ControlsSettings, BadStoredValuesAreNamedAndReplaced) {
    struct Case {
        const char* key;
        const char* text; // stored as text when set, else `number` as a float
        float number;
        const char* message;
    };
    // Numbers out of range go to the nearer limit (200 to 100, 0.1 to 0.8, -3 to 0), while
    // unusable text falls back to the default. A real key can still be refused: pad_a is for the
    // wrong device, and escape is not open to Jump.
    const Case cases[] = {
        {"FieldOfView", nullptr, 200, "FieldOfView (200) is outside 60..100; using 100"},
        {"UiScale", nullptr, 0.1f, "UiScale (0.1) is outside 0.8..1; using 0.8"},
        {"PadLookSpeed", nullptr, -3, "PadLookSpeed (-3) is outside 0..10; using 0"},
        {"Resolution", "huge", 0, "Resolution 'huge' is not a window size"},
        {"KeyFire", "pad_a", 0, "KeyFire 'pad_a' is no key that can be bound; using 'mouse1'"},
        {"PadJump", "w", 0, "PadJump 'w' is no gamepad button that can be bound; using 'pad_a'"},
        {"KeyJump", "escape", 0, "KeyJump 'escape' is no key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        DebugLog::restart();
        // In a shared file the bad value of one row would still be there for the next and add a
        // second error.
        path = (dir / (std::string(c.key) + ".db")).string(); // a save of its own
        // The bad value is written between start() and the first GameSettings::of(), which is
        // where the settings are read.
        World& w = start();
        if (c.text)
            store().setText(c.key, c.text);
        else
            store().setFloat(c.key, c.number);
        std::vector<std::string> errors;
        // Holds a reference to this pass's errors, so it must be taken off before the vector goes.
        // It is on only while the settings are read, which keeps the count to their messages.
        setErrorObserver([&](const std::string& m) { errors.push_back(m); });
        GameSettings& s = GameSettings::of(w);
        setErrorObserver({});
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_GE(s.fieldOfView(), 60);
        EXPECT_LE(s.fieldOfView(), 100);
        EXPECT_EQ(s.resolution(), (WindowSize{1280, 720}));
        EXPECT_TRUE(s.bindings().isDefault());
        world.reset();
    }
}

TEST(Bindings, ConflictsAndWhatEachKeyWorks) {
    Bindings b;
    EXPECT_TRUE(b.conflicts(Device::Keyboard).empty());
    // A clash is allowed: bind() succeeds, and conflicts() then lists both actions on w.
    EXPECT_TRUE(b.bind(Action::Melee, Device::Keyboard, "W"));
    auto clash = b.conflicts(Device::Keyboard);
    EXPECT_EQ(clash, (std::vector<Action>{Action::Forward, Action::Melee}));
    EXPECT_TRUE(b.conflicts(Device::Pad).empty()) << "the devices are apart";
    EXPECT_FALSE(b.bind(Action::Fire, Device::Keyboard, "pad_rt"));
    EXPECT_FALSE(b.bind(Action::Fire, Device::Pad, "f"));
    EXPECT_FALSE(b.bind(Action::Fire, Device::Keyboard, ""));
    // Moves Pause away first, so that the next line really binds escape again, a key the table
    // above refuses for Jump.
    EXPECT_TRUE(b.bind(Action::Pause, Device::Keyboard, "p"));
    EXPECT_TRUE(b.bind(Action::Pause, Device::Keyboard, "escape")) << "the pause may have it";

    // Own names and the arrows always work their action; bound keys only while bound.
    EXPECT_TRUE(b.works(Action::Fire, "fire"));
    EXPECT_TRUE(b.works(Action::Forward, "up"));
    EXPECT_TRUE(b.works(Action::Melee, "w"));
    // v was Melee's default; binding w replaced it rather than adding a second key.
    EXPECT_FALSE(b.works(Action::Melee, "v"));
    b.resetDefaults();
    EXPECT_TRUE(b.isDefault());
    EXPECT_TRUE(b.works(Action::Melee, "v"));
    EXPECT_EQ(keyLabel("pad_rt"), "RT");
    EXPECT_EQ(keyLabel("mouse2"), "右键 RMB");
    EXPECT_EQ(keyLabel("mouse5"), "Mouse 5");
    EXPECT_EQ(keyLabel("shift"), "Shift");
}

TEST(Capture, TheNextKeyOfTheDeviceIsTakenAndNeverHeld) {
    World world;
    Input& in = Input::of(world);
    in.setKey("a", true); // held before: its release is no answer
    in.beginCapture(Device::Pad);
    in.setKey("a", false);
    in.setKey("k", true); // a keyboard key does not answer a pad wait
    EXPECT_TRUE(in.capturing());
    in.setKey("pad_y", true);
    EXPECT_FALSE(in.capturing());
    EXPECT_EQ(in.takeCaptured(), std::optional<std::string>("pad_y"));
    EXPECT_EQ(in.takeCaptured(), std::nullopt) << "once";
    // The captured press is swallowed, at once and in the next frame; otherwise choosing a button
    // would also set off whatever it is bound to.
    EXPECT_FALSE(in.keyHeld("pad_y"));
    world.step(1.f / 60);
    EXPECT_FALSE(in.keyDown("pad_y")) << "nothing else saw it";

    in.beginCapture(Device::Keyboard);
    in.setKey(Input::kBack, true);
    EXPECT_EQ(in.takeCaptured(), std::optional<std::string>("")) << "the back key cancels";
    // The cancelling press must not show up as Back in the next frame either, or one press would
    // do two things.
    world.step(1.f / 60);
    EXPECT_FALSE(in.keyDown(Input::kBack));
}

} // namespace
} // namespace hunt::test
