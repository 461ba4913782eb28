// The built executable as a child process: a stop signal in the middle of a script.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app_fixture.h"

namespace hunt::apptest {
namespace {

using ProcessTest = AppTest;

TEST_F(ProcessTest, AStopSignalEndsTheScriptAsAFailureAndKeepsTheStore) {
    std::string scriptPath = (dir / "long.hunt").string();
    std::ofstream(scriptPath) << "set key Before int 1\nstep 2000000000\nset key After int 1\n";
    std::string errPath = (dir / "err.txt").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!freopen(errPath.c_str(), "w", stderr)) _exit(99);
        execl(HUNT_EXE, HUNT_EXE, "run", "--script", scriptPath.c_str(), "--scenes", PLAIN_SCENES,
              "--save", save().c_str(), static_cast<char*>(nullptr));
        _exit(98);
    }
    // Wait until the run has opened its save file, then give it time to be well into the steps.
    bool started = false;
    for (int i = 0; i < 200 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream probe(save());
        started = probe.good();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(child, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the run did not end by itself";
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream errIn(errPath);
    std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("long.hunt:2: stopped by a signal"), std::string::npos) << err;
    auto store = Store::open(save(), nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("Before"), 1);
    EXPECT_FALSE(store->exists("After"));
}

} // namespace
} // namespace hunt::apptest
