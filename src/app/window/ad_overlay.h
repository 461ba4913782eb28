#pragma once
// The simulated host's placeholder ads: what a store build's host would put over the game
// (splash, banner, interstitial, native, rewarded with its countdown, quit), drawn by the
// window and closed by the player. They run on real time: the game may be paused beneath.
#include <optional>
#include <string>
#include <vector>

#include "platform/host/desktop_host.h"
#include "platform/ui/rect_layout.h"

struct ImDrawList;

namespace hunt::window {
using namespace ::platform;

class UiPainter;

class AdOverlay {
public:
    // Seconds a rewarded placeholder counts down (the simulated host's answer delay).
    static constexpr double kRewardSeconds = 2.0;
    static constexpr double kSplashSeconds = 3.0;
    static constexpr double kToastSeconds = 2.5;
    static constexpr double kInterstitialSeconds = 8.0;

    // A request of the host at real time `now` (seconds).
    void show(const AdRequest& request, double now);
    // Closes what ran its time.
    void update(double now);
    void paint(ImDrawList* dl, UiPainter& painter, Vec2 screen, double now) const;

    // A press at a point: true when an ad took it (the game does not see it). `exit` is set
    // when the player chose to leave from the quit ad.
    bool press(Vec2 point, Vec2 screen, bool* exit);
    // A gamepad's answer to the front card: `accept` (A) leaves from a quit ad and closes any
    // other card that can be closed, B closes. True when a card was there to take it.
    bool padPress(bool accept, Vec2 screen, bool* exit);

    // An ad covers the game and takes every press.
    bool modal() const;
    bool bannerShown() const { return banner_; }
    // The open placeholders, front-most last, for tests and the log.
    std::vector<AdPlaceholder> open() const;

private:
    struct Card {
        AdPlaceholder kind;
        std::string text;
        double opened = 0;
        double closesAt = 0; // 0: stays until closed
    };
    Rect cardRect(const Card& c, Vec2 screen) const;
    Rect closeRect(const Card& c, Vec2 screen) const;
    Rect exitRect(const Card& c, Vec2 screen) const;
    Rect bannerRect(Vec2 screen) const;

    std::vector<Card> cards_;
    bool banner_ = false;
    double bannerSince_ = 0;
};

// The placeholder's title as the window shows it (Chinese and English).
std::string adTitle(AdPlaceholder kind);

} // namespace hunt::window
