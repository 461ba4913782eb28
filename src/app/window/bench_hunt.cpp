/*
 * Times hunts frame by frame and sets them against frames that only clear the screen. runBench
 * owns the loop: before a frame it asks HuntBench which graphics to hold and whether to leave the
 * world out, and once the pixels are done it hands the duration to afterFrame. That method passes
 * through the baseline once, then through a warm-up and a measured stretch per run, starting the
 * next hunt itself. When it returns false, report prints the figures or the reason a hunt could
 * not start. The position lives in phase_, count_ and run_, so afterFrame must be called exactly
 * once a frame.
 */
#include "app/window/bench_hunt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/state_path.h"
#include "app/window/frame_stats.h"
#include "app/window/gl_api.h"
#include "core/catalogue.h"
#include "core/keys.h"
#include "platform/store/store_service.h"

namespace hunt::window {
using namespace ::platform;

namespace {
// Indexed by the number of a run's quality, so the order here must stay that of the enum.
const char* const kQualityNames[] = {"low", "medium", "high"};
} // namespace

HuntBench::HuntBench(World& world, const AppOptions& options)
    : world_(world), frames_(options.benchFrames) {
    // The first animal of each hunt scene, each at every quality.
    std::vector<std::string> scenes;
    // An animal whose scene is already listed adds no runs, so two distinct scenes give six runs
    // however many animals share them. The runs of one scene stand together, from low to high.
    for (size_t i = 0; i < catalogue::kAnimals.size(); ++i) {
        std::string scene(catalogue::kAnimals[i].huntScene);
        if (std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) continue;
        scenes.push_back(scene);
        for (auto q : {RenderOptions::Quality::Low, RenderOptions::Quality::Medium,
                       RenderOptions::Quality::High})
            runs_.push_back(Run{i, q, {}, {}, 0, 0, 0, scene});
    }
}

// Shadows and view distance are pinned so that the runs of a scene differ in quality alone. During
// the baseline run_ is 0, so the empty frames already hold the first run's graphics; past the last
// run `chosen` comes back untouched.
RenderOptions HuntBench::options(RenderOptions chosen) const {
    if (run_ < runs_.size()) {
        chosen.quality = runs_[run_].quality;
        chosen.shadows = true;
        chosen.viewDistance = 450;
    }
    return chosen;
}

// A failure moves to Done as well as setting error_, so the bench stops there and report explains
// why. The counter is cleared because the phase before leaves its own count in it: the baseline
// ends at 130, which would finish the warm-up on its first frame.
bool HuntBench::startRun() {
    error_ = startLevelTen(world_, runs_[run_].animal);
    if (!error_.empty()) {
        phase_ = Phase::Done;
        return false;
    }
    phase_ = Phase::Warmup;
    count_ = 0;
    return true;
}

std::string HuntBench::startLevelTen(World& world, size_t index) {
    const catalogue::Animal& animal = catalogue::kAnimals.at(index);
    auto* store = world.service<StoreService>();
    if (!store) return "the world has no store";
    store->store().setText(keys::Animal, animal.storedName);
    StatePaths paths(world);
    std::string why;
    auto level = paths.resolve("LevelSelection.Levelno", &why);
    if (!level) return "cannot choose the level: " + why;
    if (!level->set) return "LevelSelection.Levelno cannot be set: " + level->readOnly;
    // The setter answers with a message, empty when the value was taken. Animal and level are both
    // stored before the scene is loaded, so the hunt starts with them in place.
    if (std::string e = level->set(Value(catalogue::kLevelCount)); !e.empty())
        return "LevelSelection.Levelno: " + e;
    if (!world.loadSceneNow(animal.huntScene, &why))
        return "cannot load the hunt scene " + std::string(animal.huntScene) + ": " + why;
    return {};
}

bool HuntBench::afterFrame(double ms, const FramePhases& phases, size_t shapes, size_t triangles) {
    switch (phase_) {
    case Phase::Baseline:
        // The first frames carry the font and shader set-up.
        if (++count_ == 10) cpuStart_ = processCpuMs();
        // Frames 11 to 130 are kept. The processor clock was read at the end of frame 10, so it
        // spans exactly these 120 frames.
        if (count_ > 10) baseline_.push_back(ms);
        if (int(baseline_.size()) >= kBaselineFrames) {
            baselineCpu_ = processCpuMs() - cpuStart_;
            return startRun();
        }
        return true;
    case Phase::Warmup:
        if (++count_ >= kWarmupFrames) {
            phase_ = Phase::Measure;
            count_ = 0;
        }
        return true;
    case Phase::Measure: {
        Run& run = runs_[run_];
        if (count_++ == 0) cpuStart_ = processCpuMs();
        run.ms.push_back(ms);
        run.phases.push_back(phases);
        run.shapes += double(shapes);
        run.triangles += double(triangles);
        // The test comes after the push, so a run records at least one frame even when the
        // requested count is zero.
        if (int(run.ms.size()) < frames_) return true;
        run.cpu = processCpuMs() - cpuStart_;
        // Replaces the catalogue's scene name with the scene that is active as the run ends, which
        // is the one the report prints.
        run.scene = world_.activeSceneName();
        if (++run_ >= runs_.size()) {
            phase_ = Phase::Done;
            return false;
        }
        return startRun();
    }
    case Phase::Done:
        return false;
    }
    return false;
}

// An error replaces the whole report: runs finished before the failing one are not printed, and
// the exit code is 2.
int HuntBench::report(std::ostream& out, std::ostream& err) const {
    if (!error_.empty()) {
        err << "hunt: --bench-frames: " << error_ << "\n";
        return 2;
    }
    FrameStats empty = summarize(baseline_);
    auto perFrame = [](double total, size_t frames) {
        return total / double(std::max<size_t>(frames, 1));
    };
    out << "bench: empty frame   " << describe(empty) << ", processor "
        << perFrame(baselineCpu_, baseline_.size()) << " ms a frame (all threads)\n";
    for (const Run& run : runs_) {
        if (run.ms.empty()) continue;
        FrameStats hunt = summarize(run.ms);
        size_t n = run.ms.size();
        out << "bench: level-10 hunt " << describe(hunt) << ", processor " << perFrame(run.cpu, n)
            << " ms a frame, " << int(run.shapes / double(n)) << " shapes and "
            << int(run.triangles / double(n)) << " triangles a frame, scene " << run.scene
            << ", quality " << kQualityNames[int(run.quality)] << "\n";
        reportPhases(out, run);
        // The ratios need a baseline above zero. A hunt median of 12 ms over an empty median of
        // 1.5 ms prints as x8.
        if (empty.median > 0)
            out << "bench: hunt / empty  median x" << hunt.median / empty.median << ", p99 x"
                << hunt.p99 / std::max(empty.p99, 1e-9) << "\n";
    }
    out << "bench: peak memory " << peakMemoryMb() << " MB\n";
    out.flush();
    return 0;
}

// Sorts frame indexes by whole frame time and averages each phase over two groups of equal size.
// With 600 frames the tail is 6, taken from sorted places 594 to 599, and the middle group starts
// at 300 - 3 = 297 and ends at 302. Below 200 frames each group is a single frame.
void HuntBench::reportPhases(std::ostream& out, const Run& run) {
    const std::vector<FramePhases>& frames = run.phases;
    const std::vector<double>& ms = run.ms;
    if (frames.empty()) return;
    std::vector<size_t> order(ms.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ms[a] < ms[b]; });
    size_t n = order.size(), tail = std::max<size_t>(n / 100, 1);
    // The slowest 1% against as many frames around the median.
    size_t mid = n / 2 - std::min(n / 2, tail / 2);
    char line[200];
    for (int p = 0; p < FramePhases::kCount; ++p) {
        std::vector<double> v;
        v.reserve(n);
        for (const FramePhases& f : frames) v.push_back(f.ms[p]);
        double tailMean = 0, midMean = 0;
        for (size_t k = 0; k < tail; ++k) {
            // Both groups are chosen by the whole frame's time, not by this phase's, so the
            // columns of different phases describe the same frames and can be compared.
            tailMean += frames[order[n - 1 - k]].ms[p];
            midMean += frames[order[std::min(mid + k, n - 1)]].ms[p];
        }
        tailMean /= double(tail);
        midMean /= double(tail);
        FrameStats st = summarize(v);
        std::snprintf(
            line, sizeof line,
            "bench: phase %-8s median %6.2f ms, p99 %6.2f ms, worst %6.2f ms; slowest 1%% "
            "of frames %6.2f ms, median frames %6.2f ms\n",
            FramePhases::kNames[p], st.median, st.p99, st.worst, tailMean, midMean);
        out << line;
    }
}

int runBench(GameWindow& view) {
    HuntBench bench(view.world(), view.options());
    const bool picture = !view.options().screenshotPath.empty();
    while (true) {
        const Clock::time_point frameStart = Clock::now();
        // Asked again for every frame because afterFrame may have moved on to a run of another
        // quality. It comes before beginFrame so that the frame starts with its own graphics.
        view.holdGraphics(bench.options(RenderOptions{}));
        view.beginFrame(frameStart, false);
        if (view.closed()) return 0;
        const float dt = view.frameTime(frameStart, true);
        const bool clearOnly = bench.emptyFrame();
        if (!clearOnly) {
            view.applyInput(dt, false);
            view.endPhase(FramePhases::Events);
            view.stepWorld(dt);
        }
        // With a picture requested, the player's result does not end the loop, so the frame the
        // picture is due on can still be reached.
        if (std::optional<int> result = view.playerResult(); result && !picture) return *result;
        view.endPhase(clearOnly ? FramePhases::Events : FramePhases::Step);
        if (view.gameEnded()) return 0;
        view.draw(clearOnly);
        int code = 0;
        const bool pictureTaken = view.screenshotDue();
        if (pictureTaken) code = view.writeScreenshot();
        view.endPhase(FramePhases::Widgets);
        view.present();
        glFinish(); // the frame is done when its pixels are
        view.endPhase(FramePhases::Finish);
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
        if (!bench.afterFrame(ms, view.phases(), view.renderer().lastShapeCount(),
                              view.renderer().lastTriangleCount()))
            return bench.report(std::cout, std::cerr);
        // A picture ends the bench with the code from writing it and without a report, unless the
        // same frame also ended the bench, in which case the report above wins.
        if (pictureTaken) return code;
    }
}

} // namespace hunt::window
