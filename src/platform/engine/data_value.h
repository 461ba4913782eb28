#pragma once
// A value as scene data gives it: null, true/false, an integer, a number, text, a list or a
// set of named values. The loader turns the file into these, so field readers never see the
// file format.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class DataValue {
public:
    using List = std::vector<DataValue>;
    // By name, in name order (the order readers visit them in).
    using Map = std::vector<std::pair<std::string, DataValue>>;

    DataValue() = default;
    explicit DataValue(bool b) : v_(b) {}
    explicit DataValue(int64_t i) : v_(i) {}
    // Integers beyond int64_t stay exact, so a range check can name them.
    explicit DataValue(uint64_t u) : v_(u) {}
    explicit DataValue(double d) : v_(d) {}
    explicit DataValue(std::string s) : v_(std::move(s)) {}
    explicit DataValue(List l) : v_(std::move(l)) {}
    explicit DataValue(Map m) : v_(std::move(m)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isInteger() const { return isSigned() || isUnsigned(); }
    bool isSigned() const { return std::holds_alternative<int64_t>(v_); }
    bool isUnsigned() const { return std::holds_alternative<uint64_t>(v_); }
    bool isNumber() const { return isInteger() || std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isList() const { return std::holds_alternative<List>(v_); }
    bool isMap() const { return std::holds_alternative<Map>(v_); }

    bool boolean() const { return std::get<bool>(v_); }
    // An integer as int64_t (one beyond its range wraps: check isUnsigned first).
    int64_t integer() const;
    double number() const; // any number
    const std::string& text() const { return std::get<std::string>(v_); }
    const List& list() const { return std::get<List>(v_); }
    const Map& map() const { return std::get<Map>(v_); }
    // The named value of a map, or nullptr (also when this is no map).
    const DataValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // For messages: "null", "a boolean", "text \"x\"", "the integer 3", "the number 0.5",
    // "a list", "an object".
    std::string describe() const;
    // The value written as it would stand in the file.
    std::string dump() const;

private:
    std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, List, Map> v_;
};

} // namespace platform
