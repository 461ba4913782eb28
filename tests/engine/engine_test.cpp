/*
 * Steps a World frame by frame and checks the order in which components are told things, how long
 * handles, routines and delayed calls live, and what lookups, spawning, pose changes and the pose
 * journal report. In most of the moment tests a Recorder appends lines such as "a:update" to a
 * journal shared by every world, so a test clears or takes it before the part it wants to measure.
 * Destruction takes effect only at the end of a step, which is why many checks come in pairs
 * around one. The later tests make their own World and compare kept lists and poses with ones
 * worked out afresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "test_components.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Gives each test a fresh World. The journal is shared beyond it, so SetUp empties it, or lines
// left by an earlier test would appear in this one's first take().
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        journal().clear();
    }
    World world;
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // Adds a labelled Recorder on a new object. An inactive object is switched off before the
    // component joins it, since adding to an active one runs create and enable at once. The label
    // goes through the static nextLabel for the same reason: create already writes it to the
    // journal. It is put back to "r" so that Recorders added directly get the default.
    Recorder* make(const std::string& label, bool active = true, SceneObject* parent = nullptr) {
        auto* o = world.createObject(label, parent);
        if (!active) o->setActive(false);
        Recorder::nextLabel = label;
        auto* r = o->add<Recorder>();
        Recorder::nextLabel = "r";
        return r;
    }
    // Hands over the lines gathered since the last call and empties the journal, so each
    // expectation covers only the steps between two calls.
    std::vector<std::string> take() {
        auto j = journal();
        journal().clear();
        return j;
    }
};

using Lines = std::vector<std::string>;

// A routine runs up to its first wait inside startRoutine, so "a:frame0" appears before any step.
// Afterwards it resumes once a frame, between the updates and the late moments, and start comes
// only in the first frame.
TEST_F(EngineTest, MomentsRunInFrameOrder) {
    auto* a = make("a");
    a->startRoutine("Frames");
    EXPECT_EQ(take(), (Lines{"a:create", "a:enable", "a:frame0"}));
    frames(1);
    EXPECT_EQ(take(), (Lines{"a:start", "a:update", "a:frame1", "a:late"}));
    frames(1);
    EXPECT_EQ(take(), (Lines{"a:update", "a:frame2", "a:late"}));
}

TEST_F(EngineTest, ActivationCases) {
    // Scene data builds objects inert and then brings them to life, like a scene load.
    struct Case {
        // JSON put into the object's entry after its name. A case without a "components" key gets
        // one enabled Recorder appended; the third brings its own disabled one.
        const char* flags;
        Lines afterCreate;
        Lines afterFrame;
    };
    // The object's flag and the component's flag act separately: an inactive object holds back
    // even create, while a disabled component on an active object is created but gets no enable,
    // start or update.
    const Case cases[] = {
        {R"("active": true)", {"x:create", "x:enable"}, {"x:start", "x:update", "x:late"}},
        {R"("active": false)", {}, {}},
        {R"("active": true, "components": [{"type": "Recorder", "enabled": false, "fields": {"label": "x"}}])",
         {"x:create"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // Every case needs its own world, or the objects of earlier cases would be stepped too and
        // write into the same journal.
        World w;
        journal().clear();
        std::string flags = c.flags;
        if (flags.find("components") == std::string::npos)
            flags += R"(, "components": [{"type": "Recorder", "fields": {"label": "x"}}])";
        std::string err;
        // Fatal on failure, because the journal checks below mean nothing if the scene text did
        // not load; err then says why.
        ASSERT_TRUE(
            w.addFromSceneData(R"({"objects": [{"name": "x", )" + flags + "}]}", "t.json", &err))
            << err;
        EXPECT_EQ(journal(), c.afterCreate);
        journal().clear();
        w.step(0.1f);
        EXPECT_EQ(journal(), c.afterFrame);
    }
}

// The child's own flag is on throughout; only its parent's changes. Create and enable therefore
// depend on the whole chain of parents, and switching the parent off and on again repeats enable
// but not create.
TEST_F(EngineTest, CreateWaitsForFirstActivationAndEnableFollowsHierarchy) {
    auto* parent = world.createObject("p");
    parent->setActive(false);
    auto* child = make("c", true, parent);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(child->object().activeInHierarchy());
    parent->setActive(true);
    EXPECT_EQ(take(), (Lines{"c:create", "c:enable"}));
    parent->setActive(false);
    EXPECT_EQ(take(), (Lines{"c:disable"}));
    parent->setActive(true);
    EXPECT_EQ(take(), (Lines{"c:enable"})); // created only once
}

// The first frame uses up the start moment, so the next journal holds only what disabling causes.
// Disable is reported from inside the update, and the late moment of that same frame is already
// skipped.
TEST_F(EngineTest, ComponentDisabledInItsOwnStepGetsNoAfterUpdate) {
    auto* a = make("a");
    frames(1);
    take();
    a->disableSelfInUpdate = true;
    frames(1);
    EXPECT_EQ(take(), (Lines{"a:update", "a:disable"}));
    frames(1);
    EXPECT_TRUE(take().empty());
}

// Create and enable run at once, nested in the update of the component that spawns, while start,
// update and late wait for the next frame. There "late:start" precedes "a:update": pending starts
// run before the updates, even those of older components.
TEST_F(EngineTest, ComponentCreatedDuringAFrameStartsNextFrame) {
    auto* a = make("a");
    frames(1);
    take();
    a->spawnChildInUpdate = true;
    frames(1);
    EXPECT_EQ(take(), (Lines{"a:update", "late:create", "late:enable", "a:late"}));
    frames(1);
    EXPECT_EQ(take(), (Lines{"late:start", "a:update", "late:update", "a:late", "late:late"}));
}

// Switches its victim off during its own update. The handle is empty until a test sets it, so the
// first frame passes without effect.
struct Deactivator : public Component {
    Ref<SceneObject> victim;
    void onUpdate() override {
        if (victim) victim->setActive(false);
    }
};

// The order of creation matters: a is made first and updates first, so b is switched off before
// its turn and gets neither update nor late in that frame.
TEST_F(EngineTest, ObjectDeactivatedMidFrameSkipsItsSteps) {
    reflectComponent<Deactivator>("Deactivator");
    auto* a = world.createObject("a")->add<Deactivator>();
    auto* b = make("b");
    frames(1);
    take();
    a->victim = &b->object();
    frames(1);
    EXPECT_EQ(take(), (Lines{"b:disable"}));
}

TEST_F(EngineTest, WaitsFollowTheTimeScale) {
    struct Case {
        // Frames needed for 3 s of scaled time: 3 / (0.1 * 1) = 30, or 3 / (0.1 * 2) = 15.
        float scale;
        int framesUntilEnd; // at 0.1 s real per frame, a 3 s wait
    };
    for (Case c : {Case{1, 30}, Case{2, 15}}) {
        SCOPED_TRACE(c.scale);
        World w;
        // Without this the "r:wait3-end" of the first case would still be there, and the second
        // loop would stop at n = 0.
        journal().clear();
        auto* r = w.createObject("r")->add<Recorder>();
        w.setTimeScale(c.scale);
        r->startRoutine("Wait3");
        int n = 0;
        auto ended = [] {
            return std::count(journal().begin(), journal().end(), "r:wait3-end") > 0;
        };
        // The cap of 100 frames turns a wait that never ends into a failed check instead of a
        // hang.
        while (!ended() && n < 100) {
            w.step(0.1f);
            ++n;
        }
        // Float accumulation may land a frame late, never early.
        EXPECT_GE(n, c.framesUntilEnd);
        EXPECT_LE(n, c.framesUntilEnd + 1);
    }
    World w;
    journal().clear();
    auto* r = w.createObject("r")->add<Recorder>();
    // At scale 0 the 200 frames add up to 20 s of real time but no scaled time, so the wait does
    // not advance. After the scale returns to 1 it still needs its full 3 s, which 31 frames (3.1
    // s) cover with one to spare for rounding.
    w.setTimeScale(0);
    r->startRoutine("Wait3");
    auto count = [](const char* line) {
        return std::count(journal().begin(), journal().end(), line);
    };
    for (int i = 0; i < 200; ++i) w.step(0.1f);
    EXPECT_EQ(count("r:wait3-end"), 0);
    w.setTimeScale(1);
    for (int i = 0; i < 31; ++i) w.step(0.1f);
    EXPECT_EQ(count("r:wait3-end"), 1);
}

// The handle is empty after one frame, yet 40 more are run, 4 s in all, so that a routine that
// outlived its object would have reached its 3 s end and shown itself. The pending count also
// proves it was dropped, not merely left waiting.
TEST_F(EngineTest, RoutineEndsWithItsObject) {
    auto* a = make("a");
    a->startRoutine("Wait3");
    Ref<Recorder> ref(a);
    world.destroy(&a->object());
    frames(1);
    EXPECT_FALSE(ref);
    frames(40);
    Lines j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:wait3-end"), 0);
    EXPECT_EQ(world.pendingRoutines(), 0u);
}

// The opposite of destruction: a disabled component gets no updates, but its routine keeps
// counting and ends within 31 frames.
TEST_F(EngineTest, DisablingTheComponentDoesNotStopItsRoutine) {
    auto* a = make("a");
    a->startRoutine("Wait3");
    a->setEnabled(false);
    frames(31);
    Lines j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:wait3-end"), 1);
}

TEST_F(EngineTest, DelayedCallsAndDelayedDestruction) {
    auto* a = make("a");
    auto* b = make("b");
    auto* c = make("c");
    a->callLater("Bump", 1.0f);
    // The typed form, due in the same frame; one on a component gone by then never runs.
    c->callLater(&Recorder::Bump, 1.0f);
    // Destroyed before the first step, so it is gone at the end of that frame, at 0.1 s, well
    // before its call falls due at 0.5 s.
    auto* gone = make("gone");
    gone->callLater(&Recorder::Bump, 0.5f);
    world.destroy(&gone->object());
    world.destroy(&b->object(), 2.0f);
    Ref<SceneObject> bref(&b->object());
    // Time is checked on both sides of each deadline: 0.9 s is before the calls due at 1 s, 1.1 s
    // is after them but before b's end at 2 s, and 2.1 s is after that.
    frames(9);
    EXPECT_EQ(a->counter, 0);
    frames(2);
    EXPECT_EQ(a->counter, 1);
    EXPECT_EQ(c->counter, 1);
    EXPECT_TRUE(bref);
    frames(10);
    EXPECT_FALSE(bref);
    // Another second has passed, so a call that repeated would have counted twice.
    EXPECT_EQ(a->counter, 1);
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndStopsMoments) {
    auto* a = make("a");
    auto* b = make("b");
    frames(1);
    take();
    // Destroys its victim in an update and reads the handle straight afterwards, which tells
    // deferred destruction from immediate.
    struct Killer : public Component {
        Ref<SceneObject> victim;
        void onUpdate() override {
            world().destroy(victim.get());
            still = bool(victim);
        }
        bool still = false;
    };
    reflectComponent<Killer>("Killer");
    auto* k = a->object().add<Killer>();
    k->victim = &b->object();
    frames(1);
    EXPECT_TRUE(k->still); // handle valid until the end of the frame
    EXPECT_FALSE(k->victim);
    Lines j = take();
    // Only the late moment is checked for absence, since it follows all updates. Whether b still
    // had its update depends on the order of the components, so the test does not ask.
    EXPECT_EQ(std::count(j.begin(), j.end(), "b:late"), 0);
    EXPECT_NE(std::find(j.begin(), j.end(), "b:destroy"), j.end());
}

// References to objects inside the template must point into the copy, while those to objects
// outside it must stay as they are. The list holds one of each, so the choice has to be made per
// element, not per field.
TEST_F(EngineTest, SpawnCopiesTreeAndRemapsInnerReferences) {
    auto* outside = world.createObject("outside");
    SceneObject* t = world.createTemplate("Crate");
    auto* root = t->add<Recorder>();
    root->label = "tmpl";
    root->counter = 7;
    SceneObject* lid = world.createObject("Lid", t); // part of the template
    ASSERT_TRUE(lid->isTemplate());
    auto* lidRec = lid->add<Recorder>();
    root->buddy = lid;
    root->peer = lidRec;
    // The lid is inside the copied tree and must be swapped for its copy; the other object is not
    // and must be kept.
    root->list = {Ref<SceneObject>(lid), Ref<SceneObject>(outside)};
    take();

    SceneObject* copy = world.spawn(*t, Vec3(1, 2, 3), std::nullopt);
    auto* c = copy->get<Recorder>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->counter, 7);
    EXPECT_EQ(c->label, "tmpl");
    SceneObject* copyLid = copy->find("Lid");
    ASSERT_NE(copyLid, nullptr);
    EXPECT_NE(copyLid, lid);
    EXPECT_EQ(c->buddy.get(), copyLid);
    EXPECT_EQ(c->peer.get(), copyLid->get<Recorder>());
    EXPECT_EQ(c->list[0].get(), copyLid);
    EXPECT_EQ(c->list[1].get(), outside);
    EXPECT_EQ(copy->position(), Vec3(1, 2, 3));
    // The copy is live, the template is not seen by lookups.
    EXPECT_EQ(world.components<Recorder>().size(), 2u);
    // The copy bears the template's name, so finding it here also shows that the template itself
    // is passed over.
    EXPECT_EQ(world.find("Crate"), copy);
    Lines j = take();
    // One line means that the copy ran create and the template did not. That it reads "tmpl" shows
    // the fields were copied before create ran, as otherwise the default label would stand there.
    EXPECT_EQ(std::count(j.begin(), j.end(), "tmpl:create"), 1);
}

// Destroying a component empties handles to it but leaves its object alive; the object's own
// handle empties only when the object goes.
TEST_F(EngineTest, HandlesReadEmptyAfterDestruction) {
    auto* a = make("a");
    Ref<SceneObject> o(&a->object());
    Ref<Recorder> c(a);
    world.destroy(a);
    frames(1);
    EXPECT_TRUE(o);
    EXPECT_FALSE(c);
    world.destroy(o.get());
    frames(1);
    EXPECT_FALSE(o);
}

TEST_F(EngineTest, LookupsByNameTagPathAndHierarchy) {
    auto* p = world.createObject("Root");
    auto* c = world.createObject("Child", p);
    auto* g = world.createObject("Grand", c);
    g->setTag("MainCamera");
    auto* r = g->add<Recorder>();
    EXPECT_EQ(world.findPath("/Root/Child/Grand"), g);
    EXPECT_EQ(p->find("Child/Grand"), g);
    EXPECT_EQ(world.findWithTag("MainCamera"), g);
    EXPECT_EQ(g->getInParents<Recorder>(), r);
    EXPECT_EQ(p->getInChildren<Recorder>(), r);
    // Only the middle object is switched off. The tagged one below keeps its own flag, yet the tag
    // lookup skips it because it is inactive through its parent.
    c->setActive(false);
    EXPECT_EQ(world.findWithTag("MainCamera"), nullptr); // inactive objects are not found
    EXPECT_EQ(world.findPath("/Root/Child/Grand"), g);   // but paths see them
    p->setPosition(Vec3(10, 0, 0));
    c->setLocalPosition(Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(g->position().x, 10);
    // Setting a world position works back to the local one: the parents stand at x = 10, so world
    // 0 becomes local 0 - 10 = -10.
    g->setPosition(Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(g->localPosition().x, -10);
}

TEST_F(EngineTest, QuitRunsEveryQuitMomentOnce) {
    make("a");
    make("b", false); // never created: no quit moment
    // The second call must add nothing, so components can do their final work in the quit moment
    // without guarding against a repeat.
    world.quit();
    world.quit();
    Lines j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:quit"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b:quit"), 0);
}

TEST(Random, DrawsRespectTheirBounds) {
    Random r(42);
    bool sawLow = false;
    for (int i = 0; i < 10000; ++i) {
        // The integer form leaves out its upper bound, so range(0, 3) gives 0, 1 or 2 and suits an
        // index into three items. The float form may return its upper bound.
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        float f = r.range(10.f, 20.f);
        ASSERT_GE(f, 10.f);
        ASSERT_LE(f, 20.f);
        sawLow |= v == 0;
    }
    EXPECT_TRUE(sawLow);
    // An empty range returns its bound rather than failing.
    EXPECT_EQ(r.range(5, 5), 5);
    // Equal seeds give equal sequences, and each generator keeps its own state, since the draws
    // are interleaved here.
    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

// The switch is shared by the process, so it is turned on again at the end for whatever runs next.
// The checks are non-fatal, so that line is reached even when one fails.
TEST(DebugLogTest, SwitchesOffForTheWholeProcess) {
    DebugLog::setEnabled(true);
    DebugLog::write("one");
    EXPECT_EQ(DebugLog::last(), "one");
    DebugLog::setEnabled(false);
    DebugLog::write("two");
    EXPECT_EQ(DebugLog::last(), "one");
    DebugLog::setEnabled(true);
}

} // namespace
} // namespace hunt::test

namespace hunt::test {
namespace {

// Sees what the world lists while the new scene announces itself.
struct LoadWatcher : Service {
    // Starts at a number the fixtures are not expected to match, so a sceneLoaded that never ran
    // would not pass for a correct count.
    size_t seen = 99;
    void sceneLoaded(World& world) override { seen = world.components<Recorder>().size(); }
};

TEST(EngineLookups, ADestroyedComponentIsNoLongerFoundOnItsObject) {
    registerTestTypes();
    World world;
    SceneObject* o = world.createObject("o");
    Recorder* r = o->add<Recorder>();
    world.step(1.f / 60);
    world.destroy(r);
    world.step(1.f / 60);
    EXPECT_EQ(o->get<Recorder>(), nullptr);
    EXPECT_TRUE(o->getAll<Recorder>().empty());
    EXPECT_EQ(o->getByType(*typeOf<Recorder>()), nullptr);
    EXPECT_EQ(world.first<Recorder>(), nullptr);
}

// The watcher counts in the middle of the switch, when components of the old scene could still be
// listed. Its count must equal the one taken after loading; with leftovers from One it would be
// larger.
TEST(EngineLookups, ComponentsOfATornDownSceneAreNotListedAfterTheSwitch) {
    registerTestTypes();
    World world(WorldConfig{HUNT_SOURCE_DIR "/tests/engine/fixtures"});
    world.setSceneList({"One", "Two"});
    auto* watcher = world.addService(std::make_unique<LoadWatcher>());
    ASSERT_TRUE(world.loadSceneNow("One"));
    size_t inOne = world.components<Recorder>().size();
    // With no Recorders in One there would be nothing to leave behind, and the comparison below
    // would prove nothing.
    ASSERT_GT(inOne, 0u);
    world.step(1.f / 60);
    ASSERT_TRUE(world.loadSceneNow("Two"));
    // Only Two's own components (and survivors), not the torn-down ones of One.
    EXPECT_EQ(watcher->seen, world.components<Recorder>().size());
    for (Recorder* r : world.components<Recorder>()) EXPECT_TRUE(r->alive());
}

struct Tally : Component {};
struct Marker : Recorder {}; // a kind of Recorder: listed with them

// Lists of one kind, asked for again and again as components join and leave, always equal a
// fresh look over every component: creation order, departures gone at once, derived kinds in.
TEST(EngineLookups, KindListsFollowJoinsAndDepartures) {
    registerTestTypes();
    // Reflected only when typeOf finds nothing yet, so running this test again in one process does
    // not register the kind twice.
    if (!typeOf<Tally>()) reflectComponent<Tally>("Tally");
    if (!typeOf<Marker>()) reflectComponent<Marker>("Marker");
    World world;
    // Joins the names in list order with a space after each, so one comparison checks membership,
    // order and duplicates.
    auto names = [&] {
        std::string out;
        for (Recorder* r : world.components<Recorder>()) out += r->object().name() + " ";
        return out;
    };
    auto add = [&](const char* name) { return world.createObject(name)->add<Recorder>(); };
    Recorder* a = add("a");
    world.createObject("t")->add<Tally>();
    EXPECT_EQ(names(), "a ");
    EXPECT_EQ(world.components<Tally>().size(), 1u);
    Recorder* b = add("b");
    world.createObject("m")->add<Marker>();
    EXPECT_EQ(names(), "a b m ") << "joined after the last look";
    world.step(1.f / 60);
    // One leaves as a lone component and the other with its whole object; both routes must update
    // the list.
    world.destroy(a);
    world.destroy(&b->object());
    EXPECT_EQ(names(), "a b m ") << "destruction waits for the frame's end";
    world.step(1.f / 60);
    EXPECT_EQ(names(), "m ");
    EXPECT_EQ(world.first<Recorder>()->object().name(), "m");
    SceneObject* crate = world.createTemplate("Crate");
    crate->add<Recorder>();
    EXPECT_EQ(names(), "m ") << "a template's components are not in the scene";
    world.spawn(*crate, Vec3(0), std::nullopt);
    add("c");
    // The copy was spawned before c was added, so it stands before it: the list follows creation,
    // not name.
    EXPECT_EQ(names(), "m Crate c ");
    EXPECT_EQ(world.components<Tally>().size(), 1u);
}

using PoseChanges = std::vector<std::pair<const char*, std::function<void()>>>;

// Every way of changing the pose of `a`, the last two by parenting it to `b` and back.
PoseChanges poseChangesOf(SceneObject* a, SceneObject* b) {
    // The functions hold the pointers themselves, so both objects must outlive the list. They are
    // meant to run in order: the last undoes the parenting of the one before.
    return {
        {"local position", [a] { a->setLocalPosition(Vec3(1, 0, 0)); }},
        {"local rotation", [a] { a->setLocalRotation(eulerDegrees(Vec3(0, 30, 0))); }},
        {"local scale", [a] { a->setLocalScale(Vec3(2)); }},
        {"position", [a] { a->setPosition(Vec3(0, 1, 0)); }},
        {"rotation", [a] { a->setRotation(Quat(1, 0, 0, 0)); }},
        {"parent", [a, b] { a->setParent(b); }},
        {"parent kept pose", [a] { a->setParent(nullptr, false); }},
    };
}

// The world pose worked out from the locals alone, walking up to the root each time.
Mat4 freshWorldMatrix(const SceneObject& o) {
    // The product applies from right to left: scale first, then rotation, then translation, so an
    // object's own scale does not stretch its offset from the parent.
    Mat4 local = glm::translate(Mat4(1), o.localPosition()) * glm::mat4_cast(o.localRotation()) *
                 glm::scale(Mat4(1), o.localScale());
    return o.parent() ? freshWorldMatrix(*o.parent()) * local : local;
}
// Multiplies the rotations alone instead of taking them from the matrix, where uneven scale above
// a turned child would mix shear into them.
Quat freshRotation(const SceneObject& o) {
    return o.parent() ? freshRotation(*o.parent()) * o.localRotation() : o.localRotation();
}

// Kept world poses follow every change of the object and of anything above it, however deep,
// while poses of objects the change does not reach keep what they were; each pose is read
// before every change, so a kept pose that was not marked stale shows as the old one.
TEST(WorldPoses, FollowEveryChangeAboveAndNothingElse) {
    World world;
    SceneObject* root = world.createObject("root");
    SceneObject* mid = world.createObject("mid", root);
    SceneObject* leaf = world.createObject("leaf", mid);
    SceneObject* other = world.createObject("other");
    SceneObject* otherChild = world.createObject("otherChild", other);
    root->setLocalPosition(Vec3(1, 2, 3));
    mid->setLocalPosition(Vec3(0, 1, 0));
    leaf->setLocalPosition(Vec3(0, 0, 2));
    other->setLocalPosition(Vec3(-5, 0, 0));
    otherChild->setLocalRotation(eulerDegrees(Vec3(0, 45, 0)));
    const std::vector<SceneObject*> all{root, mid, leaf, other, otherChild};
    // Reading the poses here also refreshes the kept ones, so the next change starts from
    // up-to-date poses that it must mark stale. A fatal check leaves only this lambda; the loop
    // over the changes goes on.
    auto check = [&](const char* what) {
        for (SceneObject* o : all) {
            const Mat4 want = freshWorldMatrix(*o);
            const Mat4 got = o->worldMatrix();
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    ASSERT_NEAR(got[c][r], want[c][r], 1e-4f) << what << ": " << o->name();
            // Column 3 of the matrix holds the translation, so the position must agree with it.
            const Vec3 at = o->position();
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(at[k], want[3][k], 1e-4f) << what << ": " << o->name();
            // A quaternion and its negative are the same rotation, so the absolute dot product is
            // compared with 1.
            EXPECT_NEAR(std::abs(glm::dot(o->rotation(), freshRotation(*o))), 1.f, 1e-5f)
                << what << ": " << o->name();
        }
    };
    // The order counts, as each change builds on the tree left by the ones before: the leaf must
    // be detached before the root moves without it, and mid must hang from other to be carried by
    // it.
    const PoseChanges changes = {
        {"root moves", [&] { root->setLocalPosition(Vec3(4, 0, 0)); }},
        {"root turns", [&] { root->setLocalRotation(eulerDegrees(Vec3(0, 90, 0))); }},
        {"root scales", [&] { root->setLocalScale(Vec3(2, 1, 1)); }},
        {"mid placed in the world", [&] { mid->setPosition(Vec3(0, 5, 0)); }},
        {"mid turned in the world", [&] { mid->setRotation(eulerDegrees(Vec3(30, 0, 0))); }},
        {"leaf moves itself", [&] { leaf->setLocalPosition(Vec3(1, 1, 1)); }},
        {"mid to other, kept pose", [&] { mid->setParent(other); }},
        {"other moves, carrying mid", [&] { other->setLocalPosition(Vec3(0, -3, 7)); }},
        {"mid to root, locals kept", [&] { mid->setParent(root, false); }},
        {"leaf to the top", [&] { leaf->setParent(nullptr, false); }},
        {"root moves without leaf", [&] { root->setLocalPosition(Vec3(9, 9, 9)); }},
        {"leaf under otherChild", [&] { leaf->setParent(otherChild); }},
        {"other turns", [&] { other->setLocalRotation(eulerDegrees(Vec3(0, 0, 60))); }},
    };
    check("start");
    for (const auto& [what, change] : changes) {
        change();
        check(what);
        // A second change before anything reads the poses.
        other->setLocalPosition(other->localPosition() + Vec3(0.5f, 0, 0));
        // Both trees change twice in a row with no read between, so an object already marked stale
        // must still come out right when it is finally read.
        root->setLocalRotation(root->localRotation() * eulerDegrees(Vec3(0, 10, 0)));
        check(what);
    }
    // Kept across a setParent with the pose kept: the world pose stays where it was.
    const Vec3 before = leaf->position();
    leaf->setParent(root);
    EXPECT_NEAR(glm::distance(leaf->position(), before), 0.f, 1e-4f);
}

// The journal names each watched object that changed once, and only those; one destroyed
// before the journal is taken is left out rather than handed over dangling.
TEST(PoseJournal, NamesEachWatchedChangeOnceAndForgetsTheDestroyed) {
    World world;
    SceneObject* a = world.createObject("a");
    SceneObject* b = world.createObject("b");
    SceneObject* quiet = world.createObject("quiet");
    SceneObject* gone = world.createObject("gone");
    // A nonzero number starts the watch and comes back in each note; 0 ends it. Starting a watch
    // is no change in itself, as the first take below names only a.
    for (SceneObject* o : {a, b, quiet, gone}) o->setPoseWatch(7);
    SceneObject* unwatched = world.createObject("unwatched");
    auto take = [&] {
        std::vector<PoseNote> notes;
        world.takeJournal(notes);
        std::vector<SceneObject*> out;
        for (const PoseNote& n : notes) {
            EXPECT_EQ(n.watch, 7u) << n.object->name();
            out.push_back(n.object);
        }
        return out;
    };
    using List = std::vector<SceneObject*>;
    PoseChanges changes = poseChangesOf(a, b);
    // A layer change leaves the pose alone but is noted in the same way.
    changes.emplace_back("layer", [a] { a->setLayer(3); });
    for (const auto& [what, change] : changes) {
        change();
        change(); // twice: still named once
        unwatched->setPosition(Vec3(5, 0, 0));
        EXPECT_EQ(take(), List{a}) << what;
        // Taking the journal empties it, so a second take without a change in between gives
        // nothing. The unwatched object moved as well and appears in neither.
        EXPECT_EQ(take(), List{}) << what;
    }
    b->setPosition(Vec3(1, 2, 3));
    gone->setPosition(Vec3(1, 2, 3));
    a->setPosition(Vec3(3, 2, 1));
    world.destroy(gone);
    world.step(0.1f); // the destroyed object is freed at the end of the frame
    // Notes come in the order of the first change: b, then a, with the destroyed object between
    // them dropped.
    EXPECT_EQ(take(), (List{b, a}));
    // No longer watched: its changes go unnoticed.
    b->setPoseWatch(0);
    b->setPosition(Vec3(0, 0, 0));
    EXPECT_EQ(take(), List{});
}

// A watched object hears of a move above it once its pose was read since the last (as the
// physics reads what it syncs), and of every parent change anywhere above it (what it hangs
// from may differ).
TEST(PoseJournal, NamesWatchedObjectsBeneathWhatMoved) {
    World world;
    SceneObject* top = world.createObject("top");
    SceneObject* mid = world.createObject("mid", top);
    SceneObject* leaf = world.createObject("leaf", mid);
    SceneObject* side = world.createObject("side", top);
    SceneObject* elsewhere = world.createObject("elsewhere");
    leaf->setPoseWatch(3);
    side->setPoseWatch(4);
    auto take = [&] {
        std::vector<PoseNote> notes;
        world.takeJournal(notes);
        std::string out;
        // A note reads as name, "^" if a parent changed, "=" and the watch number, so "leaf^=3 "
        // is a leaf with watch 3 whose chain of parents changed.
        for (const PoseNote& n : notes)
            out += n.object->name() + (n.parentChanged ? "^" : "") + "=" + std::to_string(n.watch) +
                   " ";
        return out;
    };
    // Moving mid notes the leaf and leaves its pose stale. Moving top then adds only side, and
    // turning mid adds nothing, since the leaf has not been read in between.
    mid->setLocalPosition(Vec3(1, 0, 0));
    top->setLocalPosition(Vec3(0, 2, 0));
    mid->setLocalRotation(eulerDegrees(Vec3(0, 20, 0)));
    EXPECT_EQ(take(), "leaf=3 side=4 ");
    (void)leaf->position();
    (void)side->position();
    // Both were read, so either could be noted again, but side does not hang from mid and stays
    // out.
    mid->setLocalPosition(Vec3(2, 0, 0));
    EXPECT_EQ(take(), "leaf=3 ");
    elsewhere->setLocalPosition(Vec3(1, 1, 1));
    EXPECT_EQ(take(), "");
    // Not read since: the parent change reaches it all the same.
    mid->setLocalPosition(Vec3(3, 0, 0));
    mid->setParent(elsewhere);
    EXPECT_EQ(take(), "leaf^=3 ");
    (void)leaf->position();
    // Watched while already stale from a change this round: the next change still reaches it.
    SceneObject* late = world.createObject("late", mid);
    // The leaf was read just before, so this move notes it. The new object is not watched yet and
    // gets no note, though its pose may already be stale.
    elsewhere->setLocalPosition(Vec3(0, 0, 5));
    late->setPoseWatch(5);
    elsewhere->setLocalPosition(Vec3(0, 0, 6));
    EXPECT_EQ(take(), "leaf=3 late=5 ");
    // Being noted must not leave an old pose behind: the position read now has to include the last
    // move of the object at the top of the chain.
    EXPECT_NEAR(late->position().z, freshWorldMatrix(*late)[3].z, 1e-5f);
}

} // namespace
} // namespace hunt::test
