#pragma once
// `hunt play --bench-frames N`: frame times of the window playing level 10 of each hunt scene
// at each graphics quality, against a baseline measured in the same run (frames that clear the
// screen and draw nothing).
#include <ostream>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/window/game_window.h"
#include "platform/engine/world.h"

namespace hunt::window {
using namespace ::platform;

class HuntBench {
public:
    static constexpr int kBaselineFrames = 120;
    static constexpr int kWarmupFrames = 30;

    HuntBench(World& world, const AppOptions& options);

    // The baseline phase: the window clears and swaps without stepping or drawing the world.
    bool emptyFrame() const { return phase_ == Phase::Baseline; }
    // The graphics the current run measures (the player's own settings otherwise).
    RenderOptions options(RenderOptions chosen) const;
    // Told after every frame how long it took and where the time went; false once the
    // run is over.
    bool afterFrame(double ms, const FramePhases& phases, size_t shapes, size_t triangles);
    // Prints the figures; the exit code.
    int report(std::ostream& out, std::ostream& err) const;

    // Makes the world play level 10 of `animal` (an index of the catalogue): the choices the
    // menu would store, then its hunt scene. Empty on success, else why not.
    static std::string startLevelTen(World& world, size_t animal = 0);

private:
    enum class Phase { Baseline, Warmup, Measure, Done };
    struct Run {
        size_t animal;
        RenderOptions::Quality quality;
        std::vector<double> ms;
        std::vector<FramePhases> phases;
        double shapes = 0, triangles = 0, cpu = 0;
        std::string scene;
    };
    World& world_;
    int frames_;
    Phase phase_ = Phase::Baseline;
    int count_ = 0;
    size_t run_ = 0;
    std::vector<Run> runs_;
    // Starts runs_[run_]: false (with error_ set) when its hunt cannot start.
    bool startRun();
    // Prints each phase's median and 99th percentile, and what the slowest 1% of frames spent
    // in each against the frames around the median: where the tail comes from.
    static void reportPhases(std::ostream& out, const Run& run);

    std::vector<double> baseline_;
    double cpuStart_ = 0, baselineCpu_ = 0; // processor milliseconds
    std::string error_;
};

// The bench in the window: fixed frame times, no input from the devices, every frame finished
// (glFinish) before it is timed; the empty frames clear the screen only. The exit code.
int runBench(GameWindow& view);

} // namespace hunt::window
