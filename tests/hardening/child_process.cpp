/*
 * Starts the hunt executable with its standard output and error on two pipes, and lets a test
 * read, signal, limit and reap it. pump does the reading, and both waitFor and wait go through it,
 * so the child cannot stall on a full pipe while the test waits. The text gathers in out_ and
 * err_, and a pipe that has ended is marked by -1. Once the exit status is collected, reaped_
 * keeps kill and the destructor from signalling pid_, a number the system may by then have given
 * to another process.
 */
#include "tests/hardening/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#ifndef HUNT_EXE
#define HUNT_EXE ""
#endif

extern char** environ;

namespace hunt::hardening {

std::string huntExecutable() {
    // The environment variable wins over the path built in, and one that is set but empty counts
    // as not set.
    if (const char* e = std::getenv("HUNT_EXE"); e && *e) return e;
    return HUNT_EXE;
}

ChildProcess::ChildProcess(const ChildOptions& options) {
    // Close-on-exec keeps the pipe ends themselves out of the new program. The copies dup2 makes
    // on 1 and 2 do not carry the flag and stay open.
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    std::string exe = huntExecutable();
    // cargv points into these strings, so argv must not change once the pointers are taken; env
    // and cenv follow the same rule. All of it is built before the fork because allocating in the
    // child is not async-signal-safe.
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // The parent's environment, with the options' NAME=VALUE entries in place of its own.
    std::vector<std::string> env;
    // Keeps the "=", so HOME=/x gives "HOME=" and cannot be confused with a longer name that
    // starts the same way.
    auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=') + 1); };
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& mine : options.environment) replaced |= nameOf(mine) == nameOf(*e);
        if (!replaced) env.emplace_back(*e);
    }
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    if (pid_ == 0) {
        // In the child: only async-signal-safe calls until exec.
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // An ignored signal stays ignored across exec, so a write past the size limit fails with
        // an error instead of killing the child.
        if (options.ignoreFileSizeSignal) signal(SIGXFSZ, SIG_IGN);
        if (options.fileSizeLimit) {
            struct rlimit r {
                *options.fileSizeLimit, *options.fileSizeLimit
            };
            setrlimit(RLIMIT_FSIZE, &r);
        }
        execve(cargv[0], cargv.data(), cenv.data());
        const char msg[] = "hardening: cannot start the hunt executable\n";
        (void)!write(2, msg, sizeof msg - 1);
        // Skips the exit handlers and buffered output inherited from the parent, which exit would
        // run a second time.
        _exit(127);
    }
    // The parent must drop its write ends, or its reads would never see the end of the output and
    // pump would report open pipes for ever.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
}

ChildProcess::~ChildProcess() {
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait(std::chrono::seconds(10));
    }
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
}

// One round: waits up to timeout, then reads at most 64 KiB from each ready pipe. True means a
// pipe is still open, not that anything arrived.
bool ChildProcess::pump(std::chrono::milliseconds timeout) {
    pollfd fds[2];
    int n = 0;
    int* owners[2];
    std::string* sinks[2];
    if (outFd_ >= 0) {
        fds[n] = {outFd_, POLLIN, 0};
        owners[n] = &outFd_;
        sinks[n++] = &out_;
    }
    if (errFd_ >= 0) {
        fds[n] = {errFd_, POLLIN, 0};
        owners[n] = &errFd_;
        sinks[n++] = &err_;
    }
    if (n == 0) return false;
    int ready = poll(fds, nfds_t(n), int(timeout.count()));
    if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
    for (int i = 0; i < n && ready > 0; ++i) {
        // A closed pipe may report POLLHUP without POLLIN. It still has to be read, as the read
        // returning 0 is what closes it here.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[65536];
        ssize_t got = read(fds[i].fd, buf, sizeof buf);
        if (got > 0) {
            sinks[i]->append(buf, size_t(got));
        } else if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            close(*owners[i]);
            *owners[i] = -1;
        }
    }
    return outFd_ >= 0 || errFd_ >= 0;
}

// Tests done again at least about every 50 ms, so it also notices conditions that do not depend on
// output. When time runs out or both pipes have ended, done gets one last chance.
bool ChildProcess::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return done();
        if (!pump(std::min(left, std::chrono::milliseconds(50)))) return done();
    }
    return true;
}

void ChildProcess::kill(int signal) {
    if (!reaped_ && pid_ > 0) ::kill(pid_, signal);
}

// Reads until both pipes end, then collects the status. Passing the deadline does not throw: the
// child is killed, and the status says so.
int ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (reaped_) return status_;
    auto until = std::chrono::steady_clock::now() + timeout;
    while (pump(std::chrono::milliseconds(50))) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid_, SIGKILL);
            until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        }
    }
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status_;
}

// Asks without blocking. If the child has ended, this collects its status, and a later wait
// returns that at once without reading more output.
std::string ChildProcess::state() {
    if (!reaped_) {
        pid_t got = waitpid(pid_, &status_, WNOHANG);
        if (got == 0) return "running";
        if (got == pid_) reaped_ = true;
    }
    return reaped_ ? describeStatus(status_) : "unknown";
}

bool ChildProcess::setFileSizeLimit(rlim_t bytes) {
    // The soft limit only: lowering the hard one could not be undone without privileges.
    struct rlimit now {};
    if (prlimit(pid_, RLIMIT_FSIZE, nullptr, &now) != 0) return false;
    // Capped at the hard limit, so a very large value lifts an earlier, lower limit as far as is
    // allowed.
    struct rlimit r {
        std::min(bytes, now.rlim_max), now.rlim_max
    };
    return prlimit(pid_, RLIMIT_FSIZE, &r, nullptr) == 0;
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        int s = WTERMSIG(status);
        return "killed by signal " + std::to_string(s) + " (" + strsignal(s) + ")";
    }
    return "status " + std::to_string(status);
}

// The exit code means something only after a normal exit. A child killed by signal 2 therefore
// does not pass for exit 2.
bool exitedWith(int status, int code) {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

} // namespace hunt::hardening
