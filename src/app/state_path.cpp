/*
 * Resolves text paths such as /Object.Type.field[2] to values in the running world, and converts
 * between those values and script text. resolve answers a few fixed words itself; for other paths
 * head finds the starting object, component or static field, and walk applies the remaining steps
 * to a Cursor, one member or index at a time. The cursor gathers the current value, a way to read
 * it again, and either a setter or the reason it cannot be written. parseDriverValue uses the
 * current value to decide how new text is read, and driverValueMatches uses the actual value to
 * decide how expected text is compared.
 */
#include "app/state_path.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "app/driver_access.h"
#include "app/script.h"
#include "platform/engine/bounds.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/engine/value_json.h"

namespace hunt {
using namespace ::platform;

namespace {

using script_text::parseInt;
using script_text::parseNumber;

// The current position while a path is walked. `value` is what was read on arrival, while `get`
// reads again, which list elements need when they are written later. `set` returns an empty string
// on success and otherwise the reason for refusing; when there is no setter, `readOnly` holds the
// reason.
struct Cursor {
    Value value;
    std::function<Value()> get;
    std::function<std::string(const Value&)> set;
    std::string readOnly;
    std::string where; // the path so far, for messages
};

// Returns false so that callers can report and leave in one statement. A null `error` just drops
// the message.
bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Wording for error messages. The visitor has no catch-all, so a new alternative in Value's
// variant stops compiling here until it is given a name.
std::string kindOf(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "an empty reference"; }
        std::string operator()(bool) const { return "a true/false value"; }
        std::string operator()(int64_t) const { return "an integer"; }
        std::string operator()(float) const { return "a number"; }
        std::string operator()(double) const { return "a number"; }
        std::string operator()(const std::string&) const { return "text"; }
        std::string operator()(const EnumValue&) const { return "a named value"; }
        std::string operator()(const Vec3&) const { return "a position"; }
        std::string operator()(const Color&) const { return "a colour"; }
        std::string operator()(SceneObject*) const { return "an object"; }
        std::string operator()(Component*) const { return "a component"; }
        std::string operator()(const ValueList&) const { return "a list"; }
        std::string operator()(const RecordView&) const { return "a record"; }
    };
    return std::visit(Visitor{}, v.v);
}

// An object or a component itself: read as itself, never written whole.
template <class T> Cursor fixedCursor(T* target, std::string where, const char* readOnly) {
    // `get` hands back the same pointer and does not look the path up again. No setter is given,
    // just the reason.
    Cursor c;
    c.value = Value(target);
    c.get = [target] { return Value(target); };
    c.readOnly = readOnly;
    c.where = std::move(where);
    return c;
}

Cursor objectCursor(SceneObject* o, std::string where) {
    return fixedCursor(o, std::move(where), "an object cannot be replaced; set one of its fields");
}

Cursor componentCursor(Component* comp, std::string where) {
    return fixedCursor(comp, std::move(where),
                       "a component cannot be replaced; set one of its fields");
}

Cursor staticCursor(const StaticInfo& s, std::string where) {
    Cursor c;
    c.value = s.get();
    c.get = s.get;
    c.set = s.set;
    c.where = std::move(where);
    return c;
}

// A component's enabled flag, read and written.
void enabledOf(Component* comp, Cursor& c) {
    c.value = comp->enabled();
    c.get = [comp] { return Value(comp->enabled()); };
    c.set = [comp](const Value& v) -> std::string {
        if (!v.is<bool>()) return "expected true or false";
        comp->setEnabled(v.as<bool>());
        return {};
    };
}

// `.name` on an object: its own state, its widgets, or one of its components by type.
bool objectMember(SceneObject* o, const std::string& name, Cursor& out, std::string* error) {
    // `out` is the object's cursor on entry and the member's on success. The result is built in a
    // separate `c` and moved over at the end, so a failure leaves the caller's cursor as it was.
    std::string where = out.where + "." + name;
    Cursor c;
    c.where = where;
    if (name == "active") {
        c.value = o->activeSelf();
        c.get = [o] { return Value(o->activeSelf()); };
        c.set = [o](const Value& v) -> std::string {
            if (!v.is<bool>()) return "expected true or false";
            o->setActive(v.as<bool>());
            return {};
        };
    } else if (name == "position") {
        c.value = o->position();
        c.get = [o] { return Value(o->position()); };
        c.set = [o](const Value& v) -> std::string {
            if (!v.is<Vec3>()) return "expected a position (x y z)";
            // bounds::position answers with a reason when it objects to the point, and the object
            // is then not moved.
            if (auto why = bounds::position(v.as<Vec3>()); !why.empty()) return why;
            o->setPosition(v.as<Vec3>());
            return {};
        };
    } else if (name == "text" || name == "value" || name == "fill") {
        std::string why;
        // This first read also proves that the object has such a widget; if not, the path fails
        // here with the widget's own reason and not later on a write.
        auto v = driver_access::readWidget(*o, name, &why);
        if (!v) return fail(error, why);
        c.value = *v;
        c.get = [o, name] {
            // The widget may have gone since the path was resolved, in which case the read gives
            // an empty value.
            auto again = driver_access::readWidget(*o, name, nullptr);
            return again ? *again : Value();
        };
        c.set = [o, name](const Value& v) { return driver_access::writeWidget(*o, name, v); };
    } else if (name == "enabled") {
        // An object has no flag of its own: its widget's, or its only component's.
        Component* comp = driver_access::widgetOf(*o);
        // Falling back to a component is allowed only when there is exactly one. With several and
        // no widget, the message asks for the longer form that names the type.
        if (!comp && o->components().size() == 1) comp = o->components().front().get();
        if (!comp)
            return fail(error, o->path() + ".enabled: name the component (" + o->path() +
                                   ".Type.enabled)");
        enabledOf(comp, c);
    } else if (name == "name" || name == "tag") {
        c.value = name == "name" ? o->name() : o->tag();
        c.get = [o, name] { return Value(name == "name" ? o->name() : o->tag()); };
        c.readOnly = "." + name + " is read only";
    } else if (const TypeInfo* t = TypeRegistry::instance().find(name); t && !t->isRecord) {
        // Type names are tried after the fixed words above, so a type called `text` or `position`
        // could not be reached this way.
        Component* comp = o->getByType(*t);
        if (!comp) return fail(error, o->path() + " has no " + name);
        c = componentCursor(comp, where);
    } else {
        return fail(error,
                    out.where + " (an object) has no '" + name +
                        "': objects offer .active .enabled .position .text .value .fill or a "
                        "component type");
    }
    out = std::move(c);
    return true;
}

// `.name` of a component's object, reached through the component.
bool onItsObject(Component* comp, const std::string& name, Cursor& out, std::string* error) {
    // Starts from the component's `where`, so that messages show the path as it was written and
    // not the object's own path.
    Cursor objectSide = objectCursor(&comp->object(), out.where);
    if (!objectMember(&comp->object(), name, objectSide, error)) return false;
    out = std::move(objectSide);
    return true;
}

// The order of the tests sets which meaning of a name wins: widget state first, then declared
// fields, properties and static fields, then the enabled flag and last the members of the owning
// object. A component that declares its own `position` field therefore hides the object's
// position.
bool componentMember(Component* comp, const std::string& name, Cursor& out, std::string* error) {
    const TypeInfo& t = comp->type();
    std::string where = out.where + "." + name;
    const bool widgetState = name == "text" || name == "value" || name == "fill";
    if (widgetState && driver_access::isWidget(*comp)) {
        // Through the widget, so that a slider's listeners run on a write.
        return onItsObject(comp, name, out, error);
    }
    if (const FieldInfo* f = t.field(name)) {
        Cursor c;
        c.where = where;
        c.value = f->get(comp);
        c.get = [f, comp] { return f->get(comp); };
        c.set = [f, comp](const Value& v) { return f->set(comp, v); };
        out = std::move(c);
        return true;
    }
    if (const PropertyInfo* p = t.property(name)) {
        Cursor c;
        c.where = where;
        c.value = p->get(*comp);
        c.get = [p, comp] { return p->get(*comp); };
        // A property has no setter here, so the cursor carries this reason in its place.
        c.readOnly = t.name + "." + name + " is a property (read only)";
        out = std::move(c);
        return true;
    }
    if (const StaticInfo* s = t.staticField(name)) {
        out = staticCursor(*s, where);
        return true;
    }
    if (name == "enabled") {
        Cursor c;
        c.where = where;
        enabledOf(comp, c);
        out = std::move(c);
        return true;
    }
    // Convenience names: Type.position means the position of the object that holds the component.
    if (name == "active" || name == "position" || name == "text" || name == "value" ||
        name == "fill" || name == "name" || name == "tag") {
        return onItsObject(comp, name, out, error);
    }
    return fail(error, t.name + " has no field, property or static field '" + name + "'");
}

bool recordMember(const RecordView& r, const std::string& name, Cursor& out, std::string* error) {
    // A record view may come without type information; it then has no fields to offer, and the
    // message calls it just "a record".
    const FieldInfo* f = r.type ? r.type->field(name) : nullptr;
    if (!f)
        return fail(error, out.where + " (" + (r.type ? r.type->name : std::string("a record")) +
                               ") has no field '" + name + "'");
    Cursor c;
    c.where = out.where + "." + name;
    // `r` may refer into the very cursor that is overwritten below, and the two lambdas are used
    // after this function returns, so the pointer itself is copied. Writes go straight to the
    // record's memory, so a record inside a list is changed in place without the list's setter.
    void* ptr = r.ptr;
    c.value = f->get(ptr);
    c.get = [f, ptr] { return f->get(ptr); };
    c.set = [f, ptr](const Value& v) { return f->set(ptr, v); };
    out = std::move(c);
    return true;
}

// Picks the lookup by the kind of value the cursor stands on. Plain values such as numbers and
// text have no members, and an empty reference gets its own message because the path may be valid
// once the reference is filled.
bool member(Cursor& cur, const std::string& name, std::string* error) {
    if (cur.value.is<SceneObject*>())
        return objectMember(cur.value.as<SceneObject*>(), name, cur, error);
    if (cur.value.is<Component*>())
        return componentMember(cur.value.as<Component*>(), name, cur, error);
    if (cur.value.is<RecordView>())
        return recordMember(cur.value.as<RecordView>(), name, cur, error);
    if (cur.value.isNull())
        return fail(error, cur.where + " is an empty reference (<null>); it has no '" + name + "'");
    return fail(error, cur.where + " is " + kindOf(cur.value) + "; it has no '" + name + "'");
}

// Moves the cursor to one element of a list, counted from 0. Elements have no setter of their own,
// so a write goes through the list that holds them.
bool index(Cursor& cur, size_t i, std::string* error) {
    if (!cur.value.is<ValueList>())
        return fail(error, cur.where + " is " + kindOf(cur.value) + ", not a list");
    const ValueList& l = cur.value.as<ValueList>();
    if (i >= l.size())
        return fail(error, cur.where + "[" + std::to_string(i) +
                               "] is out of range (the list has " + std::to_string(l.size()) +
                               " elements)");
    Cursor c;
    c.where = cur.where + "[" + std::to_string(i) + "]";
    c.value = l[i];
    // The parent's functions are copied because `cur` is replaced at the end, and the new lambdas
    // still need them.
    auto parentGet = cur.get;
    auto parentSet = cur.set;
    c.get = [parentGet, i]() -> Value {
        Value whole = parentGet();
        // The list may have shrunk since the path was resolved; a read past its end then gives an
        // empty value.
        if (!whole.is<ValueList>() || i >= whole.as<ValueList>().size()) return Value();
        return whole.as<ValueList>()[i];
    };
    if (parentSet) {
        c.set = [parentGet, parentSet, i](const Value& v) -> std::string {
            Value whole = parentGet();
            if (!whole.is<ValueList>() || i >= whole.as<ValueList>().size())
                return "the list changed";
            // Writes a fresh copy of the list with one element replaced. This nests: setting
            // grid[1][2] changes element 2 in a copy of row 1, then hands that row to the setter
            // of grid[1], which puts it into a copy of grid and writes that back.
            ValueList copy = whole.as<ValueList>();
            copy[i] = v;
            return parentSet(Value(std::move(copy)));
        };
    } else {
        // An element of a read-only list is read only too, and passes on the list's own reason
        // when there is one.
        c.readOnly = cur.readOnly.empty() ? "the list is read only" : cur.readOnly;
    }
    cur = std::move(c);
    return true;
}

// Applies ".a.b[2].c" to the cursor.
bool walk(Cursor& cur, std::string_view rest, std::string* error) {
    // Each turn takes one step off the front and moves the cursor there. For ".items[2].count" the
    // steps are the member items, the index 2 and the member count. The first step that fails ends
    // the walk.
    while (!rest.empty()) {
        if (rest.front() == '.') {
            rest.remove_prefix(1);
            size_t n = 0;
            while (n < rest.size() && rest[n] != '.' && rest[n] != '[') ++n;
            std::string name(rest.substr(0, n));
            if (name.empty()) return fail(error, "an empty name after '.' in " + cur.where);
            rest.remove_prefix(n);
            if (!member(cur, name, error)) return false;
        } else if (rest.front() == '[') {
            size_t close = rest.find(']');
            if (close == std::string_view::npos)
                return fail(error, "'[' without ']' after " + cur.where);
            // parseInt also takes a sign, so "[+2]" works and "[-1]" has to be refused separately.
            auto i = parseInt(rest.substr(1, close - 1));
            if (!i || *i < 0)
                return fail(error, "the index in [" + std::string(rest.substr(1, close - 1)) +
                                       "] is not a whole number >= 0");
            rest.remove_prefix(close + 1);
            if (!index(cur, size_t(*i), error)) return false;
        } else {
            return fail(error, "expected '.' or '[' at '" + std::string(rest) + "'");
        }
    }
    return true;
}

} // namespace

// Leaves out components whose object is being destroyed. The #k in a path counts positions in this
// list, so the number of a given component can change as others come and go.
std::vector<Component*> StatePaths::live(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (Component* c : world_.components(type))
        if (!c->object().dying()) out.push_back(c);
    return out;
}

namespace {

// The head of a path: an object path (the longest prefix that names an object) or Type[#k].
bool head(World& world, const StatePaths& paths, std::string_view path, Cursor& cur,
          std::string_view& rest, std::string* error) {
    // The caller must pass a non-empty path; resolve checks that first.
    if (path.front() == '/') {
        // Object names may hold dots; the longest prefix that names an object wins.
        for (size_t cut = path.size();;) {
            // Tries the whole path, then cuts at the last '.' or '[' and tries again. For
            // "/Wolf.Alpha.active" the second try is "/Wolf.Alpha"; if that object exists,
            // ".active" is left for walk. If not, "/Wolf" is tried with ".Alpha.active" left over.
            if (SceneObject* o = world.findPath(path.substr(0, cut))) {
                cur = objectCursor(o, std::string(path.substr(0, cut)));
                rest = path.substr(cut);
                return true;
            }
            if (cut == 0) break;
            // Searching from cut - 1 makes every candidate shorter than the one before, so the
            // loop ends.
            size_t next = path.find_last_of(".[", cut - 1);
            if (next == std::string_view::npos || next == 0) break;
            cut = next;
        }
        // The message names the shortest reading of the path, up to its first '.' or '['.
        size_t end = path.find_first_of(".[");
        return fail(error, "no object at " + std::string(path.substr(0, end)));
    }
    size_t end = path.find_first_of(".[");
    std::string_view typeText = path.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : path.substr(end);
    size_t hash = typeText.find('#');
    std::string typeName(typeText.substr(0, hash));
    // Without a '#' the first live component is meant, so Bear and Bear#1 pick the same one.
    int64_t k = 1;
    if (hash != std::string_view::npos) {
        auto n = parseInt(typeText.substr(hash + 1));
        if (!n || *n < 1)
            return fail(error, "in " + std::string(typeText) + ", #k needs a whole number >= 1");
        k = *n;
    }
    const TypeInfo* t = TypeRegistry::instance().find(typeName);
    if (!t || t->isRecord) return fail(error, "unknown type '" + typeName + "'");
    // Type.StaticField reads the static whether or not a component lives.
    if (hash == std::string_view::npos && !rest.empty() && rest.front() == '.') {
        size_t n = 1;
        while (n < rest.size() && rest[n] != '.' && rest[n] != '[') ++n;
        std::string name(rest.substr(1, n - 1));
        const StaticInfo* s = t->staticField(name);
        // A field or property of the same name takes precedence, the same order as in
        // componentMember. Such a name falls through and needs a live component.
        if (s && !t->field(name) && !t->property(name)) {
            cur = staticCursor(*s, typeName + "." + name);
            rest.remove_prefix(n);
            return true;
        }
    }
    std::vector<Component*> comps = paths.live(*t);
    // Told apart in the messages: no component of the type at all, or fewer than the number asked
    // for. With two alive, #3 reports that there are only 2.
    if (comps.size() < size_t(k)) {
        if (comps.empty()) return fail(error, "no live " + typeName);
        return fail(error, "no " + std::string(typeText) + ": only " +
                               std::to_string(comps.size()) + " live " + typeName);
    }
    // k counts from 1 and the vector from 0.
    cur = componentCursor(comps[size_t(k - 1)], std::string(typeText));
    return true;
}

} // namespace

// The fixed words below must match the entire path; something like "scene.x" goes on to head,
// which looks for a type called scene. On failure the result is nullopt and `error`, if given,
// says why.
std::optional<PathValue> StatePaths::resolve(std::string_view path, std::string* error) const {
    if (path.empty()) {
        fail(error, "an empty path");
        return std::nullopt;
    }
    if (path == "scene") {
        PathValue v;
        v.value = world_.activeSceneName();
        v.readOnly = "the scene changes with load";
        return v;
    }
    if (path == "timescale") {
        PathValue v;
        v.value = world_.timeScale();
        World* w = &world_;
        v.set = [w](const Value& x) -> std::string {
            // Zero is allowed and negative values are refused. The number is narrowed to a float
            // before it is stored.
            if (!x.isNumber() || x.number() < 0) return "expected a number >= 0";
            w->setTimeScale(float(x.number()));
            return {};
        };
        return v;
    }
    if (path == "host.calls") {
        PathValue v;
        v.value = driver_access::hostCalls(world_);
        v.readOnly = "host.calls is read only";
        return v;
    }
    if (path == "log") {
        PathValue v;
        v.value = DebugLog::last();
        v.readOnly = "log is read only";
        return v;
    }
    Cursor cur;
    std::string_view rest;
    if (!head(world_, *this, path, cur, rest, error)) return std::nullopt;
    if (!walk(cur, rest, error)) return std::nullopt;
    PathValue out;
    // Only the value, the setter and the read-only reason leave this function. `get` is dropped,
    // but the setters of list elements hold their own copies of the getters they need.
    out.value = std::move(cur.value);
    out.set = std::move(cur.set);
    out.readOnly = std::move(cur.readOnly);
    return out;
}

// A component path fills in both the component and the object that holds it, while an object path
// assigns just the object. parseDriverValue relies on that difference to tell which kind of path
// was written.
std::optional<PathTarget> StatePaths::target(std::string_view path, std::string* error) const {
    auto v = resolve(path, error);
    if (!v) return std::nullopt;
    PathTarget t;
    if (v->value.is<SceneObject*>()) {
        t.object = v->value.as<SceneObject*>();
    } else if (v->value.is<Component*>()) {
        t.component = v->value.as<Component*>();
        t.object = &t.component->object();
    } else {
        // This also covers a path that ends in an empty reference, which is reported as such.
        fail(error, std::string(path) + " is " + kindOf(v->value) + ", not an object or component");
        return std::nullopt;
    }
    return t;
}

std::string formatDriverValue(const Value& v) {
    // A record is shown as JSON with its fields; other kinds use the engine's common text form.
    if (v.is<RecordView>()) return valueToJson(v).dump();
    return formatValue(v);
}

namespace {
// Numbers of "(1, 2, 3)", "1 2 3" or "1,2,3".
std::optional<std::vector<double>> numberTuple(std::string_view s) {
    // Brackets, commas, spaces and tabs all just separate numbers, and runs of them count as one.
    // A piece that is not a number fails the whole text. Text without any numbers gives an empty
    // list and not nullopt, so callers must check the size.
    std::vector<double> out;
    std::string cur;
    auto flush = [&]() {
        if (cur.empty()) return true;
        auto n = parseNumber(cur);
        cur.clear();
        if (!n) return false;
        out.push_back(*n);
        return true;
    };
    for (char c : s) {
        if (c == '(' || c == ')' || c == ',' || c == ' ' || c == '\t') {
            if (!flush()) return std::nullopt;
        } else {
            cur += c;
        }
    }
    if (!flush()) return std::nullopt;
    return out;
}

bool near(double a, double b) {
    // The tolerance is absolute, not relative to the size of the numbers: 0.10005 matches 0.1,
    // while 0.1002 does not.
    return std::fabs(a - b) <= 1e-4;
}
} // namespace

// The kind of the actual value picks the comparison: numbers and tuples are compared with a small
// tolerance, anything else as exact text.
bool driverValueMatches(const Value& actual, std::string_view expected) {
    if (actual.isNumber()) {
        auto n = parseNumber(expected);
        // Expected text that is not a number is simply a mismatch, with no error raised.
        return n && near(actual.number(), *n);
    }
    if (actual.is<Vec3>() || actual.is<Color>()) {
        std::vector<double> parts;
        if (actual.is<Vec3>()) {
            Vec3 p = actual.as<Vec3>();
            parts = {p.x, p.y, p.z};
        } else {
            Color c = actual.as<Color>();
            parts = {c.r, c.g, c.b, c.a};
        }
        auto want = numberTuple(expected);
        // With the right count of numbers, they alone decide the result. Otherwise, for example
        // three numbers for a four-part colour, the comparison falls through to exact text.
        if (want && want->size() == parts.size()) {
            for (size_t i = 0; i < parts.size(); ++i)
                if (!near(parts[i], (*want)[i])) return false;
            return true;
        }
    }
    return formatDriverValue(actual) == expected;
}

// The value now in place decides how the text is read: "1" becomes a number for a float field,
// stays text for a string field and is refused for a true/false field. This only converts; writing
// the result is left to the caller.
std::optional<Value> parseDriverValue(const Value& current, const std::string& text,
                                      const StatePaths& paths, std::string* error) {
    auto bad = [&](const std::string& what) -> std::optional<Value> {
        fail(error, "'" + text + "' is not " + what);
        return std::nullopt;
    };
    // Reads the text as a path to an object or component, or as <null> for clearing the reference.
    auto reference = [&]() -> std::optional<Value> {
        if (text == "<null>") return Value();
        std::string why;
        auto t = paths.target(text, &why);
        if (!t) {
            fail(error, why);
            return std::nullopt;
        }
        if (current.is<Component*>() && !t->component) {
            // An object path for a component field: that object's component of the same type.
            Component* c = t->object->getByType(current.as<Component*>()->type());
            if (!c) return bad("an object with a " + current.as<Component*>()->typeName());
            return Value(c);
        }
        // A component path given where an object is held yields the component's object. Where a
        // component or an empty reference stands now, the component itself is used.
        if (t->component && !current.is<SceneObject*>()) return Value(t->component);
        return Value(t->object);
    };
    if (current.is<bool>()) {
        if (text == "true") return Value(true);
        if (text == "false") return Value(false);
        return bad("true or false");
    }
    if (current.is<int64_t>()) {
        // The game's integers are 32-bit; a wider value would wrap silently.
        auto i = parseInt(text);
        if (!i) return bad("a whole number");
        // 2147483647 is accepted and 2147483648 is refused, although parseInt can read both.
        if (*i < INT32_MIN || *i > INT32_MAX) return bad("within the 32-bit range");
        return Value(*i);
    }
    if (current.is<float>() || current.is<double>()) {
        auto n = parseNumber(text);
        if (!n) return bad("a number");
        // The range is checked here because parseNumber works in double: 1e39 is finite there but
        // beyond a 32-bit float. The result is still handed on as a double.
        if (current.is<float>() && std::fabs(*n) > double(FLT_MAX)) return bad("within range");
        return Value(*n);
    }
    if (current.is<std::string>()) return Value(text);
    if (current.is<EnumValue>()) return Value(text); // by name only
    if (current.is<Vec3>()) {
        auto t = numberTuple(text);
        if (!t || t->size() != 3) return bad("a position (x y z)");
        return Value(Vec3(float((*t)[0]), float((*t)[1]), float((*t)[2])));
    }
    if (current.is<Color>()) {
        auto t = numberTuple(text);
        if (!t || (t->size() != 3 && t->size() != 4)) return bad("a colour (r g b [a])");
        // Alpha may be left out and is then 1, so "1 0 0" gives the parts 1, 0, 0, 1.
        return Value(Color{float((*t)[0]), float((*t)[1]), float((*t)[2]),
                           t->size() == 4 ? float((*t)[3]) : 1.f});
    }
    if (current.is<SceneObject*>() || current.is<Component*>()) return reference();
    if (current.is<ValueList>()) {
        // Single elements can be set because `index` gives each a setter that rewrites the list
        // around it.
        fail(error, "a whole list cannot be set; set its elements one by one (PATH[i])");
        return std::nullopt;
    }
    if (current.is<RecordView>()) {
        fail(error, "a record cannot be set whole; set its fields one by one");
        return std::nullopt;
    }
    // An empty reference (or a value of unknown kind): a path, <null>, or a plain literal.
    if (text == "<null>" || (!text.empty() && text.front() == '/')) return reference();
    // With no current kind to go by, the literal's own form decides. The integer test must come
    // before the number test, since parseNumber accepts whole numbers as well: "3" becomes an
    // integer, "3.5" a double and "3 m" stays text.
    if (text == "true") return Value(true);
    if (text == "false") return Value(false);
    if (auto i = parseInt(text)) return Value(*i);
    if (auto n = parseNumber(text)) return Value(*n);
    return Value(text);
}

} // namespace hunt
