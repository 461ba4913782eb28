#pragma once
// Widget models: the state a screen UI shows (texts, colours, fills, values) and the reactions
// it offers (clicks, value changes). Nothing here draws; the window reads these models, lays
// them out with rect_layout.h and feeds presses and drags back through ui_pointer.h.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/bound_call.h"
#include "platform/ui/rect_layout.h"

namespace platform {

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};
template <> struct EnumNames<TextAlignment> {
    static constexpr std::array names{"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                      "Right",   "BottomLeft", "Bottom",   "BottomRight"};
};

// Where text of that alignment sits in a box: (0, 0) top-left, (1, 1) bottom-right.
Vec2 alignmentFraction(TextAlignment a);

// A line (or lines) of text on the screen. A disabled Text is not shown.
class Text : public Component {
public:
    std::string text;
    Color color = colors::white;
    int fontSize = 24; // reference pixels
    TextAlignment alignment = TextAlignment::Center;
};

enum class FillMethod { Horizontal, Vertical, Radial };
template <> struct EnumNames<FillMethod> {
    static constexpr std::array names{"Horizontal", "Vertical", "Radial"};
};

// A coloured (optionally named) picture filling its rect, drawn only up to its fill amount:
// horizontal fills grow from the left, vertical ones from the bottom, radial ones clockwise
// from the top.
class Image : public Component {
public:
    Color color = colors::white;
    FillMethod fillMethod = FillMethod::Horizontal;
    std::string sprite; // a picture name for the window; empty draws the plain colour

    float fillAmount() const { return fill_; }
    // Kept within 0..1; a value that is not a number is ignored.
    void setFillAmount(float f);
    // The part of `full` that a horizontal or vertical fill covers (the whole of it for radial).
    Rect filledRect(const Rect& full) const;

private:
    float fill_ = 1;
};

// A whole named picture (a background, a logo) in its rect, tinted by `color`.
class Picture : public Component {
public:
    std::string picture;
    Color color = colors::white;
};

// A pressable widget. Its clicks run the scene data's bound calls in order, then the
// listeners that code added.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<ButtonCall> onClick;

    // Runs every listener whatever the button's state (the script driver's `click`). A
    // bound call that no longer fits (its target gone) is reported and skipped.
    void click();
    // A press by the player: clicks only while interactable and shown.
    bool press();
    bool pressable() const { return interactable && activeAndEnabled(); }

    int addListener(std::function<void()> listener);
    void removeListener(int id);

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextId_ = 1;
};

// Shared by sliders and scrollbars: code listeners of a value change.
class ValueListeners {
public:
    int add(std::function<void(float)> listener);
    void remove(int id);
    void fire(float value) const;

private:
    std::vector<std::pair<int, std::function<void(float)>>> list_;
    int nextId_ = 1;
};

// A value between minValue and maxValue. Read `value`; change it with setValue so that it
// stays in range and the listeners hear of it.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    bool vertical = false; // grows upwards instead of to the right
    std::vector<SliderCall> onValueChanged;

    // Clamps (and rounds for whole numbers); the listeners run when the value changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // `v` as the slider would hold it.
    float constrain(float v) const;
    // Re-applies the range to the current value without telling anyone (after the range changed).
    void refresh() { value = constrain(value); }
    // The reflected setters. Until the slider is in the running scene, scene data may give the
    // value before its range: the value asked for is kept and each range field applies to it.
    // Once running, a new value is setValue's and a new range refreshes.
    void assignValue(float v);
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool on);
    bool draggable() const { return interactable && activeAndEnabled(); }

    int addListener(std::function<void(float)> listener) { return listeners_.add(listener); }
    void removeListener(int id) { listeners_.remove(id); }

private:
    void notify();
    void applyRange();
    ValueListeners listeners_;
    float requested_ = 0; // the value scene data asked for, before the range applies
};

// A scroll position from 0 (start) to 1 (end) with a handle of `size` (a fraction of the
// track). Read `value`; change it with setValue so that it stays within 0..1.
class Scrollbar : public Component {
public:
    float value = 0;
    float size = 0.2f;
    bool vertical = false; // start at the top instead of at the left
    bool interactable = true;
    std::vector<SliderCall> onValueChanged;

    void setValue(float v);
    void setValueWithoutNotify(float v);
    // The reflected setters: a scrollbar in the running scene tells its listeners of a new
    // value; one being built does not. The size is kept within 0..1.
    void assignValue(float v);
    void setSize(float s);
    bool draggable() const { return interactable && activeAndEnabled(); }
    // The handle's part of the track rect.
    Rect handleRect(const Rect& track) const;
    // The value that puts the handle's centre at `p` on the track (beyond 0..1 when not
    // clamped, so that a grab point on the handle can be kept).
    float valueAt(const Rect& track, Vec2 p, bool clamped = true) const;

    int addListener(std::function<void(float)> listener) { return listeners_.add(listener); }
    void removeListener(int id) { listeners_.remove(id); }

private:
    ValueListeners listeners_;
};

// A text floating in the world, turned towards the camera. `size` is its font size; the
// letters stand size × characterSize metres tall.
class Text3D : public Component {
public:
    std::string text;
    Color color = colors::white;
    float size = 30;
    float characterSize = 0.01f;
    TextAlignment alignment = TextAlignment::Center;

    float worldHeight() const { return size * characterSize; }
};

// Runs bound calls (and reports what no longer fits, naming `owner` and the list).
void runBoundCalls(const std::vector<ButtonCall>& calls, const Component& owner, const char* list);
void runBoundCalls(const std::vector<SliderCall>& calls, const Component& owner, const char* list,
                   float value);

void registerWidgetTypes();

} // namespace platform
