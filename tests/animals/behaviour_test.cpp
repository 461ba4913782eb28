// The four animal behaviours on their real templates: the frame thresholds, the wander edges,
// the attack's damage, the deaths with their texts, points and counters, and the beast's body
// hits and death camera.
#include <gtest/gtest.h>

#include "animals/attacking_ai.h"
#include "animals/attacking_beast_ai.h"
#include "animals/audio_manager.h"
#include "animals/hit_routing.h"
#include "animals/other_animal_ai.h"
#include "animals/survival_ai.h"
#include "animals_fixture.h"
#include "hunt/game_manager.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/kit/player_body.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;
namespace {

const Vec3 kSentinel(1, 2, 3);

// Marks the agent so a frame that does nothing can be told from one that moves it.
void markAgent(NavAgent& a) {
    a.setSpeed(99);
    a.setDestination(kSentinel);
}

std::vector<std::string> textsOf(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> out;
    for (auto* o : objects)
        if (auto* t = o->get<Text3D>()) out.push_back(t->text);
    return out;
}

TEST_F(AnimalsTest, FighterFrameFollowsDistanceAndFlags) {
    struct Case {
        const char* what;
        float d;
        bool oneDeath, playerDeath;
        float speed;       // the agent's speed after the frame
        const char* state; // the animator state after it; "" when unchanged
        bool towardCamera; // destination = the camera
        float damage;      // hit points lost
    };
    const Case cases[] = {
        {"exactly 30, no flag: nothing", 30, false, false, 99, "", false, 0},
        {"beyond 30: wander (walk to a far waypoint)", 30.5f, false, false, 2, "Walk", false, 0},
        {"inside 30: chase", 29.5f, false, false, 6, "Run", true, 0},
        {"just beyond 10: chase", 10.001f, false, false, 6, "Run", true, 0},
        {"exactly 10: attack", 10, false, false, 0, "Attack", true, 0.4f},
        {"a target died: chase from afar", 500, true, false, 6, "Run", true, 0},
        {"a target died, exactly 30: chase", 30, true, false, 6, "Run", true, 0},
        {"level lost: wander next to the player", 3, false, true, 2, "Walk", false, 0},
        {"level lost with a death: still wander", 3, true, true, 2, "Walk", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* bear = spawnAs<AttackingAI>("Bear", Vec3(0, 0, 0));
        ASSERT_TRUE(bear);
        placeCamera(Vec3(0, 0, 200));
        frames(1); // set-up and a first (wandering) frame
        ASSERT_TRUE(bear->agent && bear->animator);
        markAgent(*bear->agent);
        bear->animator->play("Idle2");
        GameManager::OneDeath = c.oneDeath;
        GameManager::PlayerDeath = c.playerDeath;
        body->hitPoints = 100;
        placeCamera(Vec3(0, 0, c.d));
        bear->object().setPosition(Vec3(0, 0, 0)); // the agent moved it a little last frame
        frames(1);
        EXPECT_FLOAT_EQ(bear->PlayerDistance, c.d);
        EXPECT_FLOAT_EQ(bear->agent->getSpeed(), c.speed);
        EXPECT_EQ(bear->animator->currentState(), *c.state ? c.state : "Idle2");
        if (c.towardCamera)
            EXPECT_EQ(bear->agent->destination(), Vec3(0, 0, c.d));
        else if (c.speed == 99)
            EXPECT_EQ(bear->agent->destination(), kSentinel);
        else
            EXPECT_EQ(bear->agent->destination(), bear->WayPoints[size_t(bear->index)]->position());
        EXPECT_NEAR(100 - body->hitPoints, c.damage, 1e-4);
        world->destroy(&bear->object());
        frames(1);
    }
}

TEST_F(AnimalsTest, WanderDoesNothingOnTheRadiusOrWithTheBudgetAtTen) {
    auto* boar = spawnAs<AttackingAI>("Boar", Vec3(0, 0, 0));
    frames(1);
    SceneObject* w = boar->WayPoints[size_t(boar->index)].get();

    SceneObject& self = boar->object();
    // Budget exactly 10: nothing, and the budget stays.
    boar->AnimTime = 10;
    markAgent(*boar->agent);
    self.setPosition(Vec3(0, 0, 0));
    frames(1);
    EXPECT_EQ(boar->agent->getSpeed(), 99);
    EXPECT_EQ(boar->AnimTime, 10);

    // Exactly on the arrival radius of 5: nothing.
    w->setPosition(Vec3(3, 0, 4));
    boar->AnimTime = 15;
    self.setPosition(Vec3(0, 0, 0));
    frames(1);
    EXPECT_EQ(boar->agent->getSpeed(), 99);
    EXPECT_EQ(boar->AnimTime, 15);

    // Just inside: idle at the waypoint, holding position, spending the budget.
    w->setPosition(Vec3(3, 0, 3.99f));
    self.setPosition(Vec3(0, 0, 0));
    frames(1);
    EXPECT_EQ(boar->agent->getSpeed(), 0);
    EXPECT_EQ(boar->agent->destination(), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(boar->AnimTime, 15 - 1.f / 60);
    EXPECT_EQ(boar->animator->currentState(), "Idle1");
}

TEST_F(AnimalsTest, SurvivalCountsFourMetresAsArrivedAndRunsWhenAlarmed) {
    auto* zebra = spawnAs<SurvivalAI>("Zebra", Vec3(0, 0, 0));
    frames(1);
    ClipAnimation* anim = zebra->Anim.get();
    ASSERT_TRUE(anim);
    SceneObject* w = zebra->WayPoints[size_t(zebra->index)].get();
    // One frame with the zebra put back at the origin (its agent moves it between frames).
    auto frameAtOrigin = [&] {
        zebra->object().setPosition(Vec3(0, 0, 0));
        frames(1);
    };

    // Exactly 4 m with budget left: it idles there and the agent is stopped.
    w->setPosition(Vec3(0, 0, 4));
    zebra->AnimTime = 15;
    frameAtOrigin();
    EXPECT_EQ(zebra->agent->getSpeed(), 0);
    EXPECT_TRUE(zebra->agent->isStopped());
    EXPECT_EQ(anim->currentClip(), "Idle1");

    // Player at 41 m, the waypoint far: calm walk at 2.
    w->setPosition(Vec3(50, 0, 0));
    placeCamera(Vec3(0, 0, 41));
    frameAtOrigin();
    EXPECT_EQ(zebra->agent->getSpeed(), 2);
    EXPECT_FALSE(zebra->agent->isStopped());
    EXPECT_EQ(anim->currentClip(), "Walk");
    EXPECT_EQ(zebra->agent->destination(), Vec3(50, 0, 0));

    // Exactly 40 m: nothing this frame.
    markAgent(*zebra->agent);
    placeCamera(Vec3(0, 0, 40));
    frameAtOrigin();
    EXPECT_EQ(zebra->agent->getSpeed(), 99);

    // 39 m: the same waypoint plan at a run, with the run sound.
    placeCamera(Vec3(0, 0, 39));
    frameAtOrigin();
    EXPECT_EQ(zebra->agent->getSpeed(), 8);
    EXPECT_EQ(zebra->agent->destination(), Vec3(50, 0, 0));
    EXPECT_EQ(anim->currentClip(), "Run");
    EXPECT_FLOAT_EQ(anim->speed("Run"), 1.5f);
    ASSERT_TRUE(zebra->Audio);
    EXPECT_EQ(zebra->Audio->clip.name, zebra->RunSound.name);

    // Alarmed idling leaves the destination as it was.
    w->setPosition(Vec3(0, 0, 3));
    frameAtOrigin();
    EXPECT_EQ(zebra->agent->getSpeed(), 0);
    EXPECT_TRUE(zebra->agent->isStopped());
    EXPECT_EQ(zebra->agent->destination(), Vec3(50, 0, 0));

    // After any target's death it runs even with the player far away.
    w->setPosition(Vec3(50, 0, 0));
    placeCamera(Vec3(0, 0, 400));
    GameManager::OneDeath = true;
    frameAtOrigin();
    EXPECT_EQ(zebra->agent->getSpeed(), 8);
}

TEST_F(AnimalsTest, PlayerDeathSendsAttackersBackToWandering) {
    auto* raptor = spawnAs<AttackingAI>("Velociraptor", Vec3(0, 0, 0));
    auto* rex = spawnAs<AttackingBeastAI>("Tiranosaurus", Vec3(12, 0, 5));
    placeCamera(Vec3(5, 0, 5));
    frames(1);
    frames(3);
    EXPECT_EQ(raptor->animator->currentState(), "Attack");
    EXPECT_EQ(rex->Anim->currentClip(), "Attack");
    float hp = body->hitPoints;
    EXPECT_LT(hp, 100);

    // The game-over panel: OneDeath cleared, PlayerDeath set.
    GameManager::OneDeath = false;
    GameManager::PlayerDeath = true;
    frames(5);
    EXPECT_EQ(body->hitPoints, hp);
    EXPECT_EQ(raptor->agent->getSpeed(), 2);
    EXPECT_EQ(raptor->animator->currentState(), "Walk");
    EXPECT_EQ(rex->agent->getSpeed(), 2);
    EXPECT_EQ(rex->Anim->currentClip(), "Walk");
}

TEST_F(AnimalsTest, AttackDamagesEveryFrameButNotWhilePausedExceptTheBeast) {
    auto* bear = spawnAs<AttackingAI>("Bear", Vec3(0, 0, 0));
    auto* tri = spawnAs<AttackingBeastAI>("Triceratops", Vec3(-40, 0, 0));
    placeCamera(Vec3(0, 1.6f, 6));
    frames(1);
    // Only the bear is near. Ten frames: 0.4 each, not scaled by the frame time.
    body->hitPoints = 100;
    frames(10, 1.f / 30);
    EXPECT_NEAR(body->hitPoints, 96, 1e-3);
    // It turned to face the camera (world up kept: its forward points at the camera).
    Vec3 f = bear->object().forward();
    Vec3 toCam = glm::normalize(Vec3(0, 1.6f, 6) - bear->object().position());
    EXPECT_GT(glm::dot(f, toCam), 0.999f);

    // Paused: no damage, no clip, but the destination still follows the camera.
    world->setTimeScale(0);
    bear->animator->play("Idle2");
    placeCamera(Vec3(1, 1.6f, 6));
    frames(10);
    EXPECT_NEAR(body->hitPoints, 96, 1e-3);
    EXPECT_EQ(bear->animator->currentState(), "Idle2");
    EXPECT_EQ(bear->agent->destination(), Vec3(1, 1.6f, 6));

    // The beast within 10 m keeps biting while paused.
    tri->object().setPosition(Vec3(0, 0, 14));
    frames(5);
    EXPECT_NEAR(body->hitPoints, 94, 1e-3);
    EXPECT_EQ(tri->Anim->currentClip(), "Attack");

    // A health bar at 0: the attack plays, no damage.
    world->setTimeScale(1);
    health->value = 0;
    frames(5);
    EXPECT_NEAR(body->hitPoints, 94, 1e-3);
    EXPECT_EQ(bear->animator->currentState(), "Attack");
}

TEST_F(AnimalsTest, TargetDeathSetsOneDeathAndBystanderDeathDoesNot) {
    SceneObject* goatObject = spawn("Goat", Vec3(30, 0, 0));
    auto* goat = goatObject->get<OtherAnimalAI>();
    auto* boar = spawnAs<AttackingAI>("Boar", Vec3(0, 0, 0));
    auto* far = spawnAs<AttackingAI>("Boar", Vec3(-50, 0, 0));
    frames(1);
    SceneObject* shotTemplate = world->templateObject("ShotText");

    goat->BodyDeath();
    EXPECT_FALSE(GameManager::OneDeath);
    EXPECT_EQ(GameManager::AnimalKilled, 0);
    EXPECT_EQ(gm->Score, -10);
    EXPECT_TRUE(goat->Death);
    EXPECT_FALSE(goat->enabled());
    EXPECT_FALSE(goatObject->get<BoxCollider>()->enabled());
    EXPECT_TRUE(goatObject->get<RigidBody>()->isKinematic());
    EXPECT_EQ(textsOf(named("ShotText")),
              std::vector<std::string>{"Ooop! YOU HAVE NOT KILLED THE SELECTED ANIMAL "});
    EXPECT_EQ(textsOf(named("ScoreText")), std::vector<std::string>{"-10"});
    EXPECT_EQ(named("ScoreText")[0]->get<Text3D>()->color, colors::red);
    EXPECT_EQ(named("BloodFX").size(), 1u);
    frames(1);
    EXPECT_EQ(far->agent->getSpeed(), 2); // the others roam on

    boar->HedDeath();
    EXPECT_TRUE(GameManager::OneDeath);
    EXPECT_EQ(GameManager::AnimalKilled, 1);
    EXPECT_EQ(GameManager::HeadShots, 1);
    EXPECT_EQ(GameManager::BodyShots, 0);
    EXPECT_EQ(gm->Score, 30);
    EXPECT_EQ(boar->animator->currentState(), "Death");
    EXPECT_FALSE(boar->enabled());
    EXPECT_FALSE(boar->object().get<BoxCollider>()->enabled());
    EXPECT_FALSE(boar->HeadCollider->enabled());
    EXPECT_EQ(boar->agent->getSpeed(), 0);
    EXPECT_TRUE(boar->object().get<RigidBody>()->isKinematic());
    // The copy carries the head-hit look; the template keeps the last one set.
    auto texts = textsOf(named("ShotText"));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "命中头部"), texts.end());
    EXPECT_EQ(shotTemplate->get<Text3D>()->text, "命中头部");
    EXPECT_EQ(shotTemplate->get<Text3D>()->color, colors::red);

    // The far boar now chases from 50 m.
    frames(1);
    EXPECT_EQ(far->agent->getSpeed(), 6);

    // The dead boar is gone 5 s later; the goat's carcass stays.
    Ref<SceneObject> boarRef(&boar->object());
    runFor(4.9f);
    EXPECT_TRUE(boarRef);
    runFor(0.2f);
    EXPECT_FALSE(boarRef);
    EXPECT_TRUE(goatObject->alive());
    EXPECT_FALSE(goatObject->dying());
}

TEST_F(AnimalsTest, BodyDeathTextsPointsAndLogOfEachKind) {
    struct Case {
        const char* templ;
        bool head;
        const char* hit;
        Color hitColor;
        const char* points;
        Color pointsColor;
        int score;
    };
    const Case cases[] = {
        {"Bear", false, "命中身体", colors::yellow, "+20", colors::white, 20},
        {"Bear", true, "命中头部", colors::red, "+40", colors::green, 40},
        {"Stag", false, "BODY SHOT", colors::yellow, "+10", colors::white, 10},
        {"Stag", true, "Head SHOT", colors::red, "+20", colors::green, 20},
        {"Apatosaurus", true, "Head SHOT", colors::red, "+40", colors::green, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templ) + (c.head ? " head" : " body"));
        gm->Score = 0;
        GameManager::BodyShots = GameManager::HeadShots = GameManager::AnimalKilled = 0;
        DebugLog::clear();
        SceneObject* o = spawn(c.templ, Vec3(0, 0, 0));
        frames(1);
        const TypeInfo* type = nullptr;
        for (auto& comp : o->components())
            if (comp->type().op("HedDeath")) type = &comp->type();
        ASSERT_TRUE(type);
        type->op(c.head ? "HedDeath" : "BodyDeath")->call(*o->getByType(*type), Value());
        EXPECT_EQ(gm->Score, c.score);
        EXPECT_EQ(GameManager::AnimalKilled, 1);
        EXPECT_EQ(c.head ? GameManager::HeadShots : GameManager::BodyShots, 1);
        bool found = false;
        for (auto* t : named("ShotText"))
            if (t->get<Text3D>()->text == c.hit) {
                found = true;
                EXPECT_EQ(t->get<Text3D>()->color, c.hitColor);
            }
        EXPECT_TRUE(found);
        found = false;
        for (auto* t : named("ScoreText"))
            if (t->get<Text3D>()->text == c.points) {
                found = true;
                EXPECT_EQ(t->get<Text3D>()->color, c.pointsColor);
            }
        EXPECT_TRUE(found);
        // Only the attacking animal's body death writes its line.
        bool logged = !DebugLog::lines().empty() && DebugLog::last() == "BodyDeath";
        EXPECT_EQ(logged, std::string(c.templ) == "Bear" && !c.head);
        world->destroy(o);
        for (const char* n : {"ShotText", "ScoreText"})
            for (auto* t : named(n)) world->destroy(t);
        frames(1);
    }
}

TEST_F(AnimalsTest, BeastFallsAtTheFifthBodyHitAndShowsItsCamera) {
    SceneObject* rex = spawn("Tiranosaurus", Vec3(0, 0, 0));
    auto* beast = rex->get<AttackingBeastAI>();
    frames(1);
    ASSERT_TRUE(beast->AnimalCam);
    EXPECT_FALSE(beast->AnimalCam->enabled());

    for (int i = 0; i < 4; ++i) EXPECT_EQ(routeHit(*rex, HitSource::Weapon), HitOutcome::Applied);
    frames(3);
    EXPECT_EQ(beast->HitBody, 4);
    EXPECT_TRUE(beast->enabled());
    EXPECT_EQ(GameManager::AnimalKilled, 0);

    // An arrow does nothing to a beast, body or head.
    EXPECT_EQ(routeHit(*rex, HitSource::Arrow), HitOutcome::NoRow);
    ASSERT_TRUE(rex->find("Model/Head"));
    EXPECT_EQ(routeHit(*rex->find("Model/Head"), HitSource::Arrow), HitOutcome::NoRow);
    EXPECT_EQ(beast->HitBody, 4);

    // The fifth counts; the beast dies on its next frame.
    routeHit(*rex, HitSource::Weapon);
    EXPECT_TRUE(beast->enabled());
    frames(1);
    EXPECT_FALSE(beast->enabled());
    EXPECT_EQ(GameManager::BodyShots, 1);
    EXPECT_EQ(GameManager::AnimalKilled, 1);
    EXPECT_TRUE(GameManager::OneDeath);
    EXPECT_EQ(gm->Score, 20);
    EXPECT_EQ(textsOf(named("ShotText")), std::vector<std::string>{"BODY SHOT"});
    EXPECT_EQ(beast->Anim->currentClip(), "Death");
    EXPECT_TRUE(beast->AnimalCam->enabled());
    EXPECT_EQ(Camera::current(*world), beast->AnimalCam.get());

    // The camera is off 4 s after the death, the beast gone at 5 s.
    Ref<SceneObject> ref(rex);
    runFor(3.9f);
    EXPECT_TRUE(beast->AnimalCam->enabled());
    runFor(0.2f);
    EXPECT_FALSE(beast->AnimalCam->enabled());
    EXPECT_TRUE(ref);
    runFor(1.0f);
    EXPECT_FALSE(ref);
}

TEST_F(AnimalsTest, BeastHeadHitKillsAtOnceAfterBodyHits) {
    SceneObject* tri = spawn("Triceratops", Vec3(0, 0, 0));
    auto* beast = tri->get<AttackingBeastAI>();
    frames(1);
    routeHit(*tri, HitSource::Weapon);
    routeHit(*tri, HitSource::Weapon);
    SceneObject* head = tri->find("Model/Head");
    ASSERT_TRUE(head);
    EXPECT_EQ(routeHit(*head, HitSource::Weapon), HitOutcome::Applied);
    EXPECT_FALSE(beast->enabled());
    EXPECT_EQ(GameManager::HeadShots, 1);
    EXPECT_EQ(gm->Score, 40);
    EXPECT_EQ(textsOf(named("ShotText")), std::vector<std::string>{"Head SHOT"});
    EXPECT_TRUE(beast->AnimalCam->enabled());
}

TEST_F(AnimalsTest, GetAnimNameResolvesAgainstTheAnimatorAndCaches) {
    auto* boar = spawnAs<AttackingAI>("Boar", Vec3(0, 0, 0));
    frames(1);
    boar->animator->states = {"Boar_Walk", "Idle", "Run"};
    boar->animList.clear();
    EXPECT_EQ(boar->GetAnimName("Idle1"), "Idle");
    EXPECT_EQ(boar->GetAnimName("Walk"), "Boar_Walk");
    EXPECT_EQ(boar->GetAnimName("Death"), "Death");
    EXPECT_EQ(boar->animList, (std::vector<std::string>{"Boar_Walk", "Idle", "Run"}));
    // The list is read once: later changes of the animator are not seen.
    boar->animator->states = {"Walk"};
    EXPECT_EQ(boar->GetAnimName("Walk"), "Boar_Walk");
    // An empty list is read again.
    boar->animList.clear();
    EXPECT_EQ(boar->GetAnimName("Walk"), "Walk");
}

TEST_F(AnimalsTest, BystanderRoamsItsOwnWaypointsWhateverThePlayerDoes) {
    auto* cow = spawnAs<OtherAnimalAI>("Cow", Vec3(0, 0, 0));
    placeCamera(Vec3(0, 1.6f, 2));
    frames(1);
    ASSERT_EQ(cow->WayPoints.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(cow->WayPoints[size_t(i)].get(), pasture[size_t(i)]);
    EXPECT_GE(cow->index, 0);
    EXPECT_LT(cow->index, 7);
    EXPECT_GE(cow->AnimTime, 10);
    EXPECT_LE(cow->AnimTime, 20);
    EXPECT_EQ(cow->agent->getSpeed(), 2);
    EXPECT_EQ(cow->agent->destination(), pasture[size_t(cow->index)]->position());
    EXPECT_EQ(cow->Anim->currentClip(), "Walk");
    // A bystander's set-up leaves OneDeath as it was.
    GameManager::OneDeath = true;
    spawnAs<OtherAnimalAI>("Goat", Vec3(9, 0, 9));
    frames(1);
    EXPECT_TRUE(GameManager::OneDeath);
    EXPECT_EQ(body->hitPoints, 100);
}

TEST_F(AnimalsTest, AudioManagerPicksTheClipOfTheFirstFlag) {
    SceneObject* o = world->createObject("Voice");
    auto* src = o->add<AudioSource>();
    auto* m = o->add<AudioManager>();
    m->Audio.reset(src);
    ASSERT_EQ(FieldCodec<AssetRef<SoundClip>>::set(m->WalkSound, Value("sounds/BoarStep")), "");
    ASSERT_EQ(FieldCodec<AssetRef<SoundClip>>::set(m->RunSound, Value("sounds/BoarRun")), "");
    ASSERT_EQ(FieldCodec<AssetRef<SoundClip>>::set(m->AttackSound, Value("sounds/BoarAttack")), "");
    m->Attack = m->Run = m->Walk = true;
    frames(1); // set-up clears the flags
    EXPECT_FALSE(m->Attack || m->Run || m->Walk);
    m->AnimalSounds();
    EXPECT_FALSE(src->clip); // no flag: unchanged
    m->Walk = true;
    m->AnimalSounds();
    EXPECT_EQ(src->clip.name, "sounds/BoarStep");
    m->Run = true;
    m->AnimalSounds();
    EXPECT_EQ(src->clip.name, "sounds/BoarRun");
    m->Attack = true;
    m->AnimalSounds();
    EXPECT_EQ(src->clip.name, "sounds/BoarAttack");
}

TEST_F(AnimalsTest, MissingSceneObjectsAreReportedAndNothingBreaks) {
    world->destroy(manager);
    world->destroy(camera);
    world->destroy(waypoints[3]);
    frames(1);
    errors.clear();
    auto* bear = spawnAs<AttackingAI>("Bear", Vec3(0, 0, 0));
    frames(3);
    bear->BodyDeath();
    frames(1);
    auto mentions = [&](const char* what) {
        for (auto& e : errors)
            if (e.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("MainCamera"));
    EXPECT_TRUE(mentions("GameManager"));
    EXPECT_TRUE(mentions("W4"));
    EXPECT_EQ(GameManager::AnimalKilled, 1); // the death itself still counts
}

} // namespace
} // namespace hunt::test
