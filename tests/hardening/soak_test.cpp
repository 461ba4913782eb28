// A soak: the built-in player hunts level after level, going round the animals, headless, for
// a stretch of game time. Its memory (VmRSS) is sampled at every minute of game time the
// player marks and must stay flat after the first level; nothing may be reported on standard
// error; and every level it completed must have written its next level's key. Screen views
// go to an analytics peer on 127.0.0.1, so that the web requests run the whole time too.
//
//   HUNT_SOAK_SECONDS   game seconds (ctest: 240; the README's by-hand run: 1800)
//   HUNT_SOAK_CURVE     a file to write the memory curve to (minute, kB per line)
#include <httplib.h>

#include "tests/support/serving.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/hardening/hardening_fixture.h"

namespace hunt::hardening {
namespace {

using namespace std::chrono_literals;

long residentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

class AnalyticsPeer {
public:
    AnalyticsPeer() {
        server_.Get("/collect", [this](const httplib::Request&, httplib::Response& res) {
            ++views_;
            res.set_content("ok", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        hunt::testing::serveInBackground(server_, thread_);
    }
    ~AnalyticsPeer() {
        server_.stop();
        thread_.join();
    }
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int views() const { return views_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> views_{0};
};

class Soak : public HardeningTest {};

TEST_F(Soak, LevelsAcrossTheAnimalsWithFlatMemoryNoErrorAndEveryKey) {
    const long seconds = envNumber("HUNT_SOAK_SECONDS", 240);
    ASSERT_GE(seconds, 120) << "the soak needs two minutes of game time at least";
    AnalyticsPeer peer;
    const fs::path save = dir / "save.db";
    ChildOptions o;
    o.args = {"play",
              "--headless",
              "--autoplay",
              "--levels",
              "0",
              "--seconds",
              std::to_string(seconds),
              "--save",
              save.string(),
              "--seed",
              std::to_string(seed % 100000),
              "--analytics-endpoint",
              peer.endpoint()};
    // Under the address sanitizer freed memory waits in a quarantine of up to 256 MB, which
    // would read as growth; without it the curve is the game's own. The leak check stays on.
    o.environment = {"ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=0"};
    ChildProcess child(o);

    struct Sample {
        int minute;
        long kb;
        size_t levelsDone;
    };
    std::vector<Sample> samples;
    std::vector<std::string> keys;
    size_t levels = 0, lost = 0, parsed = 0;
    auto start = std::chrono::steady_clock::now();
    // Reads the output line by line as it comes and samples at each minute mark.
    auto readLines = [&] {
        size_t nl;
        while ((nl = child.out().find('\n', parsed)) != std::string::npos) {
            std::string line = child.out().substr(parsed, nl - parsed);
            parsed = nl + 1;
            int minute = 0, animal = 0, level = 0, end = -1;
            if (std::sscanf(line.c_str(), "autoplay: %d min of game time%n", &minute, &end) == 1 &&
                size_t(end) == line.size()) {
                samples.push_back({minute, residentKb(child.pid()), levels});
            } else if (std::sscanf(line.c_str(), "autoplay: level complete (animal %d, level %d%n",
                                   &animal, &level, &end) == 2) {
                ++levels;
                // "..., key K)" names the key the level wrote.
                const std::string rest = line.substr(size_t(end));
                if (rest.rfind(", key ", 0) == 0 && rest.back() == ')')
                    keys.push_back(rest.substr(6, rest.size() - 7));
            } else if (line.rfind("autoplay: game over", 0) == 0) {
                ++levels;
                ++lost;
            }
        }
    };
    while (child.pump(100ms)) {
        readLines();
        ASSERT_LT(secondsSince(start), 1200) << "the soak does not end";
    }
    readLines();
    int status = child.wait();
    const double took = secondsSince(start);
    ASSERT_TRUE(exitedWith(status, 0))
        << describeStatus(status) << "\n"
        << child.err() << "\n"
        << child.out().substr(child.out().size() > 3000 ? child.out().size() - 3000 : 0);

    // Nothing said on standard error but the debug log's own lines (before it goes off) and,
    // on a loaded machine, the requester's note that it dropped screen views the local peer
    // could not take as fast as an unpaced run makes them (the views are still counted below).
    std::istringstream err(child.err());
    std::string line;
    int dropNotes = 0;
    while (std::getline(err, line)) {
        const std::string said = line.rfind("hunt: ", 0) == 0 ? line.substr(6) : line;
        if (said.rfind("web request dropped: ", 0) == 0 ||
            said.find(" web request(s) dropped since the last report") != std::string::npos) {
            ++dropNotes;
            continue;
        }
        EXPECT_EQ(line.rfind("[log] ", 0), 0u) << "reported during the soak: " << line;
    }

    // Every completed level's key, in the save the run left.
    ASSERT_GT(levels, 8u) << "the player got through too few levels";
    EXPECT_LE(lost * 10, levels) << lost << " of " << levels << " levels lost";
    {
        std::string said;
        auto store = openSave(save, &said);
        ASSERT_TRUE(store) << said;
        for (auto& k : keys)
            EXPECT_EQ(storedText(*store, k).value_or("<missing>"), "1") << "key " << k;
    }
    EXPECT_GE(peer.views(), int(levels)) << "screen views reached the peer";

    // Memory: flat within 5% of the first sample taken after the first level ended.
    ASSERT_GE(samples.size(), size_t(seconds / 60)) << "too few minute marks";
    const Sample* base = nullptr;
    for (auto& s : samples)
        if (s.levelsDone >= 1 && s.kb > 0) {
            base = &s;
            break;
        }
    ASSERT_TRUE(base) << "no sample after the first level";
    long highest = 0;
    std::string curve;
    for (auto& s : samples) {
        curve += std::to_string(s.minute) + " " + std::to_string(s.kb) + "\n";
        if (&s >= base) highest = std::max(highest, s.kb);
    }
    std::printf("[ soak     ] %ld s of game time in %.1f s: %zu levels (%zu lost), %zu keys, %d "
                "screen views (%d drop notes); VmRSS after the first level %ld kB, highest %ld kB "
                "(%+.1f%%)\n",
                seconds, took, levels, lost, keys.size(), peer.views(), dropNotes, base->kb,
                highest, 100.0 * double(highest - base->kb) / double(base->kb));
    if (const char* out = std::getenv("HUNT_SOAK_CURVE"); out && *out) std::ofstream(out) << curve;
    EXPECT_LE(double(highest), double(base->kb) * 1.05) << "memory grew; minute kB:\n" << curve;
}

} // namespace
} // namespace hunt::hardening
