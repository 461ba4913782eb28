// Crash safety: scripted sessions of the game killed with SIGKILL at random moments. After
// every kill the save is opened as the next start opens it, and every key the session had
// committed (printed with `get key` after the frame that wrote it) must be there with its
// value; the file is never set aside as damaged and the next start works.
//
// Counts (the ctest run keeps them small; more by hand):
//   HUNT_KILLS_SETTINGS, HUNT_KILLS_HUNT, HUNT_KILLS_COMPLETION   kills per scenario
//   HUNT_HARDENING_SEED                                            replay the random choices
#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <thread>

#include "platform/engine/value.h"
#include "tests/hardening/hardening_fixture.h"
#include "tests/hardening/save_ledger.h"

namespace hunt::hardening {
namespace {

using namespace std::chrono_literals;

class Kills : public HardeningTest {
protected:
    struct KillResult {
        bool confirmedAny = false;
    };

    // Starts `session`, kills it `delay` seconds later, then checks the save.
    KillResult killAt(const Session& session, const fs::path& save, SaveLedger& ledger,
                      double delay, int number) {
        for (auto& [key, values] : session.writes) ledger.plan(key, values);
        fs::path script = writeScript("kill-" + std::to_string(number) + ".hunt", session.script);
        auto start = std::chrono::steady_clock::now();
        ChildProcess child(runOptions(script, save));
        child.waitFor([&] { return secondsSince(start) >= delay; },
                      std::chrono::milliseconds(int(delay * 1000) + 1));
        child.kill(9);
        int status = child.wait();
        KillResult result;
        size_t before = ledger.confirmations();
        ledger.confirm(child.out());
        result.confirmedAny = ledger.confirmations() > before;
        // A run that ended by itself before the kill must have ended well.
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == 9)) {
            EXPECT_TRUE(exitedWith(status, 0))
                << "kill " << number << ": " << describeStatus(status) << "\n"
                << child.err();
        }
        std::string said;
        {
            auto store = openSave(save, &said);
            EXPECT_TRUE(store) << "kill " << number << " at " << delay << " s: " << said;
            if (store)
                for (auto& p : ledger.checkAndCarry(*store))
                    ADD_FAILURE() << "kill " << number << " at " << delay << " s: " << p;
        }
        EXPECT_EQ(said, "") << "kill " << number << " at " << delay << " s";
        EXPECT_TRUE(damagedCopies(save).empty()) << "kill " << number << ": the save was set aside";
        ++kills_;
        return result;
    }

    static inline int kills_ = 0;
};

TEST_F(Kills, SettingsSlidersMovingInTheMenu) {
    const int kills = int(envNumber("HUNT_KILLS_SETTINGS", 40));
    const int rounds = int(envNumber("HUNT_KILL_ROUNDS", 3000));
    fs::path save = dir / "save.db";
    SaveLedger ledger;
    // A whole session first: it must end well, and its length bounds the kill moments.
    double whole = runWhole(settingsSession(rounds), save, ledger);
    ASSERT_FALSE(HasFailure());
    int confirmedRuns = 0;
    for (int k = 0; k < kills && !HasFailure(); ++k) {
        double delay = uniform(0.02, whole);
        if (killAt(settingsSession(rounds), save, ledger, delay, k).confirmedAny) ++confirmedRuns;
    }
    std::printf("[ kills    ] %d settings sessions killed (a whole run took %.2f s), %d had "
                "committed keys before the kill, %zu confirmations checked\n",
                kills, whole, confirmedRuns, ledger.confirmations());
    // Most kills must land after the first commit, or the test proves little.
    EXPECT_GE(confirmedRuns, kills / 2);
}

} // namespace
} // namespace hunt::hardening
