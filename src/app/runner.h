#pragma once
// The headless runner: the game loop with a fixed frame time and nothing drawn.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>

#include "app/app_options.h"
#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;

class HeadlessRunner {
public:
    HeadlessRunner(World& world, float dt) : world_(world), dt_(dt) {}

    World& world() { return world_; }
    float dt() const { return dt_; }

    void frame();
    void frames(int64_t n);
    // Runs frames until `seconds` of real (unscaled) time have passed.
    void seconds(double seconds);

    // Called after every frame (the hunt panel printer, the built-in player).
    std::function<void()> afterFrame;

private:
    World& world_;
    float dt_;
};

// Prints the hunt panel (score, kills, time, health) once a second of game time while a hunt
// scene's GameManager lives, each line headed by the seconds since the hunt began.
class HuntPanelPrinter {
public:
    HuntPanelPrinter(World& world, std::ostream& out) : world_(world), out_(out) {}
    void afterFrame();
    // The panel as one line, or empty when no hunt is running.
    static std::string panelLine(World& world);

private:
    World& world_;
    std::ostream& out_;
    Ref<Component> hunt_;  // the GameManager being reported on
    double huntStart_ = 0; // game time at which it appeared
    double nextPrint_ = 0;
};

// `hunt play --headless`: runs from the start-up scene until the game asks to end, the built-in
// player finishes, `maxSeconds` of unscaled time pass (0: no limit) or a stop signal arrives.
// Returns the exit code.
// `autoplayLevels` is the built-in player's number of levels (see Autoplay).
int runHeadlessPlay(World& world, const AppOptions& options, double maxSeconds, std::ostream& out,
                    std::ostream& err, int autoplayLevels = 1);

// Set by SIGINT/SIGTERM handlers; the loops end at the next frame.
void requestStop();
bool stopRequested();

} // namespace hunt
