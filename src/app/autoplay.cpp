#include "app/autoplay.h"

#include <glm/geometric.hpp>
#include <limits>

#include "app/links.h"
#include "app/state_dump.h"
#include "app/state_path.h"
#include "platform/engine/reflect.h"
#include "platform/store/store_service.h"
#ifdef HUNT_HAVE_CORE
#include "core/catalogue.h"
#endif

namespace hunt {

namespace {

constexpr int kGunButton = 1;
// Real seconds between two actions of the player.
constexpr double kMenuPace = 0.5;
constexpr double kHuntPace = 0.3;
// How close the player goes to a target before aiming, and how far it may be before it moves.
constexpr float kShootingDistance = 12;
constexpr float kMoveWhenFartherThan = 25;
// Real seconds a kit action may keep failing before the player gives up.
constexpr double kActionPatience = 5;

// The menu button and level key prefix of the i-th animal (going round); Zebra alone in builds
// without the catalogue.
struct AnimalPick {
    int button;
    std::string prefix;
};
AnimalPick animalAt(int i) {
#ifdef HUNT_HAVE_CORE
    const auto& a = catalogue::kAnimals[size_t(i % catalogue::kAnimalCount)];
    return {a.number, std::string(a.levelPrefix)};
#else
    (void)i;
    return {1, "ZL"};
#endif
}

const char* const kTargetTypes[] = {"AttackingAI", "AttackingBeastAI", "SurvivalAI"};

Component* firstLive(World& world, const char* typeName) {
    const TypeInfo* t = TypeRegistry::instance().find(typeName);
    if (!t) return nullptr;
    auto comps = StatePaths(world).live(*t);
    return comps.empty() ? nullptr : comps.front();
}

// Calls a reflected operation by name; empty on success, else why not.
std::string callOp(Component* c, const char* op, Value arg = Value()) {
    if (!c) return "no component";
    const OpInfo* info = c->type().op(op);
    if (!info) return c->typeName() + " has no operation " + op;
    std::string why;
    Value a = argFromValue(info->arg, arg, &why);
    if (!why.empty()) return c->typeName() + "." + op + ": " + why;
    info->call(*c, a);
    return {};
}

bool flag(World& world, const std::string& path) {
    auto v = StatePaths(world).resolve(path, nullptr);
    return v && v->value.is<bool>() && v->value.as<bool>();
}

} // namespace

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
        if (!TypeRegistry::instance().find("MenuManager")) {
            finish(2, "this build has no menu (MenuManager)");
            return;
        }
        // The menu's own before-first-frame steps have run once a frame passed in it.
        if (world_.activeSceneName() == "Menu" && firstLive(world_, "MenuManager")) {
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
        if (firstLive(world_, "GameManager")) {
            if (framesInPhase_ < 2) return;
            out_ << "autoplay: hunting in " << world_.activeSceneName() << "\n";
            enter(Phase::Hunt);
        } else {
            framesInPhase_ = 0;
        }
        return;
    case Phase::Hunt:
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
    Component* menu = firstLive(world_, "MenuManager");
    Component* levels = firstLive(world_, "LevelSelection");
    if (!menu || !levels) {
        finish(2, "the menu scene has no MenuManager and LevelSelection");
        return;
    }
    std::string why;
    switch (menuStep_++) {
    case 0:
        why = callOp(menu, "PanelSelect", Value("AnimalSelectionPanel"));
        break;
    case 1:
        why = callOp(menu, "ButtonClickedAnimal", Value(animalAt(animal_).button));
        break;
    case 2:
        why = callOp(menu, "PanelSelect", Value("GunSlectionPanel"));
        break;
    case 3:
        why = callOp(menu, "ButtonClickedGun", Value(kGunButton));
        break;
    case 4:
        why = callOp(menu, "Permission");
        if (why.empty() && !flag(world_, "MenuManager.LevelSelectionPanel.active"))
            why = "the level panel did not open";
        break;
    case 5: {
        level_ = highestOpenLevel(animalAt(animal_).prefix);
        out_ << "autoplay: animal " << animalAt(animal_).button << ", gun " << kGunButton
             << ", level " << level_ << "\n";
        why = callOp(levels, "SelectLevel", Value(level_));
        enter(Phase::WaitHunt);
        break;
    }
    default:
        break;
    }
    if (!why.empty()) finish(2, "menu: " + why);
}

void Autoplay::huntStep() {
    Component* gm = firstLive(world_, "GameManager");
    if (!gm) return; // between scenes
    if (flag(world_, "GameManager.CompletePanel.active")) {
        levelEnded(true);
        return;
    }
    if (flag(world_, "GameManager.GameOverPanel.active")) {
        levelEnded(false);
        return;
    }
    SceneObject* player = world_.findWithTag("Player");
    Vec3 from = player ? player->position() : Vec3(0, 0, 0);
    Component* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const char* typeName : kTargetTypes) {
        const TypeInfo* t = TypeRegistry::instance().find(typeName);
        if (!t) continue;
        for (Component* c : StatePaths(world_).live(*t)) {
            if (!c->activeAndEnabled()) continue; // dead targets disable their behaviour
            float d = glm::distance(from, c->object().position());
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    }
    if (!best) return; // every target is down; the level completes shortly
    if (!player || bestDistance > kMoveWhenFartherThan || lastTarget_ != best->object().path()) {
        std::string why = links::teleportNear(world_, best->object(), kShootingDistance);
        if (!why.empty()) {
            finish(links::haveKit() ? 1 : 2, "hunt: " + why);
            return;
        }
        lastTarget_ = best->object().path();
    }
    std::string why = links::aim(world_, links::aimPoint(best->object()));
    if (why.empty()) why = links::fire(world_);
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
    std::string why = callOp(firstLive(world_, "GameManager"), "Menu");
    if (!why.empty()) {
        finish(2, "hunt: " + why);
        return;
    }
    ++animal_;
    menuStep_ = 0;
    lastTarget_.clear();
    failingSince_ = -1;
    enter(Phase::WaitMenu);
}

} // namespace hunt
