#pragma once
// Shared pieces of the hardening tests: a scratch folder, driver scripts written into it, the
// `hunt` runs, the save opened after a run, and the seed of the random choices (printed, and
// taken from $HUNT_HARDENING_SEED to replay a run).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "tests/hardening/child_process.h"

namespace hunt::hardening {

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
