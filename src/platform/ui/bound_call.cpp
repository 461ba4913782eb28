/*
 * Connects calls named in scene data to operations on live components. loadBoundCall and
 * makeBoundCall assemble a call in a local object, check it through findOperation and the
 * operation's argument kind, and assign it to the caller's call only once it fits; the first
 * throws SceneDataError, the second returns the message. The component and operation found by that
 * check are not stored: run goes through resolve each time, which looks them up again from the
 * names. resolve, run and makeBoundCall report success as an empty string.
 */
#include "platform/ui/bound_call.h"

#include <cmath>

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace platform {

namespace {

const char* kindWords(ArgKind k) {
    switch (k) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Int:
        return "an integer";
    case ArgKind::Float:
        return "a number";
    case ArgKind::Bool:
        return "true or false";
    case ArgKind::Text:
        return "text";
    case ArgKind::Object:
        return "an object path";
    }
    // Reached only by a value outside the listed kinds.
    return "?";
}

std::string opList(const TypeInfo& t) {
    std::string s;
    for (const auto& o : t.ops) s += (s.empty() ? "" : ", ") + o.name;
    return s.empty() ? std::string("none") : s;
}

// Finds the component and operation a call names on `target`; empty string when found.
std::string findOperation(SceneObject* target, const std::string& type, const std::string& op,
                          Component*& component, const OpInfo*& info) {
    // The type is checked before the object and the object before the operation, so the message
    // names the first part that does not fit. When the operation is unknown, component is already
    // set, so callers must go by the returned message and not by the pointers.
    const TypeInfo* t = TypeRegistry::instance().find(type);
    if (!t || t->isRecord || !t->isInstance) return "type: no component type '" + type + "'";
    component = findComponentOfType(target, t);
    if (!component) return "type: " + describeObject(target) + " has no " + type;
    info = t->op(op);
    if (!info) return "op: " + type + " has no operation '" + op + "' (it has: " + opList(*t) + ")";
    return {};
}

std::string wantsArg(const std::string& type, const std::string& op, ArgKind kind) {
    return "arg: " + type + "." + op + " takes " + kindWords(kind);
}

} // namespace

// ---- the argument field ----------------------------------------------------------------------

Value FieldCodec<CallArgument>::get(const CallArgument& a) {
    // An object argument is answered from object even when that is null, because value stays empty
    // for this kind.
    if (a.isObject) return Value(a.object.get());
    if (!a.present) return Value();
    return a.value;
}

std::string FieldCodec<CallArgument>::set(CallArgument& a, const Value& v) {
    // Every branch leaves at most one of object and value filled, so a change of kind keeps
    // nothing of the previous argument.
    if (v.is<SceneObject*>()) {
        a.object.reset(v.as<SceneObject*>());
        a.isObject = a.present = true;
        a.value = Value();
    } else if (v.isNull()) {
        a.object.reset();
        a.value = Value();
        a.present = a.isObject; // an object argument stays given, as "no object"
    } else {
        a.value = v;
        a.object.reset();
        a.present = true;
        a.isObject = false;
    }
    return {};
}

void FieldCodec<CallArgument>::load(CallArgument& a, const Json& j, LoadContext&) {
    a = CallArgument();
    // Null leaves the argument absent here, whereas loadBoundCall counts a written null as given.
    if (j.is_null()) return;
    a.present = true;
    // Integers are tested before numbers in general, since is_number also accepts them and would
    // turn them into floats. A string stays text, as no operation is known here that could ask for
    // an object path.
    if (j.is_boolean())
        a.value = j.get<bool>();
    else if (j.is_number_integer())
        a.value = j.get<int64_t>();
    else if (j.is_number())
        a.value = j.get<float>();
    else if (j.is_string())
        a.value = j.get<std::string>();
    else
        throw SceneDataError("expected an argument value, got " + jsonWhat(j));
}

void FieldCodec<CallArgument>::copy(const CallArgument& from, CallArgument& to,
                                    const RemapTable& m) {
    to.present = from.present;
    to.value = from.value;
    to.isObject = from.isObject;
    to.object.reset(m.remap(from.object.get()));
}

// ---- calls -----------------------------------------------------------------------------------

std::string BoundCall::resolve(ResolvedCall& out, const Value* widgetValue) const {
    SceneObject* t = target.get();
    // A raw pointer that is still set while get() gives null tells a destroyed target from one
    // that was never given.
    if (!t) return target.rawPointer() ? "target: the object is gone" : "target: none given";
    // Clears what an earlier resolve left, so a reused result carries no old argument into an
    // operation that takes none.
    out = ResolvedCall();
    if (auto err = findOperation(t, type, op, out.component, out.op); !err.empty()) return err;
    const ArgKind kind = out.op->arg;
    std::string err;
    switch (kind) {
    case ArgKind::None:
        if (arg.present) return "arg: " + type + "." + op + " takes no argument";
        return {};
    case ArgKind::Object:
        if (!arg.present) return wantsArg(type, op, kind);
        // For this kind only the object is passed on and arg.value is not looked at, which is why
        // makeBoundCall tests the value's type itself.
        out.arg = Value(arg.object.get());
        return {};
    case ArgKind::Int:
    case ArgKind::Float:
        if (!arg.present) {
            // The widget's own value; a slider without whole numbers rounds for an integer.
            if (!widgetValue || !widgetValue->isNumber()) return wantsArg(type, op, kind);
            // llround takes halves away from zero: a slider at 2.5 passes 3 to an integer
            // operation, and one at -2.5 passes -3.
            double n = widgetValue->number();
            out.arg = kind == ArgKind::Int ? Value(int64_t(std::llround(n))) : Value(float(n));
            return {};
        }
        // An argument given in the call wins over the widget's value.
        out.arg = argFromValue(kind, arg.value, &err);
        break;
    case ArgKind::Bool:
    case ArgKind::Text:
        if (!arg.present) return wantsArg(type, op, kind);
        out.arg = argFromValue(kind, arg.value, &err);
        break;
    }
    if (!err.empty()) return "arg: " + type + "." + op + ": " + err;
    return {};
}

std::string BoundCall::run(const Value* widgetValue) const {
    // Resolving at the moment of the event means a target destroyed since loading gives a message
    // instead of a call through a stale component pointer.
    ResolvedCall r;
    if (auto err = resolve(r, widgetValue); !err.empty()) return err;
    r.op->call(*r.component, r.arg);
    return {};
}

std::string BoundCall::describe() const {
    std::string s = type + "." + op + "(";
    if (arg.present) s += formatValue(FieldCodec<CallArgument>::get(arg));
    s += ")";
    if (SceneObject* t = target.get()) s += " on " + t->path();
    return s;
}

void loadBoundCall(BoundCall& call, const Json& j, LoadContext& ctx, bool widgetValueAllowed) {
    if (!j.is_object())
        throw SceneDataError("expected a call {\"target\", \"type\", \"op\", \"arg\"}, got " +
                             jsonWhat(j));
    // Unknown keys are refused before missing ones are looked for, so a misspelt "target" is
    // reported by the name that was written.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "type" && it.key() != "op" && it.key() != "arg")
            throw SceneDataError("unknown key '" + it.key() +
                                 "' (a call has target, type, op and arg)");
    for (const char* key : {"target", "type", "op"})
        if (!j.contains(key)) throw SceneDataError(std::string("a call needs \"") + key + "\"");
    if (!j["type"].is_string())
        throw SceneDataError("type: expected a type name, got " + jsonWhat(j["type"]));
    if (!j["op"].is_string())
        throw SceneDataError("op: expected an operation name, got " + jsonWhat(j["op"]));

    // Filled in place of call, so a throw further down leaves the caller's binding as it was.
    BoundCall c;
    SceneObject* target = nullptr;
    try {
        target = loadObjectReference(j["target"], ctx);
    } catch (const SceneDataError& e) {
        throw SceneDataError(std::string("target: ") + e.what());
    }
    // A null reference is an error for the target, though an object argument may be null.
    if (!target) throw SceneDataError("target: a call needs an object");
    c.target.reset(target);
    c.type = j["type"].get<std::string>();
    c.op = j["op"].get<std::string>();
    Component* component = nullptr;
    const OpInfo* info = nullptr;
    if (auto err = findOperation(target, c.type, c.op, component, info); !err.empty())
        throw SceneDataError(err);

    const ArgKind kind = info->arg;
    const bool has = j.contains("arg");
    // Always throws, so the conversions after each check below run only on JSON of the right type.
    auto fail = [&](const std::string& got) {
        throw SceneDataError(wantsArg(c.type, c.op, kind) + ", got " + got);
    };
    if (!has) {
        // Only a numeric operation can take the widget's value; for a button, widgetValueAllowed
        // is false and the argument must be written out.
        bool fromWidget = widgetValueAllowed && (kind == ArgKind::Int || kind == ArgKind::Float);
        if (kind != ArgKind::None && !fromWidget)
            throw SceneDataError(wantsArg(c.type, c.op, kind) + "; give \"arg\"");
    } else {
        const Json& a = j["arg"];
        // Set even for a JSON null, which makes null a given argument: empty text, or no object.
        c.arg.present = true;
        switch (kind) {
        case ArgKind::None:
            throw SceneDataError("arg: " + c.type + "." + c.op + " takes no argument");
        case ArgKind::Int:
            // A number such as 2.5 is refused here and not rounded; rounding applies only to a
            // widget's value in resolve.
            if (!a.is_number_integer()) fail(jsonWhat(a));
            c.arg.value = Value(a.get<int64_t>());
            break;
        case ArgKind::Float:
            // Whole numbers pass too, so 3 is stored as 3.0.
            if (!a.is_number()) fail(jsonWhat(a));
            c.arg.value = Value(a.get<float>());
            break;
        case ArgKind::Bool:
            if (!a.is_boolean()) fail(jsonWhat(a));
            c.arg.value = Value(a.get<bool>());
            break;
        case ArgKind::Text:
            if (a.is_null())
                c.arg.value = Value(std::string());
            else if (a.is_string())
                c.arg.value = Value(a.get<std::string>());
            else
                fail(jsonWhat(a));
            break;
        case ArgKind::Object:
            // Marked before the reference is read, so a null one is still an object argument.
            c.arg.isObject = true;
            try {
                c.arg.object.reset(loadObjectReference(a, ctx));
            } catch (const SceneDataError& e) {
                throw SceneDataError(std::string("arg: ") + e.what());
            }
            break;
        }
    }
    call = std::move(c);
}

std::string makeBoundCall(BoundCall& call, SceneObject* target, std::string type, std::string op,
                          const Value& arg, bool hasArg, bool widgetValueAllowed) {
    BoundCall c;
    if (!target) return "target: a call needs an object";
    c.target.reset(target);
    c.type = std::move(type);
    c.op = std::move(op);
    if (hasArg) FieldCodec<CallArgument>::set(c.arg, arg);
    // set() treats null on a fresh argument as absent; this restores it as given, matching a
    // written null in scene data.
    if (hasArg && arg.isNull()) c.arg.present = true;
    ResolvedCall r;
    // A stand-in widget value lets a slider call without argument pass the check.
    Value probe(0.f);
    if (auto err = c.resolve(r, widgetValueAllowed ? &probe : nullptr); !err.empty()) return err;
    // resolve would turn a number or text into a null object without complaint, so the kind of
    // value is checked here.
    if (r.op->arg == ArgKind::Object && !arg.is<SceneObject*>() && !arg.isNull())
        return wantsArg(c.type, c.op, ArgKind::Object);
    // A null argument left isObject false; the flag makes get() and later set() calls treat it as
    // an object argument.
    if (r.op->arg == ArgKind::Object) c.arg.isObject = true;
    call = std::move(c);
    return {};
}

// Both references, the target and an object argument, go through the remap table; the names and
// the plain value are copied unchanged.
void copyBoundCall(const BoundCall& from, BoundCall& to, const RemapTable& m) {
    to.target.reset(m.remap(from.target.get()));
    to.type = from.type;
    to.op = from.op;
    FieldCodec<CallArgument>::copy(from.arg, to.arg, m);
}

namespace {
// The fields live in BoundCall, so one template serves both derived records, whose codecs differ
// in whether a missing argument is allowed.
template <class T> void reflectCall(const char* name) {
    reflectRecord<T>(name)
        .field("target", &BoundCall::target)
        .field("type", &BoundCall::type)
        .field("op", &BoundCall::op)
        .field("arg", &BoundCall::arg);
}
} // namespace

void registerBoundCallTypes() {
    reflectCall<ButtonCall>("ButtonCall");
    reflectCall<SliderCall>("SliderCall");
}

} // namespace platform
