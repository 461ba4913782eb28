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

constexpr const char* kMusicSlider = "/UI/Settingpanel/MusicSliderRow/MusicSlider";
constexpr const char* kSoundSlider = "/UI/Settingpanel/SoundSliderRow/SoundSlider";
constexpr const char* kLookSlider = "/UI/Settingpanel/SensitivitySliderRow/SensitivitySlider";

std::string printedFloat(double v) {
    return formatValue(Value(float(v)));
}

// Two decimals in [lo, hi], as the script writes it.
std::string sliderText(std::mt19937_64& rng, double lo, double hi) {
    double v = std::uniform_real_distribution<double>(lo, hi)(rng);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// One session's script and the values it writes.
struct Session {
    std::string script;
    std::map<std::string, std::vector<std::string>> writes;
};

class Kills : public HardeningTest {
protected:
    // A session in the menu that moves the three settings sliders `rounds` times; each round
    // ends with a frame (the sliders' values reach the store and are committed) and prints the
    // keys. A round counter key makes every round's commit distinct.
    Session settingsSession(int rounds) {
        Session s;
        std::ostringstream out;
        out << "load Menu\nstep 2\n";
        for (int r = 0; r < rounds; ++r) {
            std::string music = sliderText(rng, 0, 1), sound = sliderText(rng, 0, 1),
                        look = sliderText(rng, 0, 10);
            ++round_;
            out << "set " << kMusicSlider << ".value " << music << "\n"
                << "set " << kSoundSlider << ".value " << sound << "\n"
                << "set " << kLookSlider << ".value " << look << "\n"
                << "set key HardeningRound int " << round_ << "\n"
                << "step 1\n"
                << "get key CurVol\nget key Sound\nget key Sensitivity\nget key HardeningRound\n";
            s.writes["CurVol"].push_back(printedFloat(std::stod(music)));
            s.writes["Sound"].push_back(printedFloat(std::stod(sound)));
            s.writes["Sensitivity"].push_back(printedFloat(std::stod(look)));
            s.writes["HardeningRound"].push_back(std::to_string(round_));
        }
        s.script = out.str();
        return s;
    }

    // Runs `session` to its end (no kill): exit 0, every write confirmed and in the save.
    double runWhole(const Session& session, const fs::path& save, SaveLedger& ledger) {
        for (auto& [key, values] : session.writes) ledger.plan(key, values);
        fs::path script = writeScript("whole.hunt", session.script);
        auto start = std::chrono::steady_clock::now();
        ChildProcess child(runOptions(script, save));
        int status = child.wait();
        double took = secondsSince(start);
        EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << "\n" << child.err();
        ledger.confirm(child.out());
        std::string said;
        auto store = openSave(save, &said);
        EXPECT_TRUE(store) << said;
        if (!store) return took;
        for (auto& [key, values] : session.writes)
            EXPECT_EQ(storedText(*store, key).value_or("<missing>"), values.back()) << key;
        for (auto& p : ledger.checkAndCarry(*store)) ADD_FAILURE() << p;
        EXPECT_EQ(said, "");
        return took;
    }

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
    int round_ = 0;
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
