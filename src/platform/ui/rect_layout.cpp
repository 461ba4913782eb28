/*
 * Turns anchors, offsets and scales into rectangles on the screen. layoutFrame() climbs from an
 * object to its nearest canvas, then comes back down, deriving each child's frame from its
 * parent's. A frame holds a rectangle in canvas units, the map from those units to the screen, and
 * a clip already in screen units. Scroll areas act on the way down, by narrowing the clip and
 * shifting their content.
 */
#include "platform/ui/rect_layout.h"

#include <cmath>

#include "platform/ui/widgets.h"

namespace platform {

float Canvas::scaleFor(Vec2 screenSize) const {
    if (screenSize.x <= 0 || screenSize.y <= 0) return 1;
    float byWidth = std::log(screenSize.x / kReferenceWidth);
    // Blending logarithms makes opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give 1, where a plain average gives 1.25. The guard above keeps zero and
    // negative sizes out of the logarithm.
    float byHeight = std::log(screenSize.y / kReferenceHeight);
    float m = std::clamp(match, 0.f, 1.f);
    return std::exp(byWidth + (byHeight - byWidth) * m) * userScale_;
}

void Canvas::setUserScale(float s) {
    // Clamping would let a NaN through, and it would then spread to every frame, so such a value
    // leaves the old scale in place.
    if (!std::isfinite(s)) return;
    userScale_ = std::clamp(s, kMinUserScale, kMaxUserScale);
}

// The pivot's place relative to the anchors: offsets 10 and 30 with pivot 0.5 give 20.
Vec2 RectLayout::position() const {
    Vec2 extra = Vec2(offsetMax) - Vec2(offsetMin);
    return Vec2(offsetMin) + Vec2(pivot) * extra;
}

// The size beyond the span of the anchors, so it may be negative: offsets 10 and -10 give -20.
// With anchors 0 and 1 in a parent from 0 to 100, localRect() makes that 10 to 90.
Vec2 RectLayout::size() const {
    return Vec2(offsetMax) - Vec2(offsetMin);
}

void RectLayout::setPosition(Vec2 p) {
    Vec2 extra = size();
    Vec2 lo = p - Vec2(pivot) * extra;
    offsetMin = Vec3(lo, 0);
    offsetMax = Vec3(lo + extra, 0);
}

void RectLayout::setSize(Vec2 s) {
    // Read before the offsets change, since the pivot must stay put: offsets 10 and 30 with pivot
    // 0.5, resized to 40, become 0 and 40.
    Vec2 p = position();
    Vec2 lo = p - Vec2(pivot) * s;
    offsetMin = Vec3(lo, 0);
    offsetMax = Vec3(lo + s, 0);
}

Rect RectLayout::localRect(const Rect& parent) const {
    Vec2 span = parent.size();
    Rect r{parent.min + Vec2(anchorMin) * span + Vec2(offsetMin),
           parent.min + Vec2(anchorMax) * span + Vec2(offsetMax)};
    return r;
}

Vec2 ScrollArea::contentShift(const Rect& view, const Rect& inner) const {
    float value = scrollbar ? std::clamp(scrollbar->value, 0.f, 1.f) : 0.f;
    Vec2 shift{0, 0};
    if (vertical) {
        // Content that fits has no overflow and is pinned to the view's start. With a view from 0
        // to 100, content 300 high and value 0.25, the overflow is 200 and the content starts at
        // -50, wherever its own layout had put it.
        float overflow = std::max(0.f, inner.height() - view.height());
        shift.y = (view.min.y - overflow * value) - inner.min.y;
    } else {
        float overflow = std::max(0.f, inner.width() - view.width());
        shift.x = (view.min.x - overflow * value) - inner.min.x;
    }
    return shift;
}

LayoutFrame canvasFrame(const Canvas* canvas, Vec2 screenSize) {
    Canvas fallback;
    float s = (canvas ? canvas : &fallback)->scaleFor(screenSize);
    LayoutFrame f;
    // Dividing by the scale gives canvas units, which toScreen multiplies back: a width of 1920 at
    // scale 2 is laid out as 960.
    f.rect = Rect::fromSize({0, 0}, screenSize / s);
    f.toScreen = {{s, s}, {0, 0}};
    f.clip = Rect::fromSize({0, 0}, screenSize);
    return f;
}

LayoutFrame childFrame(const LayoutFrame& parent, const SceneObject* parentObject,
                       const SceneObject& child) {
    const RectLayout* layout = child.get<RectLayout>();
    Rect local = layout ? layout->localRect(parent.rect) : parent.rect;
    LayoutFrame f;
    f.clip = parent.clip;
    if (parentObject) {
        const ScrollArea* area = parentObject->get<ScrollArea>();
        if (area && area->enabled()) {
            // The clip applies to each child of an enabled scroll area, the shift below only to
            // its content.
            f.clip = parent.clip.intersect(parent.screenRect());
            if (area->content.get() == &child) {
                Vec2 shift = area->contentShift(parent.rect, local);
                local.min += shift;
                local.max += shift;
            }
        }
    }
    Vec2 pivot = layout ? Vec2(layout->pivot) : Vec2(0.5f, 0.5f);
    Vec2 c = local.min + pivot * local.size();
    Vec2 k = Vec2(child.localScale());
    // parent map after scaling about the pivot: p -> (c + (p - c) k) s + o
    f.toScreen.scale = k * parent.toScreen.scale;
    // Keeps the pivot fixed under scaling: with c 50, k 2 and an identity parent the offset is
    // -50, so 50 stays at 50 and 60 lands on 70. The rectangle itself stays unscaled, as the scale
    // reaches children through toScreen.
    f.toScreen.offset = (c - c * k) * parent.toScreen.scale + parent.toScreen.offset;
    f.rect = local;
    return f;
}

LayoutFrame layoutFrame(const SceneObject& object, Vec2 screenSize) {
    std::vector<const SceneObject*> chain; // object first, up to below the canvas
    const SceneObject* canvasObject = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (o->get<Canvas>()) {
            canvasObject = o;
            break;
        }
        chain.push_back(o);
    }
    LayoutFrame f = canvasFrame(canvasObject ? canvasObject->get<Canvas>() : nullptr, screenSize);
    const SceneObject* parent = canvasObject;
    // Walked in reverse, because each frame needs its parent's. For an object that is itself a
    // canvas the chain is empty and the canvas frame is returned.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        f = childFrame(f, parent, **it);
        parent = *it;
    }
    return f;
}

Rect screenRect(const SceneObject& object, Vec2 screenSize) {
    const LayoutFrame f = layoutFrame(object, screenSize);
    if (object.get<Canvas>()) return f.clip; // a canvas covers the screen
    return f.screenRect();
}

void registerLayoutTypes() {
    reflectComponent<Canvas>("Canvas")
        .field("sortOrder", &Canvas::sortOrder)
        .field("match", &Canvas::match);
    // "position" and "size" read and write the stored offsets, which carry them into copies.
    reflectComponent<RectLayout>("RectLayout")
        .field("anchorMin", &RectLayout::anchorMin)
        .field("anchorMax", &RectLayout::anchorMax)
        .field("offsetMin", &RectLayout::offsetMin)
        .field("offsetMax", &RectLayout::offsetMax)
        .field("pivot", &RectLayout::pivot)
        .property(
            "position", [](const RectLayout& r) { return Vec3(r.position(), 0); },
            [](RectLayout& r, Vec3 p) { r.setPosition(Vec2(p)); })
        .notCopied()
        .property(
            "size", [](const RectLayout& r) { return Vec3(r.size(), 0); },
            [](RectLayout& r, Vec3 p) { r.setSize(Vec2(p)); })
        .notCopied();
    reflectComponent<ScrollArea>("ScrollArea")
        .field("content", &ScrollArea::content)
        .field("scrollbar", &ScrollArea::scrollbar)
        .field("vertical", &ScrollArea::vertical);
}

} // namespace platform
