#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/frame_trace.h"

namespace hunt {
using namespace ::platform;
namespace {

using frame_trace::Mark;
const Component* const none = nullptr;

TEST(FrameTraceTest, NamesTheInnermostMarkWithinTheOutermost) {
    EXPECT_EQ(frame_trace::describe(), "nothing marked");
    {
        Mark load(none, "the scene load");
        EXPECT_EQ(frame_trace::describe(), "the scene load");
        {
            Mark enable(none, "enable");
            Mark inner(none, "create");
            EXPECT_EQ(frame_trace::describe(), "create, within the scene load");
        }
        EXPECT_EQ(frame_trace::describe(), "the scene load");
    }
    EXPECT_EQ(frame_trace::describe(), "nothing marked");
    Mark next(none, "frame step");
    EXPECT_EQ(frame_trace::describe(), "frame step") << "a new outermost mark replaces the old";
}

TEST(FrameTraceTest, AHandOverRunsOnceAtTheNextMarkUnlessWithdrawn) {
    int ran = 0;
    const std::function<void()> end = [&] { ++ran; };

    // Made from another thread, as the watchdog makes it; run where the main thread marks.
    std::thread([&] { frame_trace::handOver(&end); }).join();
    EXPECT_EQ(ran, 0) << "nothing runs until a mark";
    { Mark m(none, "frame step"); }
    EXPECT_EQ(ran, 1);
    { Mark m(none, "frame step"); }
    EXPECT_EQ(ran, 1) << "once";
    EXPECT_FALSE(frame_trace::withdrawHandOver()) << "nothing left to withdraw";

    // Withdrawn before a mark: it never runs.
    frame_trace::handOver(&end);
    EXPECT_TRUE(frame_trace::withdrawHandOver());
    { Mark m(none, "frame step"); }
    EXPECT_EQ(ran, 1);

    // A mark's end is a point to stop at as well.
    {
        Mark m(none, "a long stage");
        frame_trace::handOver(&end);
    }
    EXPECT_EQ(ran, 2);
}

} // namespace
} // namespace hunt
