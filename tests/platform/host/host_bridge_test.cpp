/*
 * Drives the host bridge kinds through the same walk: find the player class, read its static
 * activity field, then call methods on the activity handle. NoHost refuses each step,
 * RecordingHost keeps the text of accepted calls, and SimulatedHost also turns them into ad
 * requests and timed answers. Those answers leave through a HostMessageQueue, which is filled as
 * the host's clock advances and emptied by takeAll. Open handles are counted per host, so the
 * tests close the block holding them before they expect a count of zero.
 */
#include "platform/host/desktop_host.h"

#include <gtest/gtest.h>

#include <thread>

namespace hunt {
using namespace ::platform;
namespace {

using namespace std::chrono_literals;

// The game's walk to the host activity: class, its static activity field, the activity.
struct Activity {
    // Both handles stay open until they are released or this struct goes out of scope. That is why
    // tests keep an Activity in an inner block before checking that openHandles is zero.
    HostHandle cls;
    HostHandle activity;
};
// The order is fixed, since the activity can only be read through the class handle. If the second
// step throws HostError, unwinding releases the class handle already stored in `a`.
Activity reach(HostBridge& host) {
    Activity a;
    a.cls = host.findClass(kHostPlayerClass);
    a.activity = host.staticObjectField(a.cls, kHostActivityField);
    return a;
}

// Asks the activity for its own class instead of reusing a.cls, because the platform field is
// refused on the player class. Three handles are open when the field is read, and all of them are
// locals, so they close on return and on a throw alike.
std::string readPlatform(HostBridge& host) {
    Activity a = reach(host);
    HostHandle activityClass = host.classOf(a.activity);
    return host.staticTextField(activityClass, kHostPlatformField);
}

TEST(HostOptionsParsing, NamesOnTheCommandLine) {
    EXPECT_EQ(parseHostKind("none"), HostKind::None);
    EXPECT_EQ(parseHostKind("recording"), HostKind::Recording);
    EXPECT_EQ(parseHostKind("simulated"), HostKind::Simulated);
    // Matching is case-sensitive, and an unknown name gives nullopt rather than a default kind, so
    // a mistyped option can be told apart from "none".
    EXPECT_EQ(parseHostKind("Simulated"), std::nullopt);
    EXPECT_EQ(parseHostKind(""), std::nullopt);
    // Round trip: whatever hostKindName prints must be accepted again by parseHostKind, so a new
    // kind has to be added to both.
    for (auto k : {HostKind::None, HostKind::Recording, HostKind::Simulated})
        EXPECT_EQ(parseHostKind(hostKindName(k)), k);
    EXPECT_EQ(parseRewardOutcome("fail"), RewardOutcome::Failed);
    EXPECT_EQ(parseRewardOutcome("reward"), RewardOutcome::Granted);
    EXPECT_EQ(parseRewardOutcome("FAIL"), std::nullopt);

    for (auto k : {HostKind::None, HostKind::Recording, HostKind::Simulated}) {
        HostOptions o;
        o.kind = k;
        EXPECT_EQ(makeHostBridge(o)->kind(), k);
    }
}

TEST(NoHost, EveryStepFailsAndNothingIsRecorded) {
    NoHost host;
    EXPECT_THROW(host.findClass(kHostPlayerClass), HostError);
    // A default-constructed handle takes the place of the one findClass never returned, so each
    // later step can be shown to fail by itself.
    HostHandle empty;
    EXPECT_THROW(host.staticObjectField(empty, kHostActivityField), HostError);
    EXPECT_THROW(host.classOf(empty), HostError);
    EXPECT_THROW(host.staticTextField(empty, kHostPlatformField), HostError);
    EXPECT_THROW(host.callMethod(empty, "ADShowBanner"), HostError);
    EXPECT_THROW(host.callMethod(empty, "ADShowReward", "Reward"), HostError);
    EXPECT_TRUE(host.recordedCalls().empty());
    EXPECT_EQ(host.openHandles(), 0u);
}

TEST(RecordingHost, RecordsCallsInTheDriverFormAndReleasesHandles) {
    RecordingHost host;
    {
        Activity a = reach(host);
        EXPECT_EQ(host.openHandles(), 2u);
        host.callMethod(a.activity, "ADShowBanner");
        host.callMethod(a.activity, "ADShowReward", "Reward");
        // This host accepts an arbitrary method name and keeps the text as given. The comma and
        // the spaces are not quoted, even though joinHostCalls also separates calls with commas.
        host.callMethod(a.activity, "AnythingAtAll", "two words, comma");
        // Releasing by hand closes only this handle, so the count drops from 2 to 1. The class
        // handle follows at the end of the block, and the handle released here must not be counted
        // down a second time.
        a.activity.release();
        EXPECT_EQ(host.openHandles(), 1u);
    }
    EXPECT_EQ(host.openHandles(), 0u);
    // A call without a text is recorded as the bare method name; one with a text has it appended
    // in parentheses.
    EXPECT_EQ(host.recordedCalls(),
              (std::vector<std::string>{"ADShowBanner", "ADShowReward(Reward)",
                                        "AnythingAtAll(two words, comma)"}));
    EXPECT_EQ(joinHostCalls(host.recordedCalls()),
              "ADShowBanner,ADShowReward(Reward),AnythingAtAll(two words, comma)");
    EXPECT_TRUE(host.messages().takeAll().empty()); // it never answers
    host.clearRecordedCalls();
    EXPECT_TRUE(host.recordedCalls().empty());
}

TEST(RecordingHost, PlatformNameIsPassedAsGivenOrAbsent) {
    // Names come back unchanged: "MI" and "mi" stay different and the trailing space of "OPPO " is
    // kept, so any normalising is left to the reader of the field.
    for (std::string name : {"MI", "mi", "OPPO ", "", "VIVO"}) {
        RecordingHost host(name);
        EXPECT_EQ(readPlatform(host), name);
        EXPECT_EQ(host.openHandles(), 0u);
    }
    RecordingHost absent;
    // The throw comes at the last step of readPlatform, when the class, the activity and the
    // activity's class are all open. The zero count after it therefore checks the release during
    // unwinding.
    EXPECT_THROW(readPlatform(absent), HostError);
    EXPECT_EQ(absent.openHandles(), 0u) << "handles leak on the failing path";
    // The name is looked up at each read, so a host built without one starts answering as soon as
    // it is set.
    absent.setStorePlatform("OPPO");
    EXPECT_EQ(readPlatform(absent), "OPPO");
}

TEST(RecordingHost, RefusesWrongNamesAndStaleHandles) {
    RecordingHost host("MI");
    EXPECT_THROW(host.findClass("some.other.Class"), HostError);
    HostHandle cls = host.findClass(kHostPlayerClass);
    EXPECT_THROW(host.staticObjectField(cls, "otherActivity"), HostError);
    EXPECT_THROW(host.callMethod(cls, "ADShowBanner"), HostError) << "a class is not the activity";
    EXPECT_THROW(host.staticTextField(cls, kHostPlatformField), HostError);
    HostHandle activity = host.staticObjectField(cls, kHostActivityField);
    // Moving hands the open handle over: the source becomes invalid and is refused, while `moved`
    // works until it is released.
    HostHandle moved = std::move(activity);
    EXPECT_FALSE(activity.valid());
    EXPECT_THROW(host.callMethod(activity, "ADShowBanner"), HostError);
    host.callMethod(moved, "ADShowBanner");
    moved.release();
    EXPECT_THROW(host.callMethod(moved, "ADShowBanner"), HostError);

    RecordingHost other;
    // The class name is the right one, but the handle was issued by another host. A handle counts
    // only with the bridge that gave it out.
    HostHandle foreign = other.findClass(kHostPlayerClass);
    EXPECT_THROW(host.staticObjectField(foreign, kHostActivityField), HostError);
    // Of all the callMethod attempts above only the one through `moved` succeeded, so refused
    // calls must leave no entry.
    EXPECT_EQ(host.recordedCalls(), std::vector<std::string>{"ADShowBanner"});
}

TEST(SimulatedHost, AsksTheWindowForAPlaceholderPerAdKind) {
    HostOptions o;
    o.kind = HostKind::Simulated;
    o.rewardDelay = 10min; // no answer during this test
    SimulatedHost host(o);
    std::vector<std::string> observed;
    // The observer hears of each request as the call is made, besides the list that takeAdRequests
    // hands over later. Both must end with the same count.
    host.setAdObserver([&](const AdRequest& r) { observed.push_back(r.method); });

    // The rows are in call order because the requests are compared by index below. Three native ad
    // methods share one placeholder kind, so the method name is needed to tell them apart.
    const std::vector<std::pair<std::string, AdPlaceholder>> table = {
        {"ADShowKaiPing", AdPlaceholder::Splash},
        {"ADShowBanner", AdPlaceholder::Banner},
        {"ADShowNative", AdPlaceholder::Native},
        {"ADShowNative_IntervalTime", AdPlaceholder::Native},
        {"ADShowNative_IntervalNumber", AdPlaceholder::Native},
        {"ADShowChaPing", AdPlaceholder::Interstitial},
        {"ADShowQuit", AdPlaceholder::Quit},
        {"MoreExciting", AdPlaceholder::MoreGames},
        {"ADShowMobileType", AdPlaceholder::DeviceType},
        {"YinSiZhengCe", AdPlaceholder::PrivacyPolicy},
        {"DisableShowBanner", AdPlaceholder::BannerOff},
        {"EnableShowBanner", AdPlaceholder::BannerOn},
        {"DestroyNativeAd", AdPlaceholder::NativeClosed},
    };
    Activity a = reach(host);
    for (const auto& [method, kind] : table) host.callMethod(a.activity, method);
    host.callMethod(a.activity, "ADShowReward", "Reward");
    // An unknown method throws here, unlike in RecordingHost, and must add no request, no observer
    // call and no record.
    EXPECT_THROW(host.callMethod(a.activity, "ADShowMoreExciting"), HostError)
        << "the host method is MoreExciting";

    auto requests = host.takeAdRequests();
    // The extra one is the rewarded call made after the loop: 13 rows give 14 requests. This is an
    // ASSERT because the loop below indexes into the list.
    ASSERT_EQ(requests.size(), table.size() + 1);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(requests[i].method, table[i].first);
        EXPECT_EQ(requests[i].kind, table[i].second) << table[i].first;
        EXPECT_FALSE(adPlaceholderLabel(requests[i].kind).empty());
    }
    EXPECT_EQ(requests.back().kind, AdPlaceholder::Rewarded);
    EXPECT_EQ(requests.back().text, "Reward");
    // Taking the requests empties the list, so each one is handed over once.
    EXPECT_TRUE(host.takeAdRequests().empty());
    EXPECT_EQ(observed.size(), table.size() + 1);
    EXPECT_EQ(host.recordedCalls().back(), "ADShowReward(Reward)");
    EXPECT_EQ(host.recordedCalls().size(), table.size() + 1) << "a refused call is not recorded";

    // The answer waits for the ad to "play".
    EXPECT_EQ(host.pendingAnswers(), 1u);
    EXPECT_EQ(host.messages().size(), 0u);
}

TEST(SimulatedHost, AnswersEachRewardedAdWithTheConfiguredOutcome) {
    for (auto outcome : {RewardOutcome::Granted, RewardOutcome::Failed}) {
        HostOptions o;
        o.kind = HostKind::Simulated;
        o.rewardOutcome = outcome;
        o.rewardDelay = 2000ms;
        o.rewardTarget = "AdManager";
        SimulatedHost host(o);
        // advanceTo takes an absolute time in seconds. Calls made at 10 with a delay of 2000 ms
        // fall due at 12: nothing has arrived at 11.999, and both answers are there at exactly 12.
        host.advanceTo(10);
        {
            Activity a = reach(host);
            host.callMethod(a.activity, "ADShowReward", "Reward");
            // An interstitial between the two rewarded ads owes no answer, so three calls leave
            // two pending.
            host.callMethod(a.activity, "ADShowChaPing");
            host.callMethod(a.activity, "ADShowReward", "Reward");
        }
        // The delay counts the host's clock (the world's unscaled time), not the wall clock.
        host.advanceTo(11.999);
        EXPECT_EQ(host.messages().size(), 0u);
        EXPECT_EQ(host.pendingAnswers(), 2u);
        host.advanceTo(12);
        auto got = host.messages().takeAll();
        ASSERT_EQ(got.size(), 2u);
        for (const auto& m : got) {
            EXPECT_EQ(m.object, "AdManager");
            EXPECT_EQ(m.operation, "ReceiveRewardFromAndroid");
            // Both outcomes use the same object and operation. The receiver can tell them apart
            // only by the text: the call's own "Reward" when granted, a text containing "fail"
            // otherwise.
            if (outcome == RewardOutcome::Granted) {
                EXPECT_EQ(m.text, "Reward");
            } else {
                EXPECT_NE(m.text.find("fail"), std::string::npos) << m.text;
            }
        }
        EXPECT_EQ(host.pendingAnswers(), 0u);
        EXPECT_EQ(host.openHandles(), 0u);
    }
}

TEST(SimulatedHost, ShutsDownWithAnAnswerStillDue) {
    HostOptions o;
    o.kind = HostKind::Simulated;
    o.rewardDelay = 10min;
    // Held by pointer so that the test decides when the destructor runs, while an answer is still
    // ten minutes away.
    auto host = std::make_unique<SimulatedHost>(o);
    {
        Activity a = reach(*host);
        host->callMethod(a.activity, "ADShowReward", "Reward");
    }
    EXPECT_EQ(host->pendingAnswers(), 1u);
    host.reset(); // returns without waiting out the delay
    SUCCEED();
}

TEST(HostMessageQueue, KeepsEveryMessageAndEachSendersOrderAcrossThreads) {
    HostMessageQueue queue;
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                queue.post({"obj" + std::to_string(t), "Op", std::to_string(i)});
        });
    std::vector<HostMessage> got;
    // Draining while the senders are still posting makes takeAll run alongside post. Joining the
    // threads first would leave that overlap untested.
    while (got.size() < size_t(kThreads * kEach)) {
        for (auto& m : queue.takeAll()) got.push_back(std::move(m));
        std::this_thread::yield();
    }
    for (auto& s : senders) s.join();
    EXPECT_EQ(queue.size(), 0u);
    // next[t] is the number expected from sender t. Messages of different senders may interleave
    // freely; only the order within one sender is checked.
    std::vector<int> next(kThreads, 0);
    for (const auto& m : got) {
        // Drops the "obj" prefix, so "obj2" gives sender 2.
        int t = std::stoi(m.object.substr(3));
        EXPECT_EQ(std::stoi(m.text), next[t]) << "out of order from sender " << t;
        // Continues from the number received, so one gap is reported once: if 7 follows 5, the 7
        // fails and 8 is expected next.
        next[t] = std::stoi(m.text) + 1;
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEach);
}

} // namespace
} // namespace hunt
