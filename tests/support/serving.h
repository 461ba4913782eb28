#pragma once
// A test's HTTP peer on its own thread, started so that it can always be stopped.
#include <httplib.h>

#include <chrono>
#include <thread>

namespace hunt::testing {

// Runs `server`'s loop (already bound) on `thread` and returns once the loop runs: httplib's
// stop() before that is lost, and the join after it would then wait for ever.
inline void serveInBackground(httplib::Server& server, std::thread& thread) {
    thread = std::thread([&server] { server.listen_after_bind(); });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!server.is_running() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace hunt::testing
