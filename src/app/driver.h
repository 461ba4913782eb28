#pragma once
// The script driver: runs parsed commands against a world through the headless runner.
// Exit codes: 0 every expect held, 1 an expect failed, 2 a line could not be carried out
// (unknown command, path or type, a value of the wrong kind, a missing part of the game).
#include <ostream>
#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "app/state_path.h"

namespace platform {
class Store;
} // namespace platform

namespace hunt {
using namespace ::platform;

class ScriptDriver {
public:
    ScriptDriver(HeadlessRunner& runner, std::ostream& out, std::ostream& err)
        : runner_(runner), world_(runner.world()), paths_(world_), out_(out), err_(err) {}

    // Runs every command in order; stops at the first failure or at `quit`. The caller quits
    // the world afterwards (the end of a script is a quit).
    int run(const ParsedScript& script, const std::string& name);

    // True once a `quit` command ran.
    bool quitRan() const { return quitRan_; }

private:
    enum Outcome { Next, Stop, ExpectFailed, Error };
    Outcome execute(const Command& c);
    Outcome error(const Command& c, const std::string& why);

    Outcome load(const Command& c);
    Outcome call(const Command& c);
    // The call's argument as the operation takes it; false once the error is reported.
    bool callArgument(const Command& c, const std::string& where, ArgKind kind, Value& arg);
    Outcome click(const Command& c);
    Outcome set(const Command& c);
    Outcome setKey(const Command& c);
    Outcome read(const Command& c, bool expect);
    Outcome aim(const Command& c);
    Outcome teleportNear(const Command& c);

    Store* store() const;

    HeadlessRunner& runner_;
    World& world_;
    StatePaths paths_;
    std::ostream& out_;
    std::ostream& err_;
    std::string name_;
    bool quitRan_ = false;
};

} // namespace hunt
