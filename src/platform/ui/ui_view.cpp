/*
 * Turns a world's canvases into one flat back-to-front list of items and answers pointer events
 * from it. collectUi sorts the canvases and walks each tree, handing every child a frame computed
 * from its parent's; hitTest reads the list from its end and then climbs the object's parents to
 * find a control. UiPointer rebuilds the list for presses, releases and wheel turns, whereas a
 * move uses only the control held since down() and its freshly computed rect. A UiHit points into
 * the list it was given, so that list must outlive it.
 */
#include "platform/ui/ui_view.h"

#include <algorithm>

namespace platform {

namespace {

template <class T> T* enabledOn(const SceneObject& o) {
    T* c = o.get<T>();
    return c && c->enabled() ? c : nullptr;
}

// Pushes the object before its children, so whatever comes later in `out` is drawn over what came
// earlier. `frame` is already the object's own frame, not its parent's.
void walk(const SceneObject& o, const LayoutFrame& frame, int order, std::vector<UiItem>& out) {
    UiItem item;
    item.text = enabledOn<Text>(o);
    item.image = enabledOn<Image>(o);
    item.picture = enabledOn<Picture>(o);
    item.button = enabledOn<Button>(o);
    item.slider = enabledOn<Slider>(o);
    item.scrollbar = enabledOn<Scrollbar>(o);
    // An object without enabled widgets adds no item, yet its children are still visited, so plain
    // grouping objects can sit anywhere in the tree.
    if (item.text || item.catchesPointer()) {
        item.object = const_cast<SceneObject*>(&o);
        item.rect = frame.screenRect();
        item.clip = frame.clip;
        item.scale = frame.toScreen.scale.y;
        item.canvasOrder = order;
        out.push_back(item);
    }
    for (const SceneObject* child : o.children()) {
        if (!child->activeInHierarchy() || child->dying()) continue;
        // Tests for the component itself, enabled or not: a nested canvas that is disabled hides
        // its whole subtree, and an enabled one would be listed twice if it were walked here as
        // well.
        if (child->get<Canvas>()) continue; // drawn with its own order
        walk(*child, childFrame(frame, &o, *child), order, out);
    }
}

} // namespace

std::vector<UiItem> collectUi(const World& world, Vec2 screenSize) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.components<Canvas>())
        if (c->activeAndEnabled() && !c->object().isTemplate()) canvases.push_back(c);
    // The sort has to be stable, since canvases with equal sortOrder must keep the order in which
    // the world lists them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<UiItem> out;
    for (Canvas* c : canvases) walk(c->object(), canvasFrame(c, screenSize), c->sortOrder, out);
    return out;
}

UiHit hitTest(const std::vector<UiItem>& items, Vec2 point, Vec2 screenSize) {
    UiHit hit;
    // Walks backwards because the last item is the front-most. The clip test keeps scrolled-out
    // parts of a widget from catching presses.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->catchesPointer() || !it->rect.contains(point) || !it->clip.contains(point))
            continue;
        hit.item = &*it;
        break;
    }
    if (!hit.item) return hit;
    // The item hit is often just the picture on a child of the real control, so the search climbs
    // from it. It ends at the nearest Canvas, after that object has been examined too.
    for (SceneObject* o = hit.item->object; o; o = o->parent()) {
        // The first object with an enabled control settles the matter. `interactable` is not
        // looked at, so a greyed-out button still shields the controls above it.
        if (!hit.button && !hit.slider && !hit.scrollbar) {
            hit.button = enabledOn<Button>(*o);
            hit.slider = enabledOn<Slider>(*o);
            hit.scrollbar = enabledOn<Scrollbar>(*o);
            if (hit.button || hit.slider || hit.scrollbar) {
                // One control per press: a slider or scrollbar wins over a button beside it.
                if (hit.slider || hit.scrollbar) hit.button = nullptr;
                if (hit.slider) hit.scrollbar = nullptr;
                hit.controlRect =
                    o == hit.item->object ? hit.item->rect : screenRect(*o, screenSize);
            }
        }
        // Searched for independently of the control, so a button inside a scroll area reports both
        // and the wheel still works over it.
        if (!hit.area) hit.area = enabledOn<ScrollArea>(*o);
        if (o->get<Canvas>()) break;
    }
    return hit;
}

// ---- pointer ---------------------------------------------------------------------------------

namespace {

// Screen y grows downwards but a vertical slider grows upwards, hence the measure from max.y: with
// y from 100 to 300, a point at 150 gives (300 - 150) / 200 = 0.75. Points outside give values
// beyond 0..1, which setNormalizedValue clamps.
float sliderFraction(const Slider& s, const Rect& r, Vec2 p) {
    if (s.vertical) return r.height() > 0 ? (r.max.y - p.y) / r.height() : 0;
    return r.width() > 0 ? (p.x - r.min.x) / r.width() : 0;
}

} // namespace

// Drops whatever was held before. A press on a plain picture or on a control that can't be used
// holds nothing but still returns true, so it doesn't fall through to the game.
bool UiPointer::down(World& world, Vec2 point, Vec2 screenSize) {
    button_.reset();
    slider_.reset();
    bar_.reset();
    auto items = collectUi(world, screenSize);
    UiHit hit = hitTest(items, point, screenSize);
    if (!hit.item) return false;
    if (hit.button && hit.button->pressable()) {
        button_.reset(hit.button);
    } else if (hit.slider && hit.slider->draggable()) {
        slider_.reset(hit.slider);
        hit.slider->setNormalizedValue(sliderFraction(*hit.slider, hit.controlRect, point));
    } else if (hit.scrollbar && hit.scrollbar->draggable()) {
        Scrollbar* b = hit.scrollbar;
        bar_.reset(b);
        // On a track from 0 to 100 with size 0.2 and value 0.5 the handle spans 40..60. Grabbing
        // it at 54 gives (54 - 10) / 80 = 0.55, so grab_ is 0.05, and move() subtracts that again.
        // The value is taken unclamped because near the ends it falls outside 0..1, and clamping
        // would make the handle jump on the first move.
        if (b->handleRect(hit.controlRect).contains(point)) {
            // keep the handle under the pointer where it was grabbed
            grab_ = b->valueAt(hit.controlRect, point, false) - b->value;
        } else {
            grab_ = 0;
            b->setValue(b->valueAt(hit.controlRect, point));
        }
    }
    return true;
}

// The rect is computed anew on each move, so a drag follows a layout that changes under it. A
// control that stops being draggable ignores the motion but stays held until up().
void UiPointer::move(World&, Vec2 point, Vec2 screenSize) {
    if (Slider* s = slider_.get(); s && s->draggable())
        s->setNormalizedValue(sliderFraction(*s, screenRect(s->object(), screenSize), point));
    if (Scrollbar* b = bar_.get(); b && b->draggable())
        b->setValue(b->valueAt(screenRect(b->object(), screenSize), point, false) - grab_);
}

// Applies the final position first, then lets go of everything before press() runs, so listeners
// that ask for heldButton() see none.
bool UiPointer::up(World& world, Vec2 point, Vec2 screenSize) {
    move(world, point, screenSize);
    Button* pressed = button_.get();
    button_.reset();
    slider_.reset();
    bar_.reset();
    if (!pressed) return false;
    auto items = collectUi(world, screenSize);
    UiHit hit = hitTest(items, point, screenSize);
    if (hit.button != pressed) return false; // slid off the button: no click
    return pressed->press();
}

// A scrollbar under the point wins over the one linked to the scroll area. Each unit of `amount`
// moves the value by 0.1: from 0.5, an amount of 2 leads to 0.3.
bool UiPointer::wheel(World& world, Vec2 point, float amount, Vec2 screenSize) {
    auto items = collectUi(world, screenSize);
    UiHit hit = hitTest(items, point, screenSize);
    Scrollbar* bar = hit.scrollbar;
    if (!bar && hit.area) bar = hit.area->scrollbar.get();
    if (!bar || !bar->draggable()) return false;
    bar->setValue(bar->value - amount * 0.1f);
    return true;
}

} // namespace platform
