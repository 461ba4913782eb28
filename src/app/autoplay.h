#pragma once
// The built-in player of `hunt play --headless --autoplay`: waits for the menu, chooses an
// animal, a gun and the highest open level through the menu's own operations, then hunts the
// targets with the kit's driver actions until the level ends.
#include <ostream>
#include <string>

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

    // Called after every frame.
    void afterFrame();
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
};

} // namespace hunt
