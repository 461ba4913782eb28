/*
 * Holds the registry of reflected types and the parts of field reading and checking that need no
 * template. Registration fills a TypeInfo, which lookups by name or type id then hand out as a
 * pointer. Readers turn scene data into field values and throw SceneDataError when it does not
 * fit, while checks of runtime values return the reason as text. Limits are added by wrapping the
 * functions a field already has.
 */
#include "platform/engine/reflect.h"

#include <cmath>

#include "platform/engine/bounds.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace platform {

namespace {
// Linear search; a miss is a typed null. The pointer leads into the vector, so adding to that list
// may invalidate it.
template <class V> const auto* findNamed(const V& list, std::string_view n) {
    for (const auto& x : list)
        if (x.name == n) return &x;
    return static_cast<const typename V::value_type*>(nullptr);
}
} // namespace

const FieldInfo* TypeInfo::field(std::string_view n) const {
    return findNamed(fields, n);
}
const OpInfo* TypeInfo::op(std::string_view n) const {
    return findNamed(ops, n);
}
const RoutineInfo* TypeInfo::routine(std::string_view n) const {
    return findNamed(routines, n);
}
const PropertyInfo* TypeInfo::property(std::string_view n) const {
    return findNamed(properties, n);
}
const StaticInfo* TypeInfo::staticField(std::string_view n) const {
    return findNamed(statics, n);
}

const StaticOpInfo* TypeInfo::staticOp(std::string_view n) const {
    return findNamed(staticOps, n);
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

// Each TypeInfo sits in its own allocation, so the returned reference stays valid as types_ grows.
// A type's index is its position in types_, which kindsOf() relies on.
TypeInfo& TypeRegistry::add(std::string name, std::type_index id) {
    // A new type may be a base of types already worked out.
    kinds_.clear();
    // Registering twice (several tests in one process) refreshes the entry in place.
    if (auto it = byId_.find(id); it != byId_.end()) {
        TypeInfo& t = *it->second;
        size_t index = t.index;
        // Wipes fields, operations and flags, so the caller must declare them all again. The
        // address and the index survive, and pointers already handed out now show the new
        // contents.
        t = TypeInfo();
        t.name = name;
        t.index = index;
        byName_[name] = &t;
        return t;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->index = types_.size();
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[name] = raw;
    byId_.emplace(id, raw);
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

// Fills the cache on the first request for a type. The returned reference holds until the next
// add(), which clears the cache.
const std::vector<const TypeInfo*>& TypeRegistry::kindsOf(const Component& c) {
    static const std::vector<const TypeInfo*> none;
    const TypeInfo& own = c.type();
    // A type whose slot does not point back to it is not held by this registry, and its index must
    // not be used on the cache.
    if (own.index >= types_.size() || types_[own.index].get() != &own) return none;
    if (kinds_.size() < types_.size()) kinds_.resize(types_.size());
    std::vector<const TypeInfo*>& kinds = kinds_[own.index];
    // A worked-out list holds at least the type itself, so empty can only mean not yet computed.
    if (kinds.empty()) {
        kinds.push_back(&own);
        for (const auto& t : types_)
            if (t.get() != &own && !t->isRecord && t->isInstance && t->isInstance(&c))
                kinds.push_back(t.get());
    }
    return kinds;
}

void FieldCodec<Vec3>::load(Vec3& f, const DataValue& j, LoadContext&) {
    const bool three = j.isList() && j.list().size() == 3 && j.list()[0].isNumber() &&
                       j.list()[1].isNumber() && j.list()[2].isNumber();
    if (!three) throw SceneDataError("expected [x, y, z], got " + j.describe());
    const DataValue::List& l = j.list();
    Vec3 v(float(l[0].number()), float(l[1].number()), float(l[2].number()));
    // Checked after narrowing to float: 1e39 is finite as a double but infinite here. The field is
    // assigned only once all three parts pass.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        throw SceneDataError("expected finite numbers, got " + j.describe());
    f = v;
}

void FieldCodec<Color>::load(Color& f, const DataValue& j, LoadContext&) {
    if (j.isText()) {
        static const std::pair<const char*, Color> named[] = {
            {"white", colors::white}, {"black", colors::black},   {"red", colors::red},
            {"green", colors::green}, {"yellow", colors::yellow}, {"clear", Color{0, 0, 0, 0}}};
        for (auto& [n, c] : named)
            if (j.text() == n) {
                f = c;
                return;
            }
        throw SceneDataError("no colour named " + j.describe());
    }
    if (!j.isList() || (j.list().size() != 3 && j.list().size() != 4))
        throw SceneDataError("expected [r, g, b, a], got " + j.describe());
    const DataValue::List& l = j.list();
    for (auto& e : l)
        if (!e.isNumber()) throw SceneDataError("colour parts must be numbers");
    // Three parts mean opaque: [1, 0, 0] loads as red with alpha 1.
    f = Color{float(l[0].number()), float(l[1].number()), float(l[2].number()),
              l.size() == 4 ? float(l[3].number()) : 1.f};
}

// Accepts null for no object, a map with a "template" text, a text starting with "template:", or a
// path. "template:Rock" asks the context for template "Rock", the prefix being 9 characters long;
// other texts go to resolveObject().
SceneObject* loadObjectReference(const DataValue& j, LoadContext& ctx) {
    if (j.isNull()) return nullptr;
    if (const DataValue* t = j.find("template"); t && t->isText())
        return ctx.templateObject(t->text());
    if (!j.isText()) throw SceneDataError("expected an object path, got " + j.describe());
    const std::string& s = j.text();
    if (s.rfind("template:", 0) == 0) return ctx.templateObject(s.substr(9));
    return ctx.resolveObject(s);
}

// A null type is what typeOf() gives for an unregistered class; like a null object, it finds
// nothing.
Component* findComponentOfType(SceneObject* o, const TypeInfo* t) {
    if (!o || !t) return nullptr;
    return o->getByType(*t);
}

std::string describeObject(const SceneObject* o) {
    return o ? "object " + o->path() : "no object";
}

// Converts a value to what an operation of this kind takes. On failure it returns a null Value and
// fills error if given. Success leaves error untouched, and null can be a valid result, so a
// caller should pass an empty text and test that.
Value argFromValue(ArgKind kind, const Value& v, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = what;
        return Value();
    };
    switch (kind) {
    case ArgKind::None:
        return Value();
    case ArgKind::Int:
        if (v.is<int64_t>()) return v;
        // A number without a fraction passes as an integer: 3.0 becomes 3, while 3.5 is refused.
        if (v.isNumber() && double(int64_t(v.number())) == v.number())
            return Value(int64_t(v.number()));
        return fail("expected an integer argument");
    case ArgKind::Float:
        if (v.isNumber()) return Value(float(v.number()));
        return fail("expected a number argument");
    case ArgKind::Bool:
        if (v.is<bool>()) return v;
        return fail("expected true or false");
    case ArgKind::Text:
        if (v.is<std::string>()) return v;
        // Null becomes empty text and does not go through formatValue().
        if (v.isNull()) return Value(std::string());
        return Value(formatValue(v));
    case ArgKind::Object:
        if (v.is<SceneObject*>() || v.isNull()) return v;
        return fail("expected an object");
    }
    return Value();
}

// A vector is checked by axis or as a position, a number by itself; a value of another type passes
// as no breach.
std::string limitBreach(Limit kind, const Value& v) {
    if (v.is<Vec3>()) {
        const Vec3 p = v.as<Vec3>();
        switch (kind) {
        case Limit::Position:
            return bounds::position(p);
        case Limit::Size:
            for (int i = 0; i < 3; ++i)
                if (auto why = bounds::size(p[i]); !why.empty())
                    return std::string(1, "xyz"[i]) + " " + why;
            return {};
        case Limit::Extent:
            for (int i = 0; i < 3; ++i)
                if (!(p[i] >= 0)) return "a negative extent";
            return bounds::position(p);
        }
    }
    if (!v.isNumber() || v.is<bool>()) return {}; // the field's own setter names the type
    const float x = float(v.number());
    switch (kind) {
    case Limit::Position:
        return bounds::within(x, bounds::kWorld);
    case Limit::Size:
        return bounds::size(x);
    case Limit::Extent:
        // Negated so that NaN, which fails every comparison, is refused too.
        if (!(x >= 0)) return "a negative extent";
        return bounds::within(x, bounds::kWorld);
    }
    return {};
}

// Wraps the functions the field has now, so it must come after they are set; a later wrapper runs
// around this one.
void limitField(FieldInfo& f, Limit kind) {
    auto load = f.load;
    auto set = f.set;
    auto get = f.get;
    f.load = [load, get, kind](void* self, const DataValue& j, LoadContext& ctx) {
        load(self, j, ctx);
        // Reads the field back after loading, so the check judges what the field's own setter
        // kept, for instance a clamped value.
        if (auto why = limitBreach(kind, get(self)); !why.empty()) throw SceneDataError(why);
    };
    f.set = [set, kind](void* self, const Value& v) -> std::string {
        // Checked before the setter runs, so a refused value never reaches the field.
        if (auto why = limitBreach(kind, v); !why.empty()) return why;
        return set(self, v);
    };
}

void requireFraction(FieldInfo& f) {
    f.load = [load = f.load](void* self, const DataValue& j, LoadContext& ctx) {
        // 0.8 passes and 80 is refused. Data that is not a number falls through to the field's own
        // reader, which reports the type or accepts another form.
        if (j.isNumber() && !(j.number() >= 0 && j.number() <= 1))
            throw SceneDataError("expected a number within 0..1, got " + j.dump());
        load(self, j, ctx);
    };
}

} // namespace platform
