#include "app/runner.h"

#include <atomic>
#include <cmath>
#include <sstream>

#include "app/autoplay.h"
#include "app/state_path.h"
#include "app/watchdog.h"
#include "hunt/game_manager.h"
#include "platform/kit/player_body.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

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
    Watchdog::Busy busy;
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
// The hunt's manager, unless its scene is on its way out.
GameManager* liveManager(World& world) {
    for (GameManager* gm : world.components<GameManager>())
        if (!gm->object().dying()) return gm;
    return nullptr;
}
std::string shown(const Value& v) {
    return formatDriverValue(v);
}
} // namespace

std::string HuntPanelPrinter::panelLine(World& world) {
    GameManager* gm = liveManager(world);
    if (!gm) return {};
    std::ostringstream line;
    line << "hunt: score " << shown(Value(gm->Score));
    line << "  kills " << shown(Value(GameManager::AnimalKilled)) << " / "
         << shown(Value(gm->TotalAnimal));
    // The time as the panel shows it, else the seconds left.
    std::string time = gm->TimerText ? gm->TimerText->text : std::string();
    line << "  time " << (time.empty() ? shown(Value(GameManager::Timer)) : time);
    PlayerBody* body = gm->playerBody.get();
    if (!body)
        for (PlayerBody* b : world.components<PlayerBody>())
            if (!b->object().dying()) {
                body = b;
                break;
            }
    line << "  health " << (body ? shown(Value(body->hitPoints)) : std::string("?"));
    return line.str();
}

void HuntPanelPrinter::afterFrame() {
    GameManager* gm = liveManager(world_);
    if (!gm) {
        hunt_.reset();
        return;
    }
    if (hunt_.get() != gm) {
        // A new hunt: its set-up runs at the start of its first frame, so report from the next.
        hunt_.reset(gm);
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
    if (options.autoplay) {
        player = std::make_unique<Autoplay>(world, out, err, autoplayLevels);
        player->follow(options);
    }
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
        if (maxSeconds > 0 && world.realTime() >= maxSeconds) return 0;
    }
}

} // namespace hunt
