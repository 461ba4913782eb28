// A synthetic gamepad (SDL's virtual joystick) plays the game through the window's input as a
// player would: plugged in while the game runs, its focus walks the menu to a level, A
// presses, the right trigger fires in the hunt, Start pauses, and unplugging it lets go of
// everything it held. Runs in the game's own window under Xvfb; pictures of the focus and the
// pad's hints are kept in $HUNT_PAD_PICTURES when that names a folder.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/game_modules.h"
#include "app/launch.h"
#include "app/window/game_window.h"
#include "app/window/screenshot.h"
#include "app/window/window_input.h"
#include "platform/input/input.h"
#include "platform/kit/look_control.h"
#include "platform/kit/weapon.h"
#include "platform/ui/ui_view.h"
#include "settings/game_settings.h"

namespace hunt::test {
namespace {
using namespace ::platform;
namespace fs = std::filesystem;

const Vec2 kScreen{1280, 720};

class Pad : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        dir = fs::temp_directory_path() / ("hunt_pad_" + std::to_string(getpid()));
        fs::create_directories(dir);
        Launch launch;
        launch.options.savePath = (dir / "save.db").string();
        launch.scenesDir = std::string(HUNT_SOURCE_DIR) + "/scenes";
        std::string error;
        world = makeWorld(launch, {&game::registerTypes, &game::install}, &error);
        ASSERT_NE(world, nullptr) << error;
        GameSettings::of(*world).setVsync(false); // frames as fast as they are made
        options = launch.options;
        ASSERT_EQ(display.open(*world, options, &error), window::Display::Opened::Yes) << error;
        view = std::make_unique<window::GameWindow>(display, *world, options);
        input = &view->input();
        ASSERT_TRUE(loadStartScene(*world, &error)) << error;
    }
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        view.reset();
        if (world) world->quit();
        world.reset();
        fs::remove_all(dir);
    }

    void plugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        frames(2);
    }
    // Frames of the game as the window runs them, drawn only for a picture (software GL is
    // slow).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            view->beginFrame(window::Clock::now(), true);
            view->applyInput(1.f / 60, true);
            view->stepWorld(1.f / 60);
        }
    }
    void picture(const char* name) {
        const char* keep = std::getenv("HUNT_PAD_PICTURES");
        if (!keep || !*keep) return;
        view->draw(false);
        view->present(); // bakes the characters this frame met, for the next
        view->draw(false);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(display.window(), &w, &h);
        std::string why =
            window::writeScreenshot((fs::path(keep) / (std::string(name) + ".png")).string(), w, h);
        EXPECT_EQ(why, "");
        view->present();
    }
    // A press held for a few frames: the pad's state reaches the game as events at the next
    // frame's start, and the focus settles on what that frame showed one frame later.
    void press(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joystick, b, 1);
        frames(3);
        SDL_JoystickSetVirtualButton(joystick, b, 0);
        frames(3);
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) {
        SDL_JoystickSetVirtualAxis(joystick, a, v);
        frames(1);
    }
    // A trigger pulled that far (0..1); a virtual pad's trigger spans the whole axis range.
    void trigger(SDL_GameControllerAxis a, float t) { axis(a, Sint16(t * 65535 - 32768)); }
    bool shown(const char* path) {
        SceneObject* o = world->findPath(path);
        return o && o->activeInHierarchy();
    }
    // Walks the focus to the control as a player would: the pad's arrow towards where it is.
    void focusOn(SceneObject* target) {
        ASSERT_NE(target, nullptr);
        for (int step = 0; step < 20 && input->padFocus() != target; ++step) {
            auto items = collectUi(*world, kScreen);
            Rect from{}, to{};
            for (const UiItem& i : items) {
                if (i.object == input->padFocus()) from = i.rect;
                if (i.object == target) to = i.rect;
            }
            ASSERT_FALSE(to.empty()) << target->path() << " is not shown";
            Vec2 d = to.center() - from.center();
            SDL_GameControllerButton b =
                std::abs(d.x) > std::abs(d.y)
                    ? (d.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                    : (d.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
            press(b);
        }
        ASSERT_EQ(input->padFocus(), target)
            << "focus stuck on " << (input->padFocus() ? input->padFocus()->path() : "nothing");
    }
    void runUntil(const char* scene, int limit) {
        for (int i = 0; i < limit && world->activeSceneName() != scene; ++i) frames(1);
        ASSERT_EQ(world->activeSceneName(), scene);
    }

    fs::path dir;
    std::unique_ptr<World> world;
    AppOptions options;
    window::Display display;
    std::unique_ptr<window::GameWindow> view;
    window::WindowInput* input = nullptr;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(Pad, DrivesTheMenuIntoAHuntAndFires) {
    runUntil("Menu", 900);
    frames(5);
    EXPECT_FALSE(input->padConnected());
    plugIn(); // while the game runs
    ASSERT_TRUE(input->padConnected());

    // The main panel: the focus starts on its top control; the stick moves it down and up.
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(input->padFocus(), world->findPath("/UI/Menupanel/Play"));
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32000);
    EXPECT_EQ(input->padFocus(), world->findPath("/UI/Menupanel/Settings")) << "stick down, once";
    EXPECT_TRUE(input->padInUse());
    picture("menu_focus");
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    // Into the settings and back out with B.
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(shown("/UI/Settingpanel"));
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(shown("/UI/Menupanel"));
    // B where no Back button shows is the back key: the leave dialog, which the focus moves
    // into; its No closes it.
    press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(shown("/UI/ExitPanel"));
    EXPECT_EQ(input->padFocus()->parent(), world->findPath("/UI/ExitPanel"))
        << input->padFocus()->path();
    focusOn(world->findPath("/UI/ExitPanel/No"));
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(shown("/UI/ExitPanel"));
    EXPECT_TRUE(shown("/UI/Menupanel"));

    focusOn(world->findPath("/UI/Menupanel/Play"));
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(shown("/UI/AnimalSelectionPanel"));
    // B goes back a panel, A on Play again comes back.
    press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(shown("/UI/Menupanel"));
    focusOn(world->findPath("/UI/Menupanel/Play"));
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(shown("/UI/AnimalSelectionPanel"));
    focusOn(world->findPath("/UI/AnimalSelectionPanel/Go"));
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(shown("/UI/GunSlectionPanel"));
    focusOn(world->findPath("/UI/GunSlectionPanel/Permission"));
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(shown("/UI/LevelSelectionPanel"));
    SceneObject* level1 = nullptr;
    for (SceneObject* c : world->findPath("/UI/LevelSelectionPanel/ZebraLevels")->children())
        if (!level1 && c->get<Button>() && c->get<Button>()->pressable()) level1 = c;
    focusOn(level1);
    picture("level_focus");
    press(SDL_CONTROLLER_BUTTON_A);
    runUntil("Jungle", 1200);
    frames(60);

    // The hunt: the focus is gone, the trigger fires the gun once per pull.
    EXPECT_EQ(input->padFocus(), nullptr);
    Weapon* gun = nullptr;
    for (Weapon* w : world->components<Weapon>())
        if (w->object().activeInHierarchy()) gun = w;
    ASSERT_NE(gun, nullptr);
    // The mouse held by the hunt: at the default look speed 400 pixels turn a quarter, and
    // invert Y turns the tilt the other way.
    ASSERT_TRUE(input->captured());
    ASSERT_FLOAT_EQ(LookControl::lookSpeed(), 5);
    LookControl* look = world->components<LookControl>().front();
    auto mouse = [&](int dx, int dy, int times) {
        for (int i = 0; i < times; ++i) {
            SDL_Event m{};
            m.type = SDL_MOUSEMOTION;
            m.motion.windowID = SDL_GetWindowID(display.window());
            m.motion.xrel = dx;
            m.motion.yrel = dy;
            SDL_PushEvent(&m);
            frames(1);
        }
    };
    float yaw = look->targetYaw();
    mouse(10, 0, 40);
    EXPECT_NEAR(look->targetYaw() - yaw, 90, 0.5);
    float pitch = look->targetPitch();
    mouse(0, 2, 10); // the mouse drawn towards the player looks down
    float down = look->targetPitch() - pitch;
    EXPECT_GT(down, 1);
    GameSettings::of(*world).setInvertY(true);
    pitch = look->targetPitch();
    mouse(0, 2, 10);
    EXPECT_NEAR(look->targetPitch() - pitch, -down, 1e-3);
    GameSettings::of(*world).setInvertY(false);

    // The right stick: nothing inside its dead zone, a turn to the right when pushed right,
    // and a slow push turns far less than a full one (the curve).
    yaw = look->targetYaw();
    axis(SDL_CONTROLLER_AXIS_RIGHTX, 3000);
    frames(30);
    EXPECT_FLOAT_EQ(look->targetYaw(), yaw) << "inside the dead zone";
    axis(SDL_CONTROLLER_AXIS_RIGHTX, 16000);
    frames(30);
    float half = look->targetYaw() - yaw;
    yaw = look->targetYaw();
    axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    frames(30);
    float full = look->targetYaw() - yaw;
    axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    EXPECT_GT(half, 0);
    EXPECT_GT(full, half * 3) << "half a push is far less than half the turn";

    Input& in = Input::of(*world);
    // The left stick walks: pushed up is forward, a touch inside its dead zone is nothing.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 1);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 4000);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

    gun->ammo = 10; // counted from here
    picture("hunt_hints");
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
    frames(2);
    EXPECT_TRUE(gun->aiming()) << "the left trigger aims";
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.8f);
    frames(3);
    EXPECT_EQ(gun->ammo, 9) << "one shot for one pull";
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.45f); // below half, above the release point
    EXPECT_TRUE(in.actionHeld(Action::Fire));
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_FALSE(in.actionHeld(Action::Fire));
    frames(150); // past the gun's own pace between shots
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    frames(3);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_EQ(gun->ammo, 8);

    // Start pauses; unplugging lets go of what the pad held.
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(world->timeScale(), 0.f);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_GT(world->timeScale(), 0.f);
    // The window losing the focus pauses the hunt.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    lost.window.windowID = SDL_GetWindowID(display.window());
    SDL_PushEvent(&lost);
    frames(3);
    EXPECT_EQ(world->timeScale(), 0.f);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_GT(world->timeScale(), 0.f);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_LEFTSTICK, 1);
    frames(2);
    EXPECT_TRUE(in.actionHeld(Action::Sprint));
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    frames(2);
    EXPECT_FALSE(input->padConnected());
    EXPECT_FALSE(in.actionHeld(Action::Sprint));
}

// The mouse beside the pad, through the same window input: each button is the key the
// bindings and their labels name (SDL numbers the middle button 2 and the right one 3).
TEST_F(Pad, MouseButtonsAreTheKeysTheBindingsName) {
    runUntil("Menu", 900);
    Input& in = Input::of(*world);
    struct Case {
        Uint8 button;
        const char* key;
    };
    for (Case c : {Case{SDL_BUTTON_RIGHT, "mouse2"}, Case{SDL_BUTTON_MIDDLE, "mouse3"},
                   Case{SDL_BUTTON_X1, "mouse4"}}) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = c.button;
        e.button.x = 640;
        e.button.y = 40;
        input->handle(e, kScreen);
        EXPECT_TRUE(in.keyHeld(c.key)) << c.key;
        e.type = SDL_MOUSEBUTTONUP;
        input->handle(e, kScreen);
        EXPECT_FALSE(in.keyHeld(c.key)) << c.key;
    }
    // The right button is the default aim.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    input->handle(e, kScreen);
    EXPECT_TRUE(in.actionHeld(Action::Aim));
}

} // namespace
} // namespace hunt::test
