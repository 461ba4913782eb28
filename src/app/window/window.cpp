// `hunt play` in a window: SDL2 for the window, input and sound device, OpenGL 3.3 for the 3D
// view, Dear ImGui's draw lists for the widgets and the host's placeholder ads.
#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/autoplay.h"
#include "app/driver.h"
#include "app/runner.h"
#include "app/watchdog.h"
#include "app/window/ad_overlay.h"
#include "app/window/bench_hunt.h"
#include "app/window/fonts.h"
#include "app/window/frame_stats.h"
#include "app/window/gallery.h"
#include "app/window/glyphs.h"
#include "app/window/quality_probe.h"
#include "app/window/scene_renderer.h"
#include "app/window/screenshot.h"
#include "app/window/sound_out.h"
#include "app/window/ui_painter.h"
#include "app/window/window_input.h"
#include "app/window_entry.h"
#include "platform/engine/log.h"
#include "platform/host/desktop_host.h"
#include "platform/store/store_service.h"
#include "settings/graphics_setting.h"

namespace hunt {
using namespace ::platform;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Whether this process can reach a display at all; SDL would otherwise try device drivers
// that need a console.
bool displayNamed() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

int playHeadlessInstead(World& world, const AppOptions& options, const std::string& why) {
    if (options.benchFrames > 0 || !options.screenshotPath.empty() || !options.galleryDir.empty()) {
        std::cerr << "hunt: no display (" << why
                  << "); --bench-frames, --screenshot and gallery need one\n";
        return 2;
    }
    std::cout << "hunt: no display (" << why
              << "), playing headless with the built-in player (hunt play --headless --autoplay)"
              << std::endl;
    AppOptions o = options;
    o.headless = true;
    o.autoplay = true;
    DebugLog::setEcho(true);
    return runHeadlessPlay(world, o, 0, std::cout, std::cerr);
}

struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool imgui = false, imguiSdl = false, imguiGl = false;
    ~SdlSession() {
        if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
        if (imguiSdl) ImGui_ImplSDL2_Shutdown();
        if (imgui) ImGui::DestroyContext();
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

} // namespace

int runWindow(World& world, const AppOptions& options) {
    if (!displayNamed()) return playHeadlessInstead(world, options, "DISPLAY is not set");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        return playHeadlessInstead(world, options, SDL_GetError());
    SdlSession sdl;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow("丛林狩猎  hunt", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  1280, 720, flags);
    if (!sdl.window) return playHeadlessInstead(world, options, SDL_GetError());
    sdl.gl = SDL_GL_CreateContext(sdl.window);
    if (!sdl.gl)
        return playHeadlessInstead(world, options,
                                   std::string("no OpenGL 3.3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(sdl.window, sdl.gl);
    const bool measured =
        options.benchFrames > 0 || !options.screenshotPath.empty() || !options.galleryDir.empty();
    // Measured runs show every frame as fast as it is made.
    SDL_GL_SetSwapInterval(measured ? 0 : 1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    sdl.imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    sdl.imguiSdl = ImGui_ImplSDL2_InitForOpenGL(sdl.window, sdl.gl);
    sdl.imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");

    window::Fonts fonts;
    {
        std::string why;
        if (!fonts.build(window::sceneCodepoints(world.config().sceneDir), &why))
            std::cerr << "hunt: " << why << "\n";
    }

    std::unique_ptr<window::SceneRenderer> scene;
    try {
        scene = std::make_unique<window::SceneRenderer>();
    } catch (const std::exception& e) {
        std::cerr << "hunt: " << e.what() << "\n";
        return 2;
    }
    if (!options.galleryDir.empty())
        return window::runGallery(sdl.window, *scene, options.galleryDir);
    window::UiPainter painter(fonts);
    window::AdOverlay ads;
    window::WindowInput input(world, sdl.window, ads);
    window::SoundOut sound(world);
    auto* host = dynamic_cast<SimulatedHost*>(HostBridge::current());
    std::unique_ptr<Autoplay> player;
    if (options.autoplay)
        player = std::make_unique<Autoplay>(world, std::cout, std::cerr, options.autoplayLevels);

    std::unique_ptr<window::HuntBench> bench;
    if (options.benchFrames > 0) bench = std::make_unique<window::HuntBench>(world, options);
    // The graphics settings from the store, every frame (the settings page may change them);
    // a first run without a stored quality measures its own frames and keeps what it picks.
    // Measured runs (benchmarks, pictures, scripts) keep to the defaults and store nothing.
    std::unique_ptr<window::QualityProbe> probe;
    auto applyGraphics = [&] {
        window::RenderOptions o;
        if (auto* st = world.service<StoreService>()) {
            GraphicsChoice c = readGraphics(st->store());
            o.quality = window::RenderOptions::Quality(int(c.quality));
            o.shadows = c.shadows;
            o.viewDistance = c.viewDistance;
            if (!c.qualityStored && !measured && options.scriptPath.empty() && !probe)
                probe = std::make_unique<window::QualityProbe>();
        }
        if (bench) o = bench->options(o);
        scene->setOptions(o);
    };
    auto probeFrame = [&](double ms, bool drew3D) {
        if (!probe || !drew3D || !probe->afterFrame(ms)) return;
        if (auto* st = world.service<StoreService>()) {
            storeQuality(st->store(), GraphicsQuality(int(probe->choice())));
            std::cout << "hunt: graphics quality picked from the first frames: "
                      << int(probe->choice()) << std::endl;
        }
        probe.reset();
    };

    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    int code = 0;
    bool running = true;
    int w = 0, h = 0, pw = 0, ph = 0;
    Vec2 screen{0, 0};
    window::FramePhases phases;
    Clock::time_point mark = start;
    // Ends the phase that started at the last mark.
    auto phaseEnd = [&](int phase) {
        Clock::time_point now = Clock::now();
        phases.ms[phase] += seconds(now - mark) * 1000;
        mark = now;
    };
    // The start of a frame: the window's size, its events, the host's placeholder ads.
    auto beginFrame = [&](Clock::time_point frameStart, bool takeInput) {
        SDL_GetWindowSize(sdl.window, &w, &h);
        SDL_GL_GetDrawableSize(sdl.window, &pw, &ph);
        screen = Vec2{float(w), float(h)};
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (e.type == SDL_QUIT) running = false;
            if (takeInput) input.handle(e, screen);
        }
        const double wall = seconds(frameStart - start);
        if (host)
            for (const AdRequest& r : host->takeAdRequests()) ads.show(r, wall);
        ads.update(wall);
        return wall;
    };
    // Draws the 3D view and everything over it (or only a cleared screen).
    auto drawFrame = [&](bool drawOnly, double wall) {
        Camera* camera = nullptr;
        if (drawOnly)
            scene->clear(pw, ph, Color{0.1f, 0.1f, 0.1f, 1});
        else {
            applyGraphics();
            camera = scene->draw(world, pw, ph);
        }
        phaseEnd(2);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImDrawList* dl = ImGui::GetBackgroundDrawList();
        if (!drawOnly) {
            if (camera) painter.text3D(dl, world, *camera, screen);
            painter.feedback(dl, world, screen);
            painter.widgets(dl, collectUi(world, screen), input.pointer());
            ads.paint(dl, painter, screen, wall);
            input.paintTouch(dl, screen);
        }
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    };
    auto screenshot = [&]() {
        std::string why = window::writeScreenshot(options.screenshotPath, pw, ph);
        if (!why.empty()) {
            std::cerr << "hunt: screenshot: " << why << "\n";
            return 2;
        }
        std::cout << "hunt: wrote " << options.screenshotPath << " (" << pw << "x" << ph
                  << ", scene " << world.activeSceneName() << ")" << std::endl;
        return 0;
    };
    auto endFrame = [&]() {
        SDL_GL_SwapWindow(sdl.window);
        if (fonts.rebuildIfNeeded()) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
        }
        phaseEnd(4);
    };

    if (!options.scriptPath.empty()) {
        // The script plays in place of the player: each frame it runs is drawn, and the
        // window's own input stays out of the game. Closing the window stops the script.
        ParsedScript script;
        std::string bad;
        if (!readScriptFile(options.scriptPath, script, &bad)) {
            std::cerr << bad << "\n";
            return 2;
        }
        HeadlessRunner runner(world, options.dt);
        runner.afterFrame = [&] {
            double wall = beginFrame(Clock::now(), false);
            if (!running) requestStop();
            drawFrame(false, wall);
            endFrame();
        };
        ScriptDriver driver(runner, std::cout, std::cerr);
        code = driver.run(script, options.scriptPath);
        if (!options.screenshotPath.empty() && code == 0) {
            if (driver.quitRan()) {
                std::cerr << "hunt: no screenshot: the script quit the game\n";
                return 2;
            }
            // The last frame again, drawn to be kept.
            drawFrame(false, beginFrame(Clock::now(), false));
            code = screenshot();
        }
        return code;
    }

    while (running) {
        Clock::time_point frameStart = Clock::now();
        phases = {};
        mark = frameStart;
        const double wall = beginFrame(frameStart, !bench);
        if (input.exitChosen()) running = false;
        if (!running) break;

        // The game's frame: measured runs use the fixed frame time, play the real one.
        float dt = options.dt;
        if (!measured) dt = float(std::min(seconds(frameStart - last), 0.1));
        last = frameStart;
        bool drawOnly = bench && bench->emptyFrame();
        if (!drawOnly) {
            if (!bench) input.updateCapture();
            input.apply(dt, screen);
            phaseEnd(0);
            {
                Watchdog::Busy busy; // a frame that hangs is ended with a message
                world.step(dt);
            }
            if (player) player->afterFrame();
        }
        // The built-in player's levels are played: the run ends with its result, as it does
        // headless; a picture still to be taken waits for its moment.
        if (player && player->finished() && options.screenshotPath.empty()) {
            code = player->exitCode();
            break;
        }
        phaseEnd(drawOnly ? 0 : 1);
        if (world.exitRequested() || world.quitting() || stopRequested()) break;

        drawFrame(drawOnly, wall);
        if (!options.screenshotPath.empty() && world.realTime() + 1e-9 >= options.screenshotAfter) {
            code = screenshot();
            running = false;
        }
        phaseEnd(3);
        endFrame();
        probeFrame(seconds(Clock::now() - frameStart) * 1000,
                   !drawOnly && scene->lastShapeCount() > 0);
        if (bench) {
            glFinish(); // the frame is done when its pixels are
            phaseEnd(5);
            double ms = seconds(Clock::now() - frameStart) * 1000;
            if (!bench->afterFrame(ms, phases, scene->lastShapeCount(),
                                   scene->lastTriangleCount())) {
                code = bench->report(std::cout, std::cerr);
                running = false;
            }
        }
    }
    return code;
}

} // namespace hunt
