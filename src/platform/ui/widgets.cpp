/*
 * Holds the state changes behind the UI widgets and tells others about them. A new slider or
 * scrollbar value is first brought into range and compared with the stored one; only a real change
 * runs the bound calls from scene data and then the listeners added by code. Buttons use the same
 * two stages. Since a callback may destroy its widget, a Ref to it is tested between the stages,
 * and lists are copied before they are walked. The registration at the end routes reflected writes
 * through the setters wherever a value has a range.
 */
#include "platform/ui/widgets.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace platform {

// Relies on the enumerators running row by row, three to a row: the remainder gives the column and
// the quotient the row. BottomLeft is 6, so it yields (0, 1). Reordering TextAlignment would break
// this.
Vec2 alignmentFraction(TextAlignment a) {
    int i = int(a);
    return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};
}

// ---- image -----------------------------------------------------------------------------------

void Image::setFillAmount(float f) {
    // std::clamp would let a NaN through, because every comparison with it is false.
    if (std::isnan(f)) return;
    fill_ = std::clamp(f, 0.f, 1.f);
}

// Vertical fills move the top edge, since y grows downwards: a rect from y 100 to 200 filled to
// 0.25 keeps 175 to 200. Radial keeps the full rect, so the sweep is left to whoever draws it.
Rect Image::filledRect(const Rect& full) const {
    Rect r = full;
    switch (fillMethod) {
    case FillMethod::Horizontal:
        r.max.x = full.min.x + full.width() * fill_;
        break;
    case FillMethod::Vertical:
        r.min.y = full.max.y - full.height() * fill_;
        break;
    case FillMethod::Radial:
        break;
    }
    return r;
}

// ---- bound calls -----------------------------------------------------------------------------

namespace {

template <class Call>
void runCalls(const std::vector<Call>& calls, const Component& owner, const char* list,
              const Value* widgetValue) {
    // A call may change the list (or load another scene); run what was there when it began.
    const std::vector<Call> copy = calls;
    // Built before the first call, because a call may destroy the owner; the loop below no longer
    // touches it.
    const std::string where = owner.object().path() + ": " + owner.typeName() + "." + list;
    for (size_t i = 0; i < copy.size(); ++i) {
        std::string err = copy[i].run(widgetValue);
        if (!err.empty())
            reportError(where + "[" + std::to_string(i) + "] " + copy[i].describe() + ": " + err);
    }
}

} // namespace

void runBoundCalls(const std::vector<ButtonCall>& calls, const Component& owner, const char* list) {
    runCalls(calls, owner, list, nullptr);
}

void runBoundCalls(const std::vector<SliderCall>& calls, const Component& owner, const char* list,
                   float value) {
    Value v(value);
    runCalls(calls, owner, list, &v);
}

// ---- button ----------------------------------------------------------------------------------

void Button::click() {
    // The bound calls may destroy this button, so the member listeners_ is read only if the Ref
    // still holds. The loop then walks a local copy, which lets a listener add or remove
    // listeners; one removed during the round still runs.
    Ref<Button> self(this);
    runBoundCalls(onClick, *this, "onClick");
    if (!self) return;
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners)
        if (fn) fn();
}

bool Button::press() {
    if (!pressable()) return false;
    click();
    return true;
}

// Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
// listener.
int Button::addListener(std::function<void()> listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void Button::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// ---- value listeners -------------------------------------------------------------------------

int ValueListeners::add(std::function<void(float)> listener) {
    list_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void ValueListeners::remove(int id) {
    std::erase_if(list_, [id](const auto& l) { return l.first == id; });
}

void ValueListeners::fire(float value) const {
    auto copy = list_;
    for (auto& [id, fn] : copy)
        if (fn) fn(value);
}

// ---- slider ----------------------------------------------------------------------------------

float Slider::constrain(float v) const {
    // A reversed range is accepted: minValue 10 with maxValue 0 clamps to 0..10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = value;
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, so the result is clamped to the whole numbers inside it: with
    // 0.5..3.5, 3.5 rounds to 4 and comes back to 3.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::setValueWithoutNotify(float v) {
    value = constrain(v);
}

void Slider::setValue(float v) {
    if (std::isnan(v)) return;
    float next = constrain(v);
    // Compared after constraining, so dragging on past the end of the range does not notify again.
    if (next == value) return;
    value = next;
    notify();
}

void Slider::notify() {
    Ref<Slider> self(this);
    // Taken once, so every callback of this round gets the same number even if one of them sets
    // the slider again.
    const float v = value;
    runBoundCalls(onValueChanged, *this, "onValueChanged", v);
    if (self) listeners_.fire(v);
}

void Slider::assignValue(float v) {
    if (object().live()) return setValue(v);
    // Keeps the unclamped request. With the default range 0..1, a value of 5 is held as 1 for now;
    // when maxValue becomes 10, applyRange starts again from 5.
    requested_ = v;
    value = constrain(v);
}

void Slider::applyRange() {
    value = constrain(object().live() ? value : requested_);
}

void Slider::setMinValue(float v) {
    minValue = v;
    applyRange();
}

void Slider::setMaxValue(float v) {
    maxValue = v;
    applyRange();
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers = on;
    applyRange();
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero. A reversed range still works, as both differences change sign.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) return;
    t = std::clamp(t, 0.f, 1.f);
    setValue(minValue + (maxValue - minValue) * t);
}

// ---- scrollbar -------------------------------------------------------------------------------

void Scrollbar::setValueWithoutNotify(float v) {
    if (std::isnan(v)) return;
    value = std::clamp(v, 0.f, 1.f);
}

void Scrollbar::setValue(float v) {
    if (std::isnan(v)) return;
    float next = std::clamp(v, 0.f, 1.f);
    if (next == value) return;
    value = next;
    Ref<Scrollbar> self(this);
    runBoundCalls(onValueChanged, *this, "onValueChanged", next);
    if (self) listeners_.fire(next);
}

void Scrollbar::assignValue(float v) {
    if (object().live())
        setValue(v);
    else
        setValueWithoutNotify(v);
}

void Scrollbar::setSize(float s) {
    if (!std::isnan(s)) size = std::clamp(s, 0.f, 1.f);
}

Rect Scrollbar::handleRect(const Rect& track) const {
    float s = std::clamp(size, 0.f, 1.f);
    float v = std::clamp(value, 0.f, 1.f);
    Rect r = track;
    if (vertical) {
        float len = track.height() * s;
        r.min.y = track.min.y + (track.height() - len) * v;
        r.max.y = r.min.y + len;
    } else {
        float len = track.width() * s;
        r.min.x = track.min.x + (track.width() - len) * v;
        r.max.x = r.min.x + len;
    }
    return r;
}

// The inverse of handleRect: on that same track, point 100 gives (100 - 20) / 160 = 0.5.
float Scrollbar::valueAt(const Rect& track, Vec2 p, bool clamped) const {
    float s = std::clamp(size, 0.f, 1.f);
    float len = vertical ? track.height() : track.width();
    float start = vertical ? track.min.y : track.min.x;
    float at = vertical ? p.y : p.x;
    float free = len * (1 - s);
    // A handle as long as its track has nowhere to go, so the value stays and the division is
    // skipped.
    if (free <= 0) return value;
    float v = (at - start - len * s * 0.5f) / free;
    return clamped ? std::clamp(v, 0.f, 1.f) : v;
}

// ---- reflection ------------------------------------------------------------------------------

void registerWidgetTypes() {
    reflectComponent<Text>("Text")
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);

    reflectComponent<Image>("Image")
        .field("color", &Image::color)
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .fraction()
        .field("fillMethod", &Image::fillMethod)
        .field("sprite", &Image::sprite);

    reflectComponent<Picture>("Picture")
        .field("picture", &Picture::picture)
        .field("color", &Picture::color);

    // The reflected click skips the pressable check that press makes.
    reflectComponent<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .op("click", &Button::click);

    // The range before the value, so a copy's value meets its range.
    reflectComponent<Slider>("Slider")
        .property(
            "minValue", [](const Slider& s) { return s.minValue; }, &Slider::setMinValue)
        .property(
            "maxValue", [](const Slider& s) { return s.maxValue; }, &Slider::setMaxValue)
        .property(
            "value", [](const Slider& s) { return s.value; }, &Slider::assignValue)
        .property(
            "wholeNumbers", [](const Slider& s) { return s.wholeNumbers; },
            &Slider::setWholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("vertical", &Slider::vertical)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("setValue", &Slider::setValue);

    reflectComponent<Scrollbar>("Scrollbar")
        .property(
            "value", [](const Scrollbar& b) { return b.value; }, &Scrollbar::assignValue)
        .fraction()
        .property(
            "size", [](const Scrollbar& b) { return b.size; }, &Scrollbar::setSize)
        .fraction()
        .field("vertical", &Scrollbar::vertical)
        .field("interactable", &Scrollbar::interactable)
        .field("onValueChanged", &Scrollbar::onValueChanged)
        .op("setValue", &Scrollbar::setValue);

    reflectComponent<Text3D>("Text3D")
        .field("text", &Text3D::text)
        .field("color", &Text3D::color)
        .field("size", &Text3D::size)
        .field("characterSize", &Text3D::characterSize)
        .field("alignment", &Text3D::alignment);
}

} // namespace platform
