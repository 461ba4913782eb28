// A full disk during play: the settings session keeps moving the sliders and writing a key of
// its own every round while the save's disk fills up. The store must say so clearly (naming
// the file), the game must keep running, and once space returns every value written in the
// meantime must reach the file without waiting for the game to quit: the session is killed a
// few rounds after space came back and the save checked.
//
// Two ways to fill the disk: a small tmpfs filled with a file (when mounting is permitted, as
// for root), and the process's file-size limit (RLIMIT_FSIZE, as `ulimit -f` sets it) lowered
// and raised again from outside.
#include <signal.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "tests/hardening/hardening_fixture.h"

namespace hunt::hardening {
namespace {

using namespace std::chrono_literals;

// The last "key HardeningRound = N" printed, 0 when none.
int lastRound(const std::string& out) {
    const std::string tag = "key HardeningRound = ";
    size_t at = out.rfind(tag);
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + tag.size());
}

// The output from the line that prints round `round` on.
std::string fromRound(const std::string& out, int round) {
    size_t at = out.find("key HardeningRound = " + std::to_string(round) + "\n");
    if (at == std::string::npos) return {};
    // Back to the start of that round's lines: its Tick line comes just before.
    size_t tick = out.rfind("key Tick" + std::to_string(round) + " = ", at);
    return out.substr(tick == std::string::npos ? at : tick);
}

class FullDisk : public HardeningTest {
protected:
    void TearDown() override {
        if (mounted_) umount2(mount_.c_str(), MNT_DETACH);
        HardeningTest::TearDown();
    }

    // Stops the child and reads everything it wrote before it stopped.
    void pause(ChildProcess& child) {
        child.kill(SIGSTOP);
        // The last writes are in the pipe: read until it is quiet.
        size_t seen = SIZE_MAX;
        while (seen != child.out().size() + child.err().size()) {
            seen = child.out().size() + child.err().size();
            child.pump(100ms);
        }
    }

    // The whole play: `fill` takes the space away, `free` gives it back.
    void playThroughAFullDisk(const fs::path& save, bool underLimit,
                              const std::function<void(ChildProcess&)>& fill,
                              const std::function<void(ChildProcess&)>& free) {
        SaveLedger ledger;
        runWhole(settingsSession(20), save, ledger);
        ASSERT_FALSE(HasFailure());

        const int firstRound = round_ + 1;
        Session session = settingsSession(4000, 20, true);
        for (auto& [key, values] : session.writes) ledger.plan(key, values);
        ChildOptions options = runOptions(writeScript("full.hunt", session.script), save);
        if (underLimit) options.fileSizeLimit = RLIM_INFINITY;
        ChildProcess child(options);
        ASSERT_TRUE(child.waitFor([&] { return lastRound(child.out()) >= firstRound + 3; }, 30s))
            << child.err();

        pause(child);
        fill(child);
        child.kill(SIGCONT);
        const std::string failed = "Saving to " + save.string() + " failed";
        ASSERT_TRUE(
            child.waitFor([&] { return child.err().find(failed) != std::string::npos; }, 30s))
            << "no message about the failing save; the game is " << child.state() << "; stderr:\n"
            << child.err();
        // The game keeps running while nothing can be saved.
        const int whenFull = lastRound(child.out());
        ASSERT_TRUE(child.waitFor([&] { return lastRound(child.out()) >= whenFull + 10; }, 30s))
            << "the game stopped with the disk full: " << child.state() << "; stderr:\n"
            << child.err();
        std::string message = child.err().substr(child.err().find(failed));
        message = message.substr(0, message.find('\n'));
        std::printf("[ message  ] %s\n", message.c_str());
        EXPECT_NE(message.find("kept in memory"), std::string::npos) << message;

        pause(child);
        const int lastBeforeSpace = lastRound(child.out());
        free(child);
        child.kill(SIGCONT);
        ASSERT_TRUE(child.waitFor(
            [&] {
                return child.err().find("works again") != std::string::npos &&
                       lastRound(child.out()) >= lastBeforeSpace + 5;
            },
            30s))
            << "saving did not come back; the game is " << child.state() << "; stderr:\n"
            << child.err();
        // Rounds that began after space returned were committed at their frame's end. The game
        // is held first: left running, it went on committing rounds between this read and the
        // kill (nine of them on a loaded machine), and the save held more than the ledger knew.
        pause(child);
        const std::string committed = fromRound(child.out(), lastBeforeSpace + 2);
        ASSERT_FALSE(committed.empty());
        child.kill(SIGKILL);
        child.wait();
        ledger.confirm(committed);

        std::string said;
        auto store = openSave(save, &said);
        ASSERT_TRUE(store) << said;
        EXPECT_EQ(said, "");
        for (auto& p : ledger.checkAndCarry(*store)) ADD_FAILURE() << p;
        // Every round's own key, those written while the disk was full included.
        int missing = 0;
        for (int r = firstRound; r <= lastBeforeSpace + 2; ++r)
            if (storedText(*store, "Tick" + std::to_string(r)) != std::to_string(r)) ++missing;
        EXPECT_EQ(missing, 0) << "of the rounds " << firstRound << ".." << lastBeforeSpace + 2
                              << " (the disk was full from about round " << whenFull << ")";
        std::printf("[ full     ] rounds %d..%d played, full from about %d to %d; all %d round "
                    "keys in the save after the kill\n",
                    firstRound, lastRound(child.out()), whenFull, lastBeforeSpace,
                    lastBeforeSpace + 2 - firstRound + 1);
    }

    fs::path mount_;
    bool mounted_ = false;
};

TEST_F(FullDisk, ASmallTmpfsFillsUpDuringPlay) {
    mount_ = dir / "disk";
    fs::create_directories(mount_);
    if (mount("hunt-hardening", mount_.c_str(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                     << "); the file-size limit test covers a full disk";
    mounted_ = true;
    const fs::path filler = mount_ / "filler";
    playThroughAFullDisk(
        mount_ / "save.db", false,
        [&](ChildProcess&) {
            // Every block the disk has left.
            std::ofstream out(filler, std::ios::binary);
            std::string block(4096, 'x');
            while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
            }
        },
        [&](ChildProcess&) { fs::remove(filler); });
}

TEST_F(FullDisk, TheFileSizeLimitFallsDuringPlay) {
    // The game runs as `ulimit -f` leaves it: nothing in the test keeps the limit's signal
    // away from it.
    playThroughAFullDisk(
        dir / "save.db", true, [&](ChildProcess& child) { ASSERT_TRUE(child.setFileSizeLimit(1)); },
        [&](ChildProcess& child) { ASSERT_TRUE(child.setFileSizeLimit(RLIM_INFINITY)); });
}

} // namespace
} // namespace hunt::hardening
