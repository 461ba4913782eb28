#pragma once
// The built-in player of `hunt play --headless --autoplay`: waits for the menu, chooses an
// animal, a gun and the highest open level through the menu's own operations, then hunts the
// targets with the kit's driver actions until the level ends. Everything goes through
// reflection by the game's names, so it runs on whatever build has a menu, a hunt and a kit.
#include <ostream>
#include <string>

#include "platform/engine/world.h"

namespace hunt {

class Autoplay {
public:
    Autoplay(World& world, std::ostream& out, std::ostream& err)
        : world_(world), out_(out), err_(err) {}

    // Called after every frame.
    void afterFrame();
    bool finished() const { return phase_ == Phase::Done; }
    // 0 level complete, 1 game over or stuck, 2 the build lacks what the player needs.
    int exitCode() const { return exitCode_; }

    // Longest game time the player waits in one phase before giving up.
    static constexpr double kPhaseLimit = 240;

private:
    enum class Phase { WaitMenu, Menu, WaitHunt, Hunt, Done };
    void finish(int code, const std::string& message);
    void enter(Phase p);
    void menuStep();
    void huntStep();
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
};

} // namespace hunt
