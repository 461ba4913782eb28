// The game's calls into its host: one method by name on the host activity, with the log line
// before it, handles released, and every failure swallowed.
#include <functional>
#include <string>
#include <vector>

#include "services/advertising_system.h"
#include "tests/services/services_fixture.h"

namespace hunt {
namespace {

// One row per operation: how to invoke it and what it must leave in the log and on the host. The
// tests below loop over the rows, so a new operation needs just a new row to be covered by them.
struct HostCall {
    const char* name;
    std::function<void(World&)> call;
    const char* logLine; // nullptr: writes none
    // In the form the recording host writes: the method name, followed by its text argument in
    // brackets if it has one.
    const char* hostCall;
};

// Built on first use and shared by reference. Most rows repeat one name throughout; the exceptions
// are the reward, which needs a lambda to supply its text, the quit call, which logs nothing, and
// ADShowMoreExciting, whose host method is MoreExciting.
const std::vector<HostCall>& hostCalls() {
    static const std::vector<HostCall> table = {
        {"ADShowKaiPing", AdvertisingSystem::ADShowKaiPing, "ADShowKaiPing", "ADShowKaiPing"},
        {"ADShowBanner", AdvertisingSystem::ADShowBanner, "ADShowBanner", "ADShowBanner"},
        {"ADShowReward", [](World& w) { AdvertisingSystem::ADShowReward(w, "Reward"); },
         "ADShowReward:Reward", "ADShowReward(Reward)"},
        {"ADShowNative", AdvertisingSystem::ADShowNative, "ADShowNative", "ADShowNative"},
        {"ADShowNative_IntervalTime", AdvertisingSystem::ADShowNative_IntervalTime,
         "ADShowNative_IntervalTime", "ADShowNative_IntervalTime"},
        {"ADShowNative_IntervalNumber", AdvertisingSystem::ADShowNative_IntervalNumber,
         "ADShowNative_IntervalNumber", "ADShowNative_IntervalNumber"},
        {"ADShowChaPing", AdvertisingSystem::ADShowChaPing, "ADShowChaPing", "ADShowChaPing"},
        {"ADShowQuit", AdvertisingSystem::ADShowQuit, nullptr, "ADShowQuit"},
        {"ADShowMoreExciting", AdvertisingSystem::ADShowMoreExciting, "ADShowMoreExciting",
         "MoreExciting"},
        {"ADShowMobileType", AdvertisingSystem::ADShowMobileType, "ADShowMobileType",
         "ADShowMobileType"},
        {"YinSiZhengCe", AdvertisingSystem::YinSiZhengCe, "YinSiZhengCe", "YinSiZhengCe"},
    };
    return table;
}

using HostCalls = testing::ServicesTest;

TEST_F(HostCalls, EachOperationLogsCallsItsMethodAndReleasesTheHandles) {
    RecordingHost* host = useRecordingHost("MI");
    for (const auto& c : hostCalls()) {
        // The log and the recorded calls both pile up, so they are emptied before each row;
        // comparing the whole list then proves one entry and no extras.
        DebugLog::clear();
        host->clearRecordedCalls();
        c.call(*world);
        EXPECT_EQ(host->recordedCalls(), std::vector<std::string>{c.hostCall}) << c.name;
        // Must be tested first, since a std::string cannot be made from a null pointer.
        if (c.logLine)
            EXPECT_EQ(DebugLog::lines(), std::vector<std::string>{c.logLine}) << c.name;
        else
            EXPECT_TRUE(DebugLog::lines().empty()) << c.name << " writes no log line";
        EXPECT_EQ(host->openHandles(), 0u) << c.name;
    }
}

TEST_F(HostCalls, TheRewardTextIsPassedAsGiven) {
    RecordingHost* host = useRecordingHost();
    // An empty text is still passed as an argument, giving "ADShowReward()", and the comma in the
    // next one does not split it in two.
    AdvertisingSystem::ADShowReward(*world, "");
    AdvertisingSystem::ADShowReward(*world, "观看 广告,x");
    EXPECT_EQ(host->recordedCalls(),
              (std::vector<std::string>{"ADShowReward()", "ADShowReward(观看 广告,x)"}));
    EXPECT_EQ(DebugLog::last(), "ADShowReward:观看 广告,x");
}

TEST_F(HostCalls, WithoutAHostEveryCallDoesNothingAndNothingEscapes) {
    // The bridge is handed over to install, which returns a plain pointer to it for the checks
    // below.
    NoHost* none = static_cast<NoHost*>(HostBridge::install(*world, std::make_unique<NoHost>()));
    for (const auto& c : hostCalls()) EXPECT_NO_THROW(c.call(*world)) << c.name;
    EXPECT_EQ(none->openHandles(), 0u);
    EXPECT_TRUE(none->recordedCalls().empty());
    EXPECT_TRUE(errors.empty()) << "host failures are discarded without a message";
    // The log lines are written before the call, whether or not it reaches anything.
    EXPECT_TRUE(logged("ADShowBanner"));
}

TEST_F(HostCalls, WithNoBridgeInstalledNothingEscapes) {
    World bare; // a world nobody gave a bridge
    // Confirms the premise: the operations look for a bridge and find none, a different case from
    // a NoHost that is present but fails.
    ASSERT_EQ(bare.service<HostBridge>(), nullptr);
    for (const auto& c : hostCalls()) EXPECT_NO_THROW(c.call(bare)) << c.name;
}

TEST_F(HostCalls, AHostThatLacksAMethodFailsQuietlyAndKeepsNoHandle) {
    HostOptions o;
    o.kind = HostKind::Simulated;
    auto* host = static_cast<SimulatedHost*>(HostBridge::install(*world, makeHostBridge(o)));
    // CallHost is used directly because the named operations ask for methods the host has. The
    // forms with and without a text are both tried.
    EXPECT_NO_THROW(AdvertisingSystem::CallHost(*world, "NoSuchMethod"));
    EXPECT_NO_THROW(AdvertisingSystem::CallHost(*world, "NoSuchMethod", "text"));
    EXPECT_EQ(host->openHandles(), 0u) << "handles go even when the call throws";
    EXPECT_TRUE(host->recordedCalls().empty());
    // A working call on the same host shows that the two failures left the bridge usable, and that
    // the empty list above was not for want of recording.
    AdvertisingSystem::ADShowBanner(*world);
    EXPECT_EQ(host->recordedCalls(), std::vector<std::string>{"ADShowBanner"});
}

} // namespace
} // namespace hunt
