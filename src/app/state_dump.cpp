/*
 * Takes a snapshot of the running world as a single line of JSON, and looks up single stored keys
 * with their types. dumpState writes the scene and clock values, then walks down from the root
 * objects: objectJson calls itself for children and componentJson for components. Static fields,
 * stored keys, host calls and the last log line follow. Objects being destroyed and components no
 * longer alive are left out.
 */
#include "app/state_dump.h"

#include <exception>

#include "app/driver_access.h"
#include "platform/engine/log.h"
#include "platform/engine/value_json.h"
#include "platform/store/store_service.h"

namespace hunt {
using namespace ::platform;

// Scans the entries one by one because the type is recorded on the entry. Integers are widened to
// 64 bits and floats come back as 32-bit.
std::optional<Value> storedValue(const Store& store, std::string_view key) {
    if (!store.exists(key)) return std::nullopt;
    for (const Store::Entry& e : store.entries()) {
        if (e.key != key) continue;
        switch (e.type) {
        case Store::Entry::Type::Int:
            return Value(int64_t(e.i));
        case Store::Entry::Type::Float:
            return Value(float(e.f));
        case Store::Entry::Type::Text:
            return Value(e.s);
        }
    }
    return std::nullopt;
}

namespace {

Json componentJson(Component& c) {
    Json j = Json::object();
    j["type"] = c.typeName();
    j["enabled"] = c.enabled();
    Json fields = Json::object();
    for (const FieldInfo& f : c.type().fields) {
        // Each getter is guarded on its own, so a field that throws shows up as an "<unreadable:
        // ...>" string and the fields after it are still written.
        try {
            fields[f.name] = valueToJson(f.get(&c));
        } catch (const std::exception& e) {
            fields[f.name] = std::string("<unreadable: ") + e.what() + ">";
        }
    }
    j["fields"] = std::move(fields);
    // The "properties" member is absent, not empty, for a type that declares none.
    if (!c.type().properties.empty()) {
        Json props = Json::object();
        for (const PropertyInfo& p : c.type().properties) {
            try {
                props[p.name] = valueToJson(p.get(c));
            } catch (const std::exception& e) {
                props[p.name] = std::string("<unreadable: ") + e.what() + ">";
            }
        }
        j["properties"] = std::move(props);
    }
    return j;
}

// Recurses through the children, so the JSON nests as deeply as the scene tree. A child that is
// being destroyed is dropped together with everything below it.
Json objectJson(SceneObject& o) {
    Json j = Json::object();
    j["name"] = o.name();
    j["path"] = o.path();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    // Written only when true, so a reader must take a missing entry as false.
    if (o.survivesLoads()) j["survivesLoads"] = true;
    Vec3 p = o.position();
    j["position"] = Json::array({p.x, p.y, p.z});
    Json comps = Json::array();
    for (auto& c : o.components())
        if (c && c->alive()) comps.push_back(componentJson(*c));
    j["components"] = std::move(comps);
    Json kids = Json::array();
    for (SceneObject* k : o.children())
        if (k && !k->dying()) kids.push_back(objectJson(*k));
    j["children"] = std::move(kids);
    return j;
}

} // namespace

std::string dumpState(World& world) {
    Json j = Json::object();
    j["scene"] = world.activeSceneName();
    j["sceneIndex"] = world.activeSceneIndex();
    j["timescale"] = world.timeScale();
    j["time"] = world.time();
    j["frame"] = world.frameCount();
    Json objects = Json::array();
    for (SceneObject* r : world.roots())
        if (r && !r->dying()) objects.push_back(objectJson(*r));
    j["objects"] = std::move(objects);
    Json statics = Json::object();
    for (const TypeInfo* t : TypeRegistry::instance().all()) {
        if (t->statics.empty()) continue;
        Json s = Json::object();
        for (const StaticInfo& st : t->statics) s[st.name] = valueToJson(st.get());
        statics[t->name] = std::move(s);
    }
    j["statics"] = std::move(statics);
    Json keys = Json::object();
    // Without a store service "keys" is still written, as an empty object.
    if (auto* svc = world.service<StoreService>()) {
        for (const Store::Entry& e : svc->store().entries()) {
            switch (e.type) {
            case Store::Entry::Type::Int:
                // A braced list of pairs that each begin with a string becomes a JSON object, not
                // an array, in this library.
                keys[e.key] = {{"type", "int"}, {"value", e.i}};
                break;
            case Store::Entry::Type::Float:
                keys[e.key] = {{"type", "float"}, {"value", float(e.f)}};
                break;
            case Store::Entry::Type::Text:
                keys[e.key] = {{"type", "text"}, {"value", e.s}};
                break;
            }
        }
    }
    j["keys"] = std::move(keys);
    j["hostCalls"] = driver_access::hostCallList(world);
    j["log"] = DebugLog::last();
    // An indent of -1 keeps the output on one line. The replace handler matters because the
    // default one throws on text that is not valid UTF-8, and one bad name would then lose the
    // whole dump.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace hunt
