#pragma once
// What every mode of the window stands on: the SDL window with its OpenGL context and Dear
// ImGui (`Display`), and the game shown in it frame by frame (`GameWindow`: events, input,
// the world's step, drawing, the swap, a screenshot), each piece a call the modes put in order.
#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/app_options.h"
#include "app/autoplay.h"
#include "app/window/ad_overlay.h"
#include "app/window/draw_list_gl.h"
#include "app/window/fonts.h"
#include "app/window/quality_probe.h"
#include "app/window/scene_renderer.h"
#include "app/window/sound_out.h"
#include "app/window/ui_painter.h"
#include "app/window/window_display.h"
#include "app/window/window_input.h"
#include "platform/engine/world.h"

namespace platform {
class SimulatedHost;
} // namespace platform

namespace hunt::window {
using namespace ::platform;

using Clock = std::chrono::steady_clock;

// Where a window frame's time went, in milliseconds: events and input, the world's step, the 3D
// view, the widgets, the swap, and the wait for the pixels (glFinish).
struct FramePhases {
    static constexpr int kCount = 6;
    static constexpr const char* kNames[kCount] = {"events",  "step", "3D view",
                                                   "widgets", "swap", "finish"};
    enum Phase { Events, Step, View, Widgets, Swap, Finish };
    double ms[kCount] = {};
};

// One name for the game everywhere: the window's title, the desktop entry, the metadata.
inline constexpr const char* kWindowTitle = "丛林狩猎  Wild Hunt";
inline constexpr const char* kWindowClass = "org.huntgame.Hunt";

// The window, its GL context, ImGui and what draws its lists, the font and the 3D
// renderer; torn down in the reverse order.
class Display {
public:
    Display() = default;
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    enum class Opened { Yes, NoDisplay, NoOpenGL };
    // Opens the window for `world`'s scenes. NoDisplay with *why when there is no display to
    // open on; NoOpenGL with *why when the display gives no OpenGL 3.3 the renderer can use.
    Opened open(World& world, const AppOptions& options, std::string* why);

    SDL_Window* window() const { return window_; }
    Fonts& fonts() { return fonts_; }
    DrawListRenderer& drawLists() { return *drawLists_; }
    SceneRenderer& renderer() { return *renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool sdl_ = false, imgui_ = false;
    Fonts fonts_;
    std::unique_ptr<DrawListRenderer> drawLists_;
    std::unique_ptr<SceneRenderer> renderer_;
};

class GameWindow {
public:
    GameWindow(Display& display, World& world, const AppOptions& options);

    World& world() { return world_; }
    const AppOptions& options() const { return options_; }
    WindowInput& input() { return input_; }
    SceneRenderer& renderer() { return display_.renderer(); }

    // The start of a frame: its phases counted from `frameStart`, the window's size, its events
    // (the player's input only when `takeInput`), the host's placeholder ads.
    void beginFrame(Clock::time_point frameStart, bool takeInput);
    // The window was closed.
    bool windowClosed() const { return closed_; }
    // The window was closed, or the player chose to leave.
    bool closed() const { return closed_ || input_.exitChosen(); }
    // The game's frame time: the fixed one when `fixed`, else the real time since the last
    // frame (at most 0.1 s).
    float frameTime(Clock::time_point frameStart, bool fixed);
    // The axes of this frame from the devices, the mouse held as the game asks when `capture`.
    void applyInput(float dt, bool capture);
    // The world's step, ended with a message by the watchdog if it hangs, then the built-in
    // player's look at it.
    void stepWorld(float dt);
    // The built-in player's exit code once its levels are played.
    std::optional<int> playerResult() const;
    // The game asked to end, or the process was told to stop.
    bool gameEnded() const;
    // Draws the 3D view and everything over it, or only a cleared screen when `clearOnly`.
    // The graphics settings come from the store each frame (the settings page may change
    // them), unless `holdGraphics` fixed them.
    void draw(bool clearOnly);
    void holdGraphics(const RenderOptions& options) { held_ = options; }
    // A frame of play took `ms`: while no quality is stored, the first frames are timed and
    // the quality they allow is stored.
    void timeForQuality(double ms);
    // Shows the frame; bakes characters met while drawing.
    void present();
    // Whether the screenshot's moment has come, and the picture written (the exit code).
    bool screenshotDue() const;
    int writeScreenshot();

    // Ends the phase that started at the last mark.
    void endPhase(FramePhases::Phase phase);
    const FramePhases& phases() const { return phases_; }

private:
    Display& display_;
    World& world_;
    const AppOptions& options_;
    UiPainter painter_;
    AdOverlay ads_;
    WindowInput input_;
    SoundOut sound_;
    WindowDisplay settings_; // the player's display settings, applied as they change
    SimulatedHost* host_;
    std::unique_ptr<Autoplay> player_;
    Clock::time_point start_, last_, mark_, lastWidgets_;
    bool closed_ = false;
    double wall_ = 0; // seconds of real time since the window opened, at this frame's start
    int width_ = 0, height_ = 0, pixelWidth_ = 0, pixelHeight_ = 0;
    Vec2 screen_{0, 0};
    FramePhases phases_;
    std::optional<RenderOptions> held_;
    std::unique_ptr<QualityProbe> probe_;
    bool probed_ = false;
};

} // namespace hunt::window
