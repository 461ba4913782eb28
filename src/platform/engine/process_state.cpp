/*
 * Keeps a list of reset functions keyed by owner and runs them in the order their owners first
 * registered, after the debug log has been put back.
 */
#include "platform/engine/process_state.h"

#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace platform {

namespace {
struct Reset {
    std::string owner;
    std::function<void()> run;
};
std::vector<Reset>& resets() {
    static std::vector<Reset> list;
    return list;
}
} // namespace

void addProcessReset(const std::string& owner, std::function<void()> reset) {
    for (Reset& r : resets()) {
        if (r.owner == owner) {
            // Replacing in place keeps the owner's position and stops its reset from running
            // twice.
            r.run = std::move(reset);
            return;
        }
    }
    resets().push_back({owner, std::move(reset)});
}

void resetProcessState() {
    DebugLog::setEnabled(true);
    DebugLog::setEcho(false);
    DebugLog::clear();
    for (const Reset& r : resets())
        if (r.run) r.run();
}

} // namespace platform
