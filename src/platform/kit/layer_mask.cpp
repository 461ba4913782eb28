/*
 * Turns reflected values and scene data into layer bits. Both routes share addLayer and
 * fromInteger and build the mask in a local, so a bad name halfway through a list leaves the field
 * unchanged. They differ in how they fail: set returns the error text, load throws it as
 * SceneDataError.
 */
#include "platform/kit/layer_mask.h"

#include <string>

namespace platform {

namespace {
// Adds the named layer to `bits`; returns why it cannot when the name is no layer.
std::string addLayer(uint32_t& bits, const std::string& name) {
    int l = layers::byName(name);
    if (l < 0) return "no layer named '" + name + "'";
    // Layers 0 and 3 together give 1 + 8 = 9; naming a layer twice changes nothing.
    bits |= 1u << l;
    return {};
}

std::string fromInteger(uint32_t& bits, int64_t n) {
    // The check is made in 64 bits, before narrowing, so -1 or 4294967296 is refused instead of
    // wrapping.
    if (n < 0 || n > int64_t(UINT32_MAX))
        return "a layer mask must be 0.." + std::to_string(UINT32_MAX);
    bits = uint32_t(n);
    return {};
}
} // namespace

std::string FieldCodec<LayerMask>::set(LayerMask& f, const Value& v) {
    uint32_t bits = 0;
    if (v.is<int64_t>()) {
        auto e = fromInteger(bits, v.as<int64_t>());
        // A single name is accepted here without a list, which load does not allow.
        if (!e.empty()) return e;
    } else if (v.is<std::string>()) {
        auto e = addLayer(bits, v.as<std::string>());
        if (!e.empty()) return e;
    } else if (v.is<ValueList>()) {
        // An empty list is valid and gives a mask of no layers.
        for (const Value& e : v.as<ValueList>()) {
            if (!e.is<std::string>()) return "expected layer names";
            auto err = addLayer(bits, e.as<std::string>());
            if (!err.empty()) return err;
        }
    } else {
        return "expected a layer mask (an integer or a list of layer names)";
    }
    f.bits = bits;
    return {};
}

void FieldCodec<LayerMask>::load(LayerMask& f, const DataValue& j, LoadContext&) {
    uint32_t bits = 0;
    std::string err;
    if (j.isInteger()) {
        err = fromInteger(bits, j.integer());
    } else if (j.isList()) {
        for (const auto& e : j.list()) {
            if (!e.isText()) {
                err = "expected layer names, got " + e.describe();
                break;
            }
            err = addLayer(bits, e.text());
            if (!err.empty()) break;
        }
    } else {
        err = "expected a list of layer names or an integer, got " + j.describe();
    }
    if (!err.empty()) throw SceneDataError(err);
    f.bits = bits;
}

} // namespace platform
