#pragma once
// Screen layout of widgets. Widgets are laid out in reference pixels of a 1280x720 canvas and
// scaled to the real screen. Screen coordinates start at the top-left corner, x to the right
// and y downwards; anchors and pivots use the same orientation ((0, 0) is the top-left corner
// of the parent, (1, 1) its bottom-right corner).
#include <algorithm>

#include "platform/engine/world.h"

namespace platform {

struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    static Rect fromSize(Vec2 topLeft, Vec2 size) { return {topLeft, topLeft + size}; }
    Vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    Rect intersect(const Rect& o) const {
        Rect r{glm::max(min, o.min), glm::min(max, o.max)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
    bool operator==(const Rect&) const = default;
};

// A screen-space UI root. Its rect is the whole screen; canvases are drawn in increasing
// `sortOrder` (creation order among equals), and what lies beneath each in hierarchy order.
class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    int sortOrder = 0;
    // How the reference canvas follows the screen: 0 follows the width, 1 the height, in
    // between a geometric blend of the two (0.5 by default).
    float match = 0.5f;

    // Screen pixels per reference pixel on a screen of that size, times the player's scale.
    float scaleFor(Vec2 screenSize) const;

    // The player's UI scale for every canvas of the world (1: as laid out), kept within
    // kMinUserScale..kMaxUserScale: the panels are laid out to the edges of the reference
    // canvas, so a larger scale would push their outer buttons off the screen.
    static constexpr float kMinUserScale = 0.8f;
    static constexpr float kMaxUserScale = 1.0f;
    static float userScale(World& world);
    static void setUserScale(World& world, float s);
};

// Where a widget sits inside its parent's rect. Storage is the anchor box (fractions of the
// parent rect) plus the offsets of the widget's top-left and bottom-right corners from the
// anchor box's corners, in reference pixels. "position" and "size" are another way to write
// the same: position is the pivot's offset from the anchor point, size the extent beyond the
// anchor box (the plain size when anchorMin equals anchorMax).
class RectLayout : public Component {
public:
    Vec3 anchorMin{0.5f, 0.5f, 0};
    Vec3 anchorMax{0.5f, 0.5f, 0};
    Vec3 offsetMin{-50, -50, 0};
    Vec3 offsetMax{50, 50, 0};
    Vec3 pivot{0.5f, 0.5f, 0};

    Vec2 position() const;
    Vec2 size() const;
    // Moves the widget so that its pivot sits at `p`, keeping its size.
    void setPosition(Vec2 p);
    // Resizes around the pivot, keeping the position.
    void setSize(Vec2 s);
    // Changing the pivot keeps the edges where they are.

    // The widget's rect inside `parent`, both in the parent's reference units.
    Rect localRect(const Rect& parent) const;
};

// Scrolls its child `content` inside its own rect by the value of `scrollbar` (0 = start,
// 1 = end) and clips what lies beneath it to its own rect.
class Scrollbar;
class ScrollArea : public Component {
public:
    Ref<SceneObject> content;
    Ref<Scrollbar> scrollbar;
    bool vertical = false;

    // How far the content moves from its laid-out place, in the view's units.
    Vec2 contentShift(const Rect& view, const Rect& content) const;
};

// A 2D map (per-axis scale, then offset) from an object's local reference units to screen
// pixels. UI objects do not rotate; their local scale scales them about their pivot.
struct ScreenMap {
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    Vec2 apply(Vec2 p) const { return p * scale + offset; }
    Rect apply(const Rect& r) const {
        Vec2 a = apply(r.min), b = apply(r.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
};

// Layout state of one object: its rect in its parent's units, the map of those units to the
// screen (with the object's own scale), and the clip rect of what it draws.
struct LayoutFrame {
    Rect rect;
    ScreenMap toScreen;
    Rect clip;
    Rect screenRect() const { return toScreen.apply(rect); }
};

// The frame of a canvas root on a screen of that size.
LayoutFrame canvasFrame(const Canvas* canvas, Vec2 screenSize);
// The frame of `child` beneath an object whose frame is `parent`.
LayoutFrame childFrame(const LayoutFrame& parent, const SceneObject* parentObject,
                       const SceneObject& child);
// The screen rect of a UI object on a screen of that size, nested under the RectLayouts of
// its parents up to the nearest Canvas (or up to the root, on a default canvas, when there
// is none). Objects without a RectLayout fill their parent's rect.
Rect screenRect(const SceneObject& object, Vec2 screenSize);
// The full frame (rect and clip) of `object`, as screenRect computes it.
LayoutFrame layoutFrame(const SceneObject& object, Vec2 screenSize);

void registerLayoutTypes();

} // namespace platform
