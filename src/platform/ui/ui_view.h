#pragma once
// What the window needs to draw the screen UI and to route the pointer to it: every shown
// widget object with its screen rect and clip, in drawing order, and the widget under a point.
// Widgets are shown only beneath an active, enabled Canvas.
#include <vector>

#include "platform/ui/widgets.h"

namespace platform {

// One shown object that carries widgets; the pointers are its enabled widgets (null when it
// has none of that kind).
struct UiItem {
    SceneObject* object = nullptr;
    Rect rect;       // screen pixels
    Rect clip;       // screen pixels; nothing of the item is drawn outside it
    float scale = 1; // screen pixels per reference pixel, for font sizes
    int canvasOrder = 0;
    Text* text = nullptr;
    Image* image = nullptr;
    Picture* picture = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    Scrollbar* scrollbar = nullptr;

    // Pictures and controls catch the pointer; texts let it through.
    bool catchesPointer() const { return image || picture || button || slider || scrollbar; }
};

// Every shown widget object in drawing order (back to front) on a screen of that size.
std::vector<UiItem> collectUi(const World& world, Vec2 screenSize);

// The control a press at a point reaches: the front-most item under the point that catches
// the pointer, then the nearest Button, Slider or Scrollbar on its object or above it.
struct UiHit {
    const UiItem* item = nullptr; // what was under the point (null: nothing, the game gets it)
    Button* button = nullptr;
    Slider* slider = nullptr;
    Scrollbar* scrollbar = nullptr;
    ScrollArea* area = nullptr; // the nearest scroll area above the item, for the wheel
    Rect controlRect;           // screen rect of the control found
};
UiHit hitTest(const std::vector<UiItem>& items, Vec2 point, Vec2 screenSize);

// The window's pointer on the screen UI: press, drag, release and wheel in screen pixels.
class UiPointer {
public:
    // True when the UI took the press (the game should not see it as a tap).
    bool down(World& world, Vec2 point, Vec2 screenSize);
    void move(World& world, Vec2 point, Vec2 screenSize);
    // Releasing over the button that was pressed clicks it; true when a button was clicked.
    bool up(World& world, Vec2 point, Vec2 screenSize);
    // Scrolls the scroll area under the point; `amount` > 0 moves towards the start.
    bool wheel(World& world, Vec2 point, float amount, Vec2 screenSize);

    Button* heldButton() const { return button_.get(); }
    bool dragging() const { return slider_ || bar_; }

private:
    Ref<Button> button_;
    Ref<Slider> slider_;
    Ref<Scrollbar> bar_;
    float grab_ = 0; // where on the scrollbar's handle it was grabbed, in value units
};

} // namespace platform
