#pragma once
// Fire-and-forget HTTP GET: the caller hands over an address and goes on with its frame; one
// worker thread performs the requests in order and throws every answer away. Nothing is
// retried, and when the worker falls behind new requests are dropped (and reported) rather
// than piling up.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/service.h"

namespace platform {

struct WebRequestOptions {
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds totalTimeout{10000};
    // Requests waiting behind the one in flight; further ones are dropped.
    size_t maxPending = 8;
    // Told about dropped requests (on the caller's thread), the first at once and then at most
    // once per `reportEvery` with the count since; the rest at shutdown. Defaults to stderr.
    std::function<void(const std::string&)> report;
    std::chrono::milliseconds reportEvery{60000};
};

// Installed in the world as a service, so components reach it with world().service<WebRequests>().
class WebRequests : public Service {
public:
    explicit WebRequests(WebRequestOptions options = {});
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Queues one GET of `url` and returns at once. An address without a scheme is sent over
    // HTTPS. Returns false when the request was dropped (queue full, empty address, or the
    // requester is shutting down).
    bool get(std::string url);

    // Counters for diagnostics; they say nothing about what was sent.
    uint64_t dropped() const;
    uint64_t finished() const; // requests whose transfer ended, answered or not
    size_t pending() const;    // queued, not yet started

    // The address a request for `url` goes to: "https://" is put in front of a bare address.
    static std::string withScheme(std::string_view url);

private:
    void run();
    void perform(const std::string& url);
    // Shared by both builds (web_request_common.cpp).
    void useDefaultReport();
    // Counts a request dropped with `waiting` ahead of it; the text to report, or empty while a
    // report is not due. The caller holds the lock where there is one.
    std::string noteDrop(size_t waiting);
    void reportLeftoverDrops(uint64_t count) const;

    WebRequestOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    bool stopping_ = false;
    std::atomic<bool> stopFlag_{false}; // stopping_, readable from inside a transfer
    uint64_t dropped_ = 0;
    uint64_t finished_ = 0;
    uint64_t unreported_ = 0; // drops counted since the last report
    std::chrono::steady_clock::time_point lastReport_{};
    bool reportedOnce_ = false;
    void* multi_ = nullptr; // the curl multi handle; a shutdown wakes its wait
    std::thread worker_;
};

} // namespace platform
