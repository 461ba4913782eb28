/*
 * Reads a value's variant and turns it back into text. The typed getters throw
 * std::bad_variant_access when another kind is held, so the kind has to be checked first. Lookup
 * depends on maps being in name order, and dump calls itself for whatever lists and maps contain.
 */
#include "platform/engine/data_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

int64_t DataValue::integer() const {
    if (isUnsigned()) return int64_t(std::get<uint64_t>(v_));
    // A double throws here, even a whole one such as 3.0.
    return std::get<int64_t>(v_);
}

double DataValue::number() const {
    // Integers beyond 2^53 may round: 9007199254740993 comes out as 9007199254740992.
    if (isSigned()) return double(std::get<int64_t>(v_));
    if (isUnsigned()) return double(std::get<uint64_t>(v_));
    return std::get<double>(v_);
}

const DataValue* DataValue::find(std::string_view key) const {
    if (!isMap()) return nullptr;
    const Map& m = map();
    // Finds the first name not below the key, which may be a later one: with a and c stored, b
    // lands on c, so equality is tested afterwards. Names out of order could be missed.
    auto it = std::lower_bound(m.begin(), m.end(), key,
                               [](const auto& e, std::string_view k) { return e.first < k; });
    return it != m.end() && it->first == key ? &it->second : nullptr;
}

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // Through unsigned char, since UTF-8 bytes above 0x7f are negative where char is
            // signed and would be escaped as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Shortest round-trip digits, with ".0" on whole numbers so a number reads as one.
std::string numberText(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    // 3.0 prints as 3 and becomes 3.0, while 0.5 and 1e+30 already read as numbers; infinity and
    // NaN get no suffix.
    if (std::isfinite(d) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

} // namespace

std::string DataValue::describe() const {
    if (isNull()) return "null";
    if (isBool()) return "a boolean";
    if (isText()) return "text \"" + text() + "\"";
    // Asked before isNumber, which is true for integers too.
    if (isInteger()) return "the integer " + dump();
    if (isNumber()) return "the number " + dump();
    if (isList()) return "a list";
    return "an object";
}

std::string DataValue::dump() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(uint64_t u) const { return std::to_string(u); }
        std::string operator()(double d) const { return numberText(d); }
        std::string operator()(const std::string& s) const { return quoted(s); }
        std::string operator()(const List& l) const {
            std::string s = "[";
            for (size_t i = 0; i < l.size(); ++i) s += (i ? "," : "") + l[i].dump();
            return s + "]";
        }
        std::string operator()(const Map& m) const {
            std::string s = "{";
            for (size_t i = 0; i < m.size(); ++i)
                s += (i ? "," : "") + quoted(m[i].first) + ":" + m[i].second.dump();
            return s + "}";
        }
    };
    // A kind with no matching overload stops this from compiling.
    return std::visit(Visitor{}, v_);
}

} // namespace platform
