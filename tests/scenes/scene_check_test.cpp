// Every shipped scene and template, built as the loader builds it (templates instanced, heights
// read from their files), must give the world recorded in scene_check.txt: one hash per root
// object. A change to a scene file, a template or the loader that moves, adds or drops anything
// shows here, named by file and root. After a deliberate change, rewrite the record with
//   HUNT_UPDATE_SCENE_CHECK=1 build/release/tests/scenes/test_scene_files
// and commit it beside the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_modules.h"
#include "platform/engine/scene_data.h"
#include "platform/engine/world.h"

namespace hunt::test {
using namespace ::platform;
namespace {

namespace fs = std::filesystem;

// Everything the loader decides about an object, in local terms.
Json objectTree(SceneObject& o) {
    // The values are local, so a moved parent changes its own entry and not its children's; the
    // root's hash changes either way.
    Json j = Json::object();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    Vec3 p = o.localPosition(), s = o.localScale();
    Quat q = o.localRotation();
    j["position"] = Json::array({p.x, p.y, p.z});
    j["rotation"] = Json::array({q.w, q.x, q.y, q.z});
    j["scale"] = Json::array({s.x, s.y, s.z});
    Json comps = Json::array();
    for (auto& c : o.components()) {
        if (!c) continue;
        Json cj = Json::object();
        cj["type"] = c->typeName();
        cj["enabled"] = c->enabled();
        Json fields = Json::object();
        // Only fields in the type's reflected list reach the hash; a member left out of that list
        // can change without being noticed here.
        for (const FieldInfo& f : c->type().fields) fields[f.name] = valueToJson(f.get(c.get()));
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json kids = Json::array();
    // Children go into an array in their stored order, so swapping two siblings changes the hash
    // even when nothing else differs.
    for (SceneObject* k : o.children())
        if (k) kids.push_back(objectTree(*k));
    j["children"] = std::move(kids);
    return j;
}

std::string hashOf(const std::string& text) {
    // The recorded hashes rest on this starting value and the multiplier below; changing either
    // makes the whole record mismatch. The product wraps modulo 2^64, which unsigned arithmetic
    // allows.
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating null; leading zeros are kept, so a hash has a fixed
    // width.
    char out[17];
    snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string line(const std::string& file, SceneObject& root) {
    return file + " " + root.path() + " " + hashOf(objectTree(root).dump());
}

// A file that cannot be opened gives an empty list, which the test reports as holding no record.
// Blank lines and the # header are dropped.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') out.push_back(l);
    return out;
}

// "file root" of a record line, without its hash.
std::string keyOf(const std::string& l) {
    // Cuts at the last space, since a root's name may hold spaces but the hash cannot: "a.json
    // /Big Tree 00ff00ff00ff00ff" gives "a.json /Big Tree".
    return l.substr(0, l.rfind(' '));
}

TEST(SceneFiles, BuildTheRecordedWorld) {
    game::registerTypes();
    WorldConfig config;
    config.sceneDir = SCENE_DIR;
    World world(config);
    std::string error;
    Json list = readSceneFile(std::string(SCENE_DIR) + "/scenes.json");
    std::vector<std::string> names = list["scenes"].get<std::vector<std::string>>();
    world.setSceneList(names);

    std::vector<std::string> got;
    for (const std::string& name : names) {
        std::string file = name + ".json";
        std::vector<SceneObject*> roots;
        try {
            roots = buildObjects(world, readSceneFile(std::string(SCENE_DIR) + "/" + file), file,
                                 false);
        } catch (const SceneDataError& e) {
            // Ends the test at the first scene that does not load, before the record could be
            // rewritten from a partial world.
            FAIL() << e.what();
        }
        for (SceneObject* r : roots) got.push_back(line(file, *r));
        // Runs after the hashing loop because that loop still reads these objects. Discarding them
        // here keeps one scene's roots out of the way of the next.
        for (SceneObject* r : roots) loadingOf(world).discardInert(r);
    }
    std::vector<std::string> templates;
    for (const auto& e : fs::directory_iterator(fs::path(SCENE_DIR) / "templates"))
        if (e.path().extension() == ".json") templates.push_back(e.path().stem().string());
    // Directory iteration has no fixed order; sorting keeps a rewritten record from changing
    // between machines.
    std::sort(templates.begin(), templates.end());
    for (const std::string& name : templates) {
        SceneObject* t = world.templateObject(name, &error);
        ASSERT_NE(t, nullptr) << error;
        got.push_back(line("templates/" + name + ".json", *t));
    }

    // Any value turns the rewrite on, even an empty one, because only the variable's presence is
    // tested. The run then ends as skipped, as comparing the record with what was just written
    // would prove nothing.
    if (std::getenv("HUNT_UPDATE_SCENE_CHECK")) {
        std::ofstream out(SCENE_CHECK);
        out << "# file, root object, hash of the built tree (tests/scenes/scene_check_test.cpp)\n";
        for (const auto& l : got) out << l << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << SCENE_CHECK;
        GTEST_SKIP() << "wrote " << SCENE_CHECK;
    }

    std::vector<std::string> want = readLines(SCENE_CHECK);
    ASSERT_FALSE(want.empty()) << SCENE_CHECK << " holds no record";
    for (const auto& w : want) {
        // Matching by key first lets a changed hash be reported as a different build, not as one
        // root lost and another added. These checks are not fatal, so a single run lists the
        // differences together.
        auto it = std::find_if(got.begin(), got.end(),
                               [&](const std::string& g) { return keyOf(g) == keyOf(w); });
        if (it == got.end())
            ADD_FAILURE() << keyOf(w) << ": no longer built";
        else
            EXPECT_EQ(*it, w) << keyOf(w) << " builds differently from the record";
    }
    // The loop above starts from the record and cannot see additions; this one goes the other way.
    for (const auto& g : got) {
        bool known = std::any_of(want.begin(), want.end(),
                                 [&](const std::string& w) { return keyOf(g) == keyOf(w); });
        EXPECT_TRUE(known) << keyOf(g) << ": built but not in the record";
    }
}

} // namespace
} // namespace hunt::test
