#pragma once
// A dynamically typed value, the common currency of reflection: scene data, spawning, the
// script driver and state dumps all read and write component fields through it.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/math.h"

namespace platform {

class SceneObject;
class Component;
struct TypeInfo;

struct EnumValue {
    int value = 0;
    std::string name;
    bool operator==(const EnumValue&) const = default;
};

// A view of a nested record field (a plain struct with reflected fields).
struct RecordView {
    void* ptr = nullptr;
    const TypeInfo* type = nullptr;
    bool operator==(const RecordView&) const = default;
};

struct Value;
using ValueList = std::vector<Value>;

struct Value {
    using Storage =
        std::variant<std::monostate, bool, int64_t, float, double, std::string, EnumValue, Vec3,
                     Color, SceneObject*, Component*, ValueList, RecordView>;
    Storage v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int i) : v(int64_t(i)) {}
    Value(int64_t i) : v(i) {}
    Value(float f) : v(f) {}
    Value(double d) : v(d) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(EnumValue e) : v(std::move(e)) {}
    Value(Vec3 p) : v(p) {}
    Value(Color c) : v(c) {}
    Value(SceneObject* o) {
        if (o) v = o;
    }
    Value(Component* c) {
        if (c) v = c;
    }
    Value(ValueList l) : v(std::move(l)) {}
    Value(RecordView r) : v(r) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v); }
    template <class T> bool is() const { return std::holds_alternative<T>(v); }
    template <class T> const T& as() const { return std::get<T>(v); }
    // Numeric reads accept any numeric alternative.
    bool isNumber() const;
    double number() const;
};

// Text form used by the script driver: integers in decimal, floats shortest round-trip,
// true/false, enumerations by name, text as is, <null> for an empty reference.
std::string formatValue(const Value& v);
std::string formatFloat(float f);
std::string formatDouble(double d);

} // namespace platform
