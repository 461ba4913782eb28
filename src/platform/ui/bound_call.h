#pragma once
// Operations that scene data binds to widget events by name: a button's click, a slider's
// change. Each call names its target object, a component type on it, one of that type's
// reflected operations and, when the operation takes one, the argument. Scene data reads
//   {"target": "/Canvas/Controller", "type": "PanelSwitch", "op": "Show", "arg": "ExitPanel"}
// and a binding that does not fit (no such object, component, operation, or an argument of
// the wrong kind) fails the load with the file, object and field in the message.
#include <string>

#include "platform/engine/reflect.h"

namespace platform {

// The argument of a bound call, read as the operation's argument kind asks: an integer, a
// number, true/false, text, or an object path for operations that take an object.
struct CallArgument {
    bool present = false;
    Value value;             // integer, number, bool or text
    Ref<SceneObject> object; // the object, for operations that take one
    bool isObject = false;
};

template <> struct FieldCodec<CallArgument> {
    static Value get(const CallArgument& a);
    static std::string set(CallArgument& a, const Value& v);
    // Only reached when the argument is loaded on its own; a whole call reads its argument
    // by the operation's kind.
    static void load(CallArgument& a, const DataValue& j, LoadContext& ctx);
    static void copy(const CallArgument& from, CallArgument& to, const RemapTable& m);
};

// What a call resolves to right now.
struct ResolvedCall {
    Component* component = nullptr;
    const OpInfo* op = nullptr;
    Value arg;
};

struct BoundCall {
    Ref<SceneObject> target;
    std::string type;
    std::string op;
    CallArgument arg;

    // Looks the call up against the live objects. `widgetValue`, when given, is passed to an
    // operation taking an integer or a number whose call has no argument of its own.
    // Returns an empty string on success, else what does not fit, starting with the field.
    std::string resolve(ResolvedCall& out, const Value* widgetValue = nullptr) const;
    // Resolves and runs; an empty string when it ran.
    std::string run(const Value* widgetValue = nullptr) const;
    // "PanelSwitch.Show(ExitPanel) on /Canvas/Controller", for messages.
    std::string describe() const;
};

// A button's click binding. Every operation argument must be given ("arg": null passes an
// empty text or no object).
struct ButtonCall : BoundCall {
    static constexpr bool kRecord = true;
};

// A slider's change binding. An operation taking an integer or a number may leave out "arg"
// to receive the slider's new value.
struct SliderCall : BoundCall {
    static constexpr bool kRecord = true;
};

// Reads one call from scene data, checking it against the objects being loaded.
void loadBoundCall(BoundCall& call, const DataValue& j, LoadContext& ctx, bool widgetValueAllowed);
// Builds a call in code, with the same checks as scene data; empty string when it fits.
std::string makeBoundCall(BoundCall& call, SceneObject* target, std::string type, std::string op,
                          const Value& arg, bool hasArg, bool widgetValueAllowed);
void copyBoundCall(const BoundCall& from, BoundCall& to, const RemapTable& m);

template <> struct FieldCodec<ButtonCall> {
    static Value get(const ButtonCall& c) {
        return RecordView{const_cast<ButtonCall*>(&c), typeOf<ButtonCall>()};
    }
    static std::string set(ButtonCall&, const Value&) { return "set the call's fields one by one"; }
    static void load(ButtonCall& c, const DataValue& j, LoadContext& ctx) {
        loadBoundCall(c, j, ctx, false);
    }
    static void copy(const ButtonCall& a, ButtonCall& b, const RemapTable& m) {
        copyBoundCall(a, b, m);
    }
};

template <> struct FieldCodec<SliderCall> {
    static Value get(const SliderCall& c) {
        return RecordView{const_cast<SliderCall*>(&c), typeOf<SliderCall>()};
    }
    static std::string set(SliderCall&, const Value&) { return "set the call's fields one by one"; }
    static void load(SliderCall& c, const DataValue& j, LoadContext& ctx) {
        loadBoundCall(c, j, ctx, true);
    }
    static void copy(const SliderCall& a, SliderCall& b, const RemapTable& m) {
        copyBoundCall(a, b, m);
    }
};

void registerBoundCallTypes();

} // namespace platform
