// A long run of the built-in player in this process, level after level round the animals, with
// the heap measured as it goes: what the game keeps must not grow with the levels it has
// played. The heap is read at the 200th level's end and again at the last one's; the two may
// differ by 1 MB at most. Anything that piles up a little each level (a record of calls, a
// queue nobody takes from, a cache without a bound) shows here long before it shows in VmRSS.
//
//   HUNT_SOAK_LEVELS   levels to play (default 2000; sanitizer builds 400, being slower)
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/game_modules.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of live heap bytes (GCC ships no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace hunt::test {
namespace {

namespace fs = std::filesystem;

// Bytes handed out by malloc and not yet freed.
size_t heapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The player's output, line by line: the heap is read when the levels ended reach a mark.
class LevelWatch : public std::streambuf {
public:
    explicit LevelWatch(std::vector<size_t> marks) : marks_(std::move(marks)) {}
    std::vector<size_t> heapAt;
    size_t levels = 0, lost = 0;
    std::string tail; // the last lines, for a failure's message

protected:
    int_type overflow(int_type c) override {
        if (c == '\n') {
            line(line_);
            line_.clear();
        } else if (c != traits_type::eof()) {
            line_ += char(c);
        }
        return traits_type::not_eof(c);
    }

private:
    void line(const std::string& l) {
        tail = (tail.size() > 2000 ? tail.substr(tail.size() - 1000) : tail) + l + "\n";
        const bool won = l.rfind("autoplay: level complete", 0) == 0;
        const bool over = l.rfind("autoplay: game over", 0) == 0;
        if (!won && !over) return;
        ++levels;
        lost += over;
        if (heapAt.size() < marks_.size() && levels == marks_[heapAt.size()]) {
            malloc_trim(0);
            heapAt.push_back(heapBytes());
        }
    }
    std::vector<size_t> marks_;
    std::string line_;
};

TEST(Soak, TheHeapStaysFlatOverThousandsOfLevels) {
#if defined(__SANITIZE_ADDRESS__)
    const long defaultLevels = 400;
#else
    const long defaultLevels = 2000;
#endif
    const char* env = std::getenv("HUNT_SOAK_LEVELS");
    const size_t levels = size_t(env && *env ? std::atol(env) : defaultLevels);
    ASSERT_GT(levels, 200u) << "the first mark is the 200th level";
    const fs::path dir = fs::temp_directory_path() / ("hunt-soak-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    LevelWatch watch({200, levels});
    std::ostream out(&watch);
    std::ostringstream err;
    const std::string save = (dir / "save.db").string(), count = std::to_string(levels);
    std::vector<const char*> argv = {
        "hunt",   "play",       "--headless", "--autoplay", "--levels", count.c_str(),
        "--save", save.c_str(), "--seed",     "7",          "--scenes", HUNT_SOURCE_DIR "/scenes"};
    ModuleHooks hooks;
    hooks.registerTypes = game::registerTypes;
    hooks.install = game::install;
    const int code = runApp(int(argv.size()), argv.data(), hooks, {}, out, err);
    fs::remove_all(dir);

    ASSERT_EQ(code, 0) << err.str() << "\n" << watch.tail;
    ASSERT_EQ(watch.levels, levels) << watch.tail;
    EXPECT_LE(watch.lost * 10, levels) << watch.lost << " of " << levels << " levels lost";
    ASSERT_EQ(watch.heapAt.size(), 2u);
    const double grew = double(watch.heapAt[1]) - double(watch.heapAt[0]);
    std::printf("[ soak     ] %zu levels (%zu lost); heap at level 200: %zu kB, at level %zu: "
                "%zu kB (%+.1f kB)\n",
                levels, watch.lost, watch.heapAt[0] / 1024, levels, watch.heapAt[1] / 1024,
                grew / 1024);
    EXPECT_LE(grew, 1024.0 * 1024) << "the heap grew with the levels played";
}

} // namespace
} // namespace hunt::test
