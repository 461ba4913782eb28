#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <set>
#include <string_view>
#include <thread>

#include "platform/engine/frame_trace.h"
#include "platform/engine/service.h"
#include "test_components.h"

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

struct Tide : Service {};

TEST(FrameTraceTest, TheMainThreadNamesTheObjectAWatcherOnlyTheWords) {
    test::registerTestTypes();
    World world;
    SceneObject* panel = world.createObject("Panel");
    Component* wheel = world.createObject("Wheel", panel)->add<test::Recorder>();
    Tide tide;

    auto fromWatcher = [] {
        std::string said;
        std::thread([&] { said = frame_trace::describe(frame_trace::published()); }).join();
        return said;
    };
    frame_trace::Snapshot seen;
    {
        Mark load(none, "the scene load");
        {
            Mark step(wheel, "frame step");
            EXPECT_EQ(frame_trace::describe(),
                      "Recorder on /Panel/Wheel (frame step), within the scene load");
            EXPECT_EQ(fromWatcher(), "Recorder (frame step), within the scene load");
            seen = frame_trace::published();
            EXPECT_EQ(frame_trace::describeOnMain(seen), frame_trace::describe());
        }
        // The mark seen has closed: its component may be gone, so only its words are said.
        EXPECT_EQ(frame_trace::describeOnMain(seen),
                  "Recorder (frame step), within the scene load");
        Mark again(wheel, "frame step");
        EXPECT_EQ(frame_trace::describeOnMain(seen), "Recorder (frame step), within the scene load")
            << "another mark at the same depth is not the one seen";
        EXPECT_EQ(frame_trace::describe(),
                  "Recorder on /Panel/Wheel (frame step), within the scene load");
    }
    {
        Mark stage(&tide, "physics step");
        const std::string said = fromWatcher();
        EXPECT_NE(said.find("Tide (physics step)"), std::string::npos) << said;
        EXPECT_EQ(said.find("within"), std::string::npos) << said;
    }
    EXPECT_EQ(fromWatcher(), "nothing marked");
}

// "moment", "Type (moment)", either of them ", within " either of them; "nothing marked".
bool wordsOnly(const std::string& text) {
    auto moment = [](std::string_view m) {
        return !m.empty() && m.find_first_not_of("abcdefghijklmnopqrstuvwxyz -") == m.npos;
    };
    auto mark = [&](std::string_view m) {
        const size_t open = m.find(" (");
        if (open == m.npos) return moment(m);
        const std::string_view type = m.substr(0, open);
        return !type.empty() && m.back() == ')' &&
               std::all_of(type.begin(), type.end(),
                           [](unsigned char c) { return std::isalpha(c) != 0; }) &&
               moment(m.substr(open + 2, m.size() - open - 3));
    };
    if (text == "nothing marked") return true;
    const size_t within = text.find(", within ");
    if (within == text.npos) return mark(text);
    return mark(std::string_view(text).substr(0, within)) &&
           mark(std::string_view(text).substr(within + 9));
}

// A watcher reading while the main thread opens marks on objects it renames, moves and destroys:
// what the watcher gets is always whole, and it never follows an object (the sanitizer build
// reports any read of one).
TEST(FrameTraceTest, AWatcherReadsWholeMarksWhileTheMainThreadChangesTheScene) {
    test::registerTestTypes();
    World world;
    std::atomic<bool> watching{false}, done{false};
    std::set<std::string> heard;
    std::thread watcher([&] {
        while (!done.load()) {
            heard.insert(frame_trace::describe(frame_trace::published()));
            watching = true;
        }
    });
    // The scene changes only while the watcher reads (a busy machine may start it late).
    while (!watching.load()) std::this_thread::yield();
    SceneObject* root = world.createObject("Root");
    for (int i = 0; i < 2000; ++i) {
        SceneObject* o = world.createObject("Animal" + std::to_string(i), root);
        Component* c = o->add<test::Recorder>();
        {
            Mark frame(none, "frame step");
            Mark step(c, "after-update step");
            o->setName("Renamed" + std::to_string(i));
        }
        world.destroy(o);
        world.step(0.01f);
        if (i % 100 == 99) std::this_thread::yield();
    }
    done = true;
    watcher.join();
    // A type and a moment, or a moment, within another: never an object's name or path.
    EXPECT_FALSE(heard.empty());
    for (const std::string& h : heard) EXPECT_TRUE(wordsOnly(h)) << h;
}

} // namespace
} // namespace hunt
