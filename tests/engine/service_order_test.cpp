// Services run in the order the world declares, whoever added one first, and the type registry
// takes no new type once sealed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Each writes its name at every stage it takes part in.
struct Trail {
    // Filled in call order, so comparing it with a list checks both which stages ran and in what
    // order.
    std::vector<std::string> seen;
};
// The number makes each Stage a type of its own, which typeid can tell apart when an order is
// declared.
template <int N> class Stage : public Service {
public:
    explicit Stage(Trail& trail) : trail_(trail) {}
    void beginFrame(World&) override { trail_.seen.push_back("begin" + std::to_string(N)); }
    void endFrame(World&) override { trail_.seen.push_back("end" + std::to_string(N)); }

private:
    Trail& trail_;
};
using One = Stage<1>;
using Two = Stage<2>;
using Three = Stage<3>;
using Loose = Stage<9>;

// Adds Three from inside the frame's input stage, as a lazily made service would be.
class Late : public Service {
public:
    explicit Late(Trail& trail) : trail_(trail) {}
    void beginFrame(World& w) override {
        // The check keeps later frames from adding a second Three. Late writes nothing to the
        // trail itself, so the expected lists do not show it.
        if (!w.service<Three>()) w.addService(std::make_unique<Three>(trail_));
    }

private:
    Trail& trail_;
};

TEST(ServiceOrder, TheDeclaredOrderHoldsWhoeverAddsAServiceFirst) {
    struct Case {
        const char* name;
        std::function<void(World&, Trail&)> build;
        std::vector<std::string> frame; // the first frame's stages
    };
    const Case cases[] = {
        {"added backwards after the declaration",
         [](World& w, Trail& t) {
             w.declareServiceOrder({typeid(One), typeid(Two), typeid(Three)});
             w.addService(std::make_unique<Three>(t));
             // Loose is in no declaration, so it runs after the declared ones although it was
             // added second.
             w.addService(std::make_unique<Loose>(t));
             w.addService(std::make_unique<Two>(t));
             w.addService(std::make_unique<One>(t));
         },
         {"begin1", "begin2", "begin3", "begin9", "end1", "end2", "end3", "end9"}},
        {"added before the declaration",
         [](World& w, Trail& t) {
             // Declaring afterwards must also reorder services already in place: Loose, Two, One
             // becomes One, Two, Loose.
             w.addService(std::make_unique<Loose>(t));
             w.addService(std::make_unique<Two>(t));
             w.addService(std::make_unique<One>(t));
             w.declareServiceOrder({typeid(One), typeid(Two)});
         },
         {"begin1", "begin2", "begin9", "end1", "end2", "end9"}},
        {"nothing declared: the order they came in",
         [](World& w, Trail& t) {
             w.addService(std::make_unique<Two>(t));
             w.addService(std::make_unique<One>(t));
         },
         {"begin2", "begin1", "end2", "end1"}},
        {"one added during a frame joins the stages still to come",
         [](World& w, Trail& t) {
             // Three is declared first but does not exist until Late's beginFrame, after One has
             // begun. It still begins in this frame, at the end, and keeps that last place through
             // endFrame: begin1, begin3, end1, end3.
             w.declareServiceOrder({typeid(Three), typeid(One), typeid(Late)});
             w.addService(std::make_unique<Late>(t));
             w.addService(std::make_unique<One>(t));
         },
         {"begin1", "begin3", "end1", "end3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the world so that it is destroyed after it; the services hold a
        // reference to it.
        Trail trail;
        World world;
        c.build(world, trail);
        world.step(0.1f);
        EXPECT_EQ(trail.seen, c.frame);
    }
}

TEST(ServiceOrder, ALateServiceRunsInItsDeclaredPlaceFromTheNextFrame) {
    Trail trail;
    World world;
    world.declareServiceOrder({typeid(Three), typeid(One), typeid(Late)});
    world.addService(std::make_unique<Late>(trail));
    world.addService(std::make_unique<One>(trail));
    world.step(0.1f); // Late adds Three, after the others for this frame
    // Drops the first frame, in which Three still ran last, so the check sees the second alone.
    trail.seen.clear();
    world.step(0.1f);
    EXPECT_EQ(trail.seen, (std::vector<std::string>{"begin3", "begin1", "end3", "end1"}));
}

TEST(TypeRegistry, ASealedRegistryRefusesANewTypeAndKeepsItsOwn) {
    // A local registry, so sealing it leaves the types other tests register alone.
    TypeRegistry registry;
    registry.add("Known", typeid(int));
    registry.seal();
    EXPECT_TRUE(registry.sealed());
    // Catching by hand gives access to the message, which must name the refused type.
    try {
        registry.add("Newcomer", typeid(float));
        FAIL() << "a sealed registry took a new type";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("'Newcomer'"), std::string::npos) << e.what();
    }
    // A refused add must leave no trace: Newcomer cannot be found, and Known is still the one
    // entry.
    EXPECT_EQ(registry.find("Newcomer"), nullptr);
    ASSERT_NE(registry.find("Known"), nullptr);
    EXPECT_EQ(registry.all().size(), 1u);
}

} // namespace
} // namespace hunt::test
