#pragma once
// The game's calls into the host's ad system. Each operation writes its log line, calls one
// method by name on the host activity and returns at once; whether the ad showed is never
// known, and every failure on the way (no host in the world, not on Android, no such method)
// is swallowed.
#include <string>
#include <string_view>

namespace platform {
class World;
} // namespace platform

namespace hunt {

class AdvertisingSystem {
public:
    static void ADShowKaiPing(platform::World& world);
    static void ADShowBanner(platform::World& world);
    static void ADShowReward(platform::World& world, std::string award);
    static void ADShowNative(platform::World& world);
    static void ADShowNative_IntervalTime(platform::World& world);
    static void ADShowNative_IntervalNumber(platform::World& world);
    static void ADShowChaPing(platform::World& world);
    static void ADShowQuit(platform::World& world);
    static void ADShowMoreExciting(platform::World& world);
    static void ADShowMobileType(platform::World& world);
    static void YinSiZhengCe(platform::World& world);

    // One host call: reach the activity through the player class, call `method` (with the
    // text when given), release the handles, discard any error.
    static void CallHost(platform::World& world, std::string_view method);
    static void CallHost(platform::World& world, std::string_view method, std::string_view text);
};

} // namespace hunt
