#pragma once
// Hosts for running off Android:
//  - NoHost: nothing to reach; every step fails, as on a desktop build of the original.
//  - RecordingHost: one host activity that accepts every method and writes it down, for the
//    script driver and tests; it never answers.
//  - SimulatedHost: the desktop stand-in for a store build. It knows the ad methods, asks the
//    window to show a placeholder for each, and answers a rewarded ad after a short delay of
//    the world's unscaled time (the runner's fixed steps headless, the real frames in a window).
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/host/host_bridge.h"

namespace platform {

enum class RewardOutcome { Granted, Failed };
std::optional<RewardOutcome> parseRewardOutcome(std::string_view name); // "reward", "fail"

struct HostOptions {
    HostKind kind = HostKind::Recording;
    // The host's "platformName"; without it the field is absent, as on a host that lacks it.
    std::optional<std::string> storePlatform;
    RewardOutcome rewardOutcome = RewardOutcome::Granted;
    std::chrono::milliseconds rewardDelay{2000}; // of the world's unscaled time
    // The scene object the host addresses its report on a rewarded ad to (the game names it).
    std::string rewardTarget;
};

// The host's report texts on a rewarded ad.
inline constexpr std::string_view kRewardGranted = "Reward";
inline constexpr std::string_view kRewardFailed = "Reward fail";
inline constexpr std::string_view kRewardOperation = "ReceiveRewardFromAndroid";

std::unique_ptr<HostBridge> makeHostBridge(const HostOptions& options);

class NoHost : public HostBridge {
public:
    HostKind kind() const override { return HostKind::None; }
    HostHandle findClass(std::string_view className) override;
    HostHandle staticObjectField(const HostHandle&, std::string_view field) override;
    HostHandle classOf(const HostHandle&) override;
    std::string staticTextField(const HostHandle&, std::string_view field) override;
    void callMethod(const HostHandle&, std::string_view method) override;
    void callMethod(const HostHandle&, std::string_view method, std::string_view) override;
};

class RecordingHost : public HostBridge {
public:
    explicit RecordingHost(std::optional<std::string> storePlatform = std::nullopt);
    HostKind kind() const override { return HostKind::Recording; }
    HostHandle findClass(std::string_view className) override;
    HostHandle staticObjectField(const HostHandle& cls, std::string_view field) override;
    HostHandle classOf(const HostHandle& object) override;
    std::string staticTextField(const HostHandle& cls, std::string_view field) override;
    void callMethod(const HostHandle& object, std::string_view method) override;
    void callMethod(const HostHandle& object, std::string_view method,
                    std::string_view text) override;
    // The most recent kKeptCalls calls, oldest first: a long run keeps its last stretch
    // instead of every call it ever made.
    std::vector<std::string> recordedCalls() const override;
    void clearRecordedCalls() override;
    static constexpr size_t kKeptCalls = 4096;

    void setStorePlatform(std::optional<std::string> name);

protected:
    // A method call on the activity, after the checks; records it.
    virtual void received(std::string_view method, const std::string* text);
    void record(std::string entry);

private:
    void checkActivity(const HostHandle& object) const;

    mutable std::mutex mutex_;
    std::optional<std::string> storePlatform_;
    std::deque<std::string> calls_;
};

// What the window shows for one ad request of the simulated host.
enum class AdPlaceholder {
    Splash,
    Banner,
    Interstitial,
    Native,
    Rewarded,
    Quit,
    MoreGames,
    DeviceType,
    PrivacyPolicy,
    BannerOff,
    BannerOn,
    NativeClosed,
};
std::string_view adPlaceholderLabel(AdPlaceholder kind);

struct AdRequest {
    AdPlaceholder kind;
    std::string method;
    std::string text; // the argument, for the rewarded ad
};

class SimulatedHost : public RecordingHost {
public:
    explicit SimulatedHost(HostOptions options);
    HostKind kind() const override { return HostKind::Simulated; }

    // Posts the answers due by then, then delivers the messages as every bridge does.
    void beginFrame(World& world) override;
    // The host's clock, in seconds of the world's unscaled time: each frame sets it to the
    // world's. Answers due by `now` are posted to the message queue.
    void advanceTo(double now);

    // Ad requests not yet taken by the window, oldest first; without a window to take them
    // only the last kKeptRequests wait.
    std::vector<AdRequest> takeAdRequests();
    static constexpr size_t kKeptRequests = 64;
    // Told of each request as it is made, on the caller's thread (besides the queue).
    void setAdObserver(std::function<void(const AdRequest&)> observer);
    // Rewarded ads whose answer has not been posted yet.
    size_t pendingAnswers() const;

protected:
    void received(std::string_view method, const std::string* text) override;

private:
    HostOptions options_;
    mutable std::mutex adMutex_;
    std::vector<AdRequest> adRequests_;
    std::function<void(const AdRequest&)> observer_;
    double now_ = 0;                 // the host's clock (see advanceTo)
    std::vector<double> answersDue_; // on that clock
};

} // namespace platform
