/*
 * Reads a Value as a double and turns any Value into text. formatValue lets the variant pick the
 * overload for the alternative it holds; lists call formatValue again for each element, so nested
 * lists work, while scene references are written as paths.
 */
#include "platform/engine/value.h"

#include <charconv>

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace platform {

bool Value::isNumber() const {
    return is<int64_t>() || is<float>() || is<double>();
}
double Value::number() const {
    if (is<int64_t>()) return double(as<int64_t>());
    if (is<float>()) return as<float>();
    if (is<double>()) return as<double>();
    // A bool reads as 1 or 0 although isNumber() denies it; text such as "5" is not parsed and
    // gives 0.
    if (is<bool>()) return as<bool>() ? 1 : 0;
    return 0;
}

std::string formatFloat(float f) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float. It
    // adds no terminating zero, so the end comes from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}
std::string formatDouble(double d) {
    char buf[64];
    // Floats have their own function because 0.1f widened to double would print as
    // 0.10000000149011612 instead of 0.1.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string formatValue(const Value& val) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "<null>"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return formatFloat(f); }
        std::string operator()(double d) const { return formatDouble(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const EnumValue& e) const { return e.name; }
        static std::string tuple(std::initializer_list<float> parts) {
            std::string s;
            for (float f : parts) {
                // The text is empty only before the first part, so 1, 2.5, 0 becomes "(1, 2.5,
                // 0)".
                s += s.empty() ? "(" : ", ";
                s += formatFloat(f);
            }
            s += ")";
            return s;
        }
        std::string operator()(const Vec3& p) const { return tuple({p.x, p.y, p.z}); }
        std::string operator()(const Color& c) const { return tuple({c.r, c.g, c.b, c.a}); }
        std::string operator()(SceneObject* o) const { return o ? o->path() : "<null>"; }
        std::string operator()(Component* c) const {
            // The object's path, a colon and the type name, as in "/Root/Child:TypeName".
            return c ? c->object().path() + ":" + c->typeName() : "<null>";
        }
        std::string operator()(const ValueList& l) const {
            std::string s = "[";
            for (size_t i = 0; i < l.size(); ++i) {
                if (i) s += ", ";
                s += formatValue(l[i]);
            }
            return s + "]";
        }
        std::string operator()(const RecordView&) const { return "{record}"; }
    };
    return std::visit(Visitor{}, val.v);
}

} // namespace platform
