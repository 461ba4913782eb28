// Scene data and driver values that used to crash or hang the game, each as found: copies of
// the real scenes with one thing changed, loaded by the real game through --scenes. A bad file
// stops that scene's load with a message naming the file, the object and the field; the game
// stays in the scene it was in (the menu) and the save keeps what was written before.
#include <nlohmann/json.hpp>

#include "tests/hardening/hardening_fixture.h"

namespace hunt::hardening {
namespace {

using nlohmann::json;

// Every object entry (anything with a "name") in a scene file, wherever it sits.
void eachObject(json& j, const std::function<void(json&)>& f) {
    // An explicit stack replaces recursion, so a deeply nested document cannot exhaust the call
    // stack. The callback runs on an object before its children are pushed, so it may add to or
    // erase from that object, and whatever it leaves there is still walked. It must not touch an
    // ancestor or sibling, whose children may already be on the stack as raw pointers.
    std::vector<json*> open{&j};
    while (!open.empty()) {
        json* o = open.back();
        open.pop_back();
        if (o->is_object() && o->contains("name")) f(*o);
        if (o->is_object() || o->is_array())
            for (auto& child : *o) open.push_back(&child);
    }
}

bool hasComponent(const json& o, const std::string& type) {
    // The check for the key has to come first: operator[] on a const json does not insert, and a
    // missing key there is undefined behaviour.
    if (!o.contains("components") || !o["components"].is_array()) return false;
    for (const auto& c : o["components"])
        if (c.is_object() && c.value("type", "") == type) return true;
    return false;
}

// Changes one axis (0 x, 1 y, 2 z) and leaves the other two as the scene has them. An object with
// no position gets zeros first; indexing into an empty array instead would pad it with nulls.
void setPosition(json& o, int axis, double v) {
    if (!o.contains("position")) o["position"] = json::array({0, 0, 0});
    o["position"][size_t(axis)] = v;
}

struct Case {
    const char* what;
    const char* scene;                // the file changed
    // A count of zero means the scene no longer holds what the case wants to change, and the test
    // fails on it instead of running an unchanged scene.
    std::function<int(json&)> change; // returns how many places it changed
    const char* script;
    int exit;
    std::vector<std::string> said; // standard error holds each
};

class BadScene : public HardeningTest {
protected:
    void SetUp() override {
        // The base goes first because it makes the scratch folder that every path below hangs
        // from. A fatal failure in SetUp also keeps the test body from running, so a wrong source
        // path shows up here.
        HardeningTest::SetUp();
        source = fs::path(HARDENING_SOURCE_DIR) / ".." / ".." / "scenes";
        ASSERT_TRUE(fs::exists(source / "scenes.json")) << source;
    }

    // A copy of the scenes with one file changed; the number of places changed.
    int copyScenes(const fs::path& to, const std::string& scene,
                   const std::function<int(json&)>& change) {
        // The target must not hold an earlier copy: without an overwrite option fs::copy throws on
        // a file that already exists. Callers therefore use a new folder for each copy.
        fs::copy(source, to, fs::copy_options::recursive);
        std::ifstream in(to / scene);
        json doc = json::parse(in);
        int changed = change(doc);
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before a child process reads it. It can truncate the file because the parse above
        // has already taken everything in.
        std::ofstream(to / scene, std::ios::trunc) << doc.dump();
        return changed;
    }

    struct Ran {
        // The raw wait status, not an exit code; exitedWith and describeStatus decode it.
        int status;
        std::string err;
    };
    // `hunt run` of the script on those scenes.
    Ran run(const fs::path& scenes, const std::string& script, const fs::path& save) {
        // Each call overwrites the same s.hunt, so runs within a test must follow one another, as
        // they do here because wait() returns before the next script is written.
        ChildOptions o = runOptions(writeScript("s.hunt", script), save);
        o.args.insert(o.args.end(), {"--scenes", scenes.string()});
        ChildProcess child(o);
        int status = child.wait(std::chrono::seconds(60));
        // Standard error is complete at this point because wait() reads both streams to their end.
        // It is copied out since the child is destroyed on return.
        return {status, child.err()};
    }

    fs::path source;
};

// The menu's own way into a hunt (its Go button), after a key the save must keep.
constexpr const char* kIntoJungle = "load Menu\n"
                                    "set key HardeningMark int 7\n"
                                    "step 2\n"
                                    "call GunSelection.GoForHunt\n"
                                    "step 3\n"
                                    "expect scene Menu\n"
                                    "call MenuManager.PanelSelect GunSlectionPanel\n"
                                    "step 2\n";

TEST_F(BadScene, EachReproducerIsRefusedWithAMessageAndTheGamePlaysOn) {
    auto terrain = [](double x) {
        // The value is captured by copy: the returned function is stored in a Case and called long
        // after the outer lambda has ended.
        return [x](json& doc) {
            int n = 0;
            eachObject(doc, [&](json& o) {
                if (hasComponent(o, "Terrain")) setPosition(o, 0, x), ++n;
            });
            return n;
        };
    };
    auto named = [](std::string prefix, int axis, double v) {
        return [=](json& doc) {
            int n = 0;
            eachObject(doc, [&](json& o) {
                // rfind with position 0 is a starts-with test. The second condition leaves out the
                // object named by the plural: for "PlayerSpawn", an object called "PlayerSpawn1"
                // would be moved but "PlayerSpawns" would not.
                if (o["name"].is_string() && o["name"].get<std::string>().rfind(prefix, 0) == 0 &&
                    o["name"].get<std::string>() != prefix + "s")
                    setPosition(o, axis, v), ++n;
            });
            return n;
        };
    };
    // The magnitudes pick different checks. 1e308 is a valid double but overflows a 32-bit float,
    // whose largest value is about 3.4e38, so it is reported as not finite or by its field. 3e38
    // still fits a float and has to be caught by the limit of 1000 instead.
    const std::vector<Case> cases = {
        {"the terrain 1e308 m along x",
         "Jungle.json",
         terrain(1e308),
         kIntoJungle,
         0,
         {"Jungle.json", "\"position\" x is not a finite number"}},
        {"the player's spawn points at y 1e308",
         "Jungle.json",
         named("PlayerSpawn", 1, 1e308),
         kIntoJungle,
         0,
         {"Jungle.json", "/PlayerSpawn", "\"position\" y"}},
        {"the player's spawn points at y 3e38, a finite float",
         "Jungle.json",
         named("PlayerSpawn", 1, 3e38),
         kIntoJungle,
         0,
         {"Jungle.json", "/PlayerSpawn", "y 3e+38 is beyond 1000"}},
        {"the animals' spawn points 1e308 away",
         "Jungle.json",
         [](json& doc) {
             int n = 0;
             eachObject(doc, [&](json& o) {
                 // If the object has no children, o["children"] inserts a null, the loop runs zero
                 // times and the count stays 0. Each child counts once although two of its axes
                 // move.
                 if (o["name"] == "AnimalSpawnPoints")
                     for (auto& p : o["children"])
                         setPosition(p, 0, 1e308), setPosition(p, 2, 1e308), ++n;
             });
             return n;
         },
         kIntoJungle,
         0,
         {"Jungle.json", "/AnimalSpawnPoints/", "\"position\""}},
        {"a terrain 1e31 m wide",
         "Jungle.json",
         [](json& doc) {
             int n = 0;
             eachObject(doc, [&](json& o) {
                 if (hasComponent(o, "Terrain"))
                     for (auto& c : o["components"])
                         if (c["type"] == "Terrain") c["fields"]["size"][0] = 1e31, ++n;
             });
             return n;
         },
         kIntoJungle,
         0,
         {"Jungle.json", "Terrain.size", "x 1e+31"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer difference is the case's index, which holds only because c is a reference
        // into the vector. Case 0 uses scenes-0 and save-0.db, so no case sees the files of
        // another.
        const fs::path scenes = dir / ("scenes-" + std::to_string(&c - cases.data()));
        ASSERT_GT(copyScenes(scenes, c.scene, c.change), 0) << "the change found nothing";
        const fs::path save = dir / ("save-" + std::to_string(&c - cases.data()) + ".db");
        Ran r = run(scenes, c.script, save);
        EXPECT_TRUE(exitedWith(r.status, c.exit)) << describeStatus(r.status) << "\n" << r.err;
        for (const auto& s : c.said)
            EXPECT_NE(r.err.find(s), std::string::npos) << s << "\n" << r.err;
        // A sanitizer report carries this word in its name, so the run fails on one even when the
        // exit code is the expected one.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        if (c.exit == 0) {
            std::string said;
            auto store = openSave(save, &said);
            ASSERT_TRUE(store) << said;
            EXPECT_EQ(store->getInt("HardeningMark"), 7) << "the save keeps what was written";
            EXPECT_TRUE(damagedCopies(save).empty());
        }
    }
}

TEST_F(BadScene, MenuObjectsNestedThirtyThousandDeepAreRefused) {
    const fs::path scenes = dir / "scenes";
    fs::copy(source, scenes, fs::copy_options::recursive);
    std::string text;
    {
        std::ifstream in(scenes / "Menu.json");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Written as text: a JSON value that deep costs the test more to build than the game.
    std::string deep;
    // Each level opens an object and its children array, and the loop after the innermost object
    // closes them in the same number. Two levels would give {"name": "d", "children": [{"name":
    // "d", "children": [{"name": "deepest"}]}]}.
    for (int i = 0; i < 30000; ++i) deep += R"({"name": "d", "children": [)";
    deep += R"({"name": "deepest"})";
    for (int i = 0; i < 30000; ++i) deep += "]}";
    // One assertion covers both searches: if "objects" is missing, the inner find gives npos, and
    // a search starting there gives npos too.
    size_t list = text.find('[', text.find("\"objects\""));
    ASSERT_NE(list, std::string::npos);
    // The deep object becomes the first entry of the list. The comma after it keeps the JSON valid
    // only while the list already holds an object.
    text.insert(list + 1, deep + ",");
    std::ofstream(scenes / "Menu.json", std::ios::trunc) << text;

    // The key is written before the load, so the save has something to keep. Here the script
    // itself asks for the load, and its refusal is expected to end the run with 2, unlike the
    // menu's Go button above, where the run goes on and ends with 0.
    Ran r = run(scenes, "set key HardeningMark int 7\nload Menu\n", dir / "save.db");
    EXPECT_TRUE(exitedWith(r.status, 2)) << describeStatus(r.status) << "\n" << r.err;
    EXPECT_NE(r.err.find("Menu.json: object /d/d/d"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("objects nest deeper than 64 levels"), std::string::npos) << r.err;
    std::string said;
    auto store = openSave(dir / "save.db", &said);
    ASSERT_TRUE(store) << said;
    EXPECT_EQ(store->getInt("HardeningMark"), 7);
}

TEST_F(BadScene, AGunHandOverWithoutItsWeaponsIsReportedOnceAndLeftOut) {
    const fs::path scenes = dir / "scenes";
    // Exactly one component must lose its fields: with two, the message would rightly appear more
    // than once and the count below would mean nothing.
    ASSERT_EQ(copyScenes(scenes, "Jungle.json",
                         [](json& doc) {
                             int n = 0;
                             eachObject(doc, [&](json& o) {
                                 if (!hasComponent(o, "GunSelected")) return;
                                 for (auto& k : o["components"])
                                     if (k["type"] == "GunSelected") k.erase("fields"), ++n;
                             });
                             return n;
                         }),
              1);
    // Sixty frames give a report repeated on every frame the chance to show up a second time.
    Ran r = run(scenes,
                "set key Animal text Zebra\nload Jungle\nstep 60\n"
                "expect GunSelected.enabled false\nexpect scene Jungle\n",
                dir / "save.db");
    EXPECT_TRUE(exitedWith(r.status, 0)) << describeStatus(r.status) << "\n" << r.err;
    const std::string said = "GunSelected._PlayerWeapon is empty; the component stays disabled";
    size_t at = r.err.find(said);
    ASSERT_NE(at, std::string::npos) << r.err;
    // Searching from one character past the first match finds any second copy of the message.
    EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << "once:\n" << r.err;
    EXPECT_NE(r.err.find("Jungle.json: object /GunSelected"), std::string::npos) << r.err;
}

TEST_F(BadScene, DriverValuesBeyondTheWorldAreRefusedAndTheFrameStaysQuick) {
    struct Line {
        const char* line;
        const char* said;
    };
    const std::vector<Line> lines = {
        {"set SurvivalAI.position 1e10 0 0", "x 1e+10 is beyond 1000"},
        {"set SurvivalAI.position 1e6 0 0", "x 1e+06 is beyond 1000"},
        {"set SurvivalAI.position 0 3e38 0", "y 3e+38 is beyond 1000"},
        {"teleport 5000 0 5", "cannot go there: x 5000 is beyond 1000"},
        {"set BoxCollider.size -1 1 1", "a negative extent"},
        {"set NavAgent.speed 1e30", "1e+30 is beyond 1000"},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.line);
        // The setup takes four lines, so the line under test is the fifth, which is what ":5: "
        // looks for below. Should the game accept the value, the 30 frames that follow would run
        // with it.
        ChildOptions o =
            runOptions(writeScript("s.hunt", std::string("set key Animal text Stag\n"
                                                         "set LevelSelection.Levelno 10\n"
                                                         "load Desert\n"
                                                         "step 2\n") +
                                                 l.line + "\nstep 30\n"),
                       dir / "save.db");
        auto t0 = std::chrono::steady_clock::now();
        ChildProcess child(o);
        int status = child.wait(std::chrono::seconds(60));
        EXPECT_TRUE(exitedWith(status, 2)) << describeStatus(status) << "\n" << child.err();
        EXPECT_NE(child.err().find(":5: "), std::string::npos) << "names the line\n" << child.err();
        EXPECT_NE(child.err().find(l.said), std::string::npos) << child.err();
        // The time covers the whole run, start and scene load included. The bound sits under the
        // 60 seconds after which wait() kills the child, so a run that is merely very slow fails
        // as well.
        EXPECT_LT(secondsSince(t0), 50) << "no frame hangs";
    }
}

// Numbers at the edge of what the hunt's counters, clock and keys hold: counters stay at their
// largest value, the texts show it, a float key refuses what a float cannot hold; and nothing
// is undefined behaviour (the sanitizer build reports any as a "runtime error").
TEST_F(BadScene, CountersClockAndKeysAtTheEdgeSaturateOrAreRefused) {
    struct Case {
        const char* what;
        std::string lines;
        int exit;
        const char* said; // standard output (exit 0) or error (exit 2) must hold this
    };
    const std::string stag = "set key Animal text Stag\nset LevelSelection.Levelno 4\n"
                             "load Desert\nstep 2\n";
    // The sums cross the limits by a little: 2147483600 + 100 is 2147483700, 53 past the largest
    // int, and the mirrored case ends 52 below the smallest. The clock texts expect the limits of
    // a 64-bit integer before the colon. For keys, 3.4e38 lies just inside a float's range, while
    // 1e308 and -1e39 lie outside it.
    const std::vector<Case> cases = {
        {"a score past the largest int",
         stag + "set GameManager.Score 2147483600\ncall GameManager.AddSccore 100\nstep 1\n"
                "expect GameManager.Score 2147483647\nget GameManager.Scoretext.text\n",
         0, "GameManager.Scoretext.text = 2147483647"},
        {"a score below the smallest int",
         stag + "set GameManager.Score -2147483600\ncall GameManager.AddSccore -100\nstep 1\n"
                "expect GameManager.Score -2147483648\n",
         0, "GameManager.Score = -2147483648"},
        {"kills and shots at the largest int",
         stag + "set GameManager.AnimalKilled 2147483647\nset GameManager.HeadShots 2147483647\n"
                "set /Player/MainCamera/PlayerWeapons/M1911.Weapon.haveWeapon true\nstep 1\n"
                "teleport /Stag/Model/Head 12\naim /Stag/Model/Head\nfire\nstep 1\n"
                "expect GameManager.OneDeath true\nexpect GameManager.HeadShots 2147483647\n"
                "expect GameManager.AnimalKilled 2147483647\n",
         0, "GameManager.AnimalKilled = 2147483647"},
        {"a clock of 3e38 seconds",
         stag + "set GameManager.Timer 3e38\nstep 1\nget GameManager.Timertext.text\n", 0,
         "GameManager.Timertext.text = 9223372036854775807 : "},
        {"a clock of -3e38 seconds",
         stag + "set GameManager.Timer -3e38\nstep 1\nget GameManager.Timertext.text\n", 0,
         "GameManager.Timertext.text = -9223372036854775808 : "},
        {"the largest float in a key", "set key Sensitivity float 3.4e38\nget key Sensitivity\n", 0,
         "key Sensitivity = 3.4e+38"},
        {"1e308 in a float key", "set key Sensitivity float 1e308\n", 2,
         "s.hunt:1: '1e308' is beyond a 32-bit float's range"},
        {"-1e39 in a float key", "set key Sensitivity float -1e39\n", 2,
         "'-1e39' is beyond a 32-bit float's range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one save, so a key such as Sensitivity carries over from one run to the
        // next; each script sets what it goes on to read.
        ChildProcess child(runOptions(writeScript("s.hunt", c.lines), dir / "save.db"));
        int status = child.wait(std::chrono::seconds(60));
        EXPECT_TRUE(exitedWith(status, c.exit)) << describeStatus(status) << "\n" << child.err();
        const std::string& where = c.exit == 0 ? child.out() : child.err();
        EXPECT_NE(where.find(c.said), std::string::npos) << child.out() << "\n" << child.err();
        // By default the undefined behaviour sanitizer prints its report and lets the program go
        // on, so the exit code alone would not reveal one.
        EXPECT_EQ(child.err().find("runtime error"), std::string::npos) << child.err();
    }
}

} // namespace
} // namespace hunt::hardening
