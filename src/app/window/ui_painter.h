#pragma once
// Paints what lies over the 3D view with ImGui draw lists: floating 3D texts, the crosshair
// and the scope, the pain flash and the death fade, and the screen widgets at their rects.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/render.h"
#include "platform/ui/ui_view.h"

struct ImDrawList;

namespace platform {
class ScreenFeedback;
} // namespace platform

namespace hunt::window {
using namespace ::platform;

class Fonts;

struct PointerState {
    Vec2 position{-1, -1};
    bool overWindow = false;
    const Button* held = nullptr; // the button being pressed
};

class UiPainter {
public:
    explicit UiPainter(Fonts& fonts) : fonts_(fonts) {}

    // Texts floating in the world, turned to the camera and sized by their distance.
    void text3D(ImDrawList* dl, World& world, const Camera& camera, Vec2 screen);
    // Where shots went: a mark at every impact, never smaller than kMinImpactPixels across,
    // and the flash at the muzzle.
    void shotMarks(ImDrawList* dl, const World& world, const Camera& camera, Vec2 screen);
    // Crosshair or scope, pain flash, death fade.
    void feedback(ImDrawList* dl, World& world, Vec2 screen);
    // Every shown widget, back to front.
    void widgets(ImDrawList* dl, const std::vector<UiItem>& items, const PointerState& pointer);

    // A text in a box: wrapped to its width, placed by the alignment, clipped to `clip`.
    void text(ImDrawList* dl, const std::string& s, float pixelSize, const Rect& box,
              const Rect& clip, Color color, TextAlignment alignment);

private:
    // The centre dot, the crosshair's colour on an animal in range, and the distance beside it.
    void aim(ImDrawList* dl, const ScreenFeedback& f, Vec2 centre, bool scoped);
    // The arc around the centre pointing where the last bite came from.
    void hurtArc(ImDrawList* dl, const ScreenFeedback& f, float heading, Vec2 centre, Vec2 screen);
    void compassMarks(ImDrawList* dl, const ScreenFeedback& f, Vec2 lo, Vec2 hi, float span);
    void hitMarker(ImDrawList* dl, Vec2 centre, float strength, bool head);
    void compass(ImDrawList* dl, const ScreenFeedback& f, Vec2 screen);
    void image(ImDrawList* dl, const UiItem& item, bool rounded);
    void picture(ImDrawList* dl, const UiItem& item);
    void slider(ImDrawList* dl, const UiItem& item);
    void meter(ImDrawList* dl, const UiItem& item, float fraction);
    void scrollbar(ImDrawList* dl, const UiItem& item);

    // Where each floating text first appeared, and when: it is drawn rising gently from there,
    // whatever speed it moves at in the world.
    struct FloatingAnchor {
        Vec3 at{0};
        double since = 0;
        float size = 0;
        bool placed = false, seen = false;
    };
    Fonts& fonts_;
    std::vector<std::string> lines_;
    std::unordered_map<const void*, FloatingAnchor> floating_;
};

unsigned packColor(Color c, float alphaScale = 1);

// The smallest impact mark on the screen, in pixels across: a miss at 80 m still shows.
inline constexpr float kMinImpactPixels = 14;
// An impact of `diameter` metres `depth` metres away with `focal` pixels per metre at 1 m.
float impactPixels(float diameter, float depth, float focal);
// Marks along a strip at these x positions (sorted or not), moved apart to at least `gap`
// pixels with their order kept, so that two marks on one bearing stay two.
std::vector<float> spreadApart(std::vector<float> xs, float gap);
// "72 m"
std::string metresText(float metres);

} // namespace hunt::window
