// Scene data held to the world's bounds where it enters: the loader names the file, the object
// path and the field; a too deep nesting is refused; a missing needed reference leaves its
// component disabled with one message. The same limits hold for values set while running.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/engine/bounds.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Holds one field for each rule the loader enforces. The limits themselves are not set here but in
// SetUp, where the fields are registered, and updates counts onUpdate calls so a test can tell
// whether the component ran.
struct Gadget : Component {
    Ref<SceneObject> target; // needed
    Ref<SceneObject> spare;  // may stay empty
    float reach = 1;         // a size: above 0, within the world
    float gap = 0;           // an extent: 0 or more
    Vec3 offset{0, 0, 0};    // a place
    float weight = 1;        // any finite number
    int updates = 0;
    void onUpdate() override { ++updates; }
};

// A panel that runs without its labels (it checks them where it uses them) but not without its
// frame.
struct Board : Component {
    // The three differ only in how SetUp registers them: an empty title or footer is reported
    // while the component still runs, an empty frame disables it.
    Ref<SceneObject> title, footer, frame;
    int updates = 0;
    void onUpdate() override { ++updates; }
};

class SceneBounds : public ::testing::Test {
protected:
    // Each required() or limit() applies to the field named just before it, so moving a line in
    // these chains moves the rule to another field. Spare has no required() and weight no limit(),
    // which makes them the controls.
    void SetUp() override {
        reflectComponent<Gadget>("Gadget")
            .field("target", &Gadget::target)
            .required()
            .field("spare", &Gadget::spare)
            .field("reach", &Gadget::reach)
            .limit(Limit::Size)
            .field("gap", &Gadget::gap)
            .limit(Limit::Extent)
            .field("offset", &Gadget::offset)
            .limit(Limit::Position)
            .field("weight", &Gadget::weight);
        reflectComponent<Board>("Board")
            .field("title", &Board::title)
            .required(IfEmpty::Report)
            .field("footer", &Board::footer)
            .required(IfEmpty::Report)
            .field("frame", &Board::frame)
            .required();
        // Messages raised while a world runs arrive here. Load failures come back through the
        // error string instead, so the two can be checked apart.
        setErrorObserver([this](const std::string& m) { errors.push_back(m); });
    }
    // The observer captures this fixture, which is destroyed after its test, so it must be
    // unhooked before then or a later message would write into a dead vector.
    void TearDown() override { setErrorObserver(nullptr); }

    // Builds a scene with a Gadget at /Rig/Arm whose needed target is already filled, so only the
    // given fields can cause a complaint. The text is spliced in after a comma, so it must hold at
    // least one "name": value pair.
    static std::string gadget(const std::string& fields) {
        return R"({"objects": [{"name": "Goal"}, {"name": "Rig", "children": [{"name": "Arm",
                 "components": [{"type": "Gadget", "fields": {"target": "/Goal", )" +
               fields + "}}]}]}]}";
    }

    World world;
    std::vector<std::string> errors;
};

TEST_F(SceneBounds, NumbersOutsideTheWorldStopTheLoadNamingFileObjectAndField) {
    struct Case {
        std::string text;
        std::string said;
    };
    // Left open after B's name. Each case adds one field and then }]}]} to close B, the children,
    // A, the objects and the file.
    const std::string obj = R"({"objects": [{"name": "A", "children": [{"name": "B", )";
    // The numbers pick which check answers. 1e308 is a valid double but overflows a float, so it
    // counts as not finite, while 3e38 still fits in a float (the largest is about 3.4e38) and so
    // gets as far as the 1000 limit.
    const std::vector<Case> cases = {
        {obj + R"("position": [1e308, 0, 0]}]}]})",
         "s.json: object /A/B: \"position\" x is not a finite number"},
        {obj + R"("position": [0, 3e38, 0]}]}]})", "/A/B: \"position\" y 3e+38 is beyond 1000"},
        {obj + R"("position": [0, 0, -1000.5]}]}]})", "\"position\" z -1000.5 is beyond 1000"},
        {obj + R"("rotation": [0, 1e39, 0]}]}]})", "\"rotation\" y is not a finite number"},
        {obj + R"("scale": [1, 1, 5000]}]}]})", "\"scale\" z 5000 is beyond 1000"},
        {gadget(R"("reach": 0)"), "object /Rig/Arm: Gadget.reach: 0 is not above 0"},
        {gadget(R"("reach": 1e31)"), "Gadget.reach: 1e+31 is not above 0 and at most 1000"},
        {gadget(R"("gap": -2)"), "Gadget.gap: a negative extent"},
        {gadget(R"("offset": [0, 2000, 0])"), "Gadget.offset: y 2000 is beyond 1000"},
        {gadget(R"("offset": [0, 1e300, 0])"), "Gadget.offset: expected finite numbers"},
        {gadget(R"("weight": -1e300)"), "Gadget.weight: expected a finite number"},
    };
    // All cases share one world, so anything left behind by a refused load would show up in the
    // roots check, even when the bad value sits on a nested object.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(world.addFromSceneData(c.text, "s.json", &error)) << c.text;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_TRUE(world.roots().empty()) << "a refused load builds nothing: " << error;
    }
    // At the limits themselves, and big but finite numbers where no limit applies.
    std::string error;
    // The limits are inclusive: exactly 1000 and -1000 pass, and so does a gap of 0, though a
    // reach of 0 was refused above.
    EXPECT_TRUE(world.addFromSceneData(
        gadget(R"("reach": 1000, "gap": 0, "offset": [-1000, 1000, 0], "weight": 1e30)"), "s.json",
        &error))
        << error;
    // Nothing has cleared the list during this test, so this also shows that the refused loads
    // above reported only through their error string.
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneBounds, NestingIsLimitedAlsoThroughTemplatesAndTheStackStaysShort) {
    // Wraps a leaf in depth objects, so the scene has depth + 1 levels: chain(2) is n, n, leaf.
    auto chain = [](int depth) {
        std::string t;
        for (int i = 0; i < depth; ++i) t += R"({"name": "n", "children": [)";
        t += R"({"name": "leaf"})";
        for (int i = 0; i < depth; ++i) t += "]}";
        return R"({"objects": [)" + t + "]}";
    };
    std::string error;
    // kNesting - 1 wrappers and the leaf make exactly kNesting levels, the deepest scene accepted.
    // One more wrapper, the first depth in the loop below, is refused.
    EXPECT_TRUE(world.addFromSceneData(chain(bounds::kNesting - 1), "deep.json", &error)) << error;
    for (int depth : {bounds::kNesting, 100000}) {
        EXPECT_FALSE(world.addFromSceneData(chain(depth), "deeper.json", &error));
        EXPECT_NE(error.find("deeper.json: object /n/n/n"), std::string::npos) << error;
        EXPECT_NE(error.find("objects nest deeper than 64 levels"), std::string::npos) << error;
    }
    // A template's own depth counts where it is instanced.
    const auto dir =
        std::filesystem::temp_directory_path() / ("hunt-bounds-" + std::to_string(::getpid()));
    // The process id in the folder's name keeps test runs going on at the same time from sharing
    // or deleting each other's templates.
    std::filesystem::create_directories(dir / "templates");
    std::string tall = R"({"name": "leaf"})";
    // Wraps from the inside out, 40 times around the leaf, so the template is 41 levels tall and
    // passes when counted alone.
    for (int i = 0; i < 40; ++i) tall = R"({"name": "t", "children": [)" + tall + "]}";
    std::ofstream(dir / "templates" / "Tall.json") << tall;
    World withTemplates(WorldConfig{dir, 1});
    auto instanced = [](int depth) {
        std::string t = R"({"instance": "Tall"})";
        for (int i = 0; i < depth; ++i) t = R"({"name": "n", "children": [)" + t + "]}";
        return R"({"objects": [)" + t + "]}";
    };
    // The depths add up: 10 wrappers and the template's 41 levels give 51, within 64, while 30 and
    // 41 give 71 and are refused, though neither part is too deep by itself.
    EXPECT_TRUE(withTemplates.addFromSceneData(instanced(10), "ok.json", &error)) << error;
    EXPECT_FALSE(withTemplates.addFromSceneData(instanced(30), "tall.json", &error));
    EXPECT_NE(error.find("objects nest deeper than 64 levels"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// Deep nesting anywhere in a file, not only in its children: in a skipped comment, a field's
// value, a key the loader never reads, a template. Each is refused with the loader's nesting
// message, and nothing recursive meets the depth (a crash here is a stack overflow).
TEST_F(SceneBounds, DeepNestingAnywhereIsRefusedBeforeAnythingRecurses) {
    // The brackets balance, so the text is well-formed JSON and depth is the only ground for
    // refusing it.
    auto nested = [](int depth) {
        return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
    };
    // Returns a bare object without the surrounding "objects" list, because it serves both as an
    // entry in a scene and as the whole text of a template file.
    auto objects = [](int depth) {
        std::string t;
        for (int i = 0; i < depth; ++i) t += R"({"name": "n", "children": [)";
        t += R"({"name": "leaf"})";
        for (int i = 0; i < depth; ++i) t += "]}";
        return t;
    };
    const int deep = 200000;
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"a comment", R"({"objects": [{"name": "a", "comment": )" + nested(deep) + "}]}"},
        {"a field's value",
         R"({"objects": [{"name": "a", "components": [{"type": "Gadget", "fields": {"weight": )" +
             nested(deep) + "}}]}]}"},
        {"a key nobody reads", R"({"objects": [], "notes": )" + nested(deep) + "}"},
        {"the whole file", nested(deep)},
        {"objects in a list", R"({"objects": )" + nested(deep) + "}"},
        {"children", R"({"objects": [)" + objects(deep) + "]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(world.addFromSceneData(c.text, "deep.json", &error));
        // Only the first 300 characters are printed on failure, since a message that names an
        // object path could be enormous at this depth.
        EXPECT_NE(error.find("deep.json"), std::string::npos) << error.substr(0, 300);
        EXPECT_NE(error.find("objects nest deeper than 64 levels"), std::string::npos)
            << error.substr(0, 300);
    }

    // A template as deep, on its own and instanced.
    const auto dir =
        std::filesystem::temp_directory_path() / ("hunt-deep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates" / "Deep.json") << objects(deep);
    std::ofstream(dir / "templates" / "DeepComment.json")
        << R"({"name": "c", "comment": )" + nested(deep) + "}";
    World withTemplates(WorldConfig{dir, 1});
    for (const char* name : {"Deep", "DeepComment"}) {
        SCOPED_TRACE(name);
        std::string error;
        // A refused template yields null and a reason, and a scene that instances it must fail to
        // load as well rather than leave the instance out.
        EXPECT_EQ(withTemplates.templateObject(name, &error), nullptr);
        EXPECT_NE(error.find("objects nest deeper than 64 levels"), std::string::npos) << error;
        EXPECT_FALSE(withTemplates.addFromSceneData(
            R"({"objects": [{"instance": ")" + std::string(name) + R"("}]})", "uses.json", &error));
        EXPECT_NE(error.find("objects nest deeper than 64 levels"), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SceneBounds, AnEmptyNeededReferenceIsReportedOnceAndItsComponentStaysDisabled) {
    std::string error;
    // An empty needed reference is no load error: the scene loads, and the complaint comes through
    // the observer. Rig has an empty "fields" and Bare has none at all, and both must be caught.
    ASSERT_TRUE(world.addFromSceneData(
        R"({"objects": [{"name": "Rig", "components": [{"type": "Gadget", "fields": {}}]},
                        {"name": "Bare", "components": [{"type": "Gadget"}]},
                        {"name": "Goal"},
                        {"name": "Fine", "components": [{"type": "Gadget",
                          "fields": {"target": "/Goal"}}]}]})",
        "need.json", &error))
        << error;
    // Several steps are run so that a message repeated each frame would push the count past the
    // two expected, one for each faulty component.
    for (int i = 0; i < 5; ++i) world.step(1.f / 60);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("need.json: object /Rig: Gadget.target is empty; the component "
                             "stays disabled"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("object /Bare: Gadget.target"), std::string::npos) << errors[1];
    EXPECT_EQ(world.findPath("/Rig")->get<Gadget>()->updates, 0);
    EXPECT_FALSE(world.findPath("/Bare")->get<Gadget>()->enabled());
    // One update for each of the five steps, so a complete component runs from the very first one.
    EXPECT_EQ(world.findPath("/Fine")->get<Gadget>()->updates, 5) << "an empty spare is fine";
}

TEST_F(SceneBounds, ValuesSetWhileRunningMeetTheSameLimits) {
    std::string error;
    ASSERT_TRUE(world.addFromSceneData(gadget(R"("reach": 2)"), "s.json", &error)) << error;
    Gadget* g = world.findPath("/Rig/Arm")->get<Gadget>();
    const TypeInfo& t = g->type();
    // set() returns an empty string when it accepts a value and the reason when it refuses one.
    EXPECT_NE(t.field("reach")->set(g, Value(5000.0)), "");
    EXPECT_NE(t.field("reach")->set(g, Value(-1.0)), "");
    EXPECT_NE(t.field("offset")->set(g, Value(Vec3(0, 0, 1e10f))), "");
    EXPECT_NE(t.field("offset")->set(g, Value(Vec3(0, std::nanf(""), 0))), "");
    // A refused value leaves the field as it was: reach keeps the 2 from the scene, and offset its
    // default, with no component of the bad vector written.
    EXPECT_EQ(g->reach, 2);
    EXPECT_EQ(g->offset, Vec3(0, 0, 0));
    EXPECT_EQ(t.field("reach")->set(g, Value(999.0)), "");
    EXPECT_EQ(t.field("offset")->set(g, Value(Vec3(-3, 4, 1000))), "");
    EXPECT_EQ(g->offset, Vec3(-3, 4, 1000));
}

TEST(Bounds, FloatsBecomeIntsOnlyWithinTheirRange) {
    struct Case {
        double v;
        int want;
    };
    // Values beyond the range land on its nearer end, NaN on the lower one, and those inside lose
    // their fraction, so 3.7 gives 3. Converting a double that does not fit to int is undefined in
    // C++, so the range has to be settled before the cast.
    for (Case c : std::vector<Case>{{1e31, 9},
                                    {-1e31, 0},
                                    {std::nan(""), 0},
                                    {1e300, 9},
                                    {-0.5, 0},
                                    {3.7, 3},
                                    {9.0, 9},
                                    {INFINITY, 9}})
        EXPECT_EQ(bounds::clampedInt(c.v, 0, 9), c.want) << c.v;
}

TEST_F(SceneBounds, EveryEmptyNeededReferenceOfAComponentIsNamedInOneMessage) {
    struct Case {
        const char* fields;
        const char* message; // empty: nothing to say
        bool runs;
    };
    // When the empty fields differ in severity, the strictest decides for the whole component:
    // with footer and frame both empty, the single message names both and says it stays disabled.
    const Case cases[] = {
        {R"({"frame": "/Goal"})",
         "board.json: object /Board: Board.title, Board.footer are empty; the component runs "
         "without them",
         true},
        {R"({"frame": "/Goal", "title": "/Goal"})",
         "board.json: object /Board: Board.footer is empty; the component runs without it", true},
        {R"({"title": "/Goal"})",
         "board.json: object /Board: Board.footer, Board.frame are empty; the component stays "
         "disabled",
         false},
        {R"({"frame": "/Goal", "title": "/Goal", "footer": "/Goal"})", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // A new world for each case keeps /Goal and /Board unique, but the observer's list belongs
        // to the fixture and has to be cleared by hand.
        World w;
        errors.clear();
        std::string error;
        ASSERT_TRUE(w.addFromSceneData(std::string(R"({"objects": [{"name": "Goal"},
                        {"name": "Board", "components": [{"type": "Board", "fields": )") +
                                           c.fields + "}]}]}",
                                       "board.json", &error))
            << error;
        for (int i = 0; i < 3; ++i) w.step(1.f / 60);
        if (*c.message) {
            ASSERT_EQ(errors.size(), 1u);
            // The whole text is compared, so the wording for one or several fields counts, as does
            // the order of names, which matches the registration in SetUp.
            EXPECT_EQ(errors[0], c.message);
        } else {
            // The streamed part is evaluated only when the check fails, and then the list has a
            // first element to print.
            EXPECT_TRUE(errors.empty()) << errors[0];
        }
        auto* board = w.findPath("/Board")->get<Board>();
        EXPECT_EQ(board->enabled(), c.runs);
        EXPECT_EQ(board->updates > 0, c.runs);
    }
}

} // namespace
} // namespace hunt::test
