#pragma once
// Runs a command line through the shell, as the window tests start the game: its exit code and
// everything it printed, stderr included.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace window_tests {

struct Outcome {
    int code = -1; // -1 when it could not start or did not exit by itself
    std::string output;
};

inline Outcome shell(const std::string& command) {
    Outcome r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace window_tests
