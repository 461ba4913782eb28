#pragma once
// A `hunt` process under test: started with pipes on its standard output and error, read as
// it runs, killed or left to finish, its limits changed from outside while it runs.
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hunt::hardening {

// The executable the build made ($<TARGET_FILE:hunt>), or $HUNT_EXE when set.
std::string huntExecutable();

struct ChildOptions {
    std::vector<std::string> args; // without the executable
    // RLIMIT_FSIZE of the child, in bytes; writes past it fail with EFBIG.
    std::optional<rlim_t> fileSizeLimit;
    // Ignore SIGXFSZ in the child, so a write past the limit fails as a full disk does
    // instead of ending the process.
    bool ignoreFileSizeSignal = false;
    std::vector<std::string> environment; // NAME=VALUE over the parent's
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options); // throws std::runtime_error
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Reads whatever the child wrote within `timeout`; false once both streams are closed.
    bool pump(std::chrono::milliseconds timeout);
    // Pumps until `done()` holds, the streams close or `timeout` passes; returns done().
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Sends the signal (SIGKILL by default).
    void kill(int signal = 9);
    // Reads the streams to their end and reaps the child; the raw wait status. Kills the
    // child first when it has not ended within `timeout`.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(120));
    bool exited() const { return reaped_; }
    // "running", or how it ended (reaps it then), for messages.
    std::string state();
    // Changes the running child's (soft) file-size limit (prlimit).
    bool setFileSizeLimit(rlim_t bytes);

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string out_;
    std::string err_;
};

// "exit 0", "exit 2", "killed by signal 9", ... for messages.
std::string describeStatus(int status);
bool exitedWith(int status, int code);

} // namespace hunt::hardening
