// The store seen from more than one process: restarts, crashes, a second copy, permissions.
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <variant>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store_fixture.h"

namespace hunt::test {
namespace {

// Owns both ends of a pipe. After fork each process holds copies of both, so each must close the
// end it does not use. The -1 marks an end as closed, which keeps the destructor from closing a
// number that may by then belong to another file.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (fd[0] >= 0) ::close(fd[0]);
        fd[0] = -1;
    }
    void closeWrite() {
        if (fd[1] >= 0) ::close(fd[1]);
        fd[1] = -1;
    }
    void send(const std::string& s) {
        if (::write(fd[1], s.data(), s.size())) {
        }
    }
    // Everything until the writers are gone.
    std::string drain() {
        // read returns 0 only when every copy of the write end is closed. The caller must
        // therefore have called closeWrite() on its own copy, or this would wait forever.
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        return out;
    }
};

// Folds both kinds of ending into one number: an exit code stays as it is, and death by a signal
// becomes negative, so SIGKILL (9) gives -9.
int waitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST_F(StoreTest, RoundTripAcrossAProcessRestart) {
    // The fork comes before the parent opens its store, because an SQLite connection must not be
    // carried into a child process.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string error;
        auto s = Store::open(path, &error);
        if (!s) _exit(3);
        s->setText("Animal", "Triceratops");
        s->setInt("RNL2", 1);
        s->setFloat("LastValue", 0.375f);
        // Closed by hand because _exit runs no destructors. _exit is used so that the child does
        // not run the test program's own exit handlers.
        s->close();
        _exit(0);
    }
    ASSERT_EQ(waitExit(pid), 0);
    auto s = openStore();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getText("Animal"), "Triceratops");
    EXPECT_EQ(s->getInt("RNL2"), 1);
    EXPECT_EQ(s->getFloat("LastValue"), 0.375f);
    EXPECT_EQ(s->entries().size(), 3u);
}

// What the crashing writer has written once frame `c` is committed: each frame i writes "n",
// one of seven ints, one of five floats, one of three texts, and an unchanged constant.
using Value = std::variant<int, float, std::string>;

std::string numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}
// The tail grows and shrinks with the frame, so rows change length as they are replaced. Frame 41
// gives "v41x", since 41 % 40 is 1.
std::string textOfFrame(int i) {
    return numbered("v", i).append(static_cast<size_t>(i % 40), 'x');
}

// Replays all frames from 0 to c, later ones overwriting earlier ones. After frame 7, "a0" is 7
// while "a1" is still 1, "f2" is 1.75 and "t1" is "v7xxxxxxx". With c = -1 the loop does not run
// and the map is empty, which matches a file without commits.
std::map<std::string, Value> expectedAfter(int c) {
    std::map<std::string, Value> m;
    for (int i = 0; i <= c; ++i) {
        m["n"] = i;
        m[numbered("a", i % 7)] = i;
        m[numbered("f", i % 5)] = static_cast<float>(i) * 0.25f;
        m[numbered("t", i % 3)] = textOfFrame(i);
        m["const"] = 42;
    }
    return m;
}

// Runs in the child and must write the same keys and values as expectedAfter. Each failure has its
// own exit code: 3 for opening, 4 for a commit that did not go through, 5 for the pipe.
[[noreturn]] void crashingWriter(const std::string& path, int first, int reportFd) {
    std::string error;
    auto s = Store::open(path, &error, [](const std::string&) {});
    if (!s) _exit(3);
    for (int i = first; i < first + 1000000; ++i) {
        s->setInt("n", i);
        s->setInt(numbered("a", i % 7), i);
        s->setFloat(numbered("f", i % 5), static_cast<float>(i) * 0.25f);
        s->setText(numbered("t", i % 3), textOfFrame(i));
        s->setInt("const", 42);
        s->endFrame();
        // Messages are discarded in this process, so values still pending after endFrame are the
        // sign that the commit failed.
        if (s->pendingCount() != 0) _exit(4);
        // Told only once endFrame has returned: from here on frame i must survive.
        if (::write(reportFd, &i, sizeof i) != sizeof i) _exit(5);
    }
    _exit(0);
}

TEST_F(StoreTest, EveryReportedCommitSurvivesSigkill) {
    const unsigned seed = std::random_device{}();
    // The seed differs in each run and is printed with a failure. It repeats the delays, though
    // not the exact moment at which a kill lands.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int committed = -1; // the last frame found in the file
    for (int round = 0; round < 120; ++round) {
        Pipe p;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            p.closeRead();
            // Numbering goes on from the last frame found in the file, so the history stays
            // unbroken across rounds and expectedAfter can always replay from 0.
            crashingWriter(path, committed + 1, p.fd[1]);
        }
        // Without this the parent would itself count as a writer, and drain() would never see the
        // end.
        p.closeWrite();
        // Most kills land among commits; every third may also hit the opening of the file.
        std::string got;
        if (round % 3 != 0) {
            int first = 0;
            ASSERT_EQ(::read(p.fd[0], &first, sizeof first), static_cast<ssize_t>(sizeof first))
                << "round " << round << ": the writer died before its first commit";
            got.append(reinterpret_cast<const char*>(&first), sizeof first);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        // Proves that the kill ended the writer; an exit code of 3, 4 or 5 would mean it had
        // failed by itself.
        ASSERT_EQ(waitExit(pid), -SIGKILL) << "round " << round;
        got += p.drain();
        // Pipe writes this small are atomic, so a kill cannot leave part of a number behind.
        ASSERT_EQ(got.size() % sizeof(int), 0u);
        // If nothing was reported, the state of the previous round must still be there. Otherwise
        // the last whole int in the pipe is the newest report.
        int reported = committed;
        if (!got.empty())
            std::memcpy(&reported, got.data() + got.size() - sizeof(int), sizeof(int));

        auto s = openStore();
        ASSERT_TRUE(s) << "round " << round;
        ASSERT_TRUE(reports.empty()) << "round " << round << ": " << reports[0];
        // The frame after the last report may have committed before the kill, but no other.
        int found = s->getInt("n", -1);
        // A kill can land after the commit but before the write to the pipe. With 41 reported, 41
        // or 42 may be found; 40 would be a lost commit.
        ASSERT_TRUE(found == reported || found == reported + 1)
            << "round " << round << ": reported " << reported << ", found " << found;
        committed = found;
        // Every key holds exactly that frame's state: nothing half-written, nothing extra.
        auto want = expectedAfter(found);
        auto entries = s->entries();
        // Equal sizes, together with each key being found in `want` below, mean that the two sets
        // of keys are the same.
        ASSERT_EQ(entries.size(), want.size()) << "round " << round;
        for (const auto& e : entries) {
            ASSERT_TRUE(want.count(e.key)) << e.key;
            const Value& v = want[e.key];
            if (auto* i = std::get_if<int>(&v))
                ASSERT_EQ(s->getInt(e.key, -1), *i) << e.key << " round " << round;
            else if (auto* f = std::get_if<float>(&v))
                ASSERT_EQ(s->getFloat(e.key, -1), *f) << e.key << " round " << round;
            else
                ASSERT_EQ(s->getText(e.key, "?"), std::get<std::string>(v))
                    << e.key << " round " << round;
        }
    }
}

TEST_F(StoreTest, SecondRunningCopyIsRefusedUntilTheFirstEnds) {
    Pipe ready;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ready.closeRead();
        std::string error;
        auto s = Store::open(path, &error);
        if (!s) _exit(3);
        s->setInt("G", 5);
        s->endFrame();
        ready.send("r");
        for (;;) pause();
    }
    ready.closeWrite();
    char c = 0;
    // Waits until the child has the store open and one frame committed. If the child dies first,
    // read returns 0 and the test fails instead of hanging, because the parent's write end is
    // closed.
    ASSERT_EQ(::read(ready.fd[0], &c, 1), 1);

    std::string error;
    EXPECT_EQ(Store::open(path, &error), nullptr);
    EXPECT_NE(error.find("another copy of the game"), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    kill(pid, SIGKILL);
    // The wait is needed before reopening: kill only sends the signal, and the lock is let go when
    // the process has really ended.
    waitExit(pid);
    // A copy that died leaves no stale lock behind.
    auto s = openStore();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getInt("G"), 5);
    // Within one process the lock holds too.
    error.clear();
    // `s` is still open here. Plain fcntl locks belong to the process and would not conflict with
    // a second opening, so the refusal has to hold without relying on them alone.
    EXPECT_EQ(Store::open(path, &error), nullptr);
    EXPECT_NE(error.find("another copy of the game"), std::string::npos) << error;
}

// The lock is the file's own: a second copy is refused whichever name brings it to the file.
TEST_F(StoreTest, SecondCopyIsRefusedByEveryNameOfTheFile) {
    namespace fs = std::filesystem;
    auto first = openStore();
    ASSERT_TRUE(first);
    first->setInt("G", 1);
    first->endFrame();
    fs::create_directory(dir / "sub");
    fs::create_symlink(path, dir / "link.db");
    fs::create_hard_link(path, dir / "hard.db");
    fs::create_directory_symlink(dir, dir / "dirlink");
    const std::string names[] = {
        path,
        (dir / "link.db").string(),
        (dir / "hard.db").string(),
        (dir / "sub" / ".." / "save.db").string(),
        (dir / "dirlink" / "hard.db").string(),
        (dir / "." / "save.db").string(),
    };
    for (const std::string& name : names) {
        std::string error;
        EXPECT_EQ(Store::open(name, &error), nullptr) << name;
        EXPECT_NE(error.find("another copy of the game"), std::string::npos)
            << name << ": " << error;
        EXPECT_NE(error.find(name), std::string::npos) << name << ": " << error;
    }
    first->close();
    // Once the first has closed, any of the names opens the same save.
    first.reset();
    auto again = openStore((dir / "hard.db").string());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getInt("G"), 1);
}

// Two processes through a hard link: the second is refused, and the first's values all land.
TEST_F(StoreTest, CopyInAnotherProcessThroughAHardLinkIsRefused) {
    namespace fs = std::filesystem;
    {
        openStore()->setInt("G", 0);
    }
    fs::create_hard_link(path, dir / "hard.db");
    Pipe ready;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ready.closeRead();
        std::string error;
        auto s = Store::open(path, &error);
        if (!s) _exit(3);
        for (int n = 1; n <= 200; ++n) {
            s->setInt("k" + std::to_string(n), n);
            s->endFrame();
        }
        ready.send("r");
        for (;;) pause();
    }
    ready.closeWrite();
    char c = 0;
    ASSERT_EQ(::read(ready.fd[0], &c, 1), 1);
    std::string error;
    EXPECT_EQ(Store::open((dir / "hard.db").string(), &error), nullptr);
    EXPECT_NE(error.find("another copy of the game"), std::string::npos) << error;
    kill(pid, SIGKILL);
    waitExit(pid);
    // The log of a copy that died is found by the name it used.
    auto s = openStore();
    ASSERT_TRUE(s);
    EXPECT_TRUE(reports.empty()) << reports[0];
    for (int n = 1; n <= 200; ++n) ASSERT_EQ(s->getInt("k" + std::to_string(n)), n) << n;
}

// Runs open() as an ordinary user (root may write anywhere) and returns its error text.
std::string openAsUser(const std::string& path) {
    Pipe p;
    pid_t pid = fork();
    if (pid == 0) {
        p.closeRead();
        // The group is changed first, because after setuid the process would no longer have the
        // right to do it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(6);
        std::string error;
        auto s = Store::open(path, &error);
        p.send(s ? std::string("opened") : "error: " + error);
        _exit(0);
    }
    p.closeWrite();
    std::string out = p.drain();
    EXPECT_EQ(waitExit(pid), 0);
    return out;
}

TEST_F(StoreTest, DirectoryThatCannotBeWrittenIsAClearError) {
    namespace fs = std::filesystem;
    // Others must be able to pass through the parent directory. Otherwise the unprivileged child
    // would be stopped here and never reach the read-only one.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec |
                             fs::perms::group_read | fs::perms::group_exec);
    const fs::path ro = dir / "readonly";
    fs::create_directory(ro);
    // Even the owner gets no write permission, so opening fails also when the tests do not run as
    // root.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
    // In the first case the directory exists but the file cannot be created in it; in the second
    // the missing "hunt" directory itself cannot be created, and the message must name that one.
    struct Case {
        std::string path;
        std::string named; // the place the message must name
    } cases[] = {
        {(ro / "save.db").string(), ro.string()},
        {(ro / "hunt" / "save.db").string(), (ro / "hunt").string()},
    };
    for (const Case& c : cases) {
        std::string out = openAsUser(c.path);
        // rfind with position 0 looks only at the very start, so this tests for a prefix.
        EXPECT_EQ(out.rfind("error: ", 0), 0u) << out;
        EXPECT_NE(out.find(c.named), std::string::npos) << out;
    }
}

} // namespace
} // namespace hunt::test
