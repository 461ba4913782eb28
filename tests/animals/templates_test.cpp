// The game's animal templates as the hunt spawns them: the behaviour each carries, the tags and
// layers the hit routing and the assist cast rely on, the parts the clips move, and that a
// shot at the head or the body really reaches the collider it should.
#include <gtest/gtest.h>

#include "animals/attacking_ai.h"
#include "animals/attacking_beast_ai.h"
#include "animals/hit_routing.h"
#include "animals/other_animal_ai.h"
#include "animals/survival_ai.h"
#include "animals_fixture.h"
#include "hunt/floating_text.h"
#include "hunt/game_manager.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/kit/arrow.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_layers.h"
#include "platform/kit/weapon.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/render/effect.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// One row of expectations per animal. The name serves both as the template's name and as the name
// passed to spawn, so one row drives the template check and the live shot test alike.
struct Kind {
    const char* name;
    // Must match the name the class is registered under, since the template test looks it up in
    // the TypeRegistry. The shot test also compares it as text to choose how many hits a body
    // gets, so renaming a behaviour means changing both places.
    const char* behaviour;
    const char* bodyTag;
    const char* headTag; // "" for the bystanders: one box for the whole animal
};

// Two tests loop over this table, so a new row is at once checked as a template and shot at. Tags
// have to agree with the rows of animalTagTable, which RoutingTableOrderAndLookups pins at the end
// of this file.
const Kind kKinds[] = {
    {"Zebra", "SurvivalAI", "Body", "Head"},
    {"Stag", "SurvivalAI", "Body", "Head"},
    {"Boar", "AttackingAI", "AttackBody", "AttackHead"},
    {"Bear", "AttackingAI", "AttackBody", "AttackHead"},
    {"Velociraptor", "AttackingAI", "AttackBody", "AttackHead"},
    {"Tiranosaurus", "AttackingBeastAI", "AttackBodyBeast", "AttackHeadBeast"},
    {"Triceratops", "AttackingBeastAI", "AttackBodyBeast", "AttackHeadBeast"},
    {"Apatosaurus", "AttackingBeastAI", "AttackBodyBeast", "AttackHeadBeast"},
    {"Goat", "OtherAnimalAI", "OtherAnimal", ""},
    {"Cow", "OtherAnimalAI", "OtherAnimal", ""},
};

// Counts o itself and its descendants whose name begins with prefix. rfind with position 0 can
// match only at the start, so with "Leg" a part named "LegFront" counts and one named "FrontLeg"
// does not. Matches nested under a match count too, so expecting exactly one "Head" also forbids a
// child such as "HeadBone" below it.
int countParts(const SceneObject& o, const std::string& prefix) {
    int n = o.name().rfind(prefix, 0) == 0 ? 1 : 0;
    for (auto* c : o.children()) n += countParts(*c, prefix);
    return n;
}

int countRenderers(const SceneObject& o) {
    int n = o.get<Renderer>() ? 1 : 0;
    for (auto* c : o.children()) n += countRenderers(*c);
    return n;
}

TEST_F(AnimalsTest, EveryTemplateCarriesWhatTheHuntNeeds) {
    // A layer is a bit index into this mask: layer 3 is tested as 1u << 3, which is 8. An animal
    // on a layer outside the mask would be passed over by the ray in the shot test, which casts
    // with the same bits.
    const uint32_t assistMask = KitLayers::of(*world).assist.bits;
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        std::string error;
        SceneObject* t = world->templateObject(k.name, &error);
        // An ASSERT leaves the whole test, not just this row, so the animals after a missing
        // template go unchecked. It is needed because the lines below dereference t.
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->name(), k.name);
        EXPECT_EQ(t->tag(), k.bodyTag);
        EXPECT_TRUE(assistMask & (1u << t->layer())) << "layer " << t->layer();
        // The behaviour is found by its registered name and fetched as a plain Component. The cast
        // to AnimalBehaviour then gives access to the fields the kinds share, while the casts
        // further down reach those of one kind.
        const TypeInfo* type = TypeRegistry::instance().find(k.behaviour);
        ASSERT_TRUE(type);
        Component* behaviour = t->getByType(*type);
        ASSERT_TRUE(behaviour);
        auto* base = dynamic_cast<AnimalBehaviour*>(behaviour);
        ASSERT_TRUE(base);

        // Body: a box collider on the object itself, a kinematic rigid body (the agent moves it).
        ASSERT_TRUE(t->get<BoxCollider>());
        ASSERT_TRUE(t->get<RigidBody>());
        EXPECT_TRUE(t->get<RigidBody>()->isKinematic());
        EXPECT_FALSE(t->get<RigidBody>()->useGravity);
        EXPECT_EQ(base->agent.get(), t->get<NavAgent>());
        // The comparison above would also hold if the field and the component were both null, so
        // this line rules that out. The Audio pair below works the same way.
        EXPECT_TRUE(base->agent);
        EXPECT_EQ(base->Audio.get(), t->get<AudioSource>());
        EXPECT_TRUE(base->Audio);
        EXPECT_TRUE(base->DeathSound);
        // These three must be the very templates the world hands out, not copies. That they exist
        // at all is asserted in FloatingTextAndBloodTemplates, because two nulls would compare
        // equal here.
        EXPECT_EQ(base->ShotText.get(), world->templateObject("ShotText"));
        EXPECT_EQ(base->ScoreText.get(), world->templateObject("ScoreText"));
        EXPECT_EQ(base->BloodFX.get(), world->templateObject("BloodFX"));

        // The clips, and the parts they move.
        ASSERT_TRUE(base->Anim);
        for (const char* clip : {"Walk", "Idle1", "Idle2", "Run", "Attack", "Death"})
            EXPECT_TRUE(base->Anim->has(clip)) << clip;
        // Counting starts at the object that carries the animation, so parts and renderers
        // elsewhere on the animal do not help to reach the numbers below.
        SceneObject& model = base->Anim->object();
        EXPECT_GE(countParts(model, "Leg"), 2);
        EXPECT_EQ(countParts(model, "Head"), 1);
        EXPECT_EQ(countParts(model, "Tail"), 1);
        EXPECT_GE(countParts(model, "Neck"), 1);
        EXPECT_GE(countRenderers(model), 12);

        // The head collider on its own child, tagged for the table.
        BoxCollider* head = nullptr;
        // An OtherAnimalAI matches none of these branches and leaves head null. That is right for
        // the bystanders, whose empty headTag skips the head checks after the chain.
        if (auto* a = dynamic_cast<AttackingAI*>(behaviour)) {
            head = a->HeadCollider.get();
            ASSERT_TRUE(a->animator);
            for (const char* s : {"Walk", "Idle1", "Idle2", "Run", "Attack", "Death"})
                EXPECT_TRUE(a->animator->has(s)) << s;
            EXPECT_TRUE(a->RunSound && a->AttackSound && a->IdleSound);
        } else if (auto* b = dynamic_cast<AttackingBeastAI*>(behaviour)) {
            head = b->HeadCollider.get();
            ASSERT_TRUE(b->AnimalCam);
            // The camera has to start switched off, or a beast would bring a second live camera
            // with it on spawning. The voices test expects the view and the ear at this camera
            // once the beast is dead.
            EXPECT_FALSE(b->AnimalCam->enabled());
            EXPECT_GT(b->AnimalCam->depth, 0);
            EXPECT_TRUE(b->RunSound && b->AttackSound && b->IdleSound);
        } else if (auto* s = dynamic_cast<SurvivalAI*>(behaviour)) {
            head = s->HeadCollider.get();
            EXPECT_TRUE(s->RunSound);
        }
        if (*k.headTag) {
            ASSERT_TRUE(head);
            // The head needs an object of its own because an object has one tag, and the root
            // already carries the body tag that routing reads.
            EXPECT_NE(&head->object(), t);
            EXPECT_EQ(head->object().tag(), k.headTag);
            EXPECT_TRUE(assistMask & (1u << head->object().layer()));
        }
    }
}

TEST_F(AnimalsTest, FloatingTextAndBloodTemplates) {
    SceneObject* shot = world->templateObject("ShotText");
    SceneObject* score = world->templateObject("ScoreText");
    SceneObject* blood = world->templateObject("BloodFX");
    ASSERT_TRUE(shot && score && blood);
    EXPECT_TRUE(shot->get<Text3D>());
    EXPECT_TRUE(score->get<Text3D>());
    EXPECT_TRUE(shot->get<FloatingText>());
    EXPECT_TRUE(score->get<FloatingText>());
    EXPECT_TRUE(blood->get<Effect>());

    // Copies rise and go after 2 s; the blood goes after its lifetime.
    SceneObject* a = world->spawn(*shot, Vec3(0, 0, 0));
    SceneObject* b = world->spawn(*blood, Vec3(0, 0, 0));
    // The raw pointers a and b are no use once the objects are gone. The Refs turn false at that
    // point, which is what the last two checks read.
    Ref<SceneObject> ra(a), rb(b);
    // Ten frames are enough to see the text rise while it is still alive, so a may still be
    // dereferenced. The 2.2 s that follow then pass the 2 s limit with a margin.
    frames(10);
    EXPECT_GT(a->position().y, 0);
    runFor(2.2f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
}

// A shot from in front of the animal: the weapon hook gets the first collider the ray finds.
TEST_F(AnimalsTest, ShotsAtHeadAndBodyReachTheirColliders) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        gm->Score = 0;
        // The counters are static and would carry over from the animal before. They are cleared
        // once per animal, not per shot: for the Zebra the head shot takes AnimalKilled from 0 to
        // 1 and the body shot from 1 to 2, while HeadShots and BodyShots each end at 1.
        GameManager::BodyShots = GameManager::HeadShots = GameManager::AnimalKilled = 0;
        GameManager::OneDeath = false;
        const bool bystander = !*k.headTag;
        for (bool aimHead : {true, false}) {
            if (bystander && aimHead) continue;
            SceneObject* o = spawn(k.name, Vec3(0, 0, 0));
            frames(1);
            // The frame just run may have let the animal move or turn, so it is put back at the
            // origin with the identity rotation (w is 1). The ray offsets below assume this pose,
            // and the sync brings the colliders in line with it before the cast.
            o->setPosition(Vec3(0, 0, 0));
            o->setRotation(Quat(1, 0, 0, 0));
            Physics::of(*world).sync();
            Vec3 target;
            if (aimHead) {
                auto* base = dynamic_cast<AnimalBehaviour*>(o->getInChildren<AnimalBehaviour>());
                ASSERT_TRUE(base);
                BoxCollider* head = nullptr;
                if (auto* a = dynamic_cast<AttackingAI*>(base)) head = a->HeadCollider.get();
                if (auto* b = dynamic_cast<AttackingBeastAI*>(base)) head = b->HeadCollider.get();
                if (auto* s = dynamic_cast<SurvivalAI*>(base)) head = s->HeadCollider.get();
                ASSERT_TRUE(head);
                target = head->worldCenter();
            } else {
                target = o->get<BoxCollider>()->worldCenter();
            }
            // From the side for the body, from ahead and a little above for the head.
            Vec3 from = aimHead ? target + Vec3(0, 2, 30) : target + Vec3(30, 1, 0);
            // The start lies about 30 units from the target in both cases, for the head sqrt(2*2 +
            // 30*30) = 30.07, so a ray of length 100 reaches well past it. Aiming at the
            // collider's centre still lets another collider in front take the hit, which is what
            // the test would catch.
            Vec3 dir = glm::normalize(target - from);
            auto hit =
                Physics::of(*world).raycast(from, dir, 100, KitLayers::of(*world).assist.bits);
            ASSERT_TRUE(hit);
            ASSERT_TRUE(KitHooks::weaponHit);
            const int before = GameManager::AnimalKilled + (bystander ? 1 : 0);
            const int score = gm->Score;
            // A beast's body gets five hits and must be dead by the last, with the kill counted
            // once. A beast's head and the other animals get a single hit. The same ray result is
            // reused for all five.
            for (int i = 0;
                 i < (std::string(k.behaviour) == "AttackingBeastAI" && !aimHead ? 5 : 1); ++i)
                KitHooks::weaponHit(*hit, dir, false);
            frames(1);
            if (bystander) {
                EXPECT_EQ(gm->Score, score - 10);
                EXPECT_EQ(GameManager::AnimalKilled, 0);
            } else {
                EXPECT_EQ(GameManager::AnimalKilled, before + 1);
                EXPECT_EQ(aimHead ? GameManager::HeadShots : GameManager::BodyShots, 1)
                    << (aimHead ? "head" : "body") << " shot hit " << hit->object().path();
            }
            // The next animal is spawned at the same spot, so this one has to be gone first or its
            // collider could stop the next ray. The extra frame gives the removal time to take
            // effect.
            world->destroy(o);
            frames(1);
        }
    }
}

TEST_F(AnimalsTest, ArrowsKillTheOthersButNotABeast) {
    SceneObject* arrowObject = world->createObject("Arrow");
    auto* arrow = arrowObject->add<Arrow>();
    ASSERT_TRUE(KitHooks::arrowHit);
    struct Case {
        const char* name;
        bool killed;
    };
    // One animal for each behaviour class. The Goat is not counted as a kill but does cost 10
    // points, which shows that arrows reach bystanders, whereas the beast must show no effect at
    // all.
    for (const Case& c : {Case{"Stag", true}, Case{"Boar", true}, Case{"Apatosaurus", false},
                          Case{"Goat", false}}) {
        SCOPED_TRACE(c.name);
        GameManager::AnimalKilled = 0;
        gm->Score = 0;
        SceneObject* o = spawn(c.name, Vec3(0, 0, 0));
        frames(1);
        RaycastHit hit;
        // The hook is called directly with only the collider filled in, so no ray or flight is
        // involved and the result depends on the struck object alone.
        hit.collider = o->get<BoxCollider>();
        KitHooks::arrowHit(*arrow, hit);
        // A beast's head is no target for an arrow either.
        if (auto* head = o->find("Model/Head"); head && o->get<AttackingBeastAI>()) {
            RaycastHit h2;
            h2.collider = head->get<BoxCollider>();
            KitHooks::arrowHit(*arrow, h2);
        }
        EXPECT_EQ(GameManager::AnimalKilled, c.killed ? 1 : 0);
        if (std::string(c.name) == "Apatosaurus") {
            // The arrow must not even count towards the hits that wear a beast down, so HitBody
            // stays 0 rather than merely staying short of a kill.
            EXPECT_EQ(o->get<AttackingBeastAI>()->HitBody, 0);
            EXPECT_EQ(gm->Score, 0);
        }
        if (std::string(c.name) == "Goat") {
            EXPECT_EQ(gm->Score, -10);
        }
        world->destroy(o);
        frames(1);
    }
}

TEST_F(AnimalsTest, RoutingTableOrderAndLookups) {
    // The table's rows in order, with the arrow column.
    const char* tags[] = {"OtherAnimal",     "Body",           "Head", "AttackBody", "AttackHead",
                          "AttackHeadBeast", "AttackBodyBeast"};
    auto table = animalTagTable();
    // Has to be an ASSERT, because the loop indexes the seven entries of tags by the table's size
    // and a longer table would read past them.
    ASSERT_EQ(table.size(), 7u);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].tag, tags[i]);
        // The first five rows accept arrows and the two beast rows at indexes 5 and 6 do not, so
        // moving a row changes what this expects.
        EXPECT_EQ(table[i].arrows, i < 5);
    }

    SceneObject* zebra = spawn("Zebra", Vec3(0, 0, 0));
    frames(1);
    // "Body" looks on the struck object only: a child tagged "Body" finds nothing.
    SceneObject* stray = world->createObject("Stray", zebra);
    stray->setTag("Body");
    // Emptied first so that the error checked below can only come from this routing call.
    errors.clear();
    EXPECT_EQ(routeHit(*stray, HitSource::Weapon), HitOutcome::MissingAnimal);
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(GameManager::AnimalKilled, 0);
    // "Head" looks up the parents.
    stray->setTag("Head");
    // The same object under the same parent now finds the zebra, so the tag alone decides how the
    // animal is looked up. The failed lookup has to come first, while the zebra is still alive.
    EXPECT_EQ(routeHit(*stray, HitSource::Weapon), HitOutcome::Applied);
    EXPECT_EQ(GameManager::HeadShots, 1);
    // Any other tag (and the case of a tag) has no game effect.
    SceneObject* rock = world->createObject("Rock");
    // The last two differ from real rows only in letter case, which shows that tags are matched
    // exactly.
    for (const char* t : {"Untagged", "Flesh", "Water", "body", "Attackbody"}) {
        rock->setTag(t);
        EXPECT_EQ(routeHit(*rock, HitSource::Weapon), HitOutcome::NoRow) << t;
    }
}

} // namespace
} // namespace hunt::test
