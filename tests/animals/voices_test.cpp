// What the player hears of the animals: their voices fade with distance, each as far as an
// animal of its size carries, and every kill is told by a cue that does not fade.
#include <algorithm>
#include <map>

#include "animals/attacking_ai.h"
#include "animals/attacking_beast_ai.h"
#include "animals/other_animal_ai.h"
#include "animals/survival_ai.h"
#include "animals_fixture.h"
#include "hunt/kill_cue.h"
#include "platform/audio/audio.h"

namespace hunt::test {
using namespace ::platform;
namespace {

class VoicesTest : public AnimalsTest {
protected:
    const Vec3 ear{0, 0, 200}; // where the fixture's camera is, facing +z

    // The mixer's gain for the voice of `o` (the one of its own source), 0 when it has none.
    float heard(SceneObject* o) {
        AudioSource* s = o->get<AudioSource>();
        float gain = 0;
        for (const MixVoice& v : Audio::of(*world).voices(*world))
            if (s && s->isPlaying() && v.sound == s->clip.asset) gain = std::max(gain, v.gainLeft);
        return gain;
    }
    static AssetRef<SoundClip> clip(const std::string& name) {
        return {name, Assets<SoundClip>::find(name)};
    }
};

TEST_F(VoicesTest, CallsFadeWithDistanceAsFarAsEachAnimalCarries) {
    Audio::of(*world).setListenerVolume(1);
    struct Case {
        const char* animal;
        bool heardAt150; // over the ambience, at a hunt's far distance
    };
    const Case cases[] = {
        {"Tiranosaurus", true},  {"Apatosaurus", true}, {"Triceratops", true},
        {"Velociraptor", false}, {"Bear", false},       {"Boar", false},
        {"Stag", false},         {"Zebra", false},      {"Goat", false},
        {"Cow", false},          {"Crow", false},
    };
    auto call = clip("sounds/CallTestVoice"); // any clip: the gain is the source's
    ASSERT_TRUE(call);
    std::map<std::string, float> at40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animal);
        float last = 2;
        for (float d : {5.f, 40.f, 150.f, 600.f}) {
            SceneObject* o = spawn(c.animal, ear + Vec3(0, 0, d));
            ASSERT_NE(o, nullptr);
            AudioSource* s = o->get<AudioSource>();
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->spatial);
            s->clip = call;
            s->loop = true;
            s->play();
            float g = heard(o);
            if (d == 5) {
                EXPECT_GT(g, 0.3f) << "close by, loud and clear";
            } else if (d == 40) {
                at40[c.animal] = g;
            } else if (d == 150) {
                EXPECT_EQ(g > 0.01f, c.heardAt150) << g;
            } else {
                EXPECT_EQ(g, 0.f) << "far off, nothing";
            }
            EXPECT_LT(g, last) << "quieter at " << d << " m";
            if (g > 0) last = g;
            // Just inside its range the voice has faded almost away: it does not stop short.
            o->setPosition(ear + Vec3(0, 0, s->maxDistance - 1));
            EXPECT_LT(heard(o), 0.01f);
            s->stop();
            world->destroy(o);
        }
        world->step(0);
    }
    EXPECT_GT(at40["Tiranosaurus"], 5 * at40["Goat"]) << "a roar carries further than a bleat";
    EXPECT_GT(at40["Bear"], at40["Boar"]);
}

TEST_F(VoicesTest, EveryKillIsToldByACueThatDoesNotFade) {
    Audio::of(*world).setListenerVolume(1);
    SceneObject* cueObject = world->createObject("KillCue");
    cueObject->setActive(false);
    auto* source = cueObject->add<AudioSource>();
    source->playOnAwake = false;
    auto* cue = cueObject->add<KillCue>();
    cue->audio.reset(source);
    cue->bodyKill = clip("sounds/KillChime");
    cue->headKill = clip("sounds/HeadKillChime");
    cue->bystanderKill = clip("sounds/WrongKill");
    cue->volume = 0.9f;
    cueObject->setActive(true);
    ASSERT_TRUE(cue->bodyKill && cue->headKill && cue->bystanderKill);

    struct Case {
        const char* animal;
        bool head;
        const char* cueClip;
        bool cryFar; // a beast's death camera takes the view, and the ear with it
    };
    const Case cases[] = {
        {"Zebra", false, "sounds/KillChime", true},
        {"Stag", true, "sounds/HeadKillChime", true},
        {"Boar", false, "sounds/KillChime", true},
        {"Bear", true, "sounds/HeadKillChime", true},
        {"Tiranosaurus", true, "sounds/HeadKillChime", false},
        {"Goat", false, "sounds/WrongKill", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animal);
        SceneObject* o = spawn(c.animal, ear + Vec3(0, 0, 150));
        frames(1);
        source->stop();
        if (auto* a = o->get<SurvivalAI>())
            c.head ? a->HedDeath() : a->BodyDeath();
        else if (auto* b = o->get<AttackingAI>())
            c.head ? b->HedDeath() : b->BodyDeath();
        else if (auto* beast = o->get<AttackingBeastAI>())
            c.head ? beast->HedDeath() : beast->BodyDeath();
        else if (auto* other = o->get<OtherAnimalAI>())
            other->BodyDeath();
        ASSERT_EQ(source->oneShotCount(), 1u) << "one cue a kill";
        float cueGain = 0, cry = 0;
        for (const MixVoice& v : Audio::of(*world).voices(*world)) {
            if (v.sound->name == c.cueClip) cueGain = v.gainLeft;
            if (v.sound->name.ends_with("Death")) cry = std::max(cry, v.gainLeft);
        }
        EXPECT_FLOAT_EQ(cueGain, 0.9f) << "at its own volume, 150 m from the animal";
        if (c.cryFar) {
            EXPECT_LT(cry, 0.2f) << "while the death cry comes from where the animal fell";
        } else {
            EXPECT_GT(cry, 0.5f) << "heard from the death camera beside it";
        }
        world->destroy(o);
        frames(1);
    }

    // Short and clear, and the three cannot be taken for one another.
    auto body = cue->bodyKill.asset, head = cue->headKill.asset, wrong = cue->bystanderKill.asset;
    for (const auto& s : {body, head, wrong}) {
        EXPECT_LT(s->length(), 1.f) << s->name;
        float peak = 0;
        for (float x : s->samples) peak = std::max(peak, std::abs(x));
        EXPECT_GT(peak, 0.5f) << s->name;
    }
    EXPECT_NE(body->samples, head->samples);
    EXPECT_NE(body->samples, wrong->samples);

    // A cue the scene left without its bystander sound says so, once, and names itself.
    errors.clear();
    cue->bystanderKill = {};
    cue->play(KillCue::Kill::Bystander);
    cue->play(KillCue::Kill::Bystander);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/KillCue"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("bystanderKill"), std::string::npos) << errors[0];
}

} // namespace
} // namespace hunt::test
