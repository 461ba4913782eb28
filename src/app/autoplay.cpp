#include "app/autoplay.h"

#include <glm/geometric.hpp>
#include <limits>

#include "animals/attacking_ai.h"
#include "animals/attacking_beast_ai.h"
#include "animals/survival_ai.h"
#include "app/state_dump.h"
#include "core/catalogue.h"
#include "hunt/game_manager.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "platform/kit/driver_actions.h"
#include "platform/store/store_service.h"

namespace hunt {
using namespace ::platform;

namespace {

// Real seconds between two actions of the player.
constexpr double kMenuPace = 0.5;
constexpr double kHuntPace = 0.3;
// How close the player goes to a target before aiming, and how far it may be before it moves.
constexpr float kShootingDistance = 12;
constexpr float kMoveWhenFartherThan = 25;
// Real seconds a kit action may keep failing before the player gives up.
constexpr double kActionPatience = 5;

// The menu button and level key prefix of the i-th animal (going round).
struct AnimalPick {
    int button;
    std::string prefix;
};
AnimalPick animalAt(int i) {
    const auto& a = catalogue::kAnimals[size_t(i % catalogue::kAnimalCount)];
    return {a.number, std::string(a.levelPrefix)};
}

// The first component of the kind whose object is not on its way out (a scene switch).
template <class T> T* firstLive(World& world) {
    for (T* c : world.components<T>())
        if (!c->object().dying()) return c;
    return nullptr;
}

bool shown(const Ref<SceneObject>& panel) {
    return panel && panel->activeSelf();
}

} // namespace

void Autoplay::follow(const AppOptions& options) {
    if (!options.fairPlay) return;
    FairOptions o;
    o.reactionSeconds = options.fairReactionSeconds;
    o.aimErrorDegrees = float(options.fairAimErrorDegrees);
    o.seed = uint32_t(options.seed);
    playFair(o);
}

void Autoplay::enter(Phase p) {
    phase_ = p;
    phaseStart_ = world_.realTime();
    nextAction_ = world_.realTime() + (p == Phase::Hunt ? 1.0 : kMenuPace);
    framesInPhase_ = 0;
}

void Autoplay::finish(int code, const std::string& message) {
    exitCode_ = code;
    phase_ = Phase::Done;
    (code == 0 ? out_ : err_) << "autoplay: " << message << "\n";
    out_.flush();
}

int Autoplay::highestOpenLevel(const std::string& prefix) const {
    auto* svc = world_.service<StoreService>();
    int best = 1;
    if (!svc) return best;
    for (int k = 2; k <= 10; ++k) {
        auto v = storedValue(svc->store(), prefix + std::to_string(k));
        if (v && v->is<int64_t>() && v->as<int64_t>() == 1) best = k;
    }
    return best;
}

void Autoplay::afterFrame() {
    if (phase_ == Phase::Done) return;
    // A long run marks each minute of game time, for whoever watches it (memory samples).
    if (levels_ != 1 && world_.realTime() >= 60.0 * (minutesMarked_ + 1)) {
        ++minutesMarked_;
        out_ << "autoplay: " << minutesMarked_ << " min of game time\n";
        out_.flush();
    }
    ++framesInPhase_;
    if (world_.realTime() - phaseStart_ > kPhaseLimit) {
        static const char* const names[] = {"waiting for the menu", "in the menu",
                                            "waiting for the hunt", "hunting"};
        finish(1, std::string("gave up after ") + std::to_string(int(kPhaseLimit)) + " seconds " +
                      names[int(phase_)]);
        return;
    }
    switch (phase_) {
    case Phase::WaitMenu:
        // The menu's own before-first-frame steps have run once a frame passed in it.
        if (world_.activeSceneName() == "Menu" && firstLive<MenuManager>(world_)) {
            if (framesInPhase_ < 2) return;
            enter(Phase::Menu);
        } else {
            framesInPhase_ = 0;
        }
        return;
    case Phase::Menu:
        if (world_.realTime() >= nextAction_) {
            nextAction_ = world_.realTime() + kMenuPace;
            menuStep();
        }
        return;
    case Phase::WaitHunt:
        if (firstLive<GameManager>(world_)) {
            if (framesInPhase_ < 2) return;
            out_ << "autoplay: hunting in " << world_.activeSceneName() << "\n";
            enter(Phase::Hunt);
            if (fair_) {
                FairOptions o = *fair_;
                o.seed += uint32_t(played_); // each level its own draws
                fairPlayer_ = std::make_unique<FairPlayer>(world_, o);
            }
        } else {
            framesInPhase_ = 0;
        }
        return;
    case Phase::Hunt:
        if (fairPlayer_) {
            // A person watches every frame.
            if (!firstLive<GameManager>(world_) || levelOver()) return;
            fairPlayer_->frame();
            return;
        }
        if (world_.realTime() >= nextAction_) {
            nextAction_ = world_.realTime() + kHuntPace;
            huntStep();
        }
        return;
    case Phase::Done:
        return;
    }
}

void Autoplay::menuStep() {
    MenuManager* menu = firstLive<MenuManager>(world_);
    LevelSelection* levels = firstLive<LevelSelection>(world_);
    if (!menu || !levels) {
        finish(2, "the menu scene has no MenuManager and LevelSelection");
        return;
    }
    std::string why;
    switch (menuStep_++) {
    case 0:
        menu->PanelSelect("AnimalSelectionPanel");
        break;
    case 1:
        menu->ButtonClickedAnimal(animalAt(animal_).button);
        break;
    case 2:
        menu->PanelSelect("GunSlectionPanel");
        break;
    case 3:
        menu->ButtonClickedGun(picks_.gunButton);
        break;
    case 4:
        menu->Permission();
        if (!shown(menu->LevelSelectionPanel)) why = "the level panel did not open";
        break;
    case 5: {
        level_ = picks_.level > 0 ? picks_.level : highestOpenLevel(animalAt(animal_).prefix);
        out_ << "autoplay: animal " << animalAt(animal_).button << ", gun " << picks_.gunButton
             << ", level " << level_ << "\n";
        levels->SelectLevel(level_);
        enter(Phase::WaitHunt);
        break;
    }
    default:
        break;
    }
    if (!why.empty()) finish(2, "menu: " + why);
}

bool Autoplay::levelOver() {
    GameManager* gm = firstLive<GameManager>(world_);
    if (!gm) return false;
    if (shown(gm->CompletePanel)) {
        levelEnded(true);
        return true;
    }
    if (shown(gm->GameOverPanel)) {
        levelEnded(false);
        return true;
    }
    return false;
}

void Autoplay::huntStep() {
    if (!firstLive<GameManager>(world_)) return; // between scenes
    if (levelOver()) return;
    SceneObject* player = world_.findWithTag("Player");
    Vec3 from = player ? player->position() : Vec3(0, 0, 0);
    Component* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    auto consider = [&](Component* c) {
        // Dead targets disable their behaviour.
        if (c->object().dying() || !c->activeAndEnabled()) return;
        float d = glm::distance(from, c->object().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    };
    // The three hunted behaviours; bystanders are spared.
    for (Component* c : world_.components<AttackingAI>()) consider(c);
    for (Component* c : world_.components<AttackingBeastAI>()) consider(c);
    for (Component* c : world_.components<SurvivalAI>()) consider(c);
    if (!best) return; // every target is down; the level completes shortly
    if (!player || bestDistance > kMoveWhenFartherThan || lastTarget_ != best->object().path()) {
        std::string why = kitTeleportNear(world_, best->object(), kShootingDistance);
        if (!why.empty()) {
            finish(1, "hunt: " + why);
            return;
        }
        lastTarget_ = best->object().path();
    }
    std::string why = kitAim(world_, kitAimPoint(best->object()));
    if (why.empty()) why = kitFire(world_);
    if (!why.empty()) {
        // A weapon may be busy for a moment (reloading, between shots); one that stays unusable
        // ends the run.
        if (failingSince_ < 0) failingSince_ = world_.realTime();
        if (world_.realTime() - failingSince_ > kActionPatience) finish(1, "hunt: " + why);
        return;
    }
    failingSince_ = -1;
    ++shots_;
}

void Autoplay::levelEnded(bool complete) {
    if (fairPlayer_) fairPlayer_->letGo();
    ++played_;
    if (!complete) ++lost_;
    if (levels_ == 1) {
        finish(complete ? 0 : 1, complete ? "level complete" : "game over");
        return;
    }
    const AnimalPick pick = animalAt(animal_);
    // A completed level below the last opens the next one under this key.
    out_ << "autoplay: " << (complete ? "level complete" : "game over") << " (animal "
         << pick.button << ", level " << level_;
    if (complete && level_ < 10) out_ << ", key " << pick.prefix << level_ + 1;
    out_ << ")\n";
    if (levels_ > 0 && played_ >= levels_) {
        finish(lost_ == 0 ? 0 : 1,
               std::to_string(played_) + " levels played, " + std::to_string(lost_) + " lost");
        return;
    }
    // Back through the result panel's menu button, as a player would, to the next animal.
    if (GameManager* gm = firstLive<GameManager>(world_)) gm->Menu();
    ++animal_;
    menuStep_ = 0;
    lastTarget_.clear();
    failingSince_ = -1;
    enter(Phase::WaitMenu);
}

} // namespace hunt
