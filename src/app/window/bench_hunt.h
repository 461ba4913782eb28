#pragma once
// `hunt play --bench-frames N`: frame times of the window playing a level-10 hunt, against a
// baseline measured in the same run (frames that clear the screen and draw nothing).
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/app_options.h"
#include "platform/engine/world.h"

namespace hunt::window {

class HuntBench {
public:
    static constexpr int kBaselineFrames = 120;
    static constexpr int kWarmupFrames = 30;

    HuntBench(World& world, const AppOptions& options);

    // The baseline phase: the window clears and swaps without stepping or drawing the world.
    bool emptyFrame() const { return phase_ == Phase::Baseline; }
    // Told after every frame how long it took (and of that the world's step); false once the
    // run is over.
    bool afterFrame(double ms, double stepMs, size_t shapes, size_t triangles);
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
    std::vector<double> baseline_, hunt_, steps_;
    double shapes_ = 0;
    double cpuStart_ = 0, baselineCpu_ = 0, huntCpu_ = 0; // processor milliseconds
    double triangles_ = 0;
    std::string error_;
};

} // namespace hunt::window
