/*
 * Follows messages from the host to scene components: a test posts an object name, an operation
 * and a text to the host's queue, steps the world, and looks at what the Mailbox components
 * recorded. Delivery happens inside the step, so nothing may be expected between post and step.
 * Messages that find no taker end up as texts in the error observer. Most tests share the
 * fixture's world and recording host, while the reward test runs a simulated host in a world of
 * its own.
 */
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/host/desktop_host.h"

namespace hunt {
using namespace ::platform;
namespace {

using namespace std::chrono_literals;

// A scene component that takes host messages.
class Mailbox : public Component {
public:
    // One entry for each call, in the order of the calls; the prefix tells which method ran.
    std::vector<std::string> got;
    void Take(std::string text) { got.push_back("Take:" + text); }
    void Ping() { got.push_back("Ping"); }
    // Takes a number, so that a message, which carries text, has an operation it cannot call.
    void Count(int n) { got.push_back("Count:" + std::to_string(n)); }
    // Records first, so the component's own data is not touched after its object is given up.
    void Leave() {
        got.push_back("Leave");
        world().destroy(&object());
    }
};

class HostDelivery : public ::testing::Test {
protected:
    void SetUp() override {
        reflectComponent<Mailbox>("Mailbox")
            .op("Take", &Mailbox::Take)
            .op("Ping", &Mailbox::Ping)
            .op("Count", &Mailbox::Count)
            .op("Leave", &Mailbox::Leave);
        // The observer is set for the whole process and captures the fixture, so TearDown has to
        // clear it before the fixture goes.
        setErrorObserver([this](const std::string& m) { errors.push_back(m); });
        // The bridge's ownership passes to install; the pointer kept here does not own it. The
        // cast holds because the bridge just handed over is a RecordingHost.
        host = static_cast<RecordingHost*>(
            HostBridge::install(world, std::make_unique<RecordingHost>()));
    }
    void TearDown() override { setErrorObserver({}); }

    World world;
    RecordingHost* host = nullptr;
    std::vector<std::string> errors;
};

TEST_F(HostDelivery, MessagesReachTheNamedObjectOnTheNextFrameInOrder) {
    SceneObject* o = world.createObject("AdManager");
    auto* a = o->add<Mailbox>();
    auto* b = o->add<Mailbox>();
    SceneObject* other = world.createObject("Other");
    auto* c = other->add<Mailbox>();
    EXPECT_EQ(world.service<HostBridge>(), host);

    host->messages().post({"AdManager", "Take", "Reward"});
    // Ping has no parameter, so the text is dropped and the call still counts as delivered.
    host->messages().post({"AdManager", "Ping", "ignored"});
    EXPECT_TRUE(a->got.empty()) << "nothing is delivered outside the frame";
    world.step(0.1f);
    const std::vector<std::string> want{"Take:Reward", "Ping"};
    EXPECT_EQ(a->got, want);
    EXPECT_EQ(b->got, want) << "every component of the object with that operation";
    EXPECT_TRUE(c->got.empty());
    EXPECT_TRUE(errors.empty());
    world.step(0.1f);
    EXPECT_EQ(a->got.size(), 2u) << "each message once";
}

TEST_F(HostDelivery, MessagesFromAnotherThreadArriveOnTheMainThread) {
    auto* m = world.createObject("AdManager")->add<Mailbox>();
    std::thread sender([&] {
        for (int i = 0; i < 100; ++i)
            host->messages().post({"AdManager", "Take", std::to_string(i)});
    });
    // With the sender finished, all 100 messages are queued, so a single step has to deliver them.
    sender.join();
    world.step(0.1f);
    ASSERT_EQ(m->got.size(), 100u);
    EXPECT_EQ(m->got.front(), "Take:0");
    EXPECT_EQ(m->got.back(), "Take:99");
}

TEST_F(HostDelivery, UndeliverableMessagesAreReportedAndDropped) {
    auto* m = world.createObject("AdManager")->add<Mailbox>();
    SceneObject* hidden = world.createObject("Hidden");
    hidden->add<Mailbox>();
    hidden->setActive(false);

    // An inactive object gives the same error as one that does not exist. The third case finds the
    // object but no such operation, the fourth finds the operation but with the wrong parameter.
    const std::vector<std::pair<HostMessage, std::string>> cases = {
        {{"Nobody", "Take", "x"}, "no active object"},
        {{"Hidden", "Take", "x"}, "no active object"},
        {{"AdManager", "Missing", "x"}, "has that operation"},
        {{"AdManager", "Count", "3"}, "does not take a text"},
    };
    for (const auto& [msg, why] : cases) {
        // Cleared each round, so the first error belongs to the message just posted.
        errors.clear();
        host->messages().post(msg);
        world.step(0.1f);
        ASSERT_FALSE(errors.empty()) << msg.object << "." << msg.operation;
        EXPECT_NE(errors[0].find(why), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(msg.object), std::string::npos) << errors[0];
    }
    EXPECT_TRUE(m->got.empty());
}

TEST_F(HostDelivery, AnOperationThatDestroysItsObjectEndsCleanly) {
    auto* m = world.createObject("AdManager")->add<Mailbox>();
    // Asked after the step in place of the plain pointer, which must not be used once the object
    // is destroyed.
    Ref<Mailbox> ref(m);
    host->messages().post({"AdManager", "Leave", ""});
    host->messages().post({"AdManager", "Ping", ""}); // the object is dying: not found
    world.step(0.1f);
    EXPECT_FALSE(ref);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no active object"), std::string::npos);
}

TEST_F(HostDelivery, TheSimulatedHostsRewardAnswerComesBackThroughTheFrame) {
    World w;
    HostOptions o;
    o.kind = HostKind::Simulated;
    o.rewardDelay = 10ms;
    o.rewardTarget = "AdManager";
    auto* sim = static_cast<SimulatedHost*>(HostBridge::install(w, makeHostBridge(o)));
    EXPECT_EQ(w.service<HostBridge>(), sim);
    w.createObject("AdManager")->add<Mailbox>();
    // Adds an operation after the component was created. It runs the same Take method, so the
    // record reads "Take:Reward" and not the operation's name.
    reflectComponent<Mailbox>("Mailbox").op("ReceiveRewardFromAndroid", &Mailbox::Take);
    {
        // Goes the way a game's call to the host goes: class, its static activity field, then a
        // method on that object.
        HostHandle cls = sim->findClass(kHostPlayerClass);
        HostHandle act = sim->staticObjectField(cls, kHostActivityField);
        sim->callMethod(act, "ADShowReward", "Reward");
    }
    auto* m = w.first<Mailbox>();
    // The reward's delay of 10 ms is real time, so the loop sleeps between steps and does not
    // count on game time. It ends at the first message; the ten seconds only bound a failing run.
    auto end = std::chrono::steady_clock::now() + 10s;
    while (m->got.empty() && std::chrono::steady_clock::now() < end) {
        w.step(0.016f);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(m->got, std::vector<std::string>{"Take:Reward"});
}

// Two worlds side by side show that install registers the bridge as a service of the given world,
// not of the process.
TEST(HostBridgeInstall, TheBridgeIsItsWorldsAlone) {
    World with, without;
    HostBridge* h = HostBridge::install(with, std::make_unique<NoHost>());
    EXPECT_EQ(with.service<HostBridge>(), h);
    EXPECT_EQ(without.service<HostBridge>(), nullptr);
}

} // namespace
} // namespace hunt
