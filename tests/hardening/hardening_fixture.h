#pragma once
// Shared pieces of the hardening tests: a scratch folder, driver scripts written into it, the
// `hunt` runs, the save opened after a run, and the seed of the random choices (printed, and
// taken from $HUNT_HARDENING_SEED to replay a run).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/value.h"
#include "platform/store/store.h"
#include "tests/hardening/child_process.h"
#include "tests/hardening/save_ledger.h"

namespace hunt::hardening {
using namespace ::platform;

namespace fs = std::filesystem;

// A number from the environment (a longer run by hand), else the default.
inline long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return end && *end == '\0' ? n : fallback;
}

inline double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

inline constexpr const char* kMusicSlider = "/UI/Settingpanel/MusicSliderRow/MusicSlider";
inline constexpr const char* kSoundSlider = "/UI/Settingpanel/SoundSliderRow/SoundSlider";
inline constexpr const char* kLookSlider =
    "/UI/Settingpanel/SensitivitySliderRow/SensitivitySlider";

// A float as the driver prints it.
inline std::string printedFloat(double v) {
    return formatValue(Value(float(v)));
}

// One session's script and the values it writes to each key, in order.
struct Session {
    std::string script;
    std::map<std::string, std::vector<std::string>> writes;
};

class HardeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(huntExecutable().empty()) << "no hunt executable (set HUNT_EXE)";
        ASSERT_TRUE(fs::exists(huntExecutable())) << huntExecutable();
        std::string pattern = (fs::temp_directory_path() / "hunt-hardening-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        ASSERT_TRUE(mkdtemp(buf.data()));
        dir = buf.data();
        seed =
            uint64_t(envNumber("HUNT_HARDENING_SEED", long(std::random_device{}() & 0x7fffffff)));
        rng.seed(seed);
        RecordProperty("seed", std::to_string(seed));
        std::printf("[ seed     ] HUNT_HARDENING_SEED=%llu\n", (unsigned long long)seed);
    }
    void TearDown() override {
        if (dir.empty()) return;
        if (HasFailure()) {
            std::printf("[ kept     ] %s\n", dir.c_str());
            return;
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path writeScript(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    // `hunt run --script` on the save, with the recording host (no ad answers by itself).
    ChildOptions runOptions(const fs::path& script, const fs::path& save) const {
        ChildOptions o;
        o.args = {"run",       "--script",    script.string(),
                  "--save",    save.string(), "--host",
                  "recording", "--seed",      std::to_string(seed % 100000)};
        return o;
    }

    // The save as the next start opens it; problems with the file go to *said.
    std::unique_ptr<Store> openSave(const fs::path& save, std::string* said) {
        std::string error;
        auto store = Store::open(save.string(), &error, [said](const std::string& m) {
            if (said) *said += m + "\n";
        });
        if (!store && said) *said += "cannot open: " + error + "\n";
        return store;
    }

    // Files the store set aside as damaged beside the save.
    std::vector<std::string> damagedCopies(const fs::path& save) const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(save.parent_path()))
            if (e.path().filename().string().find(".damaged-") != std::string::npos)
                out.push_back(e.path().filename().string());
        return out;
    }

    // A session in the menu that moves the three settings sliders `rounds` times; each round
    // runs `frames` frames (the sliders' values reach the store and the frame's end commits
    // them) and prints the keys. A round counter key makes every round's commit distinct;
    // with `keyPerRound` each round also writes a key of its own, Tick<round>.
    Session settingsSession(int rounds, int frames = 1, bool keyPerRound = false) {
        Session s;
        std::ostringstream out;
        out << "load Menu\nstep 2\n";
        // No value comes twice in a session, so each printed line names one moment.
        std::set<std::string> used[3];
        auto fresh = [&](int slider, double hi, int decimals) {
            for (;;) {
                std::string t = sliderText(0, hi, decimals);
                if (used[slider].insert(printedFloat(std::stod(t))).second) return t;
            }
        };
        for (int r = 0; r < rounds; ++r) {
            std::string music = fresh(0, 1, 4), sound = fresh(1, 1, 4), look = fresh(2, 10, 3);
            ++round_;
            out << "set " << kMusicSlider << ".value " << music << "\n"
                << "set " << kSoundSlider << ".value " << sound << "\n"
                << "set " << kLookSlider << ".value " << look << "\n";
            if (keyPerRound) out << "set key Tick" << round_ << " int " << round_ << "\n";
            out << "set key HardeningRound int " << round_ << "\n"
                << "step " << frames << "\n"
                << "get key CurVol\nget key Sound\nget key Sensitivity\n";
            if (keyPerRound) out << "get key Tick" << round_ << "\n";
            out << "get key HardeningRound\n";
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

    // A number in [lo, hi] with that many decimals, as the script writes it.
    std::string sliderText(double lo, double hi, int decimals) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, uniform(lo, hi));
        return buf;
    }
    int round_ = 0;

    double uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    }
    int uniformInt(int lo, int hiIncl) {
        return std::uniform_int_distribution<int>(lo, hiIncl)(rng);
    }

    fs::path dir;
    uint64_t seed = 0;
    std::mt19937_64 rng;
};

} // namespace hunt::hardening
