/*
 * Stands in for the Android host application when the engine runs elsewhere, with makeHostBridge
 * choosing the kind of host. A caller goes from the player class to its activity and on to the
 * activity's class, and each step checks the handle it is given. Method calls on the activity end
 * in received(), which the recording host writes to a bounded log. The simulated host overrides it
 * to accept known ad methods only, queue a request for the window and schedule an answer to each
 * rewarded ad. Those answers become messages once the world's unscaled clock reaches them. The
 * call log and the ad state have separate mutexes.
 */
#include "platform/host/desktop_host.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/engine/world.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/page_host.h"
#endif

namespace platform {
namespace {

// What the desktop hosts hold: the player class, its current activity and that one's class.
constexpr uint64_t kPlayerClassEntity = 1;
// Handles carry these numbers and designated() reads them back, so they must differ, or a class
// handle would pass for the activity.
constexpr uint64_t kActivityEntity = 2;
constexpr uint64_t kActivityClassEntity = 3;

// Never returns, which is why the NoHost methods with a result need no return statement.
[[noreturn]] void noHost(std::string_view what) {
    throw HostError("no host application to reach for " + std::string(what) +
                    " (not running inside the store build)");
}

struct KnownMethod {
    std::string_view method;
    AdPlaceholder kind;
};
// Names must match exactly, and several may share one kind. Keep the size equal to the number of
// entries: a larger one would leave entries with an empty method name at the end.
constexpr std::array<KnownMethod, 14> kSimulatedMethods{{
    {"ADShowKaiPing", AdPlaceholder::Splash},
    {"ADShowBanner", AdPlaceholder::Banner},
    {"ADShowReward", AdPlaceholder::Rewarded},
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
}};

} // namespace

// Matching is exact, and any other word gives nullopt, so the caller decides what to do with it.
std::optional<RewardOutcome> parseRewardOutcome(std::string_view name) {
    if (name == "reward") return RewardOutcome::Granted;
    if (name == "fail") return RewardOutcome::Failed;
    return std::nullopt;
}

std::unique_ptr<HostBridge> makeHostBridge(const HostOptions& options) {
    switch (options.kind) {
    case HostKind::None:
        return std::make_unique<NoHost>();
    case HostKind::Recording:
        return std::make_unique<RecordingHost>(options.storePlatform);
    case HostKind::Simulated:
#ifdef __EMSCRIPTEN__
        return makePageHost(options); // the page stands in for the store app
#else
        return std::make_unique<SimulatedHost>(options);
#endif
    }
    // Reached only if the kind holds a value outside the enum.
    return std::make_unique<NoHost>();
}

// --- NoHost ---

HostHandle NoHost::findClass(std::string_view className) {
    noHost("class " + std::string(className));
}
HostHandle NoHost::staticObjectField(const HostHandle&, std::string_view field) {
    noHost("field " + std::string(field));
}
HostHandle NoHost::classOf(const HostHandle&) {
    noHost("a class");
}
std::string NoHost::staticTextField(const HostHandle&, std::string_view field) {
    noHost("field " + std::string(field));
}
void NoHost::callMethod(const HostHandle&, std::string_view method) {
    noHost("method " + std::string(method));
}
void NoHost::callMethod(const HostHandle&, std::string_view method, std::string_view) {
    noHost("method " + std::string(method));
}

// --- RecordingHost ---

RecordingHost::RecordingHost(std::optional<std::string> storePlatform)
    : storePlatform_(std::move(storePlatform)) {}

// Passing nullopt removes the field, and staticTextField then throws as for an unknown one.
void RecordingHost::setStorePlatform(std::optional<std::string> name) {
    std::lock_guard lock(mutex_);
    storePlatform_ = std::move(name);
}

HostHandle RecordingHost::findClass(std::string_view className) {
    if (className != kHostPlayerClass)
        throw HostError("the host has no class " + std::string(className));
    return makeHandle(kPlayerClassEntity);
}

// The walk runs from 1 (player class) to 2 (activity) to 3 (the activity's class). Skipping a step
// fails, since each method accepts just the number that the step before it hands out.
HostHandle RecordingHost::staticObjectField(const HostHandle& cls, std::string_view field) {
    if (designated(cls) != kPlayerClassEntity || field != kHostActivityField)
        throw HostError("the host class has no static object field " + std::string(field));
    return makeHandle(kActivityEntity);
}

HostHandle RecordingHost::classOf(const HostHandle& object) {
    if (designated(object) != kActivityEntity)
        throw HostError("the host handle does not designate an object");
    return makeHandle(kActivityClassEntity);
}

std::string RecordingHost::staticTextField(const HostHandle& cls, std::string_view field) {
    // Taken before the test, because the test itself reads storePlatform_. The text is returned as
    // a copy, so it stays valid after a later setStorePlatform.
    std::lock_guard lock(mutex_);
    if (designated(cls) != kActivityClassEntity || field != kHostPlatformField || !storePlatform_)
        throw HostError("the host class has no static text field " + std::string(field));
    return *storePlatform_;
}

void RecordingHost::checkActivity(const HostHandle& object) const {
    if (designated(object) != kActivityEntity)
        throw HostError("host methods are called on the host activity only");
}

void RecordingHost::callMethod(const HostHandle& object, std::string_view method) {
    checkActivity(object);
    // Null means no argument, which differs from an empty one: a method M is logged as "M" here
    // and as "M()" when called with empty text.
    received(method, nullptr);
}

void RecordingHost::callMethod(const HostHandle& object, std::string_view method,
                               std::string_view text) {
    checkActivity(object);
    std::string t(text);
    received(method, &t);
}

void RecordingHost::received(std::string_view method, const std::string* text) {
    record(text ? std::string(method) + "(" + *text + ")" : std::string(method));
}

void RecordingHost::record(std::string entry) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(entry));
    // The 4097th entry pushes out the oldest, so the log never stays above kKeptCalls.
    if (calls_.size() > kKeptCalls) calls_.pop_front();
}

std::vector<std::string> RecordingHost::recordedCalls() const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

void RecordingHost::clearRecordedCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// --- SimulatedHost ---

std::string_view adPlaceholderLabel(AdPlaceholder kind) {
    switch (kind) {
    case AdPlaceholder::Splash:
        return "splash-screen ad";
    case AdPlaceholder::Banner:
        return "banner ad";
    case AdPlaceholder::Interstitial:
        return "interstitial ad";
    case AdPlaceholder::Native:
        return "native ad";
    case AdPlaceholder::Rewarded:
        return "rewarded ad";
    case AdPlaceholder::Quit:
        return "quit ad";
    case AdPlaceholder::MoreGames:
        return "more games";
    case AdPlaceholder::DeviceType:
        return "device type";
    case AdPlaceholder::PrivacyPolicy:
        return "privacy policy";
    case AdPlaceholder::BannerOff:
        return "banners off";
    case AdPlaceholder::BannerOn:
        return "banners on";
    case AdPlaceholder::NativeClosed:
        return "native ad closed";
    }
    // The switch has no default, so a compiler can warn when a new kind lacks a label. This line
    // serves only values outside the enum.
    return "ad";
}

// The base is built first and copies storePlatform, so moving options into the member afterwards
// takes nothing from it.
SimulatedHost::SimulatedHost(HostOptions options)
    : RecordingHost(options.storePlatform), options_(std::move(options)) {}

void SimulatedHost::received(std::string_view method, const std::string* text) {
    auto known = std::find_if(kSimulatedMethods.begin(), kSimulatedMethods.end(),
                              [&](const KnownMethod& m) { return m.method == method; });
    // Unknown methods are refused before anything is recorded, so the log and the request queue
    // hold accepted calls only.
    if (known == kSimulatedMethods.end())
        throw HostError("the host activity has no method " + std::string(method));
    // The base takes and releases its own mutex in this call, so it is never held together with
    // adMutex_.
    RecordingHost::received(method, text);

    AdRequest request{known->kind, std::string(method), text ? *text : std::string()};
    std::function<void(const AdRequest&)> observer;
    {
        std::lock_guard lock(adMutex_);
        adRequests_.push_back(request);
        if (adRequests_.size() > kKeptRequests) adRequests_.erase(adRequests_.begin());
        // Copied under the lock and called after it is released, because an observer may call
        // takeAdRequests, which locks the same non-recursive mutex.
        observer = observer_;
        // With now_ at 3.5 and a delay of 2000 ms the answer is due at 5.5. now_ is the time of
        // the last advanceTo, and each rewarded request gets an entry of its own.
        if (known->kind == AdPlaceholder::Rewarded)
            answersDue_.push_back(now_ +
                                  std::chrono::duration<double>(options_.rewardDelay).count());
    }
    if (observer) observer(request);
}

std::vector<AdRequest> SimulatedHost::takeAdRequests() {
    std::lock_guard lock(adMutex_);
    std::vector<AdRequest> out;
    // The swap hands over the whole queue and leaves it empty, so each request is taken once.
    out.swap(adRequests_);
    return out;
}

void SimulatedHost::setAdObserver(std::function<void(const AdRequest&)> observer) {
    std::lock_guard lock(adMutex_);
    observer_ = std::move(observer);
}

size_t SimulatedHost::pendingAnswers() const {
    std::lock_guard lock(adMutex_);
    return answersDue_.size();
}

void SimulatedHost::beginFrame(World& world) {
    // The clock moves first, so an answer that falls due now is posted in time for the base to
    // deliver it in this same frame.
    advanceTo(world.realTime());
    RecordingHost::beginFrame(world);
}

// Each rewarded ad is reported once its "ad" has run its time.
void SimulatedHost::advanceTo(double now) {
    size_t due = 0;
    {
        std::lock_guard lock(adMutex_);
        now_ = now;
        // With answers due at 5.5 and 6.0 and now at 5.6, one is removed and one stays. The count
        // is enough, because every answer carries the same target and text.
        due = std::erase_if(answersDue_, [&](double at) { return at <= now_; });
    }
    const std::string text(options_.rewardOutcome == RewardOutcome::Granted ? kRewardGranted
                                                                            : kRewardFailed);
    // Posting happens after adMutex_ is released, so the message queue is not entered with the ad
    // state locked.
    for (size_t i = 0; i < due; ++i)
        messages().post({options_.rewardTarget, std::string(kRewardOperation), text});
}

} // namespace platform
