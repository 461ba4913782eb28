// Every motion and every death of the four behaviours, called by name as the scripts and the
// hit routing call them, on the real templates, against what each behaviour is meant to do
// (written out here on their own, not read from the game's tables); and the names each
// behaviour reflects.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "animals/attacking_ai.h"
#include "animals/attacking_beast_ai.h"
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

// The behaviour component of a spawned animal, found by its reflected type.
Component* behaviourOf(SceneObject& o, const char* type) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    return t ? o.getByType(*t) : nullptr;
}

void callOp(Component& c, const char* op) {
    const OpInfo* info = c.type().op(op);
    ASSERT_TRUE(info) << c.typeName() << " has no operation " << op;
    info->call(c, Value());
}

// The clip an animal plays its motions on: the animator for the attacking animal, the clip
// animation component for the others.
std::string currentClip(AnimalBehaviour& a) {
    if (auto* attacking = dynamic_cast<AttackingAI*>(&a))
        return attacking->animator->currentState();
    return a.Anim->currentClip();
}

void playClip(AnimalBehaviour& a, const char* clip) {
    if (auto* attacking = dynamic_cast<AttackingAI*>(&a))
        attacking->animator->play(clip);
    else
        a.Anim->play(clip);
}

// What a voice step leaves in the source's clip.
enum class Clip { Unchanged, Cleared, Idle, Run, Attack };

// The behaviour's own sound clips and head collider, by its type.
struct Own {
    const AssetRef<SoundClip>* idle = nullptr;
    const AssetRef<SoundClip>* run = nullptr;
    const AssetRef<SoundClip>* attack = nullptr;
    BoxCollider* head = nullptr;
};

Own ownOf(AnimalBehaviour& a) {
    if (auto* t = dynamic_cast<AttackingAI*>(&a))
        return {&t->IdleSound, &t->RunSound, &t->AttackSound, t->HeadCollider.get()};
    if (auto* t = dynamic_cast<AttackingBeastAI*>(&a))
        return {&t->IdleSound, &t->RunSound, &t->AttackSound, t->HeadCollider.get()};
    if (auto* t = dynamic_cast<SurvivalAI*>(&a))
        return {&t->IdleSound, &t->RunSound, nullptr, t->HeadCollider.get()};
    return {};
}

const AssetRef<SoundClip>* soundOf(AnimalBehaviour& a, Clip c) {
    const Own own = ownOf(a);
    return c == Clip::Idle     ? own.idle
           : c == Clip::Run    ? own.run
           : c == Clip::Attack ? own.attack
                               : nullptr;
}

enum class Agent { Kept, Stopped, Resumed };
using enum Agent;
using enum Clip;

// A template and the behaviour it carries.
struct Animal {
    const char* templ;
    const char* type;
};
const Animal kBear{"Bear", "AttackingAI"};
const Animal kTriceratops{"Triceratops", "AttackingBeastAI"};
const Animal kZebra{"Zebra", "SurvivalAI"};
const Animal kCow{"Cow", "OtherAnimalAI"};

struct MotionCase {
    Animal animal;
    const char* op;
    const char* clip;
    float speed;
    Agent agent;
    Clip silentClip;  // the source's clip after the motion when it was silent
    bool silentPlays; // ... and whether it plays then
    Clip busyClip;    // the clip after the motion while the source was sounding
    float runSpeed;   // the "Run" clip's playback speed after; 1 when left
    bool bites;       // turns to the camera and takes 0.4 of the player's health
};

const MotionCase kMotions[] = {
    // The attacking animal: walk clears a silent voice and never plays; Idle2 sets its sound
    // only when silent.
    {kBear, "walk", "Walk", 2, Kept, Cleared, false, Unchanged, 1, false},
    {kBear, "Idle1", "Idle1", 0, Kept, Idle, true, Idle, 1, false},
    {kBear, "Idle2", "Idle2", 0, Kept, Idle, true, Unchanged, 1, false},
    {kBear, "Run", "Run", 6, Kept, Run, true, Run, 1.5f, false},
    {kBear, "Attack", "Attack", 0, Kept, Attack, true, Attack, 1, true},
    // The beast: walk clears the voice whatever plays; Idle2 is Idle1.
    {kTriceratops, "walk", "Walk", 2, Kept, Cleared, false, Cleared, 1, false},
    {kTriceratops, "Idle1", "Idle1", 0, Kept, Idle, true, Idle, 1, false},
    {kTriceratops, "Idle2", "Idle2", 0, Kept, Idle, true, Idle, 1, false},
    {kTriceratops, "Run", "Run", 6, Kept, Run, true, Run, 1.5f, false},
    {kTriceratops, "Attack", "Attack", 0, Kept, Attack, true, Attack, 1, true},
    // The survival animal: stops to idle, resumes to move, runs at 8, only its run sounds.
    {kZebra, "walk", "Walk", 2, Resumed, Cleared, false, Cleared, 1, false},
    {kZebra, "Idle1", "Idle1", 0, Stopped, Cleared, false, Cleared, 1, false},
    {kZebra, "Idle2", "Idle2", 0, Stopped, Cleared, false, Cleared, 1, false},
    {kZebra, "Run", "Run", 8, Resumed, Run, true, Run, 1.5f, false},
    // The bystander moves in silence.
    {kCow, "walk", "Walk", 2, Kept, Unchanged, false, Unchanged, 1, false},
    {kCow, "Idle1", "Idle1", 0, Kept, Unchanged, false, Unchanged, 1, false},
    {kCow, "Idle2", "Idle2", 0, Kept, Unchanged, false, Unchanged, 1, false},
    {kCow, "Run", "Run", 6, Kept, Unchanged, false, Unchanged, 1.5f, false},
};

TEST_F(AnimalsTest, EveryMotionOfEveryBehaviour) {
    const Vec3 cameraAt(20, 0, 0);
    for (const MotionCase& c : kMotions) {
        // Twice: a silent source and a stopped agent, then a sounding source (a one-shot) and
        // a moving agent, so that every voice rule and agent step shows.
        for (bool busy : {false, true}) {
            SCOPED_TRACE(std::string(c.animal.type) + "." + c.op +
                         (busy ? " (sounding)" : " (silent)"));
            SceneObject* o = spawn(c.animal.templ, Vec3(0, 0, 0));
            placeCamera(Vec3(0, 0, 500));
            frames(1);
            auto* a = dynamic_cast<AnimalBehaviour*>(behaviourOf(*o, c.animal.type));
            ASSERT_TRUE(a && a->agent && a->Audio && a->Anim);
            o->setPosition(Vec3(0, 0, 0));
            o->setRotation(Quat(1, 0, 0, 0));
            placeCamera(cameraAt);
            playClip(*a, "Death");
            a->agent->setSpeed(99);
            if (busy)
                a->agent->resume();
            else
                a->agent->stop();
            AudioSource& voice = *a->Audio;
            voice.stop();
            voice.clip = a->DeathSound; // a clip no motion sets
            if (busy) voice.playOneShot(a->DeathSound);
            ASSERT_EQ(voice.isPlaying(), busy);
            body->hitPoints = 100;

            callOp(*a, c.op);

            EXPECT_EQ(currentClip(*a), c.clip);
            EXPECT_EQ(a->agent->getSpeed(), c.speed);
            const bool wasStopped = !busy;
            const bool stopped = c.agent == Agent::Stopped   ? true
                                 : c.agent == Agent::Resumed ? false
                                                             : wasStopped;
            EXPECT_EQ(a->agent->isStopped(), stopped);
            const Clip want = busy ? c.busyClip : c.silentClip;
            const AssetRef<SoundClip>* sound = soundOf(*a, want);
            if (want == Clip::Unchanged) {
                EXPECT_EQ(voice.clip.name, a->DeathSound.name);
            } else if (want == Clip::Cleared) {
                EXPECT_FALSE(voice.clip);
            } else {
                ASSERT_TRUE(sound);
                EXPECT_EQ(voice.clip.name, sound->name);
            }
            if (!busy) {
                EXPECT_EQ(voice.isPlaying(), c.silentPlays);
            }
            EXPECT_FLOAT_EQ(a->Anim->speed("Run"), c.runSpeed);
            EXPECT_NEAR(100 - body->hitPoints, c.bites ? 0.4f : 0, 1e-4);
            const float facing = glm::dot(o->forward(), glm::normalize(cameraAt - o->position()));
            EXPECT_EQ(facing > 0.999f, c.bites) << "facing " << facing;
            world->destroy(o);
            frames(1);
        }
    }
}

TEST_F(AnimalsTest, AttackWhilePausedAndMotionsThroughTheAnimatorsNames) {
    // A paused game stops the attacking animal's attack altogether; the beast bites on.
    for (const char* templ : {"Bear", "Triceratops"}) {
        SCOPED_TRACE(templ);
        const bool beast = std::string(templ) == "Triceratops";
        SceneObject* o = spawn(templ, Vec3(0, 0, 0));
        frames(1);
        auto* a = o->getInChildren<AnimalBehaviour>();
        ASSERT_TRUE(a);
        playClip(*a, "Idle2");
        a->agent->setSpeed(99);
        body->hitPoints = 100;
        world->setTimeScale(0);
        callOp(*a, "Attack");
        world->setTimeScale(1);
        EXPECT_EQ(currentClip(*a), beast ? "Attack" : "Idle2");
        EXPECT_EQ(a->agent->getSpeed(), beast ? 0 : 99);
        EXPECT_NEAR(100 - body->hitPoints, beast ? 0.4f : 0, 1e-4);
        world->destroy(o);
        frames(1);
    }

    // The attacking animal's motions and death play the animator's clip that serves for the
    // name; its Run speed goes to the clip of the served name.
    auto* boar = spawnAs<AttackingAI>("Boar", Vec3(0, 0, 0));
    frames(1);
    boar->animator->states = {"Boar_Walk", "Boar_Run", "Idle", "Boar_Death"};
    boar->animList.clear();
    boar->Anim->clips.push_back("Boar_Run");
    struct Case {
        const char* op;
        const char* state;
    };
    for (const Case& c : {Case{"walk", "Boar_Walk"}, Case{"Idle1", "Idle"}, Case{"Run", "Boar_Run"},
                          Case{"BodyDeath", "Boar_Death"}}) {
        callOp(*boar, c.op);
        EXPECT_EQ(boar->animator->currentState(), c.state) << c.op;
    }
    EXPECT_FLOAT_EQ(boar->Anim->speed("Boar_Run"), 1.5f);
    EXPECT_FLOAT_EQ(boar->Anim->speed("Run"), 1);
}

enum class Count { None, Body, Head };

struct DeathCase {
    Animal animal;
    const char* op;
    const char* hitText;
    Color hitColor;
    const char* pointsText;
    Color pointsColor;
    int points;
    Count counter;
    const char* logLine; // "" when the death writes none
    bool clearsVoice;
    bool stopsAgent;
    bool hasHead;
    bool removed;  // the object goes 5 s after the death; else the carcass stays
    bool deathCam; // the beast's camera shows the death
};

const DeathCase kDeaths[] = {
    {kBear, "BodyDeath", "命中身体", colors::yellow, "+20", colors::white, 20, Count::Body,
     "BodyDeath", true, false, true, true, false},
    {kBear, "HedDeath", "命中头部", colors::red, "+40", colors::green, 40, Count::Head, "", true,
     false, true, true, false},
    {kTriceratops, "BodyDeath", "BODY SHOT", colors::yellow, "+20", colors::white, 20, Count::Body,
     "", true, false, true, true, true},
    {kTriceratops, "HedDeath", "Head SHOT", colors::red, "+40", colors::green, 40, Count::Head, "",
     true, false, true, true, true},
    {kZebra, "BodyDeath", "BODY SHOT", colors::yellow, "+10", colors::white, 10, Count::Body, "",
     false, true, true, true, false},
    {kZebra, "HedDeath", "Head SHOT", colors::red, "+20", colors::green, 20, Count::Head, "", false,
     true, true, true, false},
    {kCow, "BodyDeath", "Ooop! YOU HAVE NOT KILLED THE SELECTED ANIMAL ", colors::red, "-10",
     colors::red, -10, Count::None, "", false, false, false, false, false},
};

const Text3D* spawnedText(const std::vector<SceneObject*>& copies, const std::string& text) {
    for (SceneObject* o : copies)
        if (const Text3D* t3 = o->get<Text3D>(); t3 && t3->text == text) return t3;
    return nullptr;
}

TEST_F(AnimalsTest, EveryDeathOfEveryBehaviour) {
    for (const DeathCase& c : kDeaths) {
        SCOPED_TRACE(std::string(c.animal.type) + "." + c.op);
        gm->Score = 5;
        GameManager::BodyShots = GameManager::HeadShots = GameManager::AnimalKilled = 0;
        GameManager::OneDeath = false;
        SceneObject* o = spawn(c.animal.templ, Vec3(0, 0, 0));
        frames(1);
        auto* a = dynamic_cast<AnimalBehaviour*>(behaviourOf(*o, c.animal.type));
        ASSERT_TRUE(a);
        BoxCollider* head = ownOf(*a).head;
        ASSERT_EQ(head != nullptr, c.hasHead);
        a->agent->resume();
        a->Audio->clip = a->DeathSound;
        const size_t shots = a->Audio->oneShotCount();
        const size_t blood = named("BloodFX").size();
        playClip(*a, "Idle2");
        DebugLog::write("before");

        callOp(*a, c.op);

        EXPECT_EQ(gm->Score, 5 + c.points);
        EXPECT_EQ(GameManager::AnimalKilled, c.counter == Count::None ? 0 : 1);
        EXPECT_EQ(GameManager::BodyShots, c.counter == Count::Body ? 1 : 0);
        EXPECT_EQ(GameManager::HeadShots, c.counter == Count::Head ? 1 : 0);
        EXPECT_EQ(GameManager::OneDeath, c.counter != Count::None);
        EXPECT_EQ(DebugLog::last(), *c.logLine ? c.logLine : "before");
        const Text3D* hit = spawnedText(named("ShotText"), c.hitText);
        const Text3D* points = spawnedText(named("ScoreText"), c.pointsText);
        ASSERT_TRUE(hit && points);
        EXPECT_EQ(hit->color, c.hitColor);
        EXPECT_EQ(points->color, c.pointsColor);
        EXPECT_EQ(named("BloodFX").size(), blood + 1);
        EXPECT_EQ(currentClip(*a), "Death");
        EXPECT_EQ(bool(a->Audio->clip), !c.clearsVoice);
        EXPECT_EQ(a->Audio->oneShotCount(), shots + 1); // the death sound
        EXPECT_EQ(a->agent->getSpeed(), 0);
        EXPECT_EQ(a->agent->isStopped(), c.stopsAgent);
        EXPECT_TRUE(o->get<RigidBody>()->isKinematic());
        EXPECT_FALSE(a->enabled());
        if (auto* bystander = dynamic_cast<OtherAnimalAI*>(a)) {
            EXPECT_TRUE(bystander->Death);
        }
        EXPECT_FALSE(o->get<BoxCollider>()->enabled());
        if (head) {
            EXPECT_FALSE(head->enabled());
        }
        if (auto* beast = dynamic_cast<AttackingBeastAI*>(a))
            EXPECT_EQ(beast->AnimalCam->enabled(), c.deathCam);
        else
            EXPECT_FALSE(c.deathCam);

        Ref<SceneObject> ref(o);
        runFor(4.9f);
        EXPECT_TRUE(ref);
        runFor(0.2f);
        EXPECT_EQ(bool(ref), !c.removed);
        if (ref) world->destroy(o);
        frames(1);
    }
}

TEST_F(AnimalsTest, EachBehaviourReflectsItsOwnNames) {
    using Names = std::set<std::string>;
    struct Case {
        const char* type;
        Names fields, ops, routines;
    };
    const Names targetOps = {"BodyDeath", "HedDeath", "walk", "Idle1", "Idle2", "Run"};
    Names fighterOps = targetOps;
    fighterOps.insert("Attack");
    const Case cases[] = {
        {"AttackingAI",
         {"agent", "Anim", "m_animator", "Audio", "DeathSound", "RunSound", "Attacksound",
          "IdleSound", "WayPoints", "index", "AnimTime", "PlayerDistance", "ShotText", "ScoreText",
          "MainCam", "HeadCollider", "BloodFX", "_GameManager", "animList"},
         fighterOps,
         {}},
        {"AttackingBeastAI",
         {"agent", "Anim", "Audio", "DeathSound", "RunSound", "AttackSound", "IdleSound",
          "WayPoints", "index", "HitBody", "AnimTime", "PlayerDistance", "ShotText", "ScoreText",
          "MainCam", "HeadCollider", "BloodFX", "_GameManager", "AnimalCam"},
         fighterOps,
         {"DeathCam"}},
        {"SurvivalAI",
         {"agent", "Anim", "Audio", "DeathSound", "RunSound", "IdleSound", "WayPoints", "index",
          "AnimTime", "PlayerDistance", "ShotText", "ScoreText", "MainCam", "HeadCollider",
          "BloodFX", "_GameManager"},
         targetOps,
         {}},
        {"OtherAnimalAI",
         {"agent", "Anim", "Audio", "DeathSound", "WayPoints", "index", "AnimTime", "ShotText",
          "ScoreText", "MainCam", "BloodFX", "_GameManager", "Death"},
         {"BodyDeath", "walk", "Idle1", "Idle2", "Run"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* t = TypeRegistry::instance().find(c.type);
        ASSERT_TRUE(t);
        Names fields, ops, routines;
        for (const auto& f : t->fields) EXPECT_TRUE(fields.insert(f.name).second) << f.name;
        for (const auto& o : t->ops) EXPECT_TRUE(ops.insert(o.name).second) << o.name;
        for (const auto& r : t->routines) routines.insert(r.name);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(ops, c.ops);
        EXPECT_EQ(routines, c.routines);
        EXPECT_TRUE(t->statics.empty());
    }
}

} // namespace
} // namespace hunt::test
