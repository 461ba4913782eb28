// Crash safety: scripted sessions of the game killed with SIGKILL at random moments. After
// every kill the save is opened as the next start opens it, and every key the session had
// committed (printed with `get key` after the frame that wrote it) must be there with its
// value; the file is never set aside as damaged and the next start works.
//
// Counts (the ctest run keeps them small; more by hand):
//   HUNT_KILLS_SETTINGS, HUNT_KILLS_HUNT, HUNT_KILLS_COMPLETION   kills per scenario
//   HUNT_HARDENING_SEED                                            replay the random choices
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/catalogue.h"
#include "hunt/level_table.h"
#include "platform/engine/value.h"
#include "tests/hardening/hardening_fixture.h"
#include "tests/hardening/save_ledger.h"

namespace hunt::hardening {
using namespace ::platform;
namespace {

using namespace std::chrono_literals;

// The sanitizer build runs a quarter of the kills (its runs are slower; the release run makes
// the hundred and more).
int killCount(const char* name, int normal) {
#ifdef HUNT_SANITIZED
    normal = std::max(4, normal / 4);
#endif
    return int(envNumber(name, normal));
}

class Kills : public HardeningTest {
protected:
    // The behaviour type of each animal's targets (the driver names them by type).
    static const char* targetType(int animalIndex) {
        static const char* const types[] = {"SurvivalAI",  "AttackingAI",      "AttackingAI",
                                            "SurvivalAI",  "AttackingBeastAI", "AttackingBeastAI",
                                            "AttackingAI", "AttackingBeastAI"};
        return types[animalIndex];
    }

    // A hunt of `level` of animal `animalIndex` from the start of the hunt scene: every target
    // is shot at (teleport near, aim, fire; six times for the beasts that need five body hits,
    // twice for the others) and the session then plays on for `tail` rounds of
    // ten frames. Every round commits a round counter key; `levelKey` (the key the level's
    // completion writes) is set to 0 first and printed every round.
    Session huntSession(int animalIndex, int level, int tail, std::string* levelKey) {
        const auto& a = catalogue::kAnimals[size_t(animalIndex)];
        const levels::Level* row = levels::level(level);
        const std::string type = targetType(animalIndex);
        const int shots = type == "AttackingBeastAI" ? 6 : 2;
        *levelKey = level < 10 ? std::string(a.levelPrefix) + std::to_string(level + 1) : "";
        Session s;
        std::ostringstream out;
        auto round = [&](int frames) {
            ++round_;
            out << "set key HardeningRound int " << round_ << "\nstep " << frames
                << "\nget key HardeningRound\n";
            if (!levelKey->empty()) out << "get key " << *levelKey << "\n";
            s.writes["HardeningRound"].push_back(std::to_string(round_));
        };
        if (!levelKey->empty()) {
            out << "set key " << *levelKey << " int 0\n";
            s.writes[*levelKey] = {"0", "1"};
        }
        out << "set key Animal text " << a.storedName << "\nset LevelSelection.Levelno " << level
            << "\nload " << a.huntScene << "\nstep 2\n";
        round(1);
        for (int k = 1; k <= row->targets; ++k) {
            const std::string target = type + "#" + std::to_string(k);
            for (int shot = 0; shot < shots; ++shot)
                out << "teleport " << target << " 12\naim " << target << "\nfire\nstep 3\n";
            round(1);
        }
        for (int r = 0; r < tail; ++r) round(10);
        s.script = out.str();
        return s;
    }

    struct KillResult {
        bool confirmedAny = false;
        bool killed = false; // false: the session had ended by itself
        std::string out;
    };

    // Starts `session`, waits until `when(child, seconds since start)` holds, then `extra`
    // seconds more, kills it and checks the save.
    KillResult killWhen(const Session& session, const fs::path& save, SaveLedger& ledger,
                        const std::function<bool(const ChildProcess&, double)>& when, double extra,
                        int number) {
        for (auto& [key, values] : session.writes) ledger.plan(key, values);
        fs::path script = writeScript("kill-" + std::to_string(number) + ".hunt", session.script);
        auto start = std::chrono::steady_clock::now();
        ChildProcess child(runOptions(script, save));
        child.waitFor([&] { return when(child, secondsSince(start)); }, std::chrono::seconds(120));
        const double at = secondsSince(start) + extra;
        child.waitFor([&] { return secondsSince(start) >= at; },
                      std::chrono::milliseconds(int(extra * 1000) + 1));
        child.kill(9);
        int status = child.wait();
        const std::string where =
            "kill " + std::to_string(number) + " at " + std::to_string(at) + " s";
        KillResult result;
        result.out = child.out();
        size_t before = ledger.confirmations();
        ledger.confirm(child.out());
        result.confirmedAny = ledger.confirmations() > before;
        result.killed = WIFSIGNALED(status) && WTERMSIG(status) == 9;
        // A run that ended by itself before the kill must have ended well.
        if (!result.killed) {
            EXPECT_TRUE(exitedWith(status, 0)) << where << ": " << describeStatus(status) << "\n"
                                               << child.err();
        }
        std::string said;
        {
            auto store = openSave(save, &said);
            EXPECT_TRUE(store) << where << ": " << said;
            if (store)
                for (auto& p : ledger.checkAndCarry(*store)) ADD_FAILURE() << where << ": " << p;
        }
        EXPECT_EQ(said, "") << where;
        EXPECT_TRUE(damagedCopies(save).empty()) << where << ": the save was set aside";
        ++kills_;
        return result;
    }

    KillResult killAt(const Session& session, const fs::path& save, SaveLedger& ledger,
                      double delay, int number) {
        return killWhen(
            session, save, ledger, [&](const ChildProcess&, double t) { return t >= delay; }, 0,
            number);
    }

    // Kills `session` at a random moment of its first `startSeconds` (when `atStart`), or just
    // after a random one of its `rounds` rounds from `firstRound` on.
    KillResult killAtStartOrAfterARound(const Session& session, const fs::path& save,
                                        SaveLedger& ledger, bool atStart, double startSeconds,
                                        int firstRound, int rounds, int number) {
        if (atStart) return killAt(session, save, ledger, uniform(0.02, startSeconds), number);
        const int after = firstRound + uniformInt(0, rounds - 1);
        return killWhen(
            session, save, ledger,
            [&](const ChildProcess& c, double) { return printedRound(c, after); },
            uniform(0.0, 0.01), number);
    }

    // True once the output holds the line of round `round`.
    static bool printedRound(const ChildProcess& child, int round) {
        return child.out().find("key HardeningRound = " + std::to_string(round) + "\n") !=
               std::string::npos;
    }

    static inline int kills_ = 0;
};

TEST_F(Kills, SettingsSlidersMovingInTheMenu) {
    const int kills = killCount("HUNT_KILLS_SETTINGS", 40);
    const int rounds = int(envNumber("HUNT_KILL_ROUNDS", 3000));
    fs::path save = dir / "save.db";
    SaveLedger ledger;
    // A whole session first: it must end well, and its length bounds the kill moments.
    double whole = runWhole(settingsSession(rounds), save, ledger);
    ASSERT_FALSE(HasFailure());
    int confirmedRuns = 0, early = 0;
    for (int k = 0; k < kills && !HasFailure(); ++k) {
        const int firstRound = round_ + 1;
        Session session = settingsSession(rounds);
        // Every fifth at a random moment of the run's first part, so that start-up and the menu's
        // loading are covered; otherwise just after a random round. A moment read off the clock
        // would fall before the first commit whenever a loaded machine slows the start.
        const bool atStart = k % 5 == 0;
        early += atStart;
        KillResult r = killAtStartOrAfterARound(session, save, ledger, atStart,
                                                std::max(0.05, whole / 4), firstRound, rounds, k);
        if (r.confirmedAny) ++confirmedRuns;
    }
    std::printf("[ kills    ] %d settings sessions killed (%d early; a whole run took %.2f s), %d "
                "had committed keys before the kill, %zu confirmations checked\n",
                kills, early, whole, confirmedRuns, ledger.confirmations());
    // Most kills must land after the first commit, or the test proves little.
    EXPECT_GE(confirmedRuns, kills / 2);
}

TEST_F(Kills, DuringHunts) {
    const int kills = killCount("HUNT_KILLS_HUNT", 40);
    fs::path save = dir / "save.db";
    SaveLedger ledger;
    std::string levelKey;
    // Whole hunts first, one in each hunt scene: they must end well.
    runWhole(huntSession(0, 2, 20, &levelKey), save, ledger);
    runWhole(huntSession(4, 2, 20, &levelKey), save, ledger);
    ASSERT_FALSE(HasFailure());
    int confirmedRuns = 0, early = 0;
    for (int k = 0; k < kills && !HasFailure(); ++k) {
        const int animal = uniformInt(0, 7), level = uniformInt(1, 4);
        const int firstRound = round_ + 1;
        Session session = huntSession(animal, level, 20, &levelKey);
        const int rounds = round_ - firstRound + 1;
        // Now and then while the scene loads or the player is set up; otherwise a moment in the
        // hunt: after a random round, a little later.
        const bool atStart = uniformInt(0, 9) == 0;
        early += atStart;
        KillResult r =
            killAtStartOrAfterARound(session, save, ledger, atStart, 0.3, firstRound, rounds, k);
        if (r.confirmedAny) ++confirmedRuns;
    }
    std::printf("[ kills    ] %d hunt sessions killed (%d while starting), %d had committed keys "
                "before the kill, %zu confirmations checked\n",
                kills, early, confirmedRuns, ledger.confirmations());
    EXPECT_GE(confirmedRuns, kills / 2);
}

TEST_F(Kills, AtLevelCompletion) {
    const int kills = killCount("HUNT_KILLS_COMPLETION", 25);
    fs::path save = dir / "save.db";
    SaveLedger ledger;
    std::string levelKey;
    // A whole level-1 hunt must complete and write its key.
    runWhole(huntSession(0, 1, 30, &levelKey), save, ledger);
    ASSERT_FALSE(HasFailure());
    {
        std::string said;
        auto store = openSave(save, &said);
        ASSERT_TRUE(store) << said;
        ASSERT_EQ(storedText(*store, levelKey).value_or("<missing>"), "1")
            << "the hunt did not complete its level";
    }
    int before = 0, after = 0;
    for (int k = 0; k < kills && !HasFailure(); ++k) {
        // Level 1 of an animal whose target falls to one or two shots; the complete panel
        // writes the key three seconds of game time after the kill, about 18 rounds on.
        static const int quick[] = {0, 1, 2, 3, 6};
        const int animal = quick[uniformInt(0, 4)];
        const int firstRound = round_ + 1;
        Session session = huntSession(animal, 1, 30, &levelKey);
        // Spread over rounds 0..24 after the shots (a stride through them, so that even a few
        // kills fall on both sides of the write), at a random moment within the round. A round
        // takes about a millisecond, and a loaded box notices the printed round several rounds
        // late: moments close before the write all landed after it then.
        const int at = firstRound + 2 + (k * 7) % 25;
        KillResult r = killWhen(
            session, save, ledger,
            [&](const ChildProcess& c, double) { return printedRound(c, at); }, uniform(0.0, 0.004),
            k);
        (r.out.find("key " + levelKey + " = 1") != std::string::npos ? after : before)++;
    }
    std::printf("[ kills    ] %d hunts killed around their level's completion: %d before the "
                "key was confirmed, %d after\n",
                kills, before, after);
    // The moments straddle the write.
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
}

} // namespace
} // namespace hunt::hardening
