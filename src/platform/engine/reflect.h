#pragma once
// Reflection of component types: fields with their scene-data names, public operations with
// zero or one argument, waiting routines, properties and static fields. Scene data, spawning,
// buttons, the script driver and state dumps all go through it.
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/data_value.h"
#include "platform/engine/lifetime.h"
#include "platform/engine/value.h"

namespace platform {

class Component;
class SceneObject;
class Routine;

// Bad scene data or a bad value for a field; the message names what was wrong.
struct SceneDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Maps originals to copies while a tree is copied, so references inside the tree follow.
struct RemapTable {
    // Both sides are untyped addresses. An entry must have been stored from the same pointer type
    // that remap is later called with, because the copy is cast straight back to T.
    std::unordered_map<const void*, void*> map;
    template <class T> T* remap(T* p) const {
        if (!p) return p;
        auto it = map.find(static_cast<const void*>(p));
        // A pointer that is not in the table comes back unchanged, so a reference to something
        // outside the copied tree still names the original target.
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
};

// What the scene-data loader offers field readers for resolving references.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "/a/b" from the scene roots; "." the object being loaded; "./x/y" beneath it;
    // "^/x/y" beneath the root of the file being loaded. Throws SceneDataError.
    virtual SceneObject* resolveObject(std::string_view path) = 0;
    virtual SceneObject* templateObject(std::string_view name) = 0;
    // A data file that scene data names beside it ("Valley.heights"), as a path under the scene
    // directory. Throws SceneDataError for names that would leave it, or where there is none.
    virtual std::string sceneFile(std::string_view name) {
        // The default suits contexts that have no directory. A context that reads from one
        // overrides this.
        throw SceneDataError("no scene directory to read '" + std::string(name) + "' from");
    }
};

// Tells argFromValue what to turn a caller's value into before the operation sees it.
enum class ArgKind { None, Int, Float, Bool, Text, Object };

// How a number or position field is held to the world's bounds (platform/engine/bounds.h):
// a place or offset within them, a size above 0 within them, or an extent of 0 up to them.
enum class Limit { Position, Size, Extent };

// What becomes of a component whose scene leaves a required reference empty.
enum class IfEmpty { Disable, Report };

struct FieldInfo {
    std::string name;
    std::function<Value(void* self)> get;
    // Returns an empty string on success, else why the value does not fit.
    std::function<std::string(void* self, const Value&)> set;
    // Reads the field from scene data; throws SceneDataError naming what does not fit.
    std::function<void(void* self, const DataValue&, LoadContext&)> load;
    std::function<void(const void* from, void* to, const RemapTable&)> copy;
    // A reference the component needs: a scene that leaves it empty is told so, once per
    // component, and the component either stays disabled (instead of crashing in its first
    // frame) or runs on, checking the reference where it uses it.
    bool required = false;
    IfEmpty ifEmpty = IfEmpty::Disable;
};

// The call does not verify its argument. Run the value through argFromValue with this arg first,
// and call only if no error came back.
struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

// Starting calls the member function on the component and hands its Routine to the caller, who has
// to keep and advance it.
struct RoutineInfo {
    std::string name;
    std::function<Routine(Component&)> start;
};

// A computed value that can be read but has no setter, unlike a field.
struct PropertyInfo {
    std::string name;
    std::function<Value(Component&)> get;
};

// Works on one variable shared by the whole process, so no instance is passed.
struct StaticInfo {
    std::string name;
    std::function<Value()> get;
    std::function<std::string(const Value&)> set;
};

// An operation of the class itself, called without a component.
struct StaticOpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(const Value&)> call;
};

// Everything known about one registered type. The registry owns it and reuses the same object when
// the type is registered again, so pointers to it stay good but its lists may be refilled.
struct TypeInfo {
    std::string name;
    size_t index = 0; // its place in the registry, for tables kept per type
    bool isRecord = false;
    std::function<std::unique_ptr<Component>()> create;
    // Tells whether a component is of this type or derives from it. It stays empty for records,
    // which kindsOf checks before calling.
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<RoutineInfo> routines;
    std::vector<PropertyInfo> properties;
    std::vector<StaticInfo> statics;
    std::vector<StaticOpInfo> staticOps;
    bool hasUpdate = false;
    bool hasLateUpdate = false;

    // This lookup and those below it scan their list by exact name and return null when nothing
    // matches.
    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    const RoutineInfo* routine(std::string_view n) const;
    const PropertyInfo* property(std::string_view n) const;
    const StaticInfo* staticField(std::string_view n) const;
    const StaticOpInfo* staticOp(std::string_view n) const;
};

// Owns the type descriptions and indexes them by name and by C++ type. Nothing is removed, so an
// index, once given, belongs to its type for the life of the registry.
class TypeRegistry {
public:
    // Created on first use, so registrations made during static initialisation find it ready.
    static TypeRegistry& instance();
    TypeInfo& add(std::string name, std::type_index id);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index id) const;
    // The order is that of first registration, which is also the order of the indices.
    std::vector<const TypeInfo*> all() const;
    // The registered component types `c` is an instance of: its own first, then every
    // registered type it derives from. Worked out once per type, again after a registration.
    const std::vector<const TypeInfo*>& kindsOf(const Component& c);

private:
    // A type's position here equals its TypeInfo::index. kindsOf relies on that match, so entries
    // must not be reordered or erased.
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<std::vector<const TypeInfo*>> kinds_; // by index; empty until worked out
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byId_;
};

// Null until T has been registered. The lookup goes by the C++ type, so it doesn't depend on the
// registered name.
template <class T> const TypeInfo* typeOf() {
    return TypeRegistry::instance().find(std::type_index(typeid(T)));
}

// ---- field codecs --------------------------------------------------------------------------

template <class T> struct EnumNames; // specialise: static constexpr std::array names{"A", "B"};

// Only declared, so a field whose type has no specialisation fails to compile at its registration.
// The second parameter lets the enum and record versions below switch themselves on by a
// condition.
template <class T, class Enable = void> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static Value get(const bool& v) { return v; }
    static std::string set(bool& f, const Value& v) {
        if (!v.is<bool>()) return "expected true or false";
        f = v.as<bool>();
        return {};
    }
    static void load(bool& f, const DataValue& j, LoadContext&) {
        if (!j.isBool()) throw SceneDataError("expected a boolean, got " + j.describe());
        f = j.boolean();
    }
    static void copy(const bool& a, bool& b, const RemapTable&) { b = a; }
};

template <> struct FieldCodec<int> {
    static Value get(const int& v) { return v; }
    static std::string set(int& f, const Value& v) {
        // Out-of-range values are refused rather than wrapped into another number.
        constexpr int64_t lo = std::numeric_limits<int>::min(),
                          hi = std::numeric_limits<int>::max();
        if (v.is<int64_t>()) {
            int64_t x = v.as<int64_t>();
            if (x < lo || x > hi) return "integer out of range";
            f = int(x);
            return {};
        }
        if (v.isNumber()) {
            double d = v.number();
            if (!(d >= double(lo) && d <= double(hi))) return "integer out of range";
            if (double(int(d)) == d) {
                f = int(d);
                return {};
            }
        }
        return "expected an integer";
    }
    static void load(int& f, const DataValue& j, LoadContext&) {
        if (!j.isInteger()) throw SceneDataError("expected an integer, got " + j.describe());
        const bool fits = !j.isUnsigned() && j.integer() >= std::numeric_limits<int>::min() &&
                          j.integer() <= std::numeric_limits<int>::max();
        if (!fits) throw SceneDataError("integer out of range: " + j.dump());
        f = int(j.integer());
    }
    static void copy(const int& a, int& b, const RemapTable&) { b = a; }
};

template <> struct FieldCodec<float> {
    static Value get(const float& v) { return v; }
    static std::string set(float& f, const Value& v) {
        if (!v.isNumber()) return "expected a number";
        f = float(v.number());
        return {};
    }
    static void load(float& f, const DataValue& j, LoadContext&) {
        if (!j.isNumber()) throw SceneDataError("expected a number, got " + j.describe());
        // Beyond a float's range is infinity (JSON has no NaN): refused at the door.
        const float x = float(j.number());
        if (!std::isfinite(x))
            throw SceneDataError("expected a finite number, got " + j.describe());
        f = x;
    }
    static void copy(const float& a, float& b, const RemapTable&) { b = a; }
};

template <> struct FieldCodec<std::string> {
    static Value get(const std::string& v) { return v; }
    static std::string set(std::string& f, const Value& v) {
        if (!v.is<std::string>()) return "expected text";
        f = v.as<std::string>();
        return {};
    }
    static void load(std::string& f, const DataValue& j, LoadContext&) {
        if (!j.isText()) throw SceneDataError("expected text, got " + j.describe());
        f = j.text();
    }
    static void copy(const std::string& a, std::string& b, const RemapTable&) { b = a; }
};

template <> struct FieldCodec<Vec3> {
    static Value get(const Vec3& v) { return v; }
    static std::string set(Vec3& f, const Value& v) {
        if (!v.is<Vec3>()) return "expected a position (x y z)";
        const Vec3 p = v.as<Vec3>();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "expected finite numbers";
        f = p;
        return {};
    }
    static void load(Vec3& f, const DataValue& j, LoadContext&);
    static void copy(const Vec3& a, Vec3& b, const RemapTable&) { b = a; }
};

template <> struct FieldCodec<Color> {
    static Value get(const Color& v) { return v; }
    static std::string set(Color& f, const Value& v) {
        if (!v.is<Color>()) return "expected a colour";
        f = v.as<Color>();
        return {};
    }
    static void load(Color& f, const DataValue& j, LoadContext&);
    static void copy(const Color& a, Color& b, const RemapTable&) { b = a; }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Value get(const E& v) {
        int i = int(v);
        const auto& n = EnumNames<E>::names;
        return EnumValue{i,
                         (i >= 0 && size_t(i) < n.size()) ? std::string(n[i]) : std::to_string(i)};
    }
    static std::string set(E& f, const Value& v) {
        const auto& n = EnumNames<E>::names;
        if (v.is<std::string>() || v.is<EnumValue>()) {
            std::string s = v.is<std::string>() ? v.as<std::string>() : v.as<EnumValue>().name;
            for (size_t i = 0; i < n.size(); ++i)
                if (s == n[i]) {
                    f = E(i);
                    return {};
                }
            return "no value named '" + s + "'";
        }
        if (v.is<int64_t>()) {
            f = E(v.as<int64_t>());
            return {};
        }
        return "expected a name";
    }
    static void load(E& f, const DataValue& j, LoadContext&) {
        std::string err;
        if (j.isText())
            err = set(f, Value(j.text()));
        else if (j.isInteger())
            err = set(f, Value(j.integer()));
        else
            err = "expected a name, got " + j.describe();
        if (!err.empty()) throw SceneDataError(err);
    }
    static void copy(const E& a, E& b, const RemapTable&) { b = a; }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static Value get(const std::vector<T>& v) {
        ValueList l;
        l.reserve(v.size());
        for (const auto& e : v) l.push_back(FieldCodec<T>::get(e));
        return l;
    }
    static std::string set(std::vector<T>& f, const Value& v) {
        if (!v.is<ValueList>()) return "expected a list";
        std::vector<T> out(v.as<ValueList>().size());
        for (size_t i = 0; i < out.size(); ++i) {
            auto e = FieldCodec<T>::set(out[i], v.as<ValueList>()[i]);
            if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
        }
        f = std::move(out);
        return {};
    }
    static void load(std::vector<T>& f, const DataValue& j, LoadContext& ctx) {
        if (!j.isList()) throw SceneDataError("expected a list, got " + j.describe());
        const DataValue::List& items = j.list();
        std::vector<T> out(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            try {
                FieldCodec<T>::load(out[i], items[i], ctx);
            } catch (const SceneDataError& e) {
                throw SceneDataError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        f = std::move(out);
    }
    static void copy(const std::vector<T>& a, std::vector<T>& b, const RemapTable& m) {
        b.resize(a.size());
        for (size_t i = 0; i < a.size(); ++i) FieldCodec<T>::copy(a[i], b[i], m);
    }
};

// References to scene objects and components.
SceneObject* loadObjectReference(const DataValue& j, LoadContext& ctx);
Component* findComponentOfType(SceneObject* o, const TypeInfo* t);
std::string describeObject(const SceneObject* o);

template <class T> struct FieldCodec<Ref<T>> {
    static constexpr bool kObject = std::is_same_v<T, SceneObject>;
    static Value get(const Ref<T>& r) {
        if constexpr (kObject)
            return Value(r.get());
        else
            return Value(static_cast<Component*>(r.get()));
    }
    static std::string set(Ref<T>& f, const Value& v) {
        if (v.isNull()) {
            f.reset();
            return {};
        }
        if constexpr (kObject) {
            if (!v.is<SceneObject*>()) return "expected an object";
            f.reset(v.as<SceneObject*>());
        } else {
            if (!v.is<Component*>()) return "expected a component";
            auto* c = dynamic_cast<T*>(v.as<Component*>());
            if (!c) return "component of the wrong type";
            f.reset(c);
        }
        return {};
    }
    static void load(Ref<T>& f, const DataValue& j, LoadContext& ctx) {
        SceneObject* o = loadObjectReference(j, ctx);
        if (!o) {
            f.reset();
            return;
        }
        if constexpr (kObject) {
            f.reset(o);
        } else {
            const TypeInfo* t = typeOf<T>();
            auto* c = dynamic_cast<T*>(findComponentOfType(o, t));
            if (!c)
                throw SceneDataError(describeObject(o) + " has no " +
                                     (t ? t->name : std::string("component of that type")));
            f.reset(c);
        }
    }
    static void copy(const Ref<T>& a, Ref<T>& b, const RemapTable& m) { b.reset(m.remap(a.get())); }
};

template <class T> struct FieldCodec<AssetRef<T>> {
    static Value get(const AssetRef<T>& r) {
        if (!r.asset) return Value();
        return Value(r.name);
    }
    static std::string set(AssetRef<T>& f, const Value& v) {
        if (v.isNull()) {
            f = {};
            return {};
        }
        if (!v.is<std::string>()) return "expected a name";
        auto a = Assets<T>::find(v.as<std::string>());
        if (!a)
            return std::string("no ") + AssetKind<T>::name + " named '" + v.as<std::string>() + "'";
        f = {v.as<std::string>(), a};
        return {};
    }
    static void load(AssetRef<T>& f, const DataValue& j, LoadContext&) {
        if (j.isNull()) {
            f = {};
            return;
        }
        if (!j.isText()) throw SceneDataError("expected a name, got " + j.describe());
        auto err = set(f, Value(j.text()));
        if (!err.empty()) throw SceneDataError(err);
    }
    static void copy(const AssetRef<T>& a, AssetRef<T>& b, const RemapTable&) { b = a; }
};

// Plain records declare `static constexpr bool kRecord = true;` and are reflected like
// components (their TypeInfo has isRecord set).
template <class T> struct FieldCodec<T, std::enable_if_t<T::kRecord>> {
    static Value get(const T& r) { return RecordView{const_cast<T*>(&r), typeOf<T>()}; }
    static std::string set(T&, const Value&) { return "set the record's fields one by one"; }
    static void load(T& r, const DataValue& j, LoadContext& ctx) {
        if (!j.isMap()) throw SceneDataError("expected an object, got " + j.describe());
        const TypeInfo* t = typeOf<T>();
        for (const auto& [key, value] : j.map()) {
            const FieldInfo* f = t->field(key);
            if (!f) throw SceneDataError(t->name + " has no field '" + key + "'");
            try {
                f->load(&r, value, ctx);
            } catch (const SceneDataError& e) {
                throw SceneDataError(key + ": " + e.what());
            }
        }
    }
    static void copy(const T& a, T& b, const RemapTable& m) {
        for (const auto& f : typeOf<T>()->fields) f.copy(&a, &b, m);
    }
};

// ---- type builder --------------------------------------------------------------------------

Value argFromValue(ArgKind kind, const Value& v, std::string* error);
// Why a value breaks a limit (every axis of a position), or an empty text.
std::string limitBreach(Limit kind, const Value& v);
// Wraps a field's scene-data reader and setter with the limit's check.
void limitField(FieldInfo& f, Limit kind);
// Wraps a field's scene-data reader with a check for a number within 0..1.
void requireFraction(FieldInfo& f);

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class C> TypeBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.get = [member](void* self) { return FieldCodec<M>::get(static_cast<T*>(self)->*member); };
        f.set = [member](void* self, const Value& v) {
            return FieldCodec<M>::set(static_cast<T*>(self)->*member, v);
        };
        f.load = [member](void* self, const DataValue& j, LoadContext& ctx) {
            FieldCodec<M>::load(static_cast<T*>(self)->*member, j, ctx);
        };
        f.copy = [member](const void* from, void* to, const RemapTable& m) {
            FieldCodec<M>::copy(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member,
                                m);
        };
        lastField_ = f.name;
        replace(info_.fields, std::move(f));
        return *this;
    }
    // A field the component keeps behind a getter and a setter: scene data, the driver's
    // writes and spawned copies all go through the setter, so the component's own rules hold
    // (a range, a clamp, a value derived from others). The getter is a const member function
    // or takes a const T&; the setter a member function or takes (T&, value).
    template <class G, class S> TypeBuilder& property(std::string name, G getter, S setter) {
        using M = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        FieldInfo f;
        f.name = std::move(name);
        f.get = [getter](void* self) {
            return FieldCodec<M>::get(std::invoke(getter, *static_cast<const T*>(self)));
        };
        f.set = [getter, setter](void* self, const Value& v) {
            T& t = *static_cast<T*>(self);
            M m = std::invoke(getter, std::as_const(t));
            std::string err = FieldCodec<M>::set(m, v);
            if (err.empty()) std::invoke(setter, t, std::move(m));
            return err;
        };
        f.load = [getter, setter](void* self, const DataValue& d, LoadContext& ctx) {
            T& t = *static_cast<T*>(self);
            M m = std::invoke(getter, std::as_const(t));
            FieldCodec<M>::load(m, d, ctx);
            std::invoke(setter, t, std::move(m));
        };
        f.copy = [getter, setter](const void* from, void* to, const RemapTable& map) {
            T& t = *static_cast<T*>(to);
            M m = std::invoke(getter, std::as_const(t));
            FieldCodec<M>::copy(std::invoke(getter, *static_cast<const T*>(from)), m, map);
            std::invoke(setter, t, std::move(m));
        };
        lastField_ = f.name;
        replace(info_.fields, std::move(f));
        return *this;
    }
    // The field declared last is not copied when an object is spawned: other fields carry it.
    TypeBuilder& notCopied() {
        if (FieldInfo* f = last()) f->copy = [](const void*, void*, const RemapTable&) {};
        return *this;
    }
    // Scene data must give the field declared last a number within 0..1: 80 for 0.8 is a slip
    // to report. A value set while running is left to the setter (which may clamp it).
    TypeBuilder& fraction() {
        if (FieldInfo* f = last()) requireFraction(*f);
        return *this;
    }
    // Scene data may give the field declared last in a second form: `read(T&, data, context)`
    // takes it and returns true, or returns false to leave the value to the field's own reader.
    template <class R> TypeBuilder& alsoReads(R read) {
        if (FieldInfo* f = last())
            f->load = [read, own = f->load](void* self, const DataValue& d, LoadContext& ctx) {
                if (!read(*static_cast<T*>(self), d, ctx)) own(self, d, ctx);
            };
        return *this;
    }
    // Holds the field declared last to the world's bounds, in scene data and in values set
    // while running alike.
    TypeBuilder& limit(Limit kind) {
        if (FieldInfo* f = last()) limitField(*f, kind);
        return *this;
    }
    // Marks the reference declared last as one the component needs (FieldInfo::required).
    TypeBuilder& required(IfEmpty then = IfEmpty::Disable) {
        if (FieldInfo* f = last()) {
            f->required = true;
            f->ifEmpty = then;
        }
        return *this;
    }

    template <class C> TypeBuilder& op(std::string name, void (C::*fn)()) {
        return addOp(std::move(name), ArgKind::None,
                     [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class C> TypeBuilder& op(std::string name, void (C::*fn)(int)) {
        return addOp(std::move(name), ArgKind::Int, [fn](Component& c, const Value& v) {
            (static_cast<T&>(c).*fn)(int(v.number()));
        });
    }
    template <class C> TypeBuilder& op(std::string name, void (C::*fn)(float)) {
        return addOp(std::move(name), ArgKind::Float, [fn](Component& c, const Value& v) {
            (static_cast<T&>(c).*fn)(float(v.number()));
        });
    }
    template <class C> TypeBuilder& op(std::string name, void (C::*fn)(bool)) {
        return addOp(std::move(name), ArgKind::Bool, [fn](Component& c, const Value& v) {
            (static_cast<T&>(c).*fn)(v.is<bool>() && v.as<bool>());
        });
    }
    template <class C> TypeBuilder& op(std::string name, void (C::*fn)(std::string)) {
        return addOp(std::move(name), ArgKind::Text, [fn](Component& c, const Value& v) {
            (static_cast<T&>(c).*fn)(v.is<std::string>() ? v.as<std::string>() : std::string());
        });
    }
    template <class C> TypeBuilder& op(std::string name, void (C::*fn)(const std::string&)) {
        return addOp(std::move(name), ArgKind::Text, [fn](Component& c, const Value& v) {
            (static_cast<T&>(c).*fn)(v.is<std::string>() ? v.as<std::string>() : std::string());
        });
    }
    template <class C> TypeBuilder& op(std::string name, void (C::*fn)(SceneObject*)) {
        return addOp(std::move(name), ArgKind::Object, [fn](Component& c, const Value& v) {
            (static_cast<T&>(c).*fn)(v.is<SceneObject*>() ? v.as<SceneObject*>() : nullptr);
        });
    }
    template <class C> TypeBuilder& routine(std::string name, Routine (C::*fn)()) {
        RoutineInfo r;
        r.name = std::move(name);
        r.start = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
        replace(info_.routines, std::move(r));
        return *this;
    }
    TypeBuilder& property(std::string name, std::function<Value(T&)> getter) {
        PropertyInfo p;
        p.name = std::move(name);
        p.get = [getter](Component& c) { return getter(static_cast<T&>(c)); };
        replace(info_.properties, std::move(p));
        return *this;
    }
    template <class M> TypeBuilder& staticField(std::string name, M* variable) {
        StaticInfo s;
        s.name = std::move(name);
        s.get = [variable] { return FieldCodec<M>::get(*variable); };
        s.set = [variable](const Value& v) { return FieldCodec<M>::set(*variable, v); };
        replace(info_.statics, std::move(s));
        return *this;
    }
    TypeBuilder& staticOp(std::string name, void (*fn)()) {
        return addStaticOp(std::move(name), ArgKind::None, [fn](const Value&) { fn(); });
    }
    TypeBuilder& staticOp(std::string name, void (*fn)(int)) {
        return addStaticOp(std::move(name), ArgKind::Int,
                           [fn](const Value& v) { fn(int(v.number())); });
    }
    TypeBuilder& staticOp(std::string name, void (*fn)(std::string)) {
        return addStaticOp(std::move(name), ArgKind::Text, [fn](const Value& v) {
            fn(v.is<std::string>() ? v.as<std::string>() : std::string());
        });
    }
    // Takes over every field, operation, routine and property of an already registered base.
    template <class B> TypeBuilder& inherits() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo* b = typeOf<B>();
        if (!b) throw std::logic_error("base type registered after " + info_.name);
        for (auto f : b->fields) {
            auto get = f.get;
            auto set = f.set;
            auto load = f.load;
            auto copy = f.copy;
            // Base accessors take a B*; adjust the pointer from T*.
            f.get = [get](void* s) { return get(static_cast<B*>(static_cast<T*>(s))); };
            f.set = [set](void* s, const Value& v) {
                return set(static_cast<B*>(static_cast<T*>(s)), v);
            };
            f.load = [load](void* s, const DataValue& j, LoadContext& c) {
                load(static_cast<B*>(static_cast<T*>(s)), j, c);
            };
            f.copy = [copy](const void* a, void* b2, const RemapTable& m) {
                copy(static_cast<const B*>(static_cast<const T*>(a)),
                     static_cast<B*>(static_cast<T*>(b2)), m);
            };
            replace(info_.fields, std::move(f));
        }
        for (const auto& o : b->ops) replace(info_.ops, OpInfo(o));
        for (const auto& r : b->routines) replace(info_.routines, RoutineInfo(r));
        for (const auto& p : b->properties) replace(info_.properties, PropertyInfo(p));
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    FieldInfo* last() {
        for (auto& f : info_.fields)
            if (f.name == lastField_) return &f;
        return nullptr;
    }
    TypeBuilder& addOp(std::string name, ArgKind kind,
                       std::function<void(Component&, const Value&)> call) {
        OpInfo o;
        o.name = std::move(name);
        o.arg = kind;
        o.call = std::move(call);
        replace(info_.ops, std::move(o));
        return *this;
    }
    TypeBuilder& addStaticOp(std::string name, ArgKind kind,
                             std::function<void(const Value&)> call) {
        StaticOpInfo o;
        o.name = std::move(name);
        o.arg = kind;
        o.call = std::move(call);
        replace(info_.staticOps, std::move(o));
        return *this;
    }
    template <class V, class E> static void replace(V& list, E e) {
        for (auto& x : list)
            if (x.name == e.name) {
                x = std::move(e);
                return;
            }
        list.push_back(std::move(e));
    }
    TypeInfo& info_;
    std::string lastField_;
};

// Registers a component type T (a Component subclass) under its game name.
template <class T> TypeBuilder<T> reflectComponent(std::string name);
// Registers a plain record type (fields only).
template <class T> TypeBuilder<T> reflectRecord(std::string name) {
    // Registering a record again starts from an emptied entry, so the calls chained on the
    // returned builder must describe the whole record.
    TypeInfo& info = TypeRegistry::instance().add(std::move(name), std::type_index(typeid(T)));
    // Keeps the record out of kindsOf, which looks among component types.
    info.isRecord = true;
    return TypeBuilder<T>(info);
}

} // namespace platform
