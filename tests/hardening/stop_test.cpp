// A stop signal or a frame that will not end: the run ends within a second of the signal (or
// at the frame limit), says what the frame was running, and still runs the quit moments and
// closes the save, so what was written before stays.
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "tests/hardening/hardening_fixture.h"

namespace hunt::hardening {
namespace {

class Stop : public HardeningTest {
protected:
    // The real scenes plus "Huge": enough colliders that loading it and its first frame's
    // physics take seconds.
    fs::path scenesWithAHugeOne() {
        const fs::path to = dir / "scenes";
        fs::copy(fs::path(HARDENING_SOURCE_DIR) / ".." / ".." / "scenes", to,
                 fs::copy_options::recursive);
        std::string list;
        {
            std::ifstream in(to / "scenes.json");
            list.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        size_t end = list.rfind(']');
        list.insert(end, ", \"Huge\"");
        std::ofstream(to / "scenes.json", std::ios::trunc) << list;
        std::ofstream huge(to / "Huge.json");
        huge << R"({"objects": [)";
        for (int i = 0; i < 100000; ++i)
            huge << (i ? "," : "") << R"({"name": "o)" << i << R"(", "position": [)" << i % 200
                 << ", 0, " << (i / 200) % 200
                 << R"(], "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]})";
        huge << "]}";
        return to;
    }

    ChildOptions hugeRun(const fs::path& scenes) {
        ChildOptions o = runOptions(writeScript("s.hunt", "set key HardeningMark int 7\n"
                                                          "step 1\n"
                                                          "get scene\n"
                                                          "load Huge\n"
                                                          "step 1\n"),
                                    dir / "save.db");
        o.args.insert(o.args.end(), {"--scenes", scenes.string()});
        return o;
    }

    void saveKeptTheMark() {
        std::string said;
        auto store = openSave(dir / "save.db", &said);
        ASSERT_TRUE(store) << said;
        EXPECT_EQ(store->getInt("HardeningMark"), 7) << "the quit closed the save";
        EXPECT_TRUE(damagedCopies(dir / "save.db").empty());
    }
};

TEST_F(Stop, ASignalDuringASlowFrameEndsTheRunWithinASecond) {
    const fs::path scenes = scenesWithAHugeOne();
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        ChildProcess child(hugeRun(scenes));
        ASSERT_TRUE(child.waitFor([&] { return child.out().find("scene =") != std::string::npos; },
                                  std::chrono::seconds(60)))
            << child.err();
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // well into the load
        auto sent = std::chrono::steady_clock::now();
        child.kill(signal);
        int status = child.wait(std::chrono::seconds(30));
        EXPECT_LT(secondsSince(sent), 1.0) << "ended " << secondsSince(sent) << " s after";
        EXPECT_TRUE(exitedWith(status, 2)) << describeStatus(status) << "\n" << child.err();
        EXPECT_NE(child.err().find("stopped by a signal while a frame ran for"), std::string::npos)
            << child.err();
        EXPECT_NE(child.err().find("it was running "), std::string::npos) << child.err();
        saveKeptTheMark();
    }
}

TEST_F(Stop, AFrameOverTheLimitIsEndedAndNamed) {
    const fs::path scenes = scenesWithAHugeOne();
    ChildOptions o = hugeRun(scenes);
    o.environment.push_back("HUNT_FRAME_LIMIT=0.5");
    ChildProcess child(o);
    int status = child.wait(std::chrono::seconds(60));
    EXPECT_TRUE(exitedWith(status, 2)) << describeStatus(status) << "\n" << child.err();
    EXPECT_NE(child.err().find("over the limit of 0.5 s; it was running "), std::string::npos)
        << child.err();
    // The load itself or its first frame's physics: either is named.
    EXPECT_TRUE(child.err().find("the scene load") != std::string::npos ||
                child.err().find("Physics (physics step)") != std::string::npos)
        << child.err();
    EXPECT_EQ(child.out().find("scene = Huge"), std::string::npos);
    saveKeptTheMark();
}

TEST_F(Stop, ARunEndingWithValuesItCouldNotSaveFails) {
    const fs::path save = dir / "save.db";
    { ASSERT_TRUE(openSave(save, nullptr)); } // an existing save of ours
    // Another program holds the file's write lock for the whole run.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    ChildProcess child(runOptions(writeScript("s.hunt", "set key Blocked int 1\nstep 2\n"), save));
    int status = child.wait(std::chrono::seconds(60));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(exitedWith(status, 3)) << describeStatus(status) << "\n" << child.err();
    EXPECT_NE(child.err().find("value(s) that could not be saved"), std::string::npos)
        << child.err();

    // Once the file is free the same run succeeds.
    ChildProcess again(runOptions(dir / "s.hunt", save));
    status = again.wait(std::chrono::seconds(60));
    EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status) << "\n" << again.err();
}

// A pipe whose reader has stopped reading: filled to the brim before the game starts, never
// read while it runs.
struct StalledPipe {
    int fd[2] = {-1, -1};
    StalledPipe() {
        if (::pipe2(fd, O_CLOEXEC) != 0) return;
        int flags = ::fcntl(fd[1], F_GETFL);
        ::fcntl(fd[1], F_SETFL, flags | O_NONBLOCK);
        const std::string chunk(4096, 'x');
        while (::write(fd[1], chunk.data(), chunk.size()) > 0) {
        }
        ::fcntl(fd[1], F_SETFL, flags); // the game gets an ordinary blocking descriptor
    }
    ~StalledPipe() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
};

// SIGTERM ends a headless run within a second whatever its standard output and error are:
// each stalled in turn and both, the player hunting all the while.
TEST_F(Stop, ASignalEndsARunWithinASecondWhateverItsOutputIs) {
    struct Case {
        const char* what;
        bool stallOut, stallErr;
    } cases[] = {
        {"standard output stalled", true, false},
        {"standard error stalled", false, true},
        {"both stalled", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StalledPipe out, err;
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const std::string save = (dir / (std::string(c.what).substr(0, 4) + ".db")).string();
        std::vector<std::string> args = {huntExecutable(), "play", "--headless", "--autoplay",
                                         "--levels",       "0",    "--seconds",  "100000",
                                         "--save",         save};
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(c.stallOut ? out.fd[1] : devNull, 1);
            ::dup2(c.stallErr ? err.fd[1] : devNull, 2);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        ::close(devNull);
        // Well into the run: the menu and a hunt under way, or stuck on the first line.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0)
            << "it ended by itself: " << describeStatus(status);
        const auto sent = std::chrono::steady_clock::now();
        ::kill(pid, SIGTERM);
        pid_t reaped = 0;
        while ((reaped = ::waitpid(pid, &status, WNOHANG)) == 0 && secondsSince(sent) < 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double took = secondsSince(sent);
        if (reaped == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        EXPECT_LT(took, 1.0) << "ended " << took << " s after the signal";
        EXPECT_TRUE(WIFEXITED(status)) << describeStatus(status) << ": it ended, not killed";
        std::string said;
        EXPECT_TRUE(openSave(save, &said)) << said;
        EXPECT_TRUE(damagedCopies(save).empty());
    }
}

} // namespace
} // namespace hunt::hardening
