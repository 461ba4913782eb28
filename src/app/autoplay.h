#pragma once
// The built-in player of `hunt play --headless --autoplay`: waits for the menu, chooses an
// animal, a gun and the highest open level through the menu's own operations, then hunts the
// targets with the kit's driver actions until the level ends. With `playFair` it hunts as the
// fair player instead (fair_player.h): only what the screen shows, through the player's inputs.
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/fair_player.h"
#include "app/app_options.h"
#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;

class Autoplay {
public:
    // `levels`: how many levels to play one after another, going round the animals from the
    // first, each at its highest open level (0: until the caller stops the run). With 1 the
    // player hunts Zebra once and is done.
    Autoplay(World& world, std::ostream& out, std::ostream& err, int levels = 1)
        : world_(world), out_(out), err_(err), levels_(levels) {}

    // What it picks in the menu: the first animal (index, going round from it), the gun button
    // and the level (0: the highest open one).
    struct Picks {
        int firstAnimal = 0;
        int gunButton = 1;
        int level = 0;
    };
    void pick(Picks p) {
        picks_ = p;
        animal_ = p.firstAnimal;
    }
    // Hunts as the fair player from now on.
    void playFair(FairOptions options) { fair_ = options; }
    // The command line's choice: the fair player with its reaction and aim error, if asked.
    void follow(const AppOptions& options);

    // Called after every frame.
    void afterFrame();
    // The fair player's shots so far in the current level (0 for the driver-action player).
    int fairShots() const { return fairPlayer_ ? fairPlayer_->shots() : 0; }
    bool finished() const { return phase_ == Phase::Done; }
    // 0 every level complete, 1 a game over or stuck, 2 the scenes lack what the player needs.
    int exitCode() const { return exitCode_; }

    // Longest game time the player waits in one phase before giving up.
    static constexpr double kPhaseLimit = 240;

private:
    enum class Phase { WaitMenu, Menu, WaitHunt, Hunt, Done };
    void finish(int code, const std::string& message);
    void enter(Phase p);
    void menuStep();
    void huntStep();
    // The result panel showing, if any: the level ended.
    bool levelOver();
    // The end of one level: done, or back to the menu for the next animal.
    void levelEnded(bool complete);
    // The highest open level of the animal with that level-key prefix.
    int highestOpenLevel(const std::string& prefix) const;

    World& world_;
    std::ostream& out_;
    std::ostream& err_;
    Phase phase_ = Phase::WaitMenu;
    int exitCode_ = 0;
    double phaseStart_ = 0;
    double nextAction_ = 0;
    int menuStep_ = 0;
    int framesInPhase_ = 0;
    int shots_ = 0;
    double failingSince_ = -1; // real time of the first of a row of failed kit actions
    std::string lastTarget_;
    int levels_ = 1;
    int played_ = 0;
    int lost_ = 0;
    int animal_ = 0; // index into the animal table of the level being played
    int level_ = 1;
    int minutesMarked_ = 0;
    Picks picks_;
    std::optional<FairOptions> fair_;
    std::unique_ptr<FairPlayer> fairPlayer_;
};

} // namespace hunt
