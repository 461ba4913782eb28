#pragma once
// The game's calls into the host's ad system. Each operation writes its log line, calls one
// method by name on the host activity and returns at once; whether the ad showed is never
// known, and every failure on the way (no host, not on Android, no such method) is swallowed.
#include <string>
#include <string_view>

namespace hunt {

class AdvertisingSystem {
public:
    static void ADShowKaiPing();
    static void ADShowBanner();
    static void ADShowReward(std::string award);
    static void ADShowNative();
    static void ADShowNative_IntervalTime();
    static void ADShowNative_IntervalNumber();
    static void ADShowChaPing();
    static void ADShowQuit();
    static void ADShowMoreExciting();
    static void ADShowMobileType();
    static void YinSiZhengCe();

    // One host call: reach the activity through the player class, call `method` (with the
    // text when given), release the handles, discard any error.
    static void CallHost(std::string_view method);
    static void CallHost(std::string_view method, std::string_view text);
};

} // namespace hunt
