/*
 * Opens the SDL window with its OpenGL context, ImGui, the fonts and the GL renderers, then
 * carries the game through single frames in it. beginFrame has to come first in a frame: it drains
 * the events and sets the sizes, wall time and time mark that input, drawing and ads read
 * afterwards. draw renders the world with the overlays on top, and present swaps the buffers. The
 * phases share one mark, which endPhase moves on, so their times follow each other without gaps.
 */
#include "app/window/game_window.h"

#include "platform/store/store_service.h"
#include "settings/graphics_setting.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "app/runner.h"
#include "app/watchdog.h"
#include "app/window/gl_api.h"
#include "app/window/glyphs.h"
#include "app/window/icon_art.h"
#include "app/window/screenshot.h"
#include "app/window/window_platform.h"
#include "platform/host/desktop_host.h"
#include "settings/game_settings.h"

namespace hunt::window {

namespace {

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The game's icon in the window's corner and the task switcher, drawn as the desktop's is.
void setIcon(SDL_Window* window) {
    // The surface borrows the pixels of `rgba` instead of copying them, so the vector has to
    // outlive it. A row is 64 * 4 = 256 bytes.
    constexpr int size = 64;
    std::vector<unsigned char> rgba = drawIcon(size);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), size, size, 32, size * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace

// Also runs after an `open` that stopped half way, so each step checks whether its part was ever
// made.
Display::~Display() {
    renderer_.reset(); // its GL objects go while the context is current
    drawLists_.reset();
    if (imgui_) ImGui::DestroyContext();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_) SDL_Quit();
}

// On failure the parts already made stay in the members for the destructor to release.
Display::Opened Display::open(World& world, const AppOptions& options, std::string* why) {
    if (!displayReachable(why)) return Opened::NoDisplay;
    // Docks match the window to the desktop entry by this class (its StartupWMClass).
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    // The 0 keeps a class already set in the environment. Both variables must be in place before
    // SDL_Init starts the video driver.
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    // High DPI stays on, so the drawable may hold more pixels than the window has units;
    // beginFrame reads both sizes for this reason.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        *why = std::string("no display: SDL cannot reach it (") + SDL_GetError() + ")";
        return Opened::NoDisplay;
    }
    sdl_ = true;
    // SDL applies GL attributes only to windows created after they are set, so the request
    // precedes SDL_CreateWindow.
    askForContext();
    // The player's window size and fullscreen choice from the start.
    const GameSettings& settings = GameSettings::of(world);
    const WindowSize size = settings.resolution();
    window_ =
        SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height, WindowDisplay::createFlags(settings, options.fullscreen));
    if (!window_) {
        *why = std::string("no usable OpenGL: SDL cannot open an OpenGL window (") +
               SDL_GetError() + ")";
        return Opened::NoOpenGL;
    }
    setIcon(window_);
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        *why = std::string("no usable OpenGL: the display offers no OpenGL 3.3 core context (") +
               SDL_GetError() + ")";
        return Opened::NoOpenGL;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    const bool measured =
        options.benchFrames > 0 || !options.screenshotPath.empty() || !options.galleryDir.empty();
    // Measured runs show every frame as fast as it is made; play follows the vsync setting.
    SDL_GL_SetSwapInterval(measured ? 0 : settings.vsync() ? 1 : 0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its ini and log files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;

    // A font that fails to build is reported but does not stop the window from opening.
    std::string fontWhy;
    if (!fonts_.build(sceneCodepoints(world.config().sceneDir), &fontWhy))
        std::cerr << "hunt: " << fontWhy << "\n";
    try {
        // Both are made only now because they need the current context; an exception from either
        // becomes NoOpenGL with its text.
        drawLists_ = std::make_unique<DrawListRenderer>();
        renderer_ = std::make_unique<SceneRenderer>();
    } catch (const std::exception& e) {
        *why = std::string("no usable OpenGL: ") + e.what();
        return Opened::NoOpenGL;
    }
    return Opened::Yes;
}

// Needs a display that has been opened, and keeps references to `display`, `world` and `options`,
// which must outlive it. The cast leaves `host_` null under any other kind of host, and then no
// ads are fetched.
GameWindow::GameWindow(Display& display, World& world, const AppOptions& options)
    : display_(display), world_(world), options_(options), painter_(display.fonts()),
      input_(world, display.window(), ads_), sound_(world),
      settings_(display.window(), options.fullscreen,
                options.benchFrames > 0 || !options.screenshotPath.empty() ||
                    !options.galleryDir.empty()),
      host_(dynamic_cast<SimulatedHost*>(HostBridge::current())) {
    if (options.autoplay) {
        player_ = std::make_unique<Autoplay>(world, std::cout, std::cerr, options.autoplayLevels);
        player_->follow(options);
    }
    start_ = last_ = mark_ = lastWidgets_ = Clock::now();
}

void GameWindow::beginFrame(Clock::time_point frameStart, bool takeInput) {
    phases_ = {};
    mark_ = frameStart;
    settings_.update(GameSettings::of(world_));
    SDL_GetWindowSize(display_.window(), &width_, &height_);
    // On a screen of scale 2, a 1280x720 window has a 2560x1440 drawable. Input and widgets use
    // the first size, the 3D view the second.
    SDL_GL_GetDrawableSize(display_.window(), &pixelWidth_, &pixelHeight_);
    screen_ = Vec2{float(width_), float(height_)};
    SDL_Event e;
    // The queue is drained even without `takeInput`, so closing the window is still noticed.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closed_ = true;
        if (takeInput) input_.handle(e, screen_);
    }
    // Taken once per frame, so showing, updating and painting ads all work with the same time.
    wall_ = seconds(frameStart - start_);
    if (host_)
        for (const AdRequest& r : host_->takeAdRequests()) ads_.show(r, wall_);
    ads_.update(wall_);
}

float GameWindow::frameTime(Clock::time_point frameStart, bool fixed) {
    // After a stall of 2 s the game moves on by only 0.1 s. `last_` is kept up in fixed mode too,
    // so a later real-time frame does not count the whole stretch before it.
    float dt = fixed ? options_.dt : float(std::min(seconds(frameStart - last_), 0.1));
    last_ = frameStart;
    return dt;
}

void GameWindow::applyInput(float dt, bool capture) {
    if (capture) input_.updateCapture();
    input_.apply(dt, screen_);
}

void GameWindow::stepWorld(float dt) {
    {
        // The inner scope ends the watch before the built-in player takes its turn.
        Watchdog::Busy busy; // a frame that hangs is ended with a message
        world_.step(dt);
    }
    if (player_) player_->afterFrame();
}

std::optional<int> GameWindow::playerResult() const {
    if (player_ && player_->finished()) return player_->exitCode();
    return std::nullopt;
}

bool GameWindow::gameEnded() const {
    return world_.quitting() || stopRequested();
}

void GameWindow::draw(bool clearOnly) {
    Camera* camera = nullptr;
    if (clearOnly) {
        renderer().clear(pixelWidth_, pixelHeight_, Color{0.1f, 0.1f, 0.1f, 1});
    } else {
        RenderOptions o;
        // Held options win outright: the store is not read and no quality probe starts.
        if (held_) {
            o = *held_;
        } else if (auto* store = world_.service<StoreService>()) {
            GraphicsChoice c = readGraphics(store->store());
            o.quality = RenderOptions::Quality(int(c.quality));
            o.shadows = c.shadows;
            o.viewDistance = c.viewDistance;
            if (!c.qualityStored && !probed_ && !probe_) probe_ = std::make_unique<QualityProbe>();
        }
        renderer().setOptions(o);
        camera = renderer().draw(world_, pixelWidth_, pixelHeight_);
    }
    // Widget time from here on goes to whichever phase is ended next; present would count it as
    // the swap.
    endPhase(FramePhases::View);
    const Clock::time_point now = Clock::now();
    // ImGui needs its display size and time step before NewFrame. The step is real time between
    // widget passes, whatever `dt` the world gets.
    DrawListRenderer::beginFrame(width_, height_, pixelWidth_, pixelHeight_,
                                 float(seconds(now - lastWidgets_)));
    lastWidgets_ = now;
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // Later calls paint over earlier ones. A cleared frame skips them but still runs NewFrame and
    // Render, which ImGui wants in pairs.
    if (!clearOnly) {
        if (camera) painter_.shotMarks(dl, world_, *camera, screen_);
        if (camera) painter_.text3D(dl, world_, *camera, screen_);
        painter_.feedback(dl, world_, screen_);
        painter_.widgets(dl, collectUi(world_, screen_), input_.pointer());
        ads_.paint(dl, painter_, screen_, wall_);
        input_.paintTouch(dl, screen_);
        input_.paintPadHints(dl, painter_, screen_);
    }
    ImGui::Render();
    display_.drawLists().render(ImGui::GetDrawData());
}

void GameWindow::timeForQuality(double ms) {
    // Only frames with a world in them tell what the machine carries.
    if (!probe_ || renderer().lastShapeCount() == 0 || !probe_->afterFrame(ms)) return;
    if (auto* store = world_.service<StoreService>()) {
        storeQuality(store->store(), GraphicsQuality(int(probe_->choice())));
        // Indexed by the probe's choice, so the order must follow the values of the quality enum.
        const char* const names[] = {"low", "medium", "high"};
        std::cout << "hunt: graphics quality " << names[int(probe_->choice())]
                  << ", picked from the first frames" << std::endl;
    }
    probe_.reset();
    // Keeps draw from starting a second probe, even when there was no store to save the choice in.
    probed_ = true;
}

void GameWindow::present() {
    presentFrame(display_.window());
    // Done after the swap because the frame just drawn still refers to the old atlas; new
    // characters show from the next frame.
    if (display_.fonts().rebuildIfNeeded()) {
        display_.drawLists().uploadFonts();
    }
    endPhase(FramePhases::Swap);
}

bool GameWindow::screenshotDue() const {
    // The tolerance absorbs rounding in the clock: 0.9999999995 s passes for a due time of 1 s.
    return !options_.screenshotPath.empty() && world_.realTime() + 1e-9 >= options_.screenshotAfter;
}

int GameWindow::writeScreenshot() {
    // The qualifier is needed because the member of the same name hides the free function.
    std::string why = window::writeScreenshot(options_.screenshotPath, pixelWidth_, pixelHeight_);
    if (!why.empty()) {
        std::cerr << "hunt: screenshot: " << why << "\n";
        return 2;
    }
    std::cout << "hunt: wrote " << options_.screenshotPath << " (" << pixelWidth_ << "x"
              << pixelHeight_ << ", scene " << world_.activeSceneName() << ")" << std::endl;
    return 0;
}

void GameWindow::endPhase(FramePhases::Phase phase) {
    Clock::time_point now = Clock::now();
    // Adds rather than assigns, so a phase ended twice in one frame keeps both parts.
    phases_.ms[phase] += seconds(now - mark_) * 1000;
    mark_ = now;
}

} // namespace hunt::window
