/*
 * Plays one hunt from start to end with a headless runner and measures it. The old save is
 * removed, a world is made on a new one, and the level and gun are unlocked in its store before
 * the start-up scene loads. From then on the autoplayer acts after each frame, and the times are
 * read once both are done. A failure before the first frame returns early with the error set.
 */
#include "app/fair_trial.h"

#include <filesystem>
#include <sstream>

#include "animals/attacking_beast_ai.h"
#include "app/autoplay.h"
#include "app/runner.h"
#include "core/catalogue.h"
#include "hunt/game_manager.h"
#include "platform/engine/log.h"
#include "platform/store/store_service.h"

namespace hunt {
using namespace ::platform;

namespace {

// A target struck: one dead, or a beast's body hit counted.
bool struck(World& world) {
    if (statics(world).hunt.AnimalKilled > 0) return true;
    for (AttackingBeastAI* b : world.components<AttackingBeastAI>())
        if (b->HitBody > 0) return true;
    return false;
}

} // namespace

FairResult runFairTrial(const FairTrial& trial, const ModuleHooks& hooks) {
    FairResult result;
    std::error_code ec;
    // The side files go with the store, so nothing of an earlier run is left beside the new one.
    // Passing ec keeps a missing file from throwing.
    for (const char* tail : {"", "-wal", "-shm"})
        std::filesystem::remove(trial.savePath + tail, ec);
    Launch launch;
    launch.scenesDir = trial.scenesDir;
    launch.options.savePath = trial.savePath;
    launch.options.seed = trial.seed;
    launch.options.host = "none";
    launch.options.autoplay = true;
    auto world = makeWorld(launch, hooks, &result.error);
    if (!world) return result;
    DebugLog::setEcho(false);
    if (auto* svc = world->service<StoreService>()) {
        const auto& a = catalogue::kAnimals[size_t(trial.animal % catalogue::kAnimalCount)];
        // Level 3 sets the keys ending in 2 and 3; level 1 sets none.
        for (int k = 2; k <= trial.level; ++k)
            svc->store().setInt(std::string(a.levelPrefix) + std::to_string(k), 1);
        if (trial.gunButton >= 2) svc->store().setInt("GUN" + std::to_string(trial.gunButton), 1);
    }
    if (!loadStartScene(*world, &result.error)) return result;

    std::ostringstream quiet;
    Autoplay player(*world, quiet, quiet, 1);
    player.pick({trial.animal, trial.gunButton, trial.level});
    FairOptions o = trial.player;
    // Both seeds count: trial seed 2 with player seed 5 gives 15843.
    o.seed = uint32_t(trial.seed * 7919u + o.seed);
    player.playFair(o);
    HeadlessRunner runner(*world, launch.options.dt);
    double huntStart = -1;
    bool clockSet = false;
    while (!player.finished() && !world->quitting()) {
        runner.frame();
        player.afterFrame();
        GameManager* gm = world->first<GameManager>();
        // Hunt times count from the first frame with a manager, so the menu's time is left out.
        if (huntStart < 0 && gm) huntStart = world->realTime();
        if (huntStart < 0) continue;
        // Once the level has set its clock up.
        if (!clockSet && gm && gm->TotalAnimal > 0) {
            clockSet = true;
            if (trial.timeLimit > 0) statics(*world).hunt.Timer = float(trial.timeLimit);
        }
        const double t = world->realTime() - huntStart;
        if (result.firstHit < 0 && struck(*world)) result.firstHit = t;
        // Without the TotalAnimal test, 0 kills of 0 would pass as a finished hunt.
        if (result.allKilled < 0 && gm && gm->TotalAnimal > 0 &&
            statics(*world).hunt.AnimalKilled >= gm->TotalAnimal)
            result.allKilled = t;
    }
    result.won = player.exitCode() == 0;
    result.kills = statics(*world).hunt.AnimalKilled;
    result.shots = player.fairShots();
    result.huntTime = huntStart < 0 ? 0 : world->realTime() - huntStart;
    if (player.exitCode() == 2) result.error = quiet.str();
    world->quit();
    return result;
}

} // namespace hunt
