/*
 * Turns the JSON text of scenes and templates into object trees in a World. Text is parsed with a
 * depth cut, then a Loader works in two passes: the first creates objects and components and
 * queues their field values and overrides, the second loads those values, so a reference may point
 * to an object that comes later in the file. A scene's finished roots are handed to the world in
 * one switch, while a template yields its single root. Problems surface as SceneDataError, and a
 * build that fails discards the objects it made before the error goes on to the caller.
 */
#include "platform/engine/scene_data.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "platform/engine/bounds.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace platform {

namespace {

// Objects at the deepest allowed level sit about two JSON levels a level down (an object and
// its "children" array), with room under them for components, fields and their values.
constexpr int kJsonNesting = 2 * bounds::kNesting + 16;

// Scene data as the field readers take it. Nesting is bounded by the parse, so recursion is too.
DataValue toData(const Json& j) {
    switch (j.type()) {
    case Json::value_t::boolean:
        return DataValue(j.get<bool>());
    case Json::value_t::number_integer:
        return DataValue(j.get<int64_t>());
    // The parser stores a non-negative whole number as unsigned, so a plain 5 arrives here. It is
    // passed on as int64_t, the same type a -5 gets; only values above 9223372036854775807 stay
    // unsigned.
    case Json::value_t::number_unsigned: {
        const uint64_t u = j.get<uint64_t>();
        if (u <= uint64_t(std::numeric_limits<int64_t>::max())) return DataValue(int64_t(u));
        return DataValue(u);
    }
    case Json::value_t::number_float:
        return DataValue(j.get<double>());
    case Json::value_t::string:
        return DataValue(j.get<std::string>());
    case Json::value_t::array: {
        DataValue::List l;
        l.reserve(j.size());
        for (const Json& e : j) l.push_back(toData(e));
        return DataValue(std::move(l));
    }
    case Json::value_t::object: {
        DataValue::Map m; // the parser keeps an object's keys in order
        m.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) m.emplace_back(it.key(), toData(it.value()));
        return DataValue(std::move(m));
    }
    // JSON null ends up here and becomes an empty DataValue.
    default:
        return DataValue();
    }
}

// Wording for error messages. Scalars go through toData so that the message can describe the value
// itself.
std::string jsonWhat(const Json& j) {
    if (j.is_array()) return "a list"; // not worth copying to say so
    if (j.is_object()) return "an object";
    return toData(j).describe();
}

} // namespace

// The explicit length 3 keeps the NUL in the set of refused characters; without it the literal
// would end there. Two dots in a row are refused anywhere, so "a..b" fails as well as "../a".
bool plainFileName(std::string_view name) {
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == name.npos &&
           name.find("..") == name.npos;
}

// buildObjects searches caught messages for this exact text to see whether the nesting was already
// reported, so each place that reports it must take the wording from here.
std::string nestingTooDeep() {
    return "objects nest deeper than " + std::to_string(bounds::kNesting) + " levels";
}

// The key starts with a NUL, so the length has to be given: built from the bare literal, the
// string would be empty. The 11 counts the NUL and the ten characters after it.
const std::string kCutDeeper("\0cut deeper", 11);

Json parseSceneText(const std::string& text, const std::string& fileName) {
    // The parser itself keeps no call stack per level; what lies deeper than any scene needs is
    // left out as it parses, so nothing recursive afterwards (copies, builds, messages) meets
    // it. The mark says something was left out: building refuses such a document, first
    // naming the object where a chain of children went too deep when that is what it was.
    bool cut = false;
    // Depth is 0 at the document's outermost value, and returning false drops the array or object
    // that is starting. In a scene file an object at level L starts at depth 2 * L, so the first
    // one too deep, at 2 * kNesting + 2, is still below the cut and is there for Loader::build to
    // name.
    auto keep = [&cut](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= kJsonNesting) {
            cut = true;
            return false;
        }
        return true;
    };
    Json doc;
    try {
        doc = Json::parse(text, keep);
    } catch (const Json::exception& e) {
        // Parser errors become SceneDataError, the type that loadTemplateFile and loadField catch
        // to add their own context.
        throw SceneDataError(fileName + ": malformed JSON: " + e.what());
    }
    if (cut) {
        // Only an object can carry the mark, so any other outermost value is refused at once.
        if (!doc.is_object()) throw SceneDataError(fileName + ": " + nestingTooDeep());
        doc[kCutDeeper] = true;
    }
    return doc;
}

// An empty file is not a special case: its empty text is refused by the parser as malformed JSON.
Json readSceneFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneDataError(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return parseSceneText(ss.str(), path);
}

namespace {

// The "fields" of one component, waiting for the second pass. The pointer leads into the parsed
// document, which must therefore outlive resolveFields; buildObjects holds it by reference
// throughout. The two objects are what "." and "^" mean while these fields load.
struct Pending {
    Component* component;
    const Json* fields;
    SceneObject* object;
    SceneObject* fileRoot;
};
// One entry of a "set" object. The key is copied, but the value still points into the document, as
// in Pending.
struct Override {
    SceneObject* instanceRoot;
    SceneObject* fileRoot;
    std::string key;
    const Json* value;
};

// Used in a fixed order: build for each entry with the result added to roots, then resolveFields,
// then reportIncomplete for a scene; discard is for when any of these throws. It passes itself to
// the field readers as their LoadContext, so they call back into resolveObject, templateObject and
// sceneFile while a value loads.
class Loader : public LoadContext {
public:
    Loader(World& w, std::string file, bool asTemplate)
        : world_(w), build_(loadingOf(w)), file_(std::move(file)), asTemplate_(asTemplate) {}

    // Recursive over "children", `depth` levels down (1 at a root): the nesting limit keeps
    // the call stack short whatever the file holds.
    SceneObject* build(const Json& j, SceneObject* parent, SceneObject* fileRoot, int depth) {
        // No object exists yet for this entry, so the checks down to its creation name the parent
        // instead.
        if (depth > bounds::kNesting) fail(parent, "", nestingTooDeep());
        if (!j.is_object())
            fail(parent, "", "an object entry must be a JSON object, got " + jsonWhat(j));
        static const std::set<std::string> allowed = {"name",     "tag",      "layer", "active",
                                                      "position", "rotation", "scale", "components",
                                                      "children", "instance", "set",   "comment"};

        SceneObject* o = nullptr;
        if (j.contains("instance")) {
            if (!j["instance"].is_string()) fail(parent, "", "\"instance\" must name a template");
            std::string name = j["instance"].get<std::string>();
            SceneObject* t = templateObject(name);
            // The copy brings levels of its own. A template 4 levels high placed at depth 3
            // reaches level 3 + 4 - 1 = 6, and that is what must fit. Checking before the copy
            // means nothing has been made when it doesn't.
            if (depth + treeHeight(*t) - 1 > bounds::kNesting) fail(parent, "", nestingTooDeep());
            RemapTable map;
            o = build_.copyTree(*t, map, asTemplate_);
        } else {
            o = build_.newObject(asTemplate_);
        }
        // Recorded before the remaining checks, since any of them may throw and discard finds
        // objects through this list.
        built_.push_back(o);
        if (parent) o->setParent(parent, false);
        // Null only for a top-level entry, which thus becomes the "^" of everything built beneath
        // it.
        if (!fileRoot) fileRoot = o;

        if (j.contains("name")) {
            if (!j["name"].is_string()) fail(o, "", "\"name\" must be text");
            o->setName(j["name"].get<std::string>());
        }
        // Checked after the optional "name", so an instance may leave the key out as long as its
        // copy already has a name.
        if (o->name().empty()) fail(o, "", "an object needs a name");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!allowed.count(it.key())) fail(o, "", "unknown key '" + it.key() + "'");
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail(o, "", "\"tag\" must be text");
            o->setTag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            // Stays -1 for a value that is neither text nor a whole number, such as 2.5 or true,
            // so wrong types and numbers out of range share the one error below.
            int layer = -1;
            if (l.is_string())
                layer = layers::byName(l.get<std::string>());
            else if (l.is_number_integer())
                layer = l.get<int>();
            if (layer < 0 || layer >= layers::kCount) fail(o, "", "no layer " + jsonWhat(l));
            o->setLayer(layer);
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(o, "", "\"active\" must be true or false");
            o->setActive(j["active"].get<bool>());
        }
        // Shared by the three blocks below; readVec overwrites all three parts each time, so
        // nothing carries over. The bounds are checked before each setter, so a refused value does
        // not reach the object.
        Vec3 v;
        if (j.contains("position")) {
            readVec(o, j["position"], "position", v);
            checkVec(o, "position", bounds::position(v));
            o->setLocalPosition(v);
        }
        if (j.contains("rotation")) {
            readVec(o, j["rotation"], "rotation", v);
            checkVec(o, "rotation", bounds::rotation(v));
            o->setLocalRotation(eulerDegrees(v));
        }
        if (j.contains("scale")) {
            readVec(o, j["scale"], "scale", v);
            checkVec(o, "scale", bounds::scale(v));
            o->setLocalScale(v);
        }
        if (j.contains("components")) {
            const Json& cs = j["components"];
            if (!cs.is_array()) fail(o, "", "\"components\" must be a list");
            for (const Json& cj : cs) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    fail(o, "", "a component entry needs a \"type\"");
                std::string tn = cj["type"].get<std::string>();
                const TypeInfo* t = TypeRegistry::instance().find(tn);
                // The registry also holds records and types that cannot be created; as components
                // they are refused just like unknown names.
                if (!t || t->isRecord || !t->create)
                    fail(o, "", "unknown component type '" + tn + "'");
                for (auto it = cj.begin(); it != cj.end(); ++it)
                    if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                        fail(o, tn, "unknown key '" + it.key() + "'");
                auto c = t->create();
                // Taken before the move gives the component away, because "enabled" and the queued
                // fields still need to reach it.
                Component* raw = c.get();
                build_.attachComponent(*o, std::move(c), *t);
                if (cj.contains("enabled")) {
                    if (!cj["enabled"].is_boolean())
                        fail(o, tn, "\"enabled\" must be true or false");
                    raw->setEnabled(cj["enabled"].get<bool>());
                }
                if (cj.contains("fields")) {
                    if (!cj["fields"].is_object()) fail(o, tn, "\"fields\" must be an object");
                    // Queued, not loaded: a field may refer to an object further down the file
                    // that has not been built yet.
                    pending_.push_back({raw, &cj["fields"], o, fileRoot});
                }
            }
        }
        if (j.contains("children")) {
            const Json& ch = j["children"];
            if (!ch.is_array()) fail(o, "", "\"children\" must be a list");
            // On an instance these are added to the copied tree, not put in place of what the
            // template brought.
            for (const Json& c : ch) build(c, o, fileRoot, depth + 1);
        }
        if (j.contains("set")) {
            if (!j["set"].is_object()) fail(o, "", "\"set\" must be an object");
            // Queued after the children were built, so overrides from inner objects come first in
            // the list. They are applied in that order, so when an outer object and an inner one
            // set the same field, the outer value wins. "set" does not require "instance".
            for (auto it = j["set"].begin(); it != j["set"].end(); ++it)
                overrides_.push_back({o, fileRoot, it.key(), &it.value()});
        }
        return o;
    }

    // Needs all roots built and listed, or paths to later objects would not resolve. Fields go
    // first and overrides second, so a "set" value replaces one given under "fields".
    void resolveFields() {
        for (auto& p : pending_) {
            // The base objects for resolveObject, which the field readers may call during
            // loadField; they must be set before each load.
            self_ = p.object;
            fileRoot_ = p.fileRoot;
            const TypeInfo& t = p.component->type();
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                const FieldInfo* f = t.field(it.key());
                if (!f) fail(p.object, t.name, "no field named '" + it.key() + "'");
                loadField(*f, p.component, it.value(), p.object, t.name + "." + it.key());
            }
        }
        for (auto& ov : overrides_) {
            self_ = ov.instanceRoot;
            fileRoot_ = ov.fileRoot;
            std::string key = ov.key;
            SceneObject* target = ov.instanceRoot;
            // Splits "Hand:Light.range" into the child "Hand", the type "Light" and the field
            // "range". Without a colon the target is the object holding the "set". The last colon
            // counts, so a child's name may contain one, and since that part is cut off before the
            // search for a dot, it may contain dots too.
            size_t colon = key.rfind(':');
            if (colon != std::string::npos) {
                target = ov.instanceRoot->find(key.substr(0, colon));
                if (!target)
                    fail(ov.instanceRoot, "", "\"set\": no child '" + key.substr(0, colon) + "'");
                key = key.substr(colon + 1);
            }
            size_t dot = key.find('.');
            if (dot == std::string::npos)
                fail(ov.instanceRoot, "", "\"set\" key '" + ov.key + "' must be Type.field");
            std::string tn = key.substr(0, dot), fn = key.substr(dot + 1);
            const TypeInfo* t = TypeRegistry::instance().find(tn);
            if (!t) fail(target, "", "unknown component type '" + tn + "'");
            Component* c = target->getByType(*t);
            if (!c) fail(target, "", "no " + tn + " to set '" + fn + "' on");
            const FieldInfo* f = t->field(fn);
            if (!f) fail(target, tn, "no field named '" + fn + "'");
            // From here "." means the object being changed, not the one holding the "set". "^"
            // still means the top-level object of the file the override is written in.
            self_ = target;
            loadField(*f, c, *ov.value, target, key);
        }
    }

    // Each component of the scene's trees that leaves references it needs empty is reported
    // once here, naming them all; one that cannot run without them stays disabled rather than
    // crashing when it first runs.
    void reportIncomplete() {
        // In file order: the stack takes each level reversed.
        std::vector<SceneObject*> open(roots.rbegin(), roots.rend());
        while (!open.empty()) {
            SceneObject* o = open.back();
            open.pop_back();
            for (const auto& c : o->components())
                if (c) reportEmptyReferences(*o, *c);
            const auto& children = o->children();
            open.insert(open.end(), children.rbegin(), children.rend());
        }
    }

    // Only objects without a parent are passed on; the nested ones in the list belong to a tree
    // whose root is handled here.
    void discard() {
        for (auto* o : built_)
            if (o->alive() && !o->parent()) build_.discardInert(o);
    }

    // Depends on self_ and fileRoot_, so it is meaningful only while resolveFields runs. "./Arm"
    // looks for "Arm" under self_, "^/Arm" under fileRoot_, and "/Room/Arm" goes to findAbsolute
    // as "Room/Arm". It never returns null from a failed search: that throws, and loadField adds
    // which object and field asked.
    SceneObject* resolveObject(std::string_view path) override {
        SceneObject* o = nullptr;
        if (path == ".") return self_;
        if (path.rfind("./", 0) == 0)
            o = self_->find(path.substr(2));
        else if (path == "^")
            o = fileRoot_;
        else if (path.rfind("^/", 0) == 0)
            o = fileRoot_->find(path.substr(2));
        else if (!path.empty() && path[0] == '/') {
            if (asTemplate_)
                throw SceneDataError("a template may only refer to its own objects (\"^/...\" or "
                                     "\"./...\"), not to '" +
                                     std::string(path) + "'");
            o = findAbsolute(path.substr(1));
        } else {
            throw SceneDataError("'" + std::string(path) +
                                 "' is not a path (use /a/b, ./a, ^/a or template:Name)");
        }
        if (!o) throw SceneDataError("no object at '" + std::string(path) + "'");
        return o;
    }

    // The world's own explanation is preferred; the general message is used only when it gave
    // none.
    SceneObject* templateObject(std::string_view name) override {
        std::string err;
        SceneObject* t = world_.templateObject(name, &err);
        if (!t) throw SceneDataError(err.empty() ? "no template '" + std::string(name) + "'" : err);
        return t;
    }

    // Looser than plainFileName: forward slashes inside are allowed, so "maps/a.txt" gives a path
    // below the scene directory, while a leading slash, a backslash or ".." is refused. Whether
    // the file exists is not checked.
    std::string sceneFile(std::string_view name) override {
        std::string n(name);
        if (n.empty() || n[0] == '/' || n.find('\\') != std::string::npos ||
            n.find("..") != std::string::npos)
            throw SceneDataError("'" + n + "' is not a file name beside the scene");
        return (world_.config().sceneDir / n).string();
    }

    // Filled by buildObjects as each top-level entry is finished, and searched by findAbsolute.
    std::vector<SceneObject*> roots;

private:
    // Builds "file: object path: type: message", leaving out the object or type part when there is
    // none. It always throws, so callers go on to use what they just checked without an else.
    [[noreturn]] void fail(SceneObject* o, const std::string& type, const std::string& msg) {
        std::string where = file_;
        if (o) where += ": object " + o->path();
        if (!type.empty()) where += ": " + type;
        throw SceneDataError(where + ": " + msg);
    }
    void readVec(SceneObject* o, const Json& j, const char* what, Vec3& v) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
            !j[2].is_number())
            fail(o, "", std::string("\"") + what + "\" must be [x, y, z]");
        v = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    }
    // The bounds functions return the reason for a refusal, so empty text means the value is
    // accepted.
    void checkVec(SceneObject* o, const char* what, const std::string& why) {
        if (!why.empty()) fail(o, "", std::string("\"") + what + "\" " + why);
    }
    // Gives one message per component however many references are empty, and a single field marked
    // Disable is enough to disable it. This runs after the overrides, so a reference filled by
    // "set" is not reported, and the disabling wins over an "enabled": true in the file.
    void reportEmptyReferences(SceneObject& o, Component& c) {
        std::string empty;
        int count = 0;
        bool disable = false;
        for (const FieldInfo& f : c.type().fields) {
            if (!f.required || !f.get(&c).isNull()) continue;
            empty += (count++ ? ", " : "") + c.typeName() + "." + f.name;
            disable = disable || f.ifEmpty == IfEmpty::Disable;
        }
        if (!count) return;
        reportError(file_ + ": object " + o.path() + ": " + empty + (count == 1 ? " is" : " are") +
                    " empty; the component " +
                    (disable      ? "stays disabled"
                     : count == 1 ? "runs without it"
                                  : "runs without them"));
        if (disable) c.setEnabled(false);
    }
    // Levels in a tree (1 for a lone object), walked without recursion.
    static int treeHeight(const SceneObject& root) {
        int best = 0;
        std::vector<std::pair<const SceneObject*, int>> open{{&root, 1}};
        while (!open.empty()) {
            auto [o, d] = open.back();
            open.pop_back();
            best = std::max(best, d);
            for (const SceneObject* c : o->children()) open.push_back({c, d + 1});
        }
        return best;
    }
    void loadField(const FieldInfo& f, Component* c, const Json& value, SceneObject* o,
                   const std::string& label) {
        // Errors thrown by this Loader's own callbacks, such as a path that leads nowhere, come
        // back through load and gain the file, object and field here. Other exception types pass
        // through to buildObjects unchanged.
        try {
            f.load(c, toData(value), *this);
        } catch (const SceneDataError& e) {
            fail(o, label, e.what());
        }
    }
    SceneObject* findAbsolute(std::string_view path) {
        // For "Room/Arm", first is "Room" and the rest "Arm" is looked up below that root. Without
        // a slash the whole path is a root's name.
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        auto tryRoot = [&](SceneObject* r) -> SceneObject* {
            if (r->name() != first) return nullptr;
            if (slash == std::string_view::npos) return r;
            return r->find(path.substr(slash + 1));
        };
        // The new roots come before the world's, so on equal names the file's own object wins. Of
        // the world's roots only those that survive loads and are not dying count. A root with the
        // right name but without the rest of the path does not end the search; a later one of the
        // same name may still match.
        for (auto* r : roots)
            if (auto* o = tryRoot(r)) return o;
        for (auto* r : world_.roots())
            if (r->survivesLoads() && !r->dying())
                if (auto* o = tryRoot(r)) return o;
        return nullptr;
    }

    World& world_;
    WorldLoading& build_;
    std::string file_;
    bool asTemplate_;
    // Each object build made or copied, nested ones included, but not the descendants that came
    // along inside a template copy.
    std::vector<SceneObject*> built_;
    std::vector<Pending> pending_;
    std::vector<Override> overrides_;
    SceneObject* self_ = nullptr;
    SceneObject* fileRoot_ = nullptr;
};

} // namespace

// Serves scenes and templates alike. The roots are returned in file order, and the caller gets
// either all of them or an exception.
std::vector<SceneObject*> buildObjects(World& world, const Json& doc, const std::string& fileName,
                                       bool asTemplate) {
    Loader loader(world, fileName, asTemplate);
    try {
        const Json* list = nullptr;
        if (doc.is_object() && doc.contains("objects")) list = &doc["objects"];
        if (!list || !list->is_array())
            throw SceneDataError(fileName + ": expected { \"objects\": [ ... ] }");
        for (const Json& j : *list) loader.roots.push_back(loader.build(j, nullptr, nullptr, 1));
        // Tested only after building, so that build can first name the object whose children go
        // too deep; this covers cuts elsewhere, such as inside a field's value. It comes before
        // resolveFields, so no field is loaded from a document with parts left out.
        if (doc.contains(kCutDeeper)) throw SceneDataError(fileName + ": " + nestingTooDeep());
        loader.resolveFields();
        // Skipped for templates: an instance's references are checked as part of the scene holding
        // it, once its overrides are in.
        if (!asTemplate) loader.reportIncomplete();
    } catch (const std::exception& e) {
        // Any standard exception leads here, not just SceneDataError, so objects are also
        // discarded when a component's own code throws. The caller sees a SceneDataError in each
        // case.
        loader.discard();
        std::string why = e.what();
        // A document something was left out of: its nesting is the fault, whatever else broke.
        if (doc.contains(kCutDeeper) && why.find(nestingTooDeep()) == std::string::npos)
            why = fileName + ": " + nestingTooDeep();
        throw SceneDataError(why);
    }
    return loader.roots;
}

// The name serves only in messages, so an index outside the scene list is no error here and gives
// "scene". A failed build throws before the switch is reached.
void buildSceneFromDoc(World& world, int index, const Json& doc) {
    std::string name = index >= 0 && index < int(world.sceneList().size())
                           ? world.sceneList()[size_t(index)] + ".json"
                           : "scene";
    std::vector<SceneObject*> roots = buildObjects(world, doc, name, false);
    loadingOf(world).switchToBuilt(index, roots);
}

SceneObject* loadTemplateFile(World& world, const std::string& name) {
    // Names of the templates being built on this thread. If A instances B and B instances A, the
    // second request for A finds it still listed and is refused instead of recursing without end.
    static thread_local std::set<std::string> loading;
    if (loading.count(name)) throw SceneDataError("template '" + name + "' instances itself");
    if (!plainFileName(name)) throw SceneDataError("'" + name + "' is not a template name");
    std::string path = (world.config().sceneDir / "templates" / (name + ".json")).string();
    Json doc;
    try {
        doc = readSceneFile(path);
    } catch (const SceneDataError& e) {
        throw SceneDataError("template '" + name + "': " + e.what());
    }
    if (!doc.is_object()) throw SceneDataError(path + ": a template is one object");
    Json wrapped = Json::object();
    // The mark has to move to the wrapper: buildObjects looks for it on the outer document, and
    // left on the object it would be refused as an unknown key.
    if (doc.erase(kCutDeeper)) wrapped[kCutDeeper] = true; // the template's mark, on what is built
    // A template without a name takes that of its file, so "door.json" yields "door".
    if (!doc.contains("name")) doc["name"] = name;
    wrapped["objects"] = Json::array();
    // Wrapped as a scene with one entry, so the same building code applies and the result has
    // exactly one root for front() to return.
    wrapped["objects"].push_back(std::move(doc));
    // Marked while it builds, so a template instancing itself is refused, not followed.
    struct Building {
        std::set<std::string>& set;
        const std::string& name;
        // Also runs when building throws, so a template that failed can be requested again.
        ~Building() { set.erase(name); }
    } mark{loading, name};
    loading.insert(name);
    return buildObjects(world, wrapped, "templates/" + name + ".json", true).front();
}

} // namespace platform
