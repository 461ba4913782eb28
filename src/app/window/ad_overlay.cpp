/*
 * Shows simulated ads over the game window and takes the presses that land on them. show() turns
 * each request into either the banner flag or a card in cards_, update() removes cards whose time
 * is up, and paint() draws what is left. Cards are kept oldest first: painting runs forward and
 * press() runs backward, so the card drawn last is the first to be hit. Drawing and hit testing
 * share the same rectangle functions, so both must be given the same window size. The times passed
 * to show(), update() and paint() must come from one clock, in seconds.
 */
#include "app/window/ad_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/window/imgui_vec.h"
#include "app/window/ui_painter.h"

namespace hunt::window {

// Puts a Chinese name before the shared label; kinds without a case, such as DeviceType, show the
// label alone.
std::string adTitle(AdPlaceholder kind) {
    std::string label(adPlaceholderLabel(kind));
    switch (kind) {
    case AdPlaceholder::Splash:
        return "开屏广告  " + label;
    case AdPlaceholder::Banner:
        return "横幅广告  " + label;
    case AdPlaceholder::Interstitial:
        return "插屏广告  " + label;
    case AdPlaceholder::Native:
        return "原生广告  " + label;
    case AdPlaceholder::Rewarded:
        return "激励视频  " + label;
    case AdPlaceholder::Quit:
        return "退出广告  " + label;
    case AdPlaceholder::MoreGames:
        return "更多游戏  " + label;
    case AdPlaceholder::PrivacyPolicy:
        return "隐私政策  " + label;
    default:
        return label;
    }
}

void AdOverlay::show(const AdRequest& r, double now) {
    // Dropping the old card before pushing keeps at most one card per kind. A repeated request
    // therefore moves its card to the top and restarts its time.
    auto drop = [&](AdPlaceholder k) {
        cards_.erase(std::remove_if(cards_.begin(), cards_.end(),
                                    [&](const Card& c) { return c.kind == k; }),
                     cards_.end());
    };
    switch (r.kind) {
    case AdPlaceholder::Banner:
    case AdPlaceholder::BannerOn:
        // Only the change from hidden to shown sets the start time; asking again for a visible
        // banner leaves it alone.
        if (!banner_) bannerSince_ = now;
        banner_ = true;
        return;
    case AdPlaceholder::BannerOff:
        banner_ = false;
        return;
    case AdPlaceholder::NativeClosed:
        drop(AdPlaceholder::Native);
        return;
    case AdPlaceholder::Splash:
        drop(r.kind);
        cards_.push_back({r.kind, r.text, now, now + kSplashSeconds});
        return;
    case AdPlaceholder::Interstitial:
        drop(r.kind);
        cards_.push_back({r.kind, r.text, now, now + kInterstitialSeconds});
        return;
    case AdPlaceholder::Rewarded:
        drop(r.kind);
        cards_.push_back({r.kind, r.text, now, now + kRewardSeconds});
        return;
    case AdPlaceholder::Native:
    case AdPlaceholder::Quit:
    case AdPlaceholder::PrivacyPolicy:
        drop(r.kind);
        // A closesAt of 0 means no timeout: update() skips such a card, which stays until it is
        // pressed away, replaced or, for Native, closed by NativeClosed.
        cards_.push_back({r.kind, r.text, now, 0});
        return;
    case AdPlaceholder::MoreGames:
    case AdPlaceholder::DeviceType:
        drop(r.kind);
        cards_.push_back({r.kind, r.text, now, now + kToastSeconds});
        return;
    }
}

void AdOverlay::update(double now) {
    // A card with closesAt 12 is still there at 11.9 and gone at 12.0.
    cards_.erase(std::remove_if(cards_.begin(), cards_.end(),
                                [&](const Card& c) { return c.closesAt > 0 && now >= c.closesAt; }),
                 cards_.end());
}

// Native cards, the two toasts and the banner do not count as modal, so presses outside them can
// still reach the game.
bool AdOverlay::modal() const {
    for (const Card& c : cards_)
        if (c.kind == AdPlaceholder::Splash || c.kind == AdPlaceholder::Interstitial ||
            c.kind == AdPlaceholder::Rewarded || c.kind == AdPlaceholder::Quit ||
            c.kind == AdPlaceholder::PrivacyPolicy)
            return true;
    return false;
}

std::vector<AdPlaceholder> AdOverlay::open() const {
    std::vector<AdPlaceholder> out;
    if (banner_) out.push_back(AdPlaceholder::Banner);
    for (const Card& c : cards_) out.push_back(c.kind);
    return out;
}

// Centred on the bottom edge, eight times as wide as high unless the window is narrower. In a
// 1280x720 window the height is 64.8 and the width 518.4, so x runs from 380.8 to 899.2. Below
// about 533 high, the 48 minimum takes over.
Rect AdOverlay::bannerRect(Vec2 s) const {
    float h = std::max(48.f, s.y * 0.09f);
    float w = std::min(s.x, h * 8.f);
    return {{(s.x - w) / 2, s.y - h}, {(s.x + w) / 2, s.y}};
}

Rect AdOverlay::cardRect(const Card& c, Vec2 s) const {
    switch (c.kind) {
    case AdPlaceholder::Splash:
    case AdPlaceholder::Rewarded:
        return {{0, 0}, s};
    case AdPlaceholder::Interstitial:
        return {s * 0.12f, s * 0.88f};
    case AdPlaceholder::Native:
        return {{s.x * 0.3f, s.y * 0.55f}, {s.x * 0.7f, s.y * 0.85f}};
    case AdPlaceholder::MoreGames:
    case AdPlaceholder::DeviceType:
        return {{s.x * 0.3f, s.y * 0.04f}, {s.x * 0.7f, s.y * 0.14f}};
    // Quit and PrivacyPolicy land here, in the middle half of the window.
    default:
        return {{s.x * 0.25f, s.y * 0.25f}, {s.x * 0.75f, s.y * 0.75f}};
    }
}

Rect AdOverlay::closeRect(const Card& c, Vec2 s) const {
    Rect r = cardRect(c, s);
    // Buttons scale with the window height but never go below a unit of 36; at 720 high the unit
    // is 43.2. The usual close button is a square of one unit, set 0.2 units in from the card's
    // top right corner.
    float k = std::max(36.f, s.y * 0.06f);
    if (c.kind == AdPlaceholder::Splash) // "skip" is wider
        return {{r.max.x - k * 3.2f, r.min.y + k * 0.4f}, {r.max.x - k * 0.4f, r.min.y + k * 1.4f}};
    if (c.kind == AdPlaceholder::Quit) // "back", beside "exit"
        return {{r.center().x + k * 0.3f, r.max.y - k * 1.8f},
                {r.center().x + k * 3.3f, r.max.y - k * 0.6f}};
    return {{r.max.x - k * 1.2f, r.min.y + k * 0.2f}, {r.max.x - k * 0.2f, r.min.y + k * 1.2f}};
}

Rect AdOverlay::exitRect(const Card& c, Vec2 s) const {
    Rect r = cardRect(c, s);
    float k = std::max(36.f, s.y * 0.06f);
    return {{r.center().x - k * 3.3f, r.max.y - k * 1.8f},
            {r.center().x - k * 0.3f, r.max.y - k * 0.6f}};
}

// Returns true when the overlay consumes the press, false when it may go on to the game. `exit`
// may be null; it is only ever set to true, so the caller has to clear it first.
bool AdOverlay::press(Vec2 p, Vec2 s, bool* exit) {
    for (auto it = cards_.rbegin(); it != cards_.rend(); ++it) {
        const Card& c = *it;
        bool closable = c.kind != AdPlaceholder::Rewarded; // it runs to its end
        if (c.kind == AdPlaceholder::Quit && exitRect(c, s).contains(p)) {
            if (exit) *exit = true;
            // A reverse iterator's base() points one past its element, so stepping on first gives
            // the element itself: for the last of three cards, next(it).base() is index 2. The
            // erase ends the use of both `c` and `it`, hence the immediate return.
            cards_.erase(std::next(it).base());
            return true;
        }
        if (closable && closeRect(c, s).contains(p)) {
            cards_.erase(std::next(it).base());
            return true;
        }
        // With a modal card open, a press that hit no button is swallowed wherever it fell.
        // Otherwise a miss moves on to the card below, and finally to the banner.
        if (modal() || cardRect(c, s).contains(p)) return true;
    }
    if (banner_ && bannerRect(s).contains(p)) return true;
    return false;
}

// Turns a pad button into a press at the centre of a button on the top card, so press() keeps its
// rules: a Rewarded card stays open, yet the pad input is still consumed. Accept chooses exit on a
// Quit card; every other combination aims at the close button.
bool AdOverlay::padPress(bool accept, Vec2 s, bool* exit) {
    if (cards_.empty()) return false;
    const Card& c = cards_.back();
    Rect r = accept && c.kind == AdPlaceholder::Quit ? exitRect(c, s) : closeRect(c, s);
    press(r.center(), s, exit);
    return true;
}

void AdOverlay::paint(ImDrawList* dl, UiPainter& painter, Vec2 s, double now) const {
    Rect whole{{0, 0}, s};
    auto button = [&](const Rect& r, const std::string& label, unsigned col) {
        dl->AddRectFilled(iv(r.min), iv(r.max), col, 6);
        painter.text(dl, label, r.height() * 0.55f, r, whole, Color{1, 1, 1, 1},
                     TextAlignment::Center);
    };
    if (banner_) {
        Rect r = bannerRect(s);
        dl->AddRectFilledMultiColor(iv(r.min), iv(r.max), IM_COL32(250, 250, 250, 240),
                                    IM_COL32(225, 235, 250, 240), IM_COL32(200, 215, 240, 240),
                                    IM_COL32(235, 235, 235, 240));
        dl->AddRect(iv(r.min), iv(r.max), IM_COL32(120, 120, 140, 255));
        Rect tag{r.min + Vec2(6, 6), r.min + Vec2(46, 26)};
        button(tag, "AD", IM_COL32(90, 90, 100, 255));
        painter.text(dl, adTitle(AdPlaceholder::Banner), r.height() * 0.4f, r, whole,
                     Color{0.15f, 0.15f, 0.2f, 1}, TextAlignment::Center);
    }
    for (const Card& c : cards_) {
        Rect r = cardRect(c, s);
        bool full = c.kind == AdPlaceholder::Splash || c.kind == AdPlaceholder::Rewarded;
        // The shade is drawn just before its card, so it darkens the game, the banner and earlier
        // cards but not the card itself.
        if (!full && modal() && c.kind != AdPlaceholder::Native)
            dl->AddRectFilled(ImVec2(0, 0), iv(s), IM_COL32(0, 0, 0, 120));
        unsigned top = full ? IM_COL32(30, 60, 110, 255) : IM_COL32(245, 245, 248, 250);
        unsigned bottom = full ? IM_COL32(10, 20, 45, 255) : IM_COL32(210, 215, 228, 250);
        dl->AddRectFilledMultiColor(iv(r.min), iv(r.max), top, top, bottom, bottom);
        dl->AddRect(iv(r.min), iv(r.max), IM_COL32(90, 90, 110, 255), 0, 0, 2);
        Color ink = full ? Color{1, 1, 1, 1} : Color{0.1f, 0.1f, 0.15f, 1};
        float title = std::max(20.f, r.height() * (full ? 0.07f : 0.12f));
        // The title sits on the bottom of the upper 60% and the smaller line hangs from 62%, so
        // the two stay together at any card height.
        Rect titleBox{r.min, {r.max.x, r.min.y + r.height() * 0.6f}};
        painter.text(dl, adTitle(c.kind), title, titleBox, whole, ink, TextAlignment::Bottom);
        Rect sub{{r.min.x, r.min.y + r.height() * 0.62f}, {r.max.x, r.min.y + r.height() * 0.8f}};
        std::string line = c.kind == AdPlaceholder::DeviceType || c.text.empty()
                               ? "模拟宿主  simulated host"
                               : c.text;
        painter.text(dl, line, title * 0.5f, sub, whole, Color{ink.r, ink.g, ink.b, 0.7f},
                     TextAlignment::Top);
        Rect tag{r.min + Vec2(8, 8), r.min + Vec2(52, 30)};
        button(tag, "AD", IM_COL32(90, 90, 100, 230));
        if (c.kind == AdPlaceholder::Rewarded) {
            // Rounded up, so 2.1 s left reads 3 and 0 appears only when the time is over. The
            // lower bound covers a paint after expiry but before the next update().
            int left = std::max(0, int(std::ceil(c.closesAt - now)));
            Rect count{{r.max.x - 150, r.min.y + 20}, {r.max.x - 20, r.min.y + 70}};
            button(count, std::to_string(left) + " 秒", IM_COL32(0, 0, 0, 160));
            // The share of the reward time already gone, clamped to 0..1; halfway through, the bar
            // fills half the bottom edge.
            float t = float(std::clamp((now - c.opened) / kRewardSeconds, 0.0, 1.0));
            dl->AddRectFilled(ImVec2(r.min.x, r.max.y - 8),
                              ImVec2(r.min.x + r.width() * t, r.max.y),
                              IM_COL32(250, 200, 40, 255));
            // No close button is drawn, in line with press(), which refuses to close this kind.
            continue;
        }
        if (c.kind == AdPlaceholder::Quit) {
            button(exitRect(c, s), "退出  Exit", IM_COL32(190, 50, 40, 255));
            button(closeRect(c, s), "返回  Back", IM_COL32(60, 110, 60, 255));
            continue;
        }
        // Toasts go away by their own timeout, so no button is painted on them.
        if (c.kind == AdPlaceholder::MoreGames || c.kind == AdPlaceholder::DeviceType) continue;
        button(closeRect(c, s), c.kind == AdPlaceholder::Splash ? "跳过  Skip" : "×",
               IM_COL32(0, 0, 0, 150));
    }
}

} // namespace hunt::window
