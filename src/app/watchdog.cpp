/*
 * Runs a polling thread beside the main one and ends the run when a busy stretch lasts too long.
 * Busy marks publish the start of the outermost stretch through one atomic, the only state here
 * that both threads touch without the mutex. The loop in watch() compares that start with the
 * limits, then goes through its ending once: hand over, wait, and give up if the main thread does
 * not answer. The destructor can cut each of those waits short through done_.
 */
#include "app/watchdog.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "platform/engine/frame_trace.h"

namespace hunt {
using namespace ::platform;

namespace {
using Clock = std::chrono::steady_clock;

// When the main thread's outermost busy stretch began (steady clock, ns), 0 while idle.
std::atomic<int64_t> busySince{0};
// Depth is per thread while busySince is shared, so nested marks balance only when they open and
// close on the same thread.
thread_local int busyDepth = 0;

int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", s);
    return buf;
}
} // namespace

Watchdog::Busy::Busy() {
    if (busyDepth++ == 0) busySince.store(now(), std::memory_order_relaxed);
}

Watchdog::Busy::~Busy() {
    if (--busyDepth == 0) busySince.store(0, std::memory_order_relaxed);
}

Watchdog::Watchdog(Ending end, Ending abandon, Limits limits, std::function<bool()> stopAsked)
    : end_(std::move(end)), abandon_(std::move(abandon)), stopAsked_(std::move(stopAsked)),
      limits_(limits), thread_([this] { watch(); }) {}

Watchdog::~Watchdog() {
    {
        // Set under the lock so the change cannot fall between the waiting thread's check of done_
        // and its sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool Watchdog::doneWithin(std::unique_lock<std::mutex>& lock, double seconds) {
    return wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; });
}

void Watchdog::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Polls every 50 ms, so a frame over the 5 s default is noticed at roughly 5.05 s. The wait
    // releases the mutex while asleep.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
        const int64_t since = busySince.load(std::memory_order_relaxed);
        if (!since) continue;
        const double busy = double(now() - since) * 1e-9;
        std::string why;
        // The stop case comes first: with a signal pending, a frame at 6 s is reported as stopped,
        // not as over its limit.
        if (stopAsked_() && busy >= limits_.stopSeconds)
            why = "stopped by a signal while a frame ran for " + seconds(busy) + " s";
        else if (busy >= limits_.frameSeconds)
            why = "a frame ran for " + seconds(busy) + " s, over the limit of " +
                  seconds(limits_.frameSeconds) + " s";
        if (why.empty()) continue;
        // What the frame was running when it went over; the main thread names it in full.
        const frame_trace::Snapshot seen = frame_trace::published();
        // Kept in a member because handOver receives its address; a local would be gone once
        // watch() returns. The text and snapshot are captured by value.
        endOnMain_ = [this, why, seen] {
            end_(why + "; it was running " + frame_trace::describeOnMain(seen) +
                 "; ending the run");
        };
        frame_trace::handOver(&endOnMain_);
        // Destruction during the wait takes the request back, so no pointer into this object stays
        // published.
        if (doneWithin(lock, limits_.handOverSeconds)) {
            frame_trace::withdrawHandOver();
            return;
        }
        // A successful withdrawal means the main thread had not taken the request, so this thread
        // ends the run itself.
        if (frame_trace::withdrawHandOver()) {
            abandon_(why + "; it was running " + frame_trace::describe(seen) +
                     "; ending the run; the frame reached no point where it could stop within " +
                     seconds(limits_.handOverSeconds) + " s, so its quit moments were skipped");
            return;
        }
        // The main thread is running the quit moments and exits when they are done.
        if (doneWithin(lock, limits_.endingSeconds)) return;
        abandon_("the quit moments did not end within " + seconds(limits_.endingSeconds) +
                 " s; ending the run without them");
        return;
    }
}

} // namespace hunt
