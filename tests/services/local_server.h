#pragma once
// An HTTP peer on 127.0.0.1 for the screen views: it writes down each request target exactly
// as it arrived and, when told to, sits on its answers like a dead analytics endpoint.
#include <httplib.h>

#include "tests/support/serving.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hunt::testing {

struct SeenRequest {
    std::string method;
    std::string target; // path and query as sent
    std::string body;
};

class LocalServer {
public:
    LocalServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            seen_.push_back({req.method, req.target, req.body});
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(30), [&] { return !silent_; });
            res.set_content("ok", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        serveInBackground(server_, thread_);
    }
    ~LocalServer() {
        answer();
        server_.stop();
        thread_.join();
    }

    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Takes requests but holds every answer back until answer().
    void goSilent() {
        std::lock_guard lock(mutex_);
        silent_ = true;
    }
    void answer() {
        {
            std::lock_guard lock(mutex_);
            silent_ = false;
        }
        changed_.notify_all();
    }

    bool waitFor(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return seen_.size() >= n; });
    }
    std::vector<SeenRequest> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<SeenRequest> seen_;
    bool silent_ = false;
};

} // namespace hunt::testing
