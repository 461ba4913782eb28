#pragma once
// A set of layers as a reflected field. Scene data writes it as a list of layer names
// (["Default", "World Collision"]) or as the bit set in an integer; it reads back as the integer.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/engine/layers.h"
#include "platform/engine/reflect.h"

namespace platform {

struct LayerMask {
    uint32_t bits = 0;

    static LayerMask of(std::initializer_list<std::string_view> names) {
        return {layers::mask(names)};
    }
    bool contains(int layer) const {
        return layer >= 0 && layer < layers::kCount && (bits & (1u << layer)) != 0;
    }
    bool operator==(const LayerMask&) const = default;
};

template <> struct FieldCodec<LayerMask> {
    static Value get(const LayerMask& m) { return Value(int64_t(m.bits)); }
    static std::string set(LayerMask& f, const Value& v);
    static void load(LayerMask& f, const DataValue& j, LoadContext&);
    static void copy(const LayerMask& a, LayerMask& b, const RemapTable&) { b = a; }
};

} // namespace platform
