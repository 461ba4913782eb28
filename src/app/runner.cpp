#include "app/runner.h"

#include <atomic>
#include <cmath>
#include <sstream>

#include "app/autoplay.h"
#include "app/state_path.h"
#include "platform/engine/reflect.h"

namespace hunt {

namespace {
std::atomic<bool> stopFlag{false};
} // namespace

void requestStop() {
    stopFlag = true;
}
bool stopRequested() {
    return stopFlag.load();
}

void HeadlessRunner::frame() {
    world_.step(dt_);
    if (afterFrame) afterFrame();
}

void HeadlessRunner::frames(int64_t n) {
    for (int64_t i = 0; i < n && !world_.quitting() && !stopRequested(); ++i) frame();
}

void HeadlessRunner::seconds(double seconds) {
    // Count in doubles so that many small frames add up to the whole wait.
    double elapsed = 0;
    while (elapsed + 1e-9 < seconds && !world_.quitting() && !stopRequested()) {
        frame();
        elapsed += double(dt_);
    }
}

namespace {
std::optional<Value> read(const StatePaths& paths, const char* path) {
    auto v = paths.resolve(path, nullptr);
    if (!v) return std::nullopt;
    return v->value;
}
std::string shown(const std::optional<Value>& v, const char* otherwise = "?") {
    return v ? formatDriverValue(*v) : std::string(otherwise);
}
} // namespace

std::string HuntPanelPrinter::panelLine(World& world) {
    const TypeInfo* t = TypeRegistry::instance().find("GameManager");
    if (!t) return {};
    StatePaths paths(world);
    if (paths.live(*t).empty()) return {};
    std::ostringstream line;
    line << "hunt: score " << shown(read(paths, "GameManager.Score"));
    line << "  kills " << shown(read(paths, "GameManager.AnimalKilled")) << " / "
         << shown(read(paths, "GameManager.TotalAnimal"));
    // The time as the panel shows it, else the seconds left.
    auto timer = read(paths, "GameManager.Timertext.text");
    if (!timer || !timer->is<std::string>() || timer->as<std::string>().empty())
        timer = read(paths, "GameManager.Timer");
    line << "  time " << shown(timer);
    auto health = read(paths, "GameManager._PlayerBody.hitPoints");
    if (!health) health = read(paths, "PlayerBody.hitPoints");
    line << "  health " << shown(health);
    return line.str();
}

void HuntPanelPrinter::afterFrame() {
    const TypeInfo* t = TypeRegistry::instance().find("GameManager");
    if (!t) return;
    auto comps = StatePaths(world_).live(*t);
    if (comps.empty()) {
        hunt_.reset();
        return;
    }
    if (hunt_.get() != comps.front()) {
        // A new hunt: its set-up runs at the start of its first frame, so report from the next.
        hunt_.reset(comps.front());
        huntStart_ = world_.time();
        nextPrint_ = world_.time() + 1e-6;
        return;
    }
    if (world_.time() + 1e-9 < nextPrint_) return;
    out_ << "[" << std::lround(world_.time() - huntStart_) << " s] " << panelLine(world_) << "\n";
    out_.flush();
    // Once a second of game time; a long frame does not print a burst.
    nextPrint_ += 1;
    if (nextPrint_ <= world_.time()) nextPrint_ = std::floor(world_.time()) + 1;
}

int runHeadlessPlay(World& world, const AppOptions& options, double maxSeconds, std::ostream& out,
                    std::ostream& err, int autoplayLevels) {
    HeadlessRunner runner(world, options.dt);
    HuntPanelPrinter printer(world, out);
    std::unique_ptr<Autoplay> player;
    if (options.autoplay) player = std::make_unique<Autoplay>(world, out, err, autoplayLevels);
    runner.afterFrame = [&] {
        printer.afterFrame();
        if (player) player->afterFrame();
    };
    while (true) {
        runner.frame();
        if (player && player->finished()) {
            if (auto line = HuntPanelPrinter::panelLine(world); !line.empty()) out << line << "\n";
            return player->exitCode();
        }
        if (stopRequested()) {
            if (!player) return 0;
            // The built-in player did not get to the end of its level.
            err << "autoplay: stopped by a signal before the level ended\n";
            return 1;
        }
        if (world.exitRequested()) return 0;
        if (maxSeconds > 0 && world.realTime() >= maxSeconds) return 0;
    }
}

} // namespace hunt
