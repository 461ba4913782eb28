/*
 * Turns scene data into live objects and checks their fields, references and template instances,
 * then checks that a scene switch keeps marked objects and ends the rest, and that bad data is
 * refused whole with a message naming the place. The fixture gives each test a fresh world with
 * two scenes listed, while the journal is shared by the process. Objects are found by path and
 * read through Recorder, with plain fields, or Dial, whose fields go through setters. Switches
 * asked for with loadScene or loadSceneAsync need world steps before their result is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/layers.h"
#include "platform/engine/scene_data.h"
#include "test_components.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// A field behind a setter that keeps it within 0..10 and counts how often it was set, and a
// reference behind one, so loads, writes and copies can be seen to pass through them.
class Dial : public Component {
public:
    int notch() const { return notch_; }
    void setNotch(int n) {
        ++sets;
        notch_ = std::clamp(n, 0, 10);
    }
    SceneObject* needle() const { return needle_.get(); }
    void setNeedle(Ref<SceneObject> o) {
        ++sets;
        needle_ = std::move(o);
    }
    // Left out of reflection, so a copy starts again at 0 and shows just its own setter calls.
    int sets = 0;

private:
    int notch_ = 0;
    Ref<SceneObject> needle_;
};

class SceneDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        // needle() gives a raw pointer while setNeedle takes a Ref, so the lambda wraps it and
        // both sides of the property share one type.
        reflectComponent<Dial>("Dial")
            .property("notch", &Dial::notch, &Dial::setNotch)
            .property(
                "needle", [](const Dial& d) { return Ref<SceneObject>(d.needle()); },
                &Dial::setNeedle);
        // The journal outlives each test's world; without the clear, lines from an earlier test
        // would be counted here.
        journal().clear();
        world.setSceneList({"One", "Two"});
    }
    World world{WorldConfig{ENGINE_FIXTURES, 1}};
};

TEST_F(SceneDataTest, LoadsObjectsFieldsReferencesAndInstances) {
    std::string err;
    ASSERT_TRUE(world.loadSceneNow("One", &err)) << err;
    EXPECT_EQ(world.activeSceneName(), "One");
    SceneObject* hub = world.findPath("/Hub");
    ASSERT_NE(hub, nullptr);
    auto* r = hub->get<Recorder>();
    EXPECT_EQ(r->counter, 4);
    EXPECT_FLOAT_EQ(r->speed, 2.5f);
    EXPECT_EQ(r->buddy.get(), world.findPath("/Hub/Arm"));
    EXPECT_EQ(r->peer.get(), world.findPath("/Hub/Arm")->get<Recorder>());
    // One entry of each kind: a live object, a template, and an empty reference that still keeps
    // its place in the list.
    ASSERT_EQ(r->list.size(), 3u);
    EXPECT_EQ(r->list[0].get(), world.findPath("/Keeper"));
    ASSERT_TRUE(r->list[1]);
    EXPECT_TRUE(r->list[1]->isTemplate());
    EXPECT_FALSE(r->list[2]);
    SceneObject* arm = world.findPath("/Hub/Arm");
    EXPECT_EQ(arm->tag(), "Limb");
    EXPECT_EQ(arm->layer(), layers::byName("Animal"));
    EXPECT_EQ(arm->get<Recorder>()->buddy.get(), arm);
    EXPECT_EQ(hub->position(), Vec3(1, 2, 3));

    SceneObject* box2 = world.findPath("/Box2");
    ASSERT_NE(box2, nullptr);
    EXPECT_EQ(box2->get<Recorder>()->counter, 9);
    EXPECT_EQ(box2->find("Lid")->get<Recorder>()->label, "lid2");
    // The instance's inner reference points into the instance, not into the template.
    EXPECT_EQ(box2->get<Recorder>()->buddy.get(), box2->find("Lid"));
    // Templates stay out of lookups and frame steps.
    EXPECT_EQ(world.findPath("/Box"), nullptr);
    EXPECT_EQ(world.components<Recorder>().size(), 5u);
}

TEST_F(SceneDataTest, SceneSwitchKeepsSurvivorsAndEndsTheRest) {
    ASSERT_TRUE(world.loadSceneNow("One"));
    SceneObject* keeper = world.findPath("/Keeper");
    world.keepAcrossLoads(keeper);
    // A Ref, not a raw pointer, because the hub is destroyed by the switch and must then be
    // testable as gone; the keeper is held raw so its address can be compared afterwards.
    Ref<SceneObject> hub(world.findPath("/Hub"));
    hub->get<Recorder>()->startRoutine("Wait3");
    hub->get<Recorder>()->callLater("Bump", 1);
    world.loadScene("Two");
    world.step(0.1f);
    EXPECT_EQ(world.activeSceneName(), "Two");
    EXPECT_FALSE(hub);
    EXPECT_EQ(world.findPath("/Keeper"), keeper);
    EXPECT_NE(world.findPath("/Fresh"), nullptr);
    EXPECT_EQ(world.pendingRoutines(), 0u);
    // 40 steps of 0.1 make 4 seconds, past Wait3's 3, so a routine that outlived its hub would
    // have logged its end by now.
    for (int i = 0; i < 40; ++i) world.step(0.1f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "hub:wait3-end"), 0);
    EXPECT_EQ(world.activeSceneIndex(), 1);
}

TEST_F(SceneDataTest, BackgroundLoadReportsProgressThenSwitches) {
    ASSERT_TRUE(world.loadSceneNow("One"));
    auto load = world.loadSceneAsync("Two");
    EXPECT_FALSE(load->done);
    // At most 200 steps, or 2 seconds of world time, so a load that never finishes fails the check
    // below instead of hanging the test.
    for (int i = 0; i < 200 && !load->done; ++i) world.step(0.01f);
    EXPECT_TRUE(load->done);
    EXPECT_TRUE(load->error.empty());
    EXPECT_FLOAT_EQ(load->progress, 1.f);
    EXPECT_EQ(world.activeSceneName(), "Two");
}

TEST_F(SceneDataTest, BadSceneDataStopsTheLoadWithOneMessageAndBuildsNothing) {
    struct Case {
        const char* json;
        // Pieces that must each occur somewhere in the message; the wording around them is left
        // free.
        std::vector<const char*> mentions;
    };
    // 3000000000 is a valid JSON integer but exceeds 2147483647, the largest a 32-bit int holds,
    // so it gets the range message and not the type one. The /A/B case puts the bad field in a
    // child, and the path in the message must lead to that child.
    const Case cases[] = {
        {R"({"objects": [ {"name": "A", )", {"bad.json", "malformed"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         {"bad.json", "/A", "unknown component type 'Nope'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"nope": 1}}]}]})",
         {"/A", "Recorder", "no field named 'nope'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"counter": "x"}}]}]})",
         {"/A", "Recorder.counter", "expected an integer"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"counter": 3000000000}}]}]})",
         {"/A", "Recorder.counter", "integer out of range"}},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Recorder", "fields": {"buddy": "/Nowhere"}}]}]}]})",
         {"/A/B", "Recorder.buddy", "no object at '/Nowhere'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"buddy": "template:Missing"}}]}]})",
         {"/A", "Recorder.buddy", "Missing"}},
        {R"({"objects": [{"name": "A", "colour": 1}]})", {"/A", "unknown key 'colour'"}},
        {R"({"objects": [{"name": "A", "layer": "Nope"}]})", {"/A", "no layer"}},
        {R"({"objects": [{"instance": "Box", "name": "A", "set": {"Recorder.nope": 1}}]})",
         {"/A", "no field named 'nope'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"list": "/A"}}]}]})",
         {"Recorder.list", "expected a list"}},
        {R"([1, 2])", {"bad.json", "objects"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A new world for each case, so nothing left by one can carry into the next and the empty
        // checks start from nothing.
        World w{WorldConfig{ENGINE_FIXTURES, 1}};
        std::string err;
        EXPECT_FALSE(w.addFromSceneData(c.json, "bad.json", &err));
        for (const char* m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << err;
        // Even where A itself was sound and only its child B was bad, no part of the tree may
        // stay.
        EXPECT_TRUE(w.roots().empty());
        EXPECT_TRUE(w.components<Recorder>().empty());
        w.step(0.1f); // discarded objects are freed without moments
    }
}

TEST_F(SceneDataTest, AFailedSceneLoadKeepsTheCurrentScene) {
    ASSERT_TRUE(world.loadSceneNow("One"));
    std::string err;
    EXPECT_FALSE(world.loadSceneNow("Nowhere", &err));
    EXPECT_NE(err.find("Nowhere"), std::string::npos);
    EXPECT_EQ(world.activeSceneName(), "One");
    EXPECT_NE(world.findPath("/Hub"), nullptr);
}

TEST_F(SceneDataTest, ReflectionReadsAndWritesFieldsOpsAndStatics) {
    ASSERT_TRUE(world.loadSceneNow("One"));
    auto* r = world.findPath("/Hub")->get<Recorder>();
    const TypeInfo& t = r->type();
    EXPECT_EQ(formatValue(t.field("speed")->get(r)), "2.5");
    // set returns the reason for a refusal, and an empty string when the value was taken.
    EXPECT_EQ(t.field("counter")->set(r, Value(12)), "");
    EXPECT_EQ(r->counter, 12);
    EXPECT_NE(t.field("counter")->set(r, Value("x")), "");
    // Too large for the field: refused, not wrapped into another number.
    EXPECT_EQ(t.field("counter")->set(r, Value(int64_t(1) << 32)), "integer out of range");
    // A whole double is judged by range like an integer, and -3e9 lies under -2147483648; a
    // fraction such as 1.5 gets the type message instead.
    EXPECT_EQ(t.field("counter")->set(r, Value(-3e9)), "integer out of range");
    EXPECT_EQ(r->counter, 12);
    t.op("Add")->call(*r, Value(3));
    EXPECT_EQ(r->counter, 15);
    EXPECT_EQ(t.op("Add")->arg, ArgKind::Int);
    t.staticField("Count")->set(Value(5));
    EXPECT_EQ(Recorder::Count, 5);
    EXPECT_EQ(formatValue(t.field("buddy")->get(r)), "/Hub/Arm");
    EXPECT_EQ(formatValue(t.field("list")->get(r)).substr(0, 8), "[/Keeper");
}

TEST_F(SceneDataTest, PropertiesAreLoadedWrittenAndCopiedThroughTheirSetters) {
    std::string err;
    // 40 is over the setter's limit and must arrive as 10; ./Pin is looked up from Gauge, the
    // object holding the component.
    ASSERT_TRUE(world.addFromSceneData(
        R"({"objects": [{"name": "Gauge", "children": [{"name": "Pin"}], "components": [
              {"type": "Dial", "fields": {"notch": 40, "needle": "./Pin"}}]}]})",
        "dial.json", &err))
        << err;
    SceneObject* gauge = world.findPath("/Gauge");
    auto* d = gauge->get<Dial>();
    EXPECT_EQ(d->notch(), 10); // the setter's clamp holds for scene data too
    EXPECT_EQ(d->needle(), world.findPath("/Gauge/Pin"));
    EXPECT_EQ(d->sets, 2);

    const FieldInfo* notch = d->type().field("notch");
    ASSERT_NE(notch, nullptr);
    EXPECT_EQ(notch->set(d, Value(-4)), "");
    EXPECT_EQ(d->notch(), 0);
    EXPECT_EQ(formatValue(notch->get(d)), "0");
    EXPECT_EQ(notch->set(d, Value("loud")), "expected an integer"); // refused before the setter
    // Two from the load and one from -4, which was clamped to 0; the refused text never reached
    // setNotch.
    EXPECT_EQ(d->sets, 3);

    // A copy gets its values through its own setters, the reference following into the copy.
    SceneObject* copy = world.spawn(*gauge);
    auto* c = copy->get<Dial>();
    EXPECT_EQ(c->notch(), 0);
    EXPECT_EQ(c->needle(), copy->find("Pin"));
    EXPECT_EQ(c->sets, 2);

    // The setter's own type check names the field and the file when scene data is wrong.
    EXPECT_FALSE(world.addFromSceneData(
        R"({"objects": [{"name": "Bad", "components": [{"type": "Dial", "fields": {"notch": 1.5}}]}]})",
        "dial2.json", &err));
    EXPECT_NE(err.find("dial2.json: object /Bad: Dial.notch: expected an integer, got the "
                       "number 1.5"),
              std::string::npos)
        << err;
}

} // namespace
} // namespace hunt::test
