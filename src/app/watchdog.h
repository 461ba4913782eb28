#pragma once
// A thread that watches the main one. A frame (or a scene load) that runs past a few seconds,
// or one still running 0.3 s after a stop signal, ends the run: the watchdog names what
// the frame was running and hands over to `end` (the quit moments, the store's close, the exit),
// which it calls on its own thread since the main thread is stuck.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace hunt {

class Watchdog {
public:
    struct Limits {
        double frameSeconds = 5;  // a frame taking longer ends the run
        double stopSeconds = 0.3; // after a stop signal, a frame still running this long does
    };
    Watchdog(std::function<void(const std::string& why)> end, Limits limits);
    explicit Watchdog(std::function<void(const std::string& why)> end)
        : Watchdog(std::move(end), Limits{}) {}
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Marks the main thread busy while it lives (a frame, a scene load); nests.
    class Busy {
    public:
        Busy();
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

private:
    void watch();

    std::function<void(const std::string&)> end_;
    Limits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace hunt
