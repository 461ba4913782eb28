// The world's live list of each component type, against a fresh look over every object in the
// scene after each change: joins, departures, derived types, templates, scene switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "test_components.h"

namespace hunt::test {
namespace {

// Constructed in creation order, so a look over the objects can be put in that order.
struct ListShape : Component {
    static inline int made = 0;
    int serial = ++made;
};
struct ListBox : ListShape {};
struct ListCrate : ListBox {}; // two levels down
struct ListBall : ListShape {};
struct ListTally : Component {};

void registerListTypes() {
    // A derived type registered before its base still lists under it: the lists follow the
    // classes, not the order of registration.
    reflectComponent<ListCrate>("ListCrate");
    reflectComponent<ListShape>("ListShape");
    reflectComponent<ListBox>("ListBox");
    reflectComponent<ListBall>("ListBall");
    reflectComponent<ListTally>("ListTally");
}

// Every live component of type T under the scene roots (inactive and dying objects included,
// templates never), in creation order.
template <class T> std::vector<T*> lookOver(const World& world) {
    std::vector<T*> out;
    std::vector<SceneObject*> stack(world.roots().begin(), world.roots().end());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto* c : o->children()) stack.push_back(c);
        for (T* t : o->getAll<T>()) out.push_back(t);
    }
    std::sort(out.begin(), out.end(), [](T* a, T* b) {
        return static_cast<ListShape*>(a)->serial < static_cast<ListShape*>(b)->serial;
    });
    return out;
}

template <class T> void expectListed(const World& world, const std::string& when) {
    SCOPED_TRACE(when + ", " + typeOf<T>()->name);
    std::vector<T*> expected = lookOver<T>(world);
    ASSERT_EQ(world.components<T>(), expected);
    EXPECT_EQ(world.first<T>(), expected.empty() ? nullptr : expected.front());
    std::vector<Component*> byType = world.components(*typeOf<T>());
    ASSERT_EQ(byType.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(byType[i], expected[i]);
}

void expectAllListed(const World& world, const std::string& when) {
    expectListed<ListShape>(world, when);
    expectListed<ListBox>(world, when);
    expectListed<ListCrate>(world, when);
    expectListed<ListBall>(world, when);
}

std::string names(const std::vector<ListShape*>& list) {
    std::string out;
    for (ListShape* s : list) out += (out.empty() ? "" : " ") + s->object().name();
    return out;
}

class LiveLists : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        registerListTypes();
    }
    World world{WorldConfig{HUNT_SOURCE_DIR "/tests/engine/fixtures"}};
    template <class T> T* make(const std::string& name, SceneObject* parent = nullptr) {
        return world.createObject(name, parent)->add<T>();
    }
    std::string shapes() const { return names(world.components<ListShape>()); }
};

TEST_F(LiveLists, FollowJoinsAndDeparturesInCreationOrder) {
    // Asked before any joined: an empty answer is not kept.
    EXPECT_EQ(world.first<ListCrate>(), nullptr);
    make<ListBox>("box");
    make<ListTally>("tally");
    make<ListBall>("ball");
    ListCrate* crate = make<ListCrate>("crate");
    EXPECT_EQ(shapes(), "box ball crate");
    EXPECT_EQ(world.first<ListCrate>(), crate);
    EXPECT_EQ(world.components<ListTally>().size(), 1u);
    expectAllListed(world, "after the first joins");

    // Disabled, or on an inactive object: still listed.
    SceneObject* off = world.createObject("off");
    off->setActive(false);
    off->add<ListBall>();
    make<ListBox>("disabled")->setEnabled(false);
    EXPECT_EQ(shapes(), "box ball crate off disabled");

    // A template's components are not in the scene; each copy joins, its tree in order.
    SceneObject* cart = world.createTemplate("Cart");
    cart->add<ListBox>();
    world.createObject("wheel", cart)->add<ListBall>();
    expectAllListed(world, "a template built");
    EXPECT_EQ(shapes(), "box ball crate off disabled");
    SceneObject* copy = world.spawn(*cart, Vec3(0), std::nullopt);
    world.spawn(*cart, Vec3(1, 0, 0), std::nullopt);
    EXPECT_EQ(shapes(), "box ball crate off disabled Cart wheel Cart wheel");
    expectAllListed(world, "two copies spawned");

    // Destroyed: listed until its object goes at the frame's end, then gone from every list
    // of its type and its bases.
    world.step(1.f / 60);
    world.destroy(crate);
    world.destroy(copy);
    EXPECT_EQ(shapes(), "box ball crate off disabled Cart wheel Cart wheel");
    world.step(1.f / 60);
    EXPECT_EQ(shapes(), "box ball off disabled Cart wheel");
    EXPECT_EQ(world.first<ListCrate>(), nullptr);
    expectAllListed(world, "after the frame's end");

    // Later joins come last, after the departures have been compacted away.
    make<ListCrate>("late");
    world.destroy(world.findPath("/box"), 0.05f);
    world.step(1.f / 60);
    EXPECT_EQ(shapes(), "box ball off disabled Cart wheel late");
    for (int i = 0; i < 5; ++i) world.step(1.f / 60);
    EXPECT_EQ(shapes(), "ball off disabled Cart wheel late");
    expectAllListed(world, "after a delayed destruction");
}

TEST_F(LiveLists, ASceneSwitchLeavesOnlyWhatStays) {
    world.setSceneList({"One", "Two"});
    ASSERT_TRUE(world.loadSceneNow("One"));
    make<ListBox>("gone");
    SceneObject* keeper = world.createObject("keeper");
    keeper->add<ListBall>();
    world.createObject("child", keeper)->add<ListCrate>();
    world.keepAcrossLoads(keeper);
    make<ListBall>("gone too");
    size_t oneRecorders = world.components<Recorder>().size();
    ASSERT_GT(oneRecorders, 0u);
    world.step(1.f / 60);
    // Outside a frame: the old scene is torn down at once, before its objects are freed.
    ASSERT_TRUE(world.loadSceneNow("Two"));
    EXPECT_EQ(shapes(), "keeper child");
    expectAllListed(world, "right after the switch");
    for (Recorder* r : world.components<Recorder>())
        EXPECT_NE(r->object().root()->name(), "Hub") << "One's objects are gone";
    world.step(1.f / 60); // the old objects are freed here
    EXPECT_EQ(shapes(), "keeper child");
    expectAllListed(world, "a frame later");
    make<ListBox>("new");
    EXPECT_EQ(shapes(), "keeper child new");
}

// Random joins and departures, each followed by the look over the scene: a list that missed a
// join, kept a departed component or lost the order fails here.
TEST_F(LiveLists, MatchAFreshLookThroughRandomChanges) {
    std::mt19937 rng(17);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    std::vector<Ref<SceneObject>> objects;
    SceneObject* kit = world.createTemplate("Kit");
    kit->add<ListCrate>();
    world.createObject("part", kit)->add<ListBall>();
    auto liveObject = [&]() -> SceneObject* {
        std::vector<SceneObject*> live;
        for (auto& r : objects)
            if (r && !r->dying()) live.push_back(r.get());
        return live.empty() ? nullptr : live[pick(live.size())];
    };
    for (int i = 0; i < 400; ++i) {
        SceneObject* o = liveObject();
        switch (pick(9)) {
        case 0:
            objects.emplace_back(world.createObject("o" + std::to_string(i), o));
            break;
        case 1:
            if (o) o->add<ListBox>();
            break;
        case 2:
            if (o) o->add<ListCrate>();
            break;
        case 3:
            if (o) o->add<ListBall>();
            break;
        case 4:
            objects.emplace_back(world.spawn(*kit, Vec3(0), std::nullopt, o));
            break;
        case 5:
            if (o)
                if (auto all = o->getAll<ListShape>(); !all.empty())
                    world.destroy(all[pick(all.size())]);
            break;
        case 6:
            if (o) world.destroy(o, pick(2) ? 0.f : 0.03f);
            break;
        case 7:
            if (o) o->setActive(!o->activeSelf());
            break;
        default:
            world.step(1.f / 60);
            break;
        }
        expectAllListed(world, "change " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
}

} // namespace
} // namespace hunt::test
