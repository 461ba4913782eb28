/*
 * Checks sound from the component down to the mixed samples. In the fixture's tests an AudioSource
 * keeps its playing state by game time, a world step publishes what sounds to the mixer, and a
 * pull gives the samples to compare; publishing starts only once somebody has pulled. The
 * placement and mixer tests need no World: they call place() or hand MixVoice lists straight to an
 * AudioMixer. The listener volume and the clip registry are shared by the whole process, so the
 * fixture resets the process state around each test and the clips carry names of their own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/module.h"
#include "platform/engine/log.h"
#include "platform/engine/process_state.h"
#include "platform/render/module.h"
#include "platform/render/render.h"

namespace hunt {
using namespace ::platform;
namespace {

// A clip of `seconds` at a constant level, so mixed amplitudes read as gains.
AssetRef<SoundClip> level(const std::string& name, float seconds, float value = 0.5f) {
    // At 1000 samples a second a sample index is also a time in milliseconds: one second at 0.5 is
    // 1000 samples of 0.5. The clip is registered under its name as well, and the returned
    // reference carries both name and asset.
    auto c = std::make_shared<SoundClip>();
    c->name = name;
    c->sampleRate = 1000;
    c->samples.assign(size_t(seconds * 1000), value);
    Assets<SoundClip>::add(name, c);
    return {name, c};
}

// googletest builds a new fixture for each test, so sources and mixer voices do not carry over;
// only process-wide state does, and SetUp and TearDown see to that.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio_module::registerTypes();
        resetProcessState(); // the listener volume is the process's
        audio = &Audio::of(world);
    }
    void TearDown() override {
        resetProcessState();
        // The observers set in these tests capture locals of the test body by reference. Those
        // locals are gone by now, so a message reported later would write into dead memory.
        setErrorObserver(nullptr);
    }
    AudioSource* source(AssetRef<SoundClip> clip = {}, bool onAwake = false) {
        SceneObject* o = world.createObject("Speaker");
        // Inactive while its fields are filled in: playOnAwake acts when the source is enabled,
        // and by then the clip and the flag have to be in place.
        o->setActive(false);
        auto* s = o->add<AudioSource>();
        s->clip = std::move(clip);
        s->playOnAwake = onAwake;
        o->setActive(true);
        return s;
    }
    // Frames of 0.1 s of real time.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.step(0.1f);
    }
    // One mixed stereo frame (the level of constant clips), after the frame's publish.
    std::pair<float, float> mixed() {
        // The first pull only tells the mixer that someone listens, and its samples are thrown
        // away. The step of zero seconds then publishes without moving the game clock, and the
        // second pull holds the answer. Samples alternate left and right, so the first two make
        // one frame.
        float buf[2 * 16];
        audio->mixer().pull(buf, 16);
        world.step(0); // publish now that someone pulls
        audio->mixer().pull(buf, 16);
        return {buf[0], buf[1]};
    }
    World world;
    Audio* audio = nullptr;
};

TEST_F(AudioTest, IsPlayingFollowsGameTimeAndTimeScale) {
    AudioSource* s = source(level("tone1", 1.0f));
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // The checks stay a frame clear of the clip's end on either side, 0.9 s and 1.1 s for a clip
    // of 1 s, because added steps of 0.1 do not land exactly on 1.0.
    run(9);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.9f, 1e-4f);
    run(2);
    EXPECT_FALSE(s->isPlaying()) << "over after the clip's length of game time";
    EXPECT_EQ(s->time(), 0.f);

    // Half speed: the same clip lasts two seconds of real time.
    world.setTimeScale(0.5f);
    s->play();
    // 19 frames at half speed are 0.95 s of game time, still inside the clip; two more make 1.05 s
    // and end it.
    run(19);
    EXPECT_TRUE(s->isPlaying());
    run(2);
    EXPECT_FALSE(s->isPlaying());

    // Paused game: the sound holds, however long.
    world.setTimeScale(0);
    s->play();
    run(50);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    world.setTimeScale(2);
    // The held sound goes on from 0 at double speed: 6 frames of 0.1 s make 1.2 s, past its end.
    run(6);
    EXPECT_FALSE(s->isPlaying());

    // Pitch plays faster.
    world.setTimeScale(1);
    s->pitch = 2;
    s->play();
    // At pitch 2 the clip is used up twice as fast: 4 frames reach 0.8 s of it, 6 frames would
    // reach 1.2 s.
    run(4);
    EXPECT_TRUE(s->isPlaying());
    run(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingAndWraps) {
    AudioSource* s = source(level("tone2", 1.0f));
    s->loop = true;
    s->play();
    // 2.5 s into a clip of 1 s: two whole rounds are taken off and time() reads 0.5.
    run(25);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
}

TEST_F(AudioTest, OneShotPlaysOnTopWithoutReplacingTheClip) {
    auto music = level("music1", 10.0f);
    auto bang = level("bang1", 0.3f);
    AudioSource* s = source(music);
    s->play();
    run(2);
    s->playOneShot(bang, 0.5f);
    EXPECT_EQ(s->clip, music);
    EXPECT_EQ(s->oneShotCount(), 1u);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f) << "the clip plays on";
    // 0.4 s is enough for the 0.3 s shot to end, while the music, 0.6 s into its 10 s, goes on.
    run(4);
    EXPECT_EQ(s->oneShotCount(), 0u) << "gone after its length";
    EXPECT_TRUE(s->isPlaying());

    // Without a clip, a sounding one-shot still counts as playing, until it ends.
    AudioSource* quiet = source();
    quiet->playOneShot(bang);
    EXPECT_TRUE(quiet->isPlaying());
    run(4);
    EXPECT_FALSE(quiet->isPlaying());

    // Stop ends both.
    s->playOneShot(bang);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0u);

    // A one-shot of no clip is reported once, with the source's place.
    std::vector<std::string> errors;
    setErrorObserver([&](const std::string& m) { errors.push_back(m); });
    // Asked twice on the same source, yet one message is expected: a behaviour that does this each
    // frame must not flood the log.
    s->playOneShot({});
    s->playOneShot({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/Speaker"), std::string::npos) << errors[0];
}

TEST_F(AudioTest, AnotherClipStopsTheOnePlayingTheSameClipDoesNot) {
    auto run1 = level("run1", 2.0f), idle1 = level("idle1", 2.0f);
    AudioSource* s = source(run1);
    s->play();
    run(5);
    s->clip = run1; // set again every frame by a behaviour: it plays on
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    // No world step lies between the assignment and the check, so the change of clip itself has to
    // stop the sound; waiting for the next frame would be too late for a caller that asks straight
    // away.
    s->clip = idle1;
    EXPECT_FALSE(s->isPlaying()) << "at once, so 'if silent, play' starts the new clip";
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    s->clip = {};
    EXPECT_FALSE(s->isPlaying());
    s->play(); // nothing to play
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PauseHoldsAndPlayStartsOver) {
    AudioSource* s = source(level("tone3", 1.0f));
    s->play();
    run(3);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // Two seconds, longer than the whole clip: had time run on during the pause, the sound would
    // be over instead of resuming at 0.3 s.
    run(20);
    s->unPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);
    s->pause();
    // play() on a paused source does not resume it; that is what unPause() is for. It starts again
    // from 0.
    s->play();
    EXPECT_EQ(s->time(), 0.f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeWhenEnabledAndDisablingStops) {
    AudioSource* s = source(level("tone4", 5.0f), true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio->sourceCount(), 1u);
    s->object().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio->sourceCount(), 0u);
    // The disabled source is given time to show that it neither plays on nor keeps its place:
    // enabled again, it starts from 0 as if new.
    run(2);
    s->object().setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    world.destroy(&s->object());
    // The count is read after a frame has passed since destroy(), not directly after the call.
    run(1);
    EXPECT_EQ(audio->sourceCount(), 0u);
}

TEST_F(AudioTest, MixerScalesByVolumeAndListenerVolume) {
    // The expected level is the clip's 0.5 times the volume, at most 1, times the listener volume
    // unless that is ignored; mute gives 0. For volume 0.5 and listener 0.2 this is 0.5 x 0.5 x
    // 0.2 = 0.05.
    struct Case {
        float volume, listener;
        bool ignore, mute;
        float expect;
    };
    const Case cases[] = {
        {1, 1, false, false, 0.5f},     {0.5f, 1, false, false, 0.25f},
        {1, 0.5f, false, false, 0.25f}, {0.5f, 0.2f, false, false, 0.05f},
        {1, 0.2f, true, false, 0.5f},   {1, 1, false, true, 0.f},
        {3, 1, false, false, 0.5f}, // volumes above 1 count as 1
    };
    AudioSource* s = source(level("tone5", 100.0f));
    s->loop = true;
    s->play();
    for (const Case& c : cases) {
        s->volume = c.volume;
        s->ignoreListenerVolume = c.ignore;
        s->mute = c.mute;
        Audio::setListenerVolume(c.listener);
        auto [l, r] = mixed();
        EXPECT_NEAR(l, c.expect, 1e-4f) << c.volume << " x " << c.listener;
        EXPECT_NEAR(r, c.expect, 1e-4f);
    }
    // Two sources add up; a paused game is silent.
    Audio::setListenerVolume(1);
    s->volume = 1;
    s->mute = false;
    AudioSource* t = source(level("tone6", 100.0f, 0.25f));
    t->play();
    // 0.5 from the first source plus 0.25 from the second, still low enough to be read as a plain
    // sum.
    EXPECT_NEAR(mixed().first, 0.75f, 1e-4f);
    world.setTimeScale(0);
    EXPECT_EQ(mixed().first, 0.f);
}

TEST_F(AudioTest, ListenerVolumeIsClampedAndRefusesNonNumbers) {
    Audio::setListenerVolume(0.4f);
    EXPECT_EQ(Audio::listenerVolume(), 0.4f);
    Audio::setListenerVolume(7);
    EXPECT_EQ(Audio::listenerVolume(), 1.f);
    Audio::setListenerVolume(-1);
    EXPECT_EQ(Audio::listenerVolume(), 0.f);
    std::string seen;
    setErrorObserver([&](const std::string& m) { seen = m; });
    Audio::setListenerVolume(0.3f);
    // NaN compares false with either bound, so clamping alone would let it through. The last good
    // value, 0.3, has to stay and the refusal has to be reported.
    Audio::setListenerVolume(std::nanf(""));
    EXPECT_EQ(Audio::listenerVolume(), 0.3f);
    EXPECT_NE(seen.find("listener volume"), std::string::npos);
}

TEST_F(AudioTest, SpatialSourcesFadeWithDistanceAndPan) {
    SceneObject* ear = world.createObject("Eye");
    // This world has no camera component, so the tagged object serves as the ear.
    ear->setTag("MainCamera");
    ear->setPosition(Vec3(0, 0, 0)); // facing +z: +x is to the right
    AudioSource* s = source(level("tone7", 100.0f));
    s->spatial = true;
    s->loop = true;
    s->play();
    // Nearer than 1 m the level does not rise any further: at half a metre it is the clip's own
    // 0.5. Beyond that it falls as 1/distance, which gives 0.05 at 10 m.
    s->object().setPosition(Vec3(0, 0, 0.5f));
    auto near = mixed();
    EXPECT_NEAR(near.first, 0.5f, 1e-4f);
    EXPECT_NEAR(near.second, 0.5f, 1e-4f);
    s->object().setPosition(Vec3(0, 0, 10));
    EXPECT_NEAR(mixed().first, 0.05f, 1e-4f) << "1 m / 10 m";
    s->object().setPosition(Vec3(10, 0, 0));
    auto right = mixed();
    EXPECT_NEAR(right.second, 0.05f, 1e-4f);
    EXPECT_NEAR(right.first, 0.05f * 0.33f, 1e-4f) << "the head shades the far ear";
    // By 1/distance alone about 0.0008 would remain at 600 m. The check asks for exactly 0, so the
    // cut-off has to be a real one.
    s->object().setPosition(Vec3(0, 0, 600));
    EXPECT_EQ(mixed().first, 0.f) << "beyond the largest distance";
    // Still 600 m away, but a source that is not spatial is heard at its own level wherever it
    // stands.
    s->spatial = false;
    EXPECT_NEAR(mixed().first, 0.5f, 1e-4f);
}

TEST_F(AudioTest, TheEarIsAtTheCameraThatDraws) {
    // Of the enabled cameras the deepest draws last, over the others: it is the ear, not the
    // tagged object, a shallower camera or a deeper one that is disabled.
    render_module::registerTypes();
    // Camera is a component of the render module, so its types are registered before one is added.
    SceneObject* tagged = world.createObject("Tagged");
    tagged->setTag("MainCamera");
    tagged->setPosition(Vec3(100, 0, 0));
    auto camera = [&](const char* name, float x, float depth) {
        SceneObject* o = world.createObject(name);
        o->setPosition(Vec3(x, 0, 0));
        auto* c = o->add<Camera>();
        c->depth = depth;
        return c;
    };
    camera("Shallow", 10, 0);
    Camera* deep = camera("Deep", 0, 2);
    camera("Off", 20, 5)->setEnabled(false);
    AudioSource* s = source(level("tone8", 100.0f));
    s->spatial = true;
    s->loop = true;
    s->play();
    s->object().setPosition(Vec3(0, 0, 0.5f));
    auto near = mixed();
    EXPECT_NEAR(near.first, 0.5f, 1e-4f) << "heard from the deep camera, half a metre off";
    EXPECT_NEAR(near.second, 0.5f, 1e-4f);
    deep->setEnabled(false);
    // The left channel is read because the source lies to the left of this camera, where that ear
    // is not shaded. The distance tells which ear was used: the disabled camera at 20 m would give
    // about 0.025, the tagged object at 100 m about 0.005.
    EXPECT_NEAR(mixed().first, 0.05f, 1e-4f) << "the shallow camera, 10 m off";
}

TEST_F(AudioTest, MixerFollowsTheVoiceAcrossPullsAndEndsIt) {
    // A clip of 0.25 at first and 0.5 after 50 ms, mixed at 1000 frames a second (under the
    // limiter's ceiling, so the mix reads as the clip).
    auto c = std::make_shared<SoundClip>();
    c->name = "steps";
    c->sampleRate = 1000;
    c->samples.assign(100, 0.25f);
    std::fill(c->samples.begin() + 50, c->samples.end(), 0.5f);
    Assets<SoundClip>::add("steps", c);
    // With the output rate equal to the clip's, one mixed frame is one sample and one millisecond,
    // so buffer positions can be read as times.
    audio->mixer().setOutputRate(1000);
    AudioSource* s = source({"steps", c});
    s->play();
    float buf[2 * 40];
    audio->mixer().pull(buf, 40); // nothing published yet
    EXPECT_EQ(buf[0], 0.f);
    // The only publish after the first pull. The three pulls that follow get no news from the
    // game, so the mixer has to carry the voice's position forward by itself.
    world.step(0);
    audio->mixer().pull(buf, 40);
    EXPECT_NEAR(buf[0], 0.25f, 1e-4f);
    audio->mixer().pull(buf, 40); // 40..80 ms: crosses into the louder half
    EXPECT_NEAR(buf[0], 0.25f, 1e-4f);
    // Frame 20 of this pull is 60 ms into the clip, past the change at 50 ms; frame 0 is at 40 ms,
    // before it.
    EXPECT_NEAR(buf[2 * 20], 0.5f, 1e-4f);
    audio->mixer().pull(buf, 40); // 80..120 ms: ends at 100
    // Frame 10 is at 90 ms, still in the clip; frame 30 is at 110 ms, after its 100 samples have
    // run out, and must be silent.
    EXPECT_NEAR(buf[2 * 10], 0.5f, 1e-4f);
    EXPECT_EQ(buf[2 * 30], 0.f);
}

TEST_F(AudioTest, ThePlayersDeathMixesBelowFullScale) {
    // What sounds at once when a beast kills the player: its attack, the last pain, the death,
    // the lost level's sting, a last shot, over the hunt's music.
    struct Voice {
        const char* clip;
        float volume;
    };
    const Voice voices[] = {{"sounds/BearAttack", 1},  {"sounds/PlayerHit", 1},
                            {"sounds/PlayerDeath", 1}, {"sounds/GameOver", 0.7f},
                            {"sounds/HeavyShot", 1},   {"sounds/HuntMusic", 0.45f}};
    const int rate = 48000;
    audio->mixer().setOutputRate(rate);
    std::vector<std::shared_ptr<const SoundClip>> clips;
    for (const Voice& v : voices) {
        auto c = synthesizeSound(v.clip);
        ASSERT_NE(c, nullptr) << v.clip;
        Assets<SoundClip>::add(v.clip, c);
        clips.push_back(c);
        AudioSource* s = source({v.clip, c});
        s->volume = v.volume;
        s->play();
    }
    // Summed as they are, they go past full scale: the limiter has work to do.
    float raw = 0;
    // Adds the voices by hand over two seconds, without the mixer. Unless this goes past 1, the
    // peak check further down would pass even if nothing were limited.
    for (int i = 0; i < 2 * rate; ++i) {
        float sum = 0;
        for (size_t k = 0; k < clips.size(); ++k)
            sum += voices[k].volume * clips[k]->sampleAt(double(i) / rate);
        raw = std::max(raw, std::abs(sum));
    }
    EXPECT_GT(raw, 1.f);

    // 4800 stereo frames, a tenth of a second at this rate, to match the step of 0.1 s: the twenty
    // rounds below cover the same two seconds as the plain sum.
    std::vector<float> buf(2 * rate / 10);
    audio->mixer().pull(buf.data(), rate / 10); // someone listens: the game publishes
    float peak = 0;
    for (int frame = 0; frame < 20; ++frame) {
        world.step(0.1f);
        audio->mixer().pull(buf.data(), rate / 10);
        for (float x : buf) peak = std::max(peak, std::abs(x));
    }
    EXPECT_LT(peak, 1.f);
    EXPECT_LE(peak, AudioMixer::kCeiling + 1e-5f);
    EXPECT_GT(peak, 0.5f) << "turned down, not silenced";
}

TEST_F(AudioTest, ClipsAreSynthesisedByNameFamily) {
    // Many names hold more than one telling word, so the table fixes which one wins:
    // BackgroundMusic and BackPress both begin with Back, yet one is music and the other a click.
    struct Case {
        const char* name;
        SoundFamily family;
    };
    const Case cases[] = {
        {"sounds/Shot", SoundFamily::Shot},
        {"sounds/HeavyShot", SoundFamily::Shot},
        {"sounds/ShotgunFire", SoundFamily::Shot},
        {"sounds/ArrowRelease", SoundFamily::Arrow},
        {"sounds/GunSway", SoundFamily::Reload},
        {"sounds/ButtonPress", SoundFamily::Click},
        {"sounds/BackPress", SoundFamily::Click},
        {"sounds/BackgroundMusic", SoundFamily::Music},
        {"sounds/ForestAmbience", SoundFamily::Ambience},
        {"sounds/WindAmbience", SoundFamily::OpenAmbience},
        {"sounds/BirdsInTheWind", SoundFamily::OpenAmbience},
        {"sounds/LevelComplete", SoundFamily::Win},
        {"sounds/GameOver", SoundFamily::Lose},
        {"sounds/ZebraDeath", SoundFamily::Death},
        {"sounds/BearAttack", SoundFamily::Attack},
        {"sounds/TRexRoar", SoundFamily::Roar},
        {"sounds/BoarGrowl", SoundFamily::Growl},
        {"sounds/ZebraRun", SoundFamily::Run},
        {"sounds/Footsteps", SoundFamily::Step},
        {"sounds/StagIdle", SoundFamily::Breath},
        {"sounds/CowCall", SoundFamily::Voice},
        {"sounds/Slide", SoundFamily::Slide},
        {"sounds/Nothing", SoundFamily::None},
    };
    for (const Case& c : cases) EXPECT_EQ(soundFamily(c.name), c.family) << c.name;

    auto shot = synthesizeSound("sounds/Shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(shot->length(), 0.3f);
    EXPECT_LT(shot->length(), 1.5f);
    float peak = 0;
    for (float v : shot->samples) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 1.f);
    // The sound depends on the name alone: asked again it comes out sample for sample the same,
    // while another name of the same family gives other samples.
    EXPECT_EQ(synthesizeSound("sounds/Shot")->samples, shot->samples) << "the same every run";
    EXPECT_NE(synthesizeSound("sounds/HeavyShot")->samples, shot->samples) << "names vary it";
    // A name of no family gives null, not a silent clip, so callers have to check for it.
    EXPECT_EQ(synthesizeSound("sounds/Nothing"), nullptr);
    auto music = synthesizeSound("sounds/MenuMusic");
    // Music is looped, so it has to be marked as joining end to start, and to be long enough not
    // to sound like a short repeat.
    EXPECT_TRUE(music->seamless);
    EXPECT_GE(music->length(), 4.f);
    EXPECT_NE(synthesizeSound("sounds/WindAmbience")->samples,
              synthesizeSound("sounds/ForestAmbience")->samples);
}

TEST_F(AudioTest, AddedWordsTakeTheirFamilysPlaceInTheOrder) {
    // A word of no family until it is added; then it is as specific as its family is: ahead of
    // the families after it ("Idle", "Walk"), behind those before it ("Death").
    EXPECT_EQ(soundFamily("sounds/Gizmo"), SoundFamily::None);
    // The family comes from Idle alone here. Once the new word is added, the same name has to
    // change to Growl.
    EXPECT_EQ(soundFamily("sounds/GizmoIdle"), SoundFamily::Breath);
    // Given in capitals and matched against Gizmo, so case does not count in added words. The word
    // occurs in no clip name of the other tests, so adding it cannot change what they expect.
    addSoundWords(SoundFamily::Growl, {"GIZMO"});
    addSoundWords(SoundFamily::Growl, {"gizmo"}); // twice does no harm
    const std::pair<const char*, SoundFamily> cases[] = {
        {"sounds/Gizmo", SoundFamily::Growl},
        {"sounds/GizmoIdle", SoundFamily::Growl},
        {"sounds/GizmoWalk", SoundFamily::Growl},
        {"sounds/GizmoDeath", SoundFamily::Death},
        {"sounds/GizmoAttack", SoundFamily::Attack},
        {"gizmo/Idle", SoundFamily::Breath}, // only the last part of the name counts
    };
    for (const auto& [name, family] : cases) EXPECT_EQ(soundFamily(name), family) << name;
    ASSERT_NE(synthesizeSound("sounds/Gizmo"), nullptr);
}

TEST_F(AudioTest, SceneDataNamesClipsAndBadNamesSayWhich) {
    std::string error;
    // The clip is given by name only and was not registered beforehand: loading has to make it,
    // and the source starts at once because playOnAwake is set.
    ASSERT_TRUE(world.addFromSceneData(R"({"objects": [{"name": "Gun", "components": [
        {"type": "AudioSource", "fields": {"clip": "sounds/M4Shot", "playOnAwake": true,
                                           "volume": 0.8}}]}]})",
                                       "gun.json", &error))
        << error;
    auto* s = world.find("Gun")->get<AudioSource>();
    ASSERT_TRUE(s->clip);
    EXPECT_EQ(s->clip.name, "sounds/M4Shot");
    EXPECT_EQ(soundFamily(s->clip.name), SoundFamily::Shot);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Assets<SoundClip>::find("sounds/M4Shot"), s->clip.asset) << "made once, kept";

    // A name of no family cannot be made into a clip, so the load fails as a whole, and the error
    // has to name both the data it came from and the clip.
    EXPECT_FALSE(world.addFromSceneData(R"({"objects": [{"name": "Bad", "components": [
        {"type": "AudioSource", "fields": {"clip": "sounds/Qwerty"}}]}]})",
                                        "bad.json", &error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("no sound clip named 'sounds/Qwerty'"), std::string::npos) << error;
}

} // namespace
} // namespace hunt

namespace hunt {
namespace {

TEST(Placement, DirectionSetsTheEarsLevelsLagAndMuffling) {
    // Position, then the direction to the right, then the one ahead. Both directions have length
    // 1, so their products with the direction to the sound are its sideways and forward shares.
    const ListenerPose ear{Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)};
    // The far ear's level is 1 - 0.67 x the sideways share and its delay is the lag times that
    // share; muffling is the share that lies behind. For (3, 0, -3) both shares are 0.7071, so the
    // left level is about 0.526. Distance plays no part here: 5 m ahead still gives 1. A sound at
    // the ear itself has no direction and must come out neutral, not as a division by zero.
    struct Case {
        Vec3 to;
        float left, right, delayLeft, delayRight, muffle;
    } cases[] = {
        {{0, 0, 5}, 1, 1, 0, 0, 0},                   // ahead
        {{5, 0, 0}, 0.33f, 1, kEarLagSeconds, 0, 0},  // right: the left ear later, fainter
        {{-5, 0, 0}, 1, 0.33f, 0, kEarLagSeconds, 0}, // left
        {{0, 0, -5}, 1, 1, 0, 0, 1},                  // behind: muffled
        {{3, 0, -3}, 1 - 0.67f * 0.7071f, 1, kEarLagSeconds * 0.7071f, 0, 0.7071f},
        {{0, 0, 0}, 1, 1, 0, 0, 0}, // at the ear
    };
    for (const Case& c : cases) {
        Placement p = place(c.to, ear);
        EXPECT_NEAR(p.left, c.left, 1e-3f) << c.to.x << "," << c.to.z;
        EXPECT_NEAR(p.right, c.right, 1e-3f) << c.to.x << "," << c.to.z;
        EXPECT_NEAR(p.delayLeft, c.delayLeft, 1e-6f) << c.to.x << "," << c.to.z;
        EXPECT_NEAR(p.delayRight, c.delayRight, 1e-6f) << c.to.x << "," << c.to.z;
        EXPECT_NEAR(p.muffle, c.muffle, 1e-3f) << c.to.x << "," << c.to.z;
    }
    // Turned round, what was ahead is behind.
    Placement turned = place(Vec3(0, 0, 5), ListenerPose{Vec3(0), Vec3(-1, 0, 0), Vec3(0, 0, -1)});
    EXPECT_NEAR(turned.muffle, 1, 1e-4f);
}

// Unlike level(), this leaves the clip out of the registry: a MixVoice holds the clip itself, so
// no lookup by name takes place.
std::shared_ptr<SoundClip> clipOf(const std::string& name, int rate, std::vector<float> samples,
                                  bool seamless = false) {
    auto c = std::make_shared<SoundClip>();
    c->name = name;
    c->sampleRate = rate;
    c->samples = std::move(samples);
    c->seamless = seamless;
    return c;
}

TEST(Mixer, TheFarEarHearsLaterAndWhatIsBehindLosesItsBrightness) {
    AudioMixer mixer;
    mixer.setOutputRate(48000);
    // A click at 10 ms in silence, from the right.
    std::vector<float> click(4800, 0.f);
    click[480] = 0.8f;
    // 0.33 and 1 are the left and right levels. They are set by hand together with the delay, so
    // the mixer is tested apart from place().
    MixVoice v{1, clipOf("click", 48000, click), 0, 1, false, 0.33f, 1, 7};
    v.delayLeft = kEarLagSeconds;
    mixer.publish({v});
    std::vector<float> out(2 * 1200);
    mixer.pull(out.data(), 1200);
    // Gives the frame at which a channel is loudest in either direction, the first one if several
    // are equal.
    auto peak = [&](int ch) {
        int best = 0;
        for (int i = 0; i < 1200; ++i)
            if (std::abs(out[2 * i + ch]) > std::abs(out[2 * best + ch])) best = i;
        return best;
    };
    EXPECT_EQ(peak(1), 480);
    EXPECT_NEAR(peak(0) - peak(1), int(kEarLagSeconds * 48000), 1) << "about 31 samples later";
    // The levels alone would give a ratio of about 3. The bound of 2.5 leaves room for a delay
    // that falls between two samples and changes the height of the click.
    EXPECT_GT(std::abs(out[2 * peak(1) + 1]), 2.5f * std::abs(out[2 * peak(0)]));

    // A bright tone (12 kHz) from behind comes through at well under half its level.
    std::vector<float> tone(4800);
    // At 12 kHz and 48000 samples a second a cycle is four samples: 0, 0.5, 0, -0.5.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(i * 2 * 3.14159265 * 12000 / 48000));
    // Measures the left channel's root mean square over the second half of the pull, so that
    // whatever happens as the voice starts does not count. A mixer of its own for each call keeps
    // one measurement out of the next. Unmuffled, the tone gives 0.5 / sqrt(2), about 0.35, which
    // is why 0.3 is the lower bound.
    auto level = [&](float muffle) {
        AudioMixer m;
        m.setOutputRate(48000);
        MixVoice t{2, clipOf("tone", 48000, tone), 0, 1, false, 1, 1, 9};
        t.muffle = muffle;
        m.publish({t});
        std::vector<float> buf(2 * 2400);
        m.pull(buf.data(), 2400);
        double sum = 0;
        for (int i = 1200; i < 2400; ++i) sum += buf[2 * i] * buf[2 * i];
        return std::sqrt(sum / 1200);
    };
    EXPECT_LT(level(1), 0.4 * level(0));
    EXPECT_GT(level(0), 0.3) << "in front it is as loud as it is";
}

// The device's thread pulls while the game's publishes, starts, stops and drops voices (a
// looped tone, a backdrop, one-shots): every sample stays within full scale, and once nothing is
// published and the fades are over the device hears silence.
TEST(Mixer, TheDeviceThreadPullsWhileTheGameThreadPublishes) {
    std::vector<float> tone(4800);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.9f * float(std::sin(double(i) * 0.05));
    auto looped = clipOf("tone", 48000, tone, true);
    auto shot = clipOf("shot", 48000, std::vector<float>(2400, 0.8f));
    AudioMixer m;
    m.setOutputRate(48000);
    // Both flags cross between the threads, so they are atomic. googletest's checks stay on the
    // main thread: the device only notes what it saw.
    std::atomic<bool> done{false};
    std::atomic<bool> beyondFullScale{false};
    std::thread device([&] {
        std::vector<float> buf(2 * 256);
        while (!done.load()) {
            m.pull(buf.data(), 256);
            // Written as a negated comparison so that NaN, which compares false with everything,
            // counts as a failure too.
            for (float v : buf)
                if (!(std::fabs(v) <= 1.f)) beyondFullScale = true;
        }
    });
    for (int frame = 0; frame < 600; ++frame) {
        std::vector<MixVoice> voices;
        MixVoice bed{1, looped, frame / 60.0, 1, true, 1, 1, 3};
        bed.backdrop = true;
        // Present for 150 frames and gone for 50, so the backdrop is made to fade out and to come
        // back while the device is pulling.
        if (frame % 200 < 150) voices.push_back(bed);
        // Seven frames share a block of eight ids, so a shot keeps its id from frame to frame and
        // blocks do not overlap: frame 6 has 100 to 105, frame 13 has 108 to 113. From 100 up they
        // also stay clear of the backdrop's id 1. Six shots at 0.8 x 0.7 on the right add up to
        // 3.36, well past full scale.
        for (uint64_t k = 0; k < uint64_t(frame % 7); ++k)
            voices.push_back({100 + uint64_t(frame / 7) * 8 + k, shot, 0.001 * double(k), 1, false,
                              0.5f, 0.7f, k});
        std::vector<uint64_t> stopped;
        // Stops the backdrop both while it is still in the published list, as at frame 49, and
        // when it is already gone from it, as at frame 199.
        if (frame % 50 == 49) stopped.push_back(1);
        m.publish(std::move(voices), stopped);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    m.publish({}, {1});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
    // Joined before the pulls below, so the mixer is not pulled from two threads at once.
    device.join();
    EXPECT_FALSE(beyondFullScale.load());
    EXPECT_TRUE(m.active()) << "the device's pulls were seen";
    std::vector<float> after(2 * 48000);
    m.pull(after.data(), 48000); // a second: past every fade
    std::vector<float> tail(2 * 256);
    // After the second of fading the output has to be exactly 0, not merely faint.
    m.pull(tail.data(), 256);
    for (float v : tail) EXPECT_EQ(v, 0.f);
}

TEST(Mixer, MusicRisesAndSinksUnlessItIsStopped) {
    // A level of 0.5 with a slow ripple, so that a lag shows between the ears.
    std::vector<float> samples(4000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f + 0.05f * float(std::sin(double(i) * 0.3));
    auto music = clipOf("music", 1000, samples, true);
    // One frame is one millisecond at this output rate, so an index of 2 * t reads the left ear at
    // t ms.
    auto run = [&](AudioMixer& m, int ms) {
        std::vector<float> buf(2 * size_t(ms));
        m.pull(buf.data(), ms);
        return buf;
    };
    MixVoice v{3, music, 0, 1, true, 1, 1, 11};
    // Marks the voice for the slow rise and fall; the checks below depend on it.
    v.backdrop = true;
    AudioMixer m;
    m.setOutputRate(1000);
    m.publish({v});
    std::vector<float> first = run(m, 600);
    EXPECT_LT(first[2 * 5], 0.05f) << "it starts from silence";
    EXPECT_GT(first[2 * 200], 0.1f);
    // The left ear carries no lag, so after the fade its frame 590 is the clip's sample 590
    // unchanged.
    EXPECT_NEAR(first[2 * 590], samples[590], 1e-3f) << "and is whole after the fade";
    EXPECT_NE(first[2 * 100], first[2 * 100 + 1]) << "the ears hear it a moment apart";
    // Its source goes (a scene ends): it sinks over the fade, then is silent.
    m.publish({});
    std::vector<float> gone = run(m, 600);
    EXPECT_GT(gone[2 * 50], 0.3f);
    EXPECT_LT(gone[2 * 300], gone[2 * 50]);
    EXPECT_EQ(gone[2 * 500], 0.f);
    // Stopped on purpose: silent within a few milliseconds.
    MixVoice w = v;
    // A new id makes it a new voice, not the one that has just faded out under id 3.
    w.id = 4;
    m.publish({w});
    run(m, 600);
    // Missing from the list as before, but now also named as stopped: 10 ms later it has to be at
    // 0, where the fading voice was still clearly heard after 50.
    m.publish({}, {4});
    std::vector<float> stopped = run(m, 50);
    EXPECT_EQ(stopped[2 * 10], 0.f);
}

} // namespace
} // namespace hunt
