#pragma once
// `hunt play --bench-frames N`: frame times of the window playing a level-10 hunt, against a
// baseline measured in the same run (frames that clear the screen and draw nothing).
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
    // Told after every frame how long it took and where the time went; false once the
    // run is over.
    bool afterFrame(double ms, const FramePhases& phases, size_t shapes, size_t triangles);
    // Prints the figures; the exit code.
    int report(std::ostream& out, std::ostream& err) const;

    // Makes the world play level 10 of the first animal: the choices the menu would store,
    // then its hunt scene. Empty on success, else why not.
    static std::string startLevelTen(World& world);

private:
    enum class Phase { Baseline, Warmup, Measure, Done };
    World& world_;
    int frames_;
    Phase phase_ = Phase::Baseline;
    int count_ = 0;
    // Prints each phase's median and 99th percentile, and what the slowest 1% of frames spent
    // in each against the frames around the median: where the tail comes from.
    void reportPhases(std::ostream& out) const;

    std::vector<double> baseline_, hunt_;
    std::vector<FramePhases> phases_;
    double shapes_ = 0;
    double cpuStart_ = 0, baselineCpu_ = 0, huntCpu_ = 0; // processor milliseconds
    double triangles_ = 0;
    std::string error_;
};

// The bench in the window: fixed frame times, no input from the devices, every frame finished
// (glFinish) before it is timed; the empty frames clear the screen only. The exit code.
int runBench(GameWindow& view);

} // namespace hunt::window
