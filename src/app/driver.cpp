/*
 * Carries out an already parsed script against a live world, one command at a time, and turns the
 * result into a process exit code. run feeds each command to execute, which either acts through
 * the runner, the world or the platform helpers, or hands over to a method for that kind of
 * command. Each of these answers with an Outcome, and only Next lets the script go on. Object and
 * state paths are looked up through paths_ when a command runs, so a path can name something an
 * earlier command loaded. Values that were read go to out_, and messages about failures go to
 * err_.
 */
#include "app/driver.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <exception>

#include "app/driver_access.h"
#include "app/state_dump.h"
#include "app/watchdog.h"
#include "platform/engine/frame_trace.h"
#include "platform/engine/log.h"
#include "platform/input/driver_input.h"
#include "platform/kit/driver_actions.h"
#include "platform/store/store_service.h"

namespace hunt {
using namespace ::platform;

using script_text::parseInt;
using script_text::parseNumber;

// A script that failed to parse runs none of its commands, not even the good lines before the bad
// one.
int ScriptDriver::run(const ParsedScript& script, const std::string& name) {
    name_ = name;
    if (!script.error.empty()) {
        err_ << script.error << "\n";
        return 2;
    }
    for (const Command& c : script.commands) {
        // Starts as Error; an exception thrown by a command is reported with its line and ends the
        // run with 2 instead of leaving run.
        Outcome o = Error;
        try {
            o = execute(c);
        } catch (const std::exception& e) {
            o = error(c, std::string("failed: ") + e.what());
        }
        // Flushed after each command, so what it printed is already out if a later one hangs or
        // ends the process.
        out_.flush();
        // Only Next is checked against the signal: a quit, a failed expect or an error keeps its
        // own exit code.
        if (o == Next && stopRequested()) {
            // Interrupted: the rest of the script did not run, so this is no success.
            err_ << name_ << ":" << c.line << ": stopped by a signal (in: " << c.text << ")\n";
            return 2;
        }
        switch (o) {
        case Next:
            continue;
        case Stop:
            return 0;
        case ExpectFailed:
            return 1;
        case Error:
            return 2;
        }
    }
    return 0;
}

// Gives back Error so that a caller can report and leave in one statement, `return error(c, why)`.
ScriptDriver::Outcome ScriptDriver::error(const Command& c, const std::string& why) {
    err_ << name_ << ":" << c.line << ": " << why << " (in: " << c.text << ")\n";
    return Error;
}

// Null when the world has no StoreService; setKey and read turn that into an error before touching
// a key.
Store* ScriptDriver::store() const {
    auto* s = world_.service<StoreService>();
    return s ? &s->store() : nullptr;
}

// The input and kit helpers called here answer with an empty string on success and the reason
// otherwise, hence the repeated `!why.empty()` tests.
ScriptDriver::Outcome ScriptDriver::execute(const Command& c) {
    switch (c.kind) {
    case CommandKind::Load:
        return load(c);
    case CommandKind::Step:
        runner_.frames(c.count);
        return Next;
    case CommandKind::Wait:
        runner_.seconds(c.number);
        return Next;
    case CommandKind::Call:
        return call(c);
    case CommandKind::Click:
        return click(c);
    case CommandKind::Key:
        if (auto why = driverKey(world_, c.path, c.down ? "down" : "up"); !why.empty())
            return error(c, why);
        return Next;
    case CommandKind::Axis:
        if (auto why = driverAxis(world_, c.path, formatFloat(float(c.number))); !why.empty())
            return error(c, why);
        return Next;
    case CommandKind::Aim:
        return aim(c);
    case CommandKind::Fire:
        if (auto why = kitFire(world_); !why.empty()) return error(c, why);
        return Next;
    case CommandKind::Teleport:
        if (auto why = kitTeleport(world_, c.point); !why.empty()) return error(c, why);
        return Next;
    case CommandKind::TeleportNear:
        return teleportNear(c);
    case CommandKind::Quit:
        world_.quit();
        quitRan_ = true;
        return Stop;
    case CommandKind::Set:
        return set(c);
    case CommandKind::SetKey:
        return setKey(c);
    case CommandKind::Get:
        return read(c, false);
    case CommandKind::Expect:
        return read(c, true);
    case CommandKind::Dump:
        out_ << dumpState(world_) << "\n";
        return Next;
    }
    // Every case above returns, so this is reached only by a kind that has no case here.
    return error(c, "unknown command");
}

ScriptDriver::Outcome ScriptDriver::load(const Command& c) {
    std::string why;
    bool loaded;
    {
        // The inner block ends the busy and trace marks with the load itself, before the frame
        // below is run.
        Watchdog::Busy busy; // a load that hangs is ended like a frame that does
        frame_trace::Mark running(static_cast<const Component*>(nullptr), "the scene load");
        loaded = world_.loadSceneNow(c.path, &why);
    }
    if (!loaded) return error(c, "cannot load scene: " + why);
    // One frame runs straight after the load, so the next command meets a scene that has already
    // been through a frame.
    runner_.frame();
    return Next;
}

ScriptDriver::Outcome ScriptDriver::call(const Command& c) {
    // `Type.StaticOperation` runs whether or not a component of the type lives.
    if (c.path.find_first_of("/#.[") == std::string::npos) {
        // A static operation wins over an object of the same name. If no such type or static
        // operation exists, the text is looked up as an ordinary path below.
        const TypeInfo* t = TypeRegistry::instance().find(c.path);
        if (const StaticOpInfo* op = t ? t->staticOp(c.op) : nullptr) {
            Value arg;
            if (!callArgument(c, t->name + "." + c.op, op->arg, arg)) return Error;
            op->call(arg);
            return Next;
        }
    }
    std::string why;
    auto target = paths_.target(c.path, &why);
    if (!target) return error(c, why);
    Component* comp = nullptr;
    const OpInfo* op = nullptr;
    const RoutineInfo* routine = nullptr;
    // Tries an operation first, then a routine of the same name. A failed operation lookup leaves
    // op null, so once comp is set exactly one of op and routine is set, which the code after the
    // search relies on.
    auto pick = [&](Component* k) {
        if ((op = k->type().op(c.op)))
            comp = k;
        else if ((routine = k->type().routine(c.op)))
            comp = k;
        return comp != nullptr;
    };
    if (target->component) {
        if (!pick(target->component))
            return error(c, target->component->typeName() + " has no operation '" + c.op + "'");
    } else {
        // Components are tried in order and the first match wins: if the first has a routine of
        // that name and the second an operation, the routine is started.
        for (auto& k : target->object->components())
            if (k && k->alive() && pick(k.get())) break;
        if (!comp)
            return error(c, "no component on " + target->object->path() + " has an operation '" +
                                c.op + "'");
    }
    if (routine) {
        if (c.arg) return error(c, c.op + " is a waiting routine and takes no argument");
        comp->startRoutine(c.op);
        return Next;
    }
    Value arg;
    if (!callArgument(c, comp->typeName() + "." + c.op, op->arg, arg)) return Error;
    op->call(*comp, arg);
    return Next;
}

// Fills arg only when there is something to pass; for None, and for an absent or `<null>` object,
// it stays a default Value and the call still goes ahead.
bool ScriptDriver::callArgument(const Command& c, const std::string& where, ArgKind kind,
                                Value& arg) {
    const std::string text = c.arg.value_or("");
    auto bad = [&](const std::string& why) {
        error(c, why);
        return false;
    };
    switch (kind) {
    case ArgKind::None:
        if (c.arg) return bad(where + " takes no argument");
        break;
    case ArgKind::Int: {
        // Quoted text never counts as a number, so "5" in quotes is refused. A missing argument is
        // tested first to get its own message.
        auto i = c.argQuoted ? std::nullopt : parseInt(text);
        if (!c.arg) return bad(where + " needs an integer argument");
        if (!i) return bad(where + " needs an integer argument, got '" + text + "'");
        // Both bounds are allowed: 2147483647 passes, 2147483648 is refused.
        if (*i < INT32_MIN || *i > INT32_MAX) return bad("'" + text + "' is out of range");
        arg = Value(*i);
        break;
    }
    case ArgKind::Float: {
        auto n = c.argQuoted ? std::nullopt : parseNumber(text);
        if (!c.arg) return bad(where + " needs a number argument");
        if (!n) return bad(where + " needs a number argument, got '" + text + "'");
        // Tested while still a double, because converting a value beyond float's range is
        // undefined; 1e39 stops here.
        if (std::fabs(*n) > double(FLT_MAX)) return bad("'" + text + "' is out of range");
        arg = Value(float(*n));
        break;
    }
    case ArgKind::Bool:
        // A missing argument arrives as empty text, which is neither word, so it is refused here
        // too.
        if (c.argQuoted || (text != "true" && text != "false"))
            return bad(where + " needs true or false, got '" + text + "'");
        arg = Value(text == "true");
        break;
    case ArgKind::Text:
        arg = Value(text); // no argument: the empty text, as a missing name
        break;
    case ArgKind::Object:
        if (c.arg && text != "<null>") {
            std::string why;
            auto t = paths_.target(text, &why);
            if (!t) return bad(why);
            arg = Value(t->object);
        }
        break;
    }
    return true;
}

ScriptDriver::Outcome ScriptDriver::click(const Command& c) {
    std::string why;
    auto target = paths_.target(c.path, &why);
    if (!target) return error(c, why);
    if (auto e = driver_access::click(*target->object); !e.empty()) return error(c, e);
    return Next;
}

ScriptDriver::Outcome ScriptDriver::aim(const Command& c) {
    std::string why;
    auto target = paths_.target(c.path, &why);
    if (!target) return error(c, why);
    // The aim point is worked out from the object first; kitAim gets that point and not the
    // object.
    if (auto e = kitAim(world_, kitAimPoint(*target->object)); !e.empty()) return error(c, e);
    return Next;
}

ScriptDriver::Outcome ScriptDriver::teleportNear(const Command& c) {
    std::string why;
    auto target = paths_.target(c.path, &why);
    if (!target) return error(c, why);
    if (auto e = kitTeleportNear(world_, *target->object, float(c.number)); !e.empty())
        return error(c, e);
    return Next;
}

ScriptDriver::Outcome ScriptDriver::set(const Command& c) {
    std::string why;
    auto target = paths_.resolve(c.path, &why);
    if (!target) return error(c, why);
    // An empty setter marks a read-only path, and readOnly then holds the reason to show.
    if (!target->set) return error(c, "cannot set " + c.path + ": " + target->readOnly);
    // The value now at the path is passed along with the text, to parse the text against it.
    auto value = parseDriverValue(target->value, c.value, paths_, &why);
    if (!value) return error(c, "cannot set " + c.path + ": " + why);
    std::string e = target->set(*value);
    if (!e.empty() && value->is<SceneObject*>()) {
        // A component field given an object path: the first component of that object it takes.
        for (auto& k : value->as<SceneObject*>()->components()) {
            if (!k || !k->alive()) continue;
            // The first component the setter accepts ends the search. If all refuse, e still holds
            // the refusal of the object itself, and that is what gets reported.
            if (target->set(Value(k.get())).empty()) {
                e.clear();
                break;
            }
        }
    }
    if (!e.empty()) return error(c, "cannot set " + c.path + " to '" + c.value + "': " + e);
    return Next;
}

ScriptDriver::Outcome ScriptDriver::setKey(const Command& c) {
    Store* s = store();
    if (!s) return error(c, "this run has no store");
    if (c.keyType == "int") {
        auto i = parseInt(c.value);
        if (!i || *i < INT32_MIN || *i > INT32_MAX)
            return error(c, "'" + c.value + "' is not a 32-bit whole number");
        s->setInt(c.path, int(*i));
    } else if (c.keyType == "float") {
        auto n = parseNumber(c.value);
        if (!n) return error(c, "'" + c.value + "' is not a number");
        if (std::fabs(*n) > double(FLT_MAX))
            return error(c, "'" + c.value + "' is beyond a 32-bit float's range");
        s->setFloat(c.path, float(*n));
    } else {
        // Any key type other than int and float is stored as text, unparsed.
        s->setText(c.path, c.value);
    }
    return Next;
}

// Serves both get and expect. For get, matches stays true, so it can never end in ExpectFailed.
ScriptDriver::Outcome ScriptDriver::read(const Command& c, bool expect) {
    std::string label = c.isKey ? "key " + c.path : c.path;
    std::string printed;
    bool matches = true;
    if (c.isKey) {
        Store* s = store();
        if (!s) return error(c, "this run has no store");
        auto v = storedValue(*s, c.path);
        printed = v ? formatDriverValue(*v) : std::string("<missing>");
        // An absent key can be expected by writing `<missing>`; expecting 0 of an absent key
        // fails, as absent is not zero.
        if (expect) matches = v ? driverValueMatches(*v, c.value) : c.value == "<missing>";
    } else {
        std::string why;
        auto v = paths_.resolve(c.path, &why);
        if (!v) return error(c, why);
        printed = formatDriverValue(v->value);
        if (expect) matches = driverValueMatches(v->value, c.value);
    }
    // Printed before the verdict, so the actual value is in the output even when the expect fails.
    out_ << label << " = " << printed << "\n";
    if (!matches) {
        // Written directly and not through error, which would give exit code 2 where a mismatch
        // must give 1.
        err_ << name_ << ":" << c.line << ": expect failed: " << label << " is '" << printed
             << "', expected '" << c.value << "'\n";
        return ExpectFailed;
    }
    return Next;
}

} // namespace hunt
