/*
 * Turns a call named by strings into an operation run on a live component. loadBoundCall() reads
 * one from scene data and makeBoundCall() takes one from code; both check it against the target
 * before storing it. The names are what is kept, so run() goes through resolve() each time and
 * looks up component and operation afresh. Failures are strings starting with the field at fault,
 * which the loader throws as SceneDataError.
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
    // Checked from the outside in, so the message names the first thing that does not fit.
    // `component` is already set when the operation lookup fails, so the outputs count only when
    // the returned string is empty.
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
    // An object argument is returned as an object value even when it points at nothing, which
    // keeps "no object" distinct from the empty value of an argument not given.
    if (a.isObject) return Value(a.object.get());
    if (!a.present) return Value();
    return a.value;
}

// The value's own type decides between object and plain argument; the operation is not consulted,
// so a misfit shows up only in resolve().
std::string FieldCodec<CallArgument>::set(CallArgument& a, const Value& v) {
    if (v.is<SceneObject*>()) {
        a.object.reset(v.as<SceneObject*>());
        a.isObject = a.present = true;
        a.value = Value();
    } else if (v.isNull()) {
        a.object.reset();
        a.value = Value();
        // Setting null on the number 5 makes the argument absent, while setting null on an object
        // argument leaves it present with an empty reference.
        a.present = a.isObject; // an object argument stays given, as "no object"
    } else {
        a.value = v;
        a.object.reset();
        a.present = true;
        a.isObject = false;
    }
    return {};
}

// With no operation at hand the data's own type decides: 3 is kept as an integer, 2.5 becomes a
// float, and text stays text even if it reads like an object path.
void FieldCodec<CallArgument>::load(CallArgument& a, const DataValue& j, LoadContext&) {
    a = CallArgument();
    if (j.isNull()) return;
    a.present = true;
    if (j.isBool())
        a.value = j.boolean();
    else if (j.isInteger())
        a.value = j.integer();
    else if (j.isNumber())
        a.value = float(j.number());
    else if (j.isText())
        a.value = j.text();
    else
        throw SceneDataError("expected an argument value, got " + j.describe());
}

void FieldCodec<CallArgument>::copy(const CallArgument& from, CallArgument& to,
                                    const RemapTable& m) {
    to.present = from.present;
    to.value = from.value;
    to.isObject = from.isObject;
    // The flags are copied as they are, so an argument whose object maps to nothing still counts
    // as given.
    to.object.reset(m.remap(from.object.get()));
}

// ---- calls -----------------------------------------------------------------------------------

std::string BoundCall::resolve(ResolvedCall& out, const Value* widgetValue) const {
    SceneObject* t = target.get();
    // A reference that still has its raw pointer once named an object; without one, no target was
    // ever set.
    if (!t) return target.rawPointer() ? "target: the object is gone" : "target: none given";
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
        // Takes the reference without looking at isObject or value, so a null object passes here.
        // makeBoundCall() therefore tests the kind of its argument itself.
        out.arg = Value(arg.object.get());
        return {};
    case ArgKind::Int:
    case ArgKind::Float:
        if (!arg.present) {
            // The widget's own value; a slider without whole numbers rounds for an integer.
            if (!widgetValue || !widgetValue->isNumber()) return wantsArg(type, op, kind);
            double n = widgetValue->number();
            // llround takes halves away from zero: a slider at 2.5 passes 3, and one at -2.5
            // passes -3. An argument stored in the call wins over the widget's value, as this
            // branch runs only without one.
            out.arg = kind == ArgKind::Int ? Value(int64_t(std::llround(n))) : Value(float(n));
            return {};
        }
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

// The resolved pointers are used at once and not kept, so a target destroyed since the last run
// gives a message, not a stale pointer. Nothing here catches what the operation throws.
std::string BoundCall::run(const Value* widgetValue) const {
    ResolvedCall r;
    if (auto err = resolve(r, widgetValue); !err.empty()) return err;
    r.op->call(*r.component, r.arg);
    return {};
}

std::string BoundCall::describe() const {
    std::string s = type + "." + op + "(";
    // A call that takes the widget's value has no argument to show and prints empty parentheses.
    if (arg.present) s += formatValue(FieldCodec<CallArgument>::get(arg));
    s += ")";
    if (SceneObject* t = target.get()) s += " on " + t->path();
    return s;
}

void loadBoundCall(BoundCall& call, const DataValue& j, LoadContext& ctx, bool widgetValueAllowed) {
    if (!j.isMap())
        throw SceneDataError("expected a call {\"target\", \"type\", \"op\", \"arg\"}, got " +
                             j.describe());
    // Refusing unknown keys makes a misspelled "args" fail by name; otherwise it would pass for a
    // missing argument, which a slider call may accept.
    for (const auto& [key, value] : j.map())
        if (key != "target" && key != "type" && key != "op" && key != "arg")
            throw SceneDataError("unknown key '" + key + "' (a call has target, type, op and arg)");
    for (const char* key : {"target", "type", "op"})
        if (!j.contains(key)) throw SceneDataError(std::string("a call needs \"") + key + "\"");
    const DataValue& type = *j.find("type");
    const DataValue& op = *j.find("op");
    if (!type.isText()) throw SceneDataError("type: expected a type name, got " + type.describe());
    if (!op.isText()) throw SceneDataError("op: expected an operation name, got " + op.describe());

    // Built aside and moved into `call` at the very end, so a load that throws leaves `call` as it
    // was.
    BoundCall c;
    SceneObject* target = nullptr;
    try {
        target = loadObjectReference(*j.find("target"), ctx);
    } catch (const SceneDataError& e) {
        // Rethrown with the field's name in front, to match the messages of findOperation() and
        // wantsArg().
        throw SceneDataError(std::string("target: ") + e.what());
    }
    if (!target) throw SceneDataError("target: a call needs an object");
    c.target.reset(target);
    c.type = type.text();
    c.op = op.text();
    Component* component = nullptr;
    const OpInfo* info = nullptr;
    if (auto err = findOperation(target, c.type, c.op, component, info); !err.empty())
        throw SceneDataError(err);

    const ArgKind kind = info->arg;
    const DataValue* given = j.find("arg");
    const bool has = given != nullptr;
    // Throws on every call, so in the cases below the read that follows a failed kind test is
    // never reached.
    auto fail = [&](const std::string& got) {
        throw SceneDataError(wantsArg(c.type, c.op, kind) + ", got " + got);
    };
    if (!has) {
        // Here c.arg stays absent, which is what tells resolve() to use the widget's value. Text,
        // true/false and object operations have no such fallback.
        bool fromWidget = widgetValueAllowed && (kind == ArgKind::Int || kind == ArgKind::Float);
        if (kind != ArgKind::None && !fromWidget)
            throw SceneDataError(wantsArg(c.type, c.op, kind) + "; give \"arg\"");
    } else {
        const DataValue& a = *given;
        c.arg.present = true;
        switch (kind) {
        case ArgKind::None:
            // Writing the key is enough to be refused, even as "arg": null.
            throw SceneDataError("arg: " + c.type + "." + c.op + " takes no argument");
        case ArgKind::Int:
            if (!a.isInteger()) fail(a.describe());
            c.arg.value = Value(a.integer());
            break;
        case ArgKind::Float:
            if (!a.isNumber()) fail(a.describe());
            c.arg.value = Value(float(a.number()));
            break;
        case ArgKind::Bool:
            if (!a.isBool()) fail(a.describe());
            c.arg.value = Value(a.boolean());
            break;
        case ArgKind::Text:
            // Null is stored as a real empty string, so the argument counts as given and resolve()
            // has text to convert.
            if (a.isNull())
                c.arg.value = Value(std::string());
            else if (a.isText())
                c.arg.value = Value(a.text());
            else
                fail(a.describe());
            break;
        case ArgKind::Object:
            // Set even if the reference turns out empty, so that a null object is read back as an
            // object argument.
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

// Returns the misfit where loadBoundCall() throws it. `call` is written only after all checks have
// passed, so on failure it keeps its old binding.
std::string makeBoundCall(BoundCall& call, SceneObject* target, std::string type, std::string op,
                          const Value& arg, bool hasArg, bool widgetValueAllowed) {
    BoundCall c;
    if (!target) return "target: a call needs an object";
    c.target.reset(target);
    c.type = std::move(type);
    c.op = std::move(op);
    if (hasArg) FieldCodec<CallArgument>::set(c.arg, arg);
    // set() treats null on a fresh argument as "not given"; hasArg says that the caller did give
    // it, so it is marked present again.
    if (hasArg && arg.isNull()) c.arg.present = true;
    ResolvedCall r;
    // A stand-in widget value lets a slider call without argument pass the check.
    Value probe(0.f);
    if (auto err = c.resolve(r, widgetValueAllowed ? &probe : nullptr); !err.empty()) return err;
    // resolve() would read the empty reference of, say, a text argument as "no object" and accept
    // it, so the kind is tested on the value as passed in.
    if (r.op->arg == ArgKind::Object && !arg.is<SceneObject*>() && !arg.isNull())
        return wantsArg(c.type, c.op, ArgKind::Object);
    // A null passed for an object operation went through set() without this mark; with it, the
    // argument reads back as "no object".
    if (r.op->arg == ArgKind::Object) c.arg.isObject = true;
    call = std::move(c);
    return {};
}

// Both references go through the remap table, while type and operation are plain names and are
// copied unchanged.
void copyBoundCall(const BoundCall& from, BoundCall& to, const RemapTable& m) {
    to.target.reset(m.remap(from.target.get()));
    to.type = from.type;
    to.op = from.op;
    FieldCodec<CallArgument>::copy(from.arg, to.arg, m);
}

namespace {
// The two call types share the fields of BoundCall but are registered as separate records, because
// they differ in whether the argument may be left out.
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
