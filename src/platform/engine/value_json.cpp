/*
 * Turns a reflected Value into JSON by visiting whichever alternative it holds, calling itself
 * again for list elements and record fields. References to objects and components become text
 * paths instead of nested data, so a scene whose parts point at each other cannot make it loop.
 */
#include "platform/engine/value_json.h"

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/scene_object.h"

namespace platform {

Json valueToJson(const Value& val) {
    struct Visitor {
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(int64_t i) const { return i; }
        // nlohmann stores floating-point numbers as double, so 0.1f is widened here and dumps as
        // 0.10000000149011612, not 0.1.
        Json operator()(float f) const { return f; }
        Json operator()(double d) const { return d; }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(const EnumValue& e) const { return e.name; }
        Json operator()(const Vec3& p) const { return Json::array({p.x, p.y, p.z}); }
        Json operator()(const Color& c) const { return Json::array({c.r, c.g, c.b, c.a}); }
        Json operator()(SceneObject* o) const { return o ? Json(o->path()) : Json(nullptr); }
        Json operator()(Component* c) const {
            return c ? Json(c->object().path() + ":" + c->typeName()) : Json(nullptr);
        }
        Json operator()(const ValueList& l) const {
            Json a = Json::array();
            for (auto& e : l) a.push_back(valueToJson(e));
            return a;
        }
        Json operator()(const RecordView& r) const {
            Json o = Json::object();
            // A view without a type gives an empty object. With a type, each field is read through
            // ptr, which must point at a record of that type.
            if (r.type)
                for (auto& f : r.type->fields) o[f.name] = valueToJson(f.get(r.ptr));
            return o;
        }
    };
    return std::visit(Visitor{}, val.v);
}

} // namespace platform
