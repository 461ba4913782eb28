/*
 * Maps the three property names onto whichever widget component the object carries. Both functions
 * pick the component in the same order, so a value written can be read back from the same widget.
 * Problems come back as text instead of being thrown, and enabled state is not checked, so
 * disabled widgets can be read and written too.
 */
#include "platform/ui/widget_state.h"

#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/widgets.h"

namespace platform {

std::optional<Value> readWidget(SceneObject& o, std::string_view prop) {
    if (prop == "text") {
        if (auto* t = o.get<Text>()) return Value(t->text);
        if (auto* t = o.get<Text3D>()) return Value(t->text);
    } else if (prop == "value") {
        if (auto* s = o.get<Slider>()) return Value(s->value);
        if (auto* s = o.get<Scrollbar>()) return Value(s->value);
    } else if (prop == "fill") {
        if (auto* i = o.get<Image>()) return Value(i->fillAmount());
    }
    return std::nullopt;
}

namespace {

// Returns the error text; `out` is meant for use only when that is empty. NaN is refused here
// because setValue and setFillAmount ignore it silently, which would look like a successful write.
std::string needNumber(std::string_view prop, const Value& v, float& out) {
    if (!v.isNumber())
        return std::string(prop) + ": expected a number, got '" + formatValue(v) + "'";
    out = float(v.number());
    if (std::isnan(out)) return std::string(prop) + ": expected a number, got NaN";
    return {};
}

} // namespace

std::string writeWidget(SceneObject& o, std::string_view prop, const Value& v) {
    const std::string where = o.path();
    if (prop == "text") {
        std::string text;
        if (v.is<std::string>())
            text = v.as<std::string>();
        else if (v.isNumber() || v.is<bool>())
            text = formatValue(v);
        else
            return "text: expected text, got '" + formatValue(v) + "'";
        // Assigned directly, as a text has no range to keep and no listeners to tell.
        if (auto* t = o.get<Text>()) {
            t->text = std::move(text);
            return {};
        }
        if (auto* t = o.get<Text3D>()) {
            t->text = std::move(text);
            return {};
        }
        return where + " has no Text or Text3D";
    }
    if (prop == "value") {
        auto* s = o.get<Slider>();
        // The Scrollbar is looked up only when there is no Slider, so an object with both has its
        // slider written, as in readWidget.
        auto* b = s ? nullptr : o.get<Scrollbar>();
        if (!s && !b) return where + " has no Slider or Scrollbar";
        float f = 0;
        if (auto err = needNumber(prop, v, f); !err.empty()) return err;
        if (s)
            s->setValue(f);
        else
            b->setValue(f);
        return {};
    }
    if (prop == "fill") {
        auto* i = o.get<Image>();
        if (!i) return where + " has no Image";
        float f = 0;
        if (auto err = needNumber(prop, v, f); !err.empty()) return err;
        i->setFillAmount(f);
        return {};
    }
    return "no widget property '" + std::string(prop) + "' (text, value or fill)";
}

} // namespace platform
