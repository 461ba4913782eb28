#pragma once
// Paints what lies over the 3D view with ImGui draw lists: floating 3D texts, the crosshair
// and the scope, the pain flash and the death fade, and the screen widgets at their rects.
#include <string>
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
    // Crosshair or scope, pain flash, death fade.
    void feedback(ImDrawList* dl, World& world, Vec2 screen);
    // Every shown widget, back to front.
    void widgets(ImDrawList* dl, const std::vector<UiItem>& items, const PointerState& pointer);

    // A text in a box: wrapped to its width, placed by the alignment, clipped to `clip`.
    void text(ImDrawList* dl, const std::string& s, float pixelSize, const Rect& box,
              const Rect& clip, Color color, TextAlignment alignment);

private:
    void hitMarker(ImDrawList* dl, Vec2 centre, float strength, bool head);
    void compass(ImDrawList* dl, const ScreenFeedback& f, Vec2 screen);
    void image(ImDrawList* dl, const UiItem& item, bool rounded);
    void picture(ImDrawList* dl, const UiItem& item);
    void slider(ImDrawList* dl, const UiItem& item);
    void meter(ImDrawList* dl, const UiItem& item, float fraction);
    void scrollbar(ImDrawList* dl, const UiItem& item);

    Fonts& fonts_;
    std::vector<std::string> lines_;
};

unsigned packColor(Color c, float alphaScale = 1);

} // namespace hunt::window
