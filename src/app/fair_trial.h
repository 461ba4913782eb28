#pragma once
// One hunt of the fair player from a fresh save: through the start-up scene and the menu to
// the chosen animal, gun and level, until its result panel. What the benchmark and the tests
// measure the game's fairness by.
#include <cstdint>
#include <string>

#include "app/fair_player.h"
#include "app/launch.h"

namespace hunt {

struct FairTrial {
    std::string scenesDir;
    std::string savePath; // a fresh store file; removed first
    int animal = 0;       // index in the catalogue
    int gunButton = 1;    // the menu's gun button; its unlock key is set first
    int level = 1;        // its level keys are set open first
    uint64_t seed = 1;
    // The hunt's clock set to this many seconds as it starts, for a test that asks how much
    // speed counts; 0 keeps the level's own time.
    double timeLimit = 0;
    FairOptions player;
};

struct FairResult {
    bool won = false;
    int kills = 0;
    int shots = 0;
    double firstHit = -1;  // seconds of the hunt until a target was first struck; -1: never
    double huntTime = 0;   // seconds the hunt lasted
    double allKilled = -1; // seconds of the hunt until its last target fell; -1: never
    std::string error;     // the run could not be made (scenes, store)
};

FairResult runFairTrial(const FairTrial& trial, const ModuleHooks& hooks);

} // namespace hunt
