#pragma once
// A real HTTP peer on 127.0.0.1 that records each request line and, when told to, holds its
// answer back, standing in for a slow or silent analytics endpoint.
#include <httplib.h>

#include "tests/support/serving.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hunt::testing {

struct CapturedRequest {
    std::string method;
    std::string target; // path and query exactly as sent
    std::string path;
    std::map<std::string, std::string> headers;
    std::string body;
};

class CaptureServer {
public:
    CaptureServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            handle(req, res);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        serveInBackground(server_, thread_);
    }
    ~CaptureServer() {
        release();
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // While holding, every handler waits (up to a minute) before it answers.
    void hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
        }
        changed_.notify_all();
    }

    // Waits until at least n requests have arrived; false when the time ran out.
    bool waitForCount(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return requests_.size() >= n; });
    }
    // Waits until n handlers are parked in hold().
    bool waitForHeld(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return held_ >= n; });
    }
    std::vector<CapturedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t heldNow() const {
        std::lock_guard lock(mutex_);
        return held_;
    }

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        CapturedRequest r{req.method, req.target, req.path, {}, req.body};
        for (const auto& [k, v] : req.headers) r.headers[k] = v;
        requests_.push_back(std::move(r));
        ++held_;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::minutes(1), [&] { return !holding_; });
        --held_;
        changed_.notify_all();
        res.set_content("ok", "text/plain");
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<CapturedRequest> requests_;
    bool holding_ = false;
    size_t held_ = 0;
};

} // namespace hunt::testing
