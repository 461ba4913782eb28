#pragma once
// A thread that watches the main one. A frame (or a scene load) that runs past a few seconds,
// or one still running 0.3 s after a stop signal, ends the run: the watchdog names what the
// frame was running and asks the main thread to call `end` (the quit moments, the store's
// close, the exit) at its next mark, between two steps of the world's own, since touching the
// world from here while the frame runs would race with it. A main thread that reaches no mark
// in time, or whose ending hangs, is given up: `abandon` ends the process from this thread
// without touching the world (what the store committed is on disk already). The watchdog reads
// only what the main thread publishes for it (see frame_trace): the frame is named in full by
// the main thread when it takes the hand-over, in words only when the watchdog gives it up.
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
        double frameSeconds = 5;      // a frame taking longer ends the run
        double stopSeconds = 0.3;     // after a stop signal, a frame still running this long does
        double handOverSeconds = 0.4; // the main thread's time to reach a mark and end itself
        double endingSeconds = 3;     // and then to get through the quit moments
    };
    using Ending = std::function<void(const std::string& why)>;
    // `stopAsked` tells whether a stop signal has come (read from the watchdog's thread).
    Watchdog(Ending end, Ending abandon, Limits limits, std::function<bool()> stopAsked);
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
    // Sleeps up to `seconds`; true when the watchdog is being destroyed meanwhile.
    bool doneWithin(std::unique_lock<std::mutex>& lock, double seconds);

    Ending end_, abandon_;
    std::function<bool()> stopAsked_;
    std::function<void()> endOnMain_; // what the main thread is asked to run
    Limits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace hunt
