// The watchdog against a main thread whose frame runs long, with the real frame marks: a frame
// that reaches a mark is ended there by the main thread, which names the frame's component with
// its object; one that reaches none is given up from the watchdog's thread, which names only
// what the main thread published.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/watchdog.h"
#include "platform/engine/frame_trace.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace hunt {
using namespace ::platform;
namespace {

struct Spinner : Component {};

struct Endings {
    std::mutex mutex;
    std::condition_variable changed;
    std::string ended, abandoned; // the message each ending was given
    std::thread::id endedOn;

    Watchdog::Ending end() {
        return [this](const std::string& why) {
            std::lock_guard lock(mutex);
            ended = why;
            endedOn = std::this_thread::get_id();
            changed.notify_all();
        };
    }
    Watchdog::Ending abandon() {
        return [this](const std::string& why) {
            std::lock_guard lock(mutex);
            abandoned = why;
            changed.notify_all();
        };
    }
    bool waitForAbandon(std::chrono::seconds within) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, within, [this] { return !abandoned.empty(); });
    }
};

TEST(WatchdogTest, EndsALongFrameWhereItCanAndGivesUpOneThatReachesNoMark) {
    reflectComponent<Spinner>("Spinner");
    World world;
    Component* wheel = world.createObject("Wheel", world.createObject("Panel"))->add<Spinner>();

    struct Case {
        const char* what;
        bool stopSignal;
        bool reachesAMark; // the slow moment ends by itself; otherwise it waits to be given up
        const char* ended;
        const char* abandoned;
    };
    const Case cases[] = {
        {"a frame over the limit", false, true,
         "a frame ran for 0.", // the time it had run when seen
         nullptr},
        {"a stop signal during a slow frame", true, true,
         "stopped by a signal while a frame ran for", nullptr},
        {"a frame stuck where it cannot stop", false, false, nullptr,
         "; it was running Spinner (frame step), within the scene load; ending the run; the frame "
         "reached no point where it could stop within 0.2 s, so its quit moments were skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Endings endings;
        std::atomic<bool> stop{c.stopSignal};
        Watchdog::Limits limits;
        limits.frameSeconds = c.stopSignal ? 60 : 0.1;
        limits.stopSeconds = 0.1;
        limits.handOverSeconds = c.reachesAMark ? 5 : 0.2;
        {
            Watchdog watchdog(endings.end(), endings.abandon(), limits,
                              [&] { return stop.load(); });
            Watchdog::Busy busy;
            frame_trace::Mark load(static_cast<const Component*>(nullptr), "the scene load");
            frame_trace::Mark step(wheel, "frame step");
            if (c.reachesAMark)
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
            else
                EXPECT_TRUE(endings.waitForAbandon(std::chrono::seconds(30)));
        }
        if (c.ended) {
            EXPECT_NE(endings.ended.find(c.ended), std::string::npos) << endings.ended;
            EXPECT_NE(endings.ended.find("; it was running Spinner on /Panel/Wheel (frame step), "
                                         "within the scene load; ending the run"),
                      std::string::npos)
                << endings.ended;
            EXPECT_EQ(endings.endedOn, std::this_thread::get_id()) << "ended on the main thread";
        } else {
            EXPECT_EQ(endings.ended, "") << "a withdrawn hand-over never runs";
        }
        if (c.abandoned) {
            EXPECT_NE(endings.abandoned.find("a frame ran for 0."), std::string::npos);
            EXPECT_NE(endings.abandoned.find(c.abandoned), std::string::npos) << endings.abandoned;
        } else {
            EXPECT_EQ(endings.abandoned, "");
        }
    }
}

TEST(WatchdogTest, LeavesAFrameWithinTheLimitAlone) {
    reflectComponent<Spinner>("Spinner");
    World world;
    Component* wheel = world.createObject("Wheel")->add<Spinner>();
    Endings endings;
    Watchdog::Limits limits;
    limits.frameSeconds = 0.5;
    {
        Watchdog watchdog(endings.end(), endings.abandon(), limits, [] { return false; });
        // Many short frames, longer together than the limit.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until) {
            Watchdog::Busy busy;
            frame_trace::Mark step(wheel, "frame step");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ(endings.ended, "");
    EXPECT_EQ(endings.abandoned, "");
}

} // namespace
} // namespace hunt
