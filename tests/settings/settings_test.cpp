/*
 * Runs the volume component in real worlds over a store file and checks what it leaves in three
 * places: the live audio and look speed, the sliders, and the store. Each test calls start()
 * first, because build() puts its objects into the world start() made. The save path stays the
 * same within a test, so a second start() reads what the first world wrote, as a relaunch would.
 */
#include "settings/volume_control.h"

#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/kit/look_control.h"
#include "platform/ui/widgets.h"
#include "settings_fixture.h"

namespace hunt::test {
using namespace ::platform;
namespace {

class VolumeControlTest : public SettingsWorld {
protected:
    // These pointers lead into the current world, so a Menu must not be used after start() has
    // replaced that world. A slider left out by its flag is null here and in the component.
    struct Menu {
        VolumeControl* control;
        AudioSource* music;
        Slider *musicSlider, *soundSlider, *lookSlider;
    };
    // The settings object; the sliders are made first so the component finds them when created.
    Menu build(bool withMusic, bool withSound, bool withLook, float sceneVolume = 0.7f) {
        World& w = *world;
        Menu m{};
        auto slider = [&](const char* name, float max) {
            Slider* s = w.createObject(name)->add<Slider>();
            s->minValue = 0;
            s->maxValue = max;
            return s;
        };
        m.musicSlider = withMusic ? slider("Music", 1) : nullptr;
        m.soundSlider = withSound ? slider("Sound", 1) : nullptr;
        // The look slider runs to 10, so the first-run speed of 5 sits at its middle; the two
        // volumes run from 0 to 1.
        m.lookSlider = withLook ? slider("Look", 10) : nullptr;
        SceneObject* o = w.createObject("Settings");
        // Inactive while it is put together, so that adding the component does not start it with
        // its slider pointers still unset.
        o->setActive(false);
        m.music = o->add<AudioSource>();
        m.music->volume = sceneVolume;
        m.music->loop = true;
        m.music->clip = {"music_menu", Assets<SoundClip>::find("music_menu")};
        m.control = o->add<VolumeControl>();
        m.control->slider = m.musicSlider;
        m.control->soundSlider = m.soundSlider;
        m.control->sensitivity = m.lookSlider;
        o->setActive(true); // created now, with its fields in place
        return m;
    }
};

TEST_F(VolumeControlTest, FirstRunShowsTheDefaultsAndPlaysTheMusicUnscaled) {
    start();
    Menu m = build(true, true, true);
    EXPECT_TRUE(m.music->isPlaying());
    EXPECT_TRUE(m.music->ignoreListenerVolume);
    // The scene's 0.7 gives way to the default of 1 because a music slider is present.
    EXPECT_FLOAT_EQ(m.music->volume, 1.0f);
    EXPECT_FLOAT_EQ(Audio::listenerVolume(), 1.0f);
    EXPECT_FLOAT_EQ(LookControl::lookSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(m.musicSlider->value, 1.0f);
    EXPECT_FLOAT_EQ(m.soundSlider->value, 1.0f);
    EXPECT_FLOAT_EQ(m.lookSlider->value, 5.0f);
}

TEST_F(VolumeControlTest, SlidersReachTheStoreWithinAFrameAndSurviveAQuit) {
    start();
    Menu m = build(true, true, true);
    world->step(1.f / 60);
    m.musicSlider->setValue(0.25f);
    m.soundSlider->setValue(0.5f);
    m.lookSlider->setValue(2.0f);
    world->step(1.f / 60);
    // Read before quit, so these values must have been written by the slider change or the frame
    // after it.
    EXPECT_FLOAT_EQ(store().getFloat("CurVol"), 0.25f);
    EXPECT_FLOAT_EQ(store().getFloat("Sound"), 0.5f);
    EXPECT_FLOAT_EQ(store().getFloat("Sensitivity"), 2.0f);
    EXPECT_FLOAT_EQ(m.music->volume, 0.25f);
    EXPECT_FLOAT_EQ(Audio::listenerVolume(), 0.5f);
    EXPECT_FLOAT_EQ(LookControl::lookSpeed(), 2.0f);
    world->quit();

    // The next start restores what the sliders showed.
    LookControl::setLookSpeed(0);
    // Like the look speed of 0, this differs from the stored value (0.5), so the restored sliders
    // cannot owe their values to live state left by the first run.
    Audio::setListenerVolume(1);
    start();
    Menu again = build(true, true, true);
    EXPECT_FLOAT_EQ(again.musicSlider->value, 0.25f);
    EXPECT_FLOAT_EQ(again.soundSlider->value, 0.5f);
    EXPECT_FLOAT_EQ(again.lookSlider->value, 2.0f);
}

TEST_F(VolumeControlTest, WithoutSlidersQuitStillWritesEveryValue) {
    start();
    store().setFloat("Sound", 0.3f); // ignored: no sound slider reads it
    Menu m = build(false, false, false, 0.7f);
    EXPECT_EQ(DebugLog::last(), "No Slider Dectected");
    EXPECT_FLOAT_EQ(m.music->volume, 0.7f) << "the scene's music volume stays";
    EXPECT_FALSE(m.music->ignoreListenerVolume)
        << "without its slider the music follows the overall volume";
    EXPECT_FLOAT_EQ(Audio::listenerVolume(), 1.0f);
    EXPECT_FLOAT_EQ(LookControl::lookSpeed(), 0.0f) << "nothing gave the kit a look speed";
    world->step(1.f / 60);
    world->quit();

    // start() drops the old world before it opens the file again, so the values below come from
    // the file.
    start();
    // The fallback of -1 is no valid setting, so a key that quit did not write fails the check.
    EXPECT_FLOAT_EQ(store().getFloat("CurVol", -1), 0.7f);
    // Quit wrote the live listener volume of 1 over the 0.3 stored earlier.
    EXPECT_FLOAT_EQ(store().getFloat("Sound", -1), 1.0f);
    EXPECT_TRUE(store().exists("Sensitivity"));
    EXPECT_FLOAT_EQ(store().getFloat("Sensitivity", -1), 0.0f);
}

TEST_F(VolumeControlTest, OperationsApplyAndStoreTheirValue) {
    start();
    Menu m = build(false, false, false);
    // No frame or quit follows these calls, so each must both apply and store its value at once;
    // three different numbers would reveal swapped keys.
    m.control->MusicControl(0.4f);
    m.control->SoundControl(0.6f);
    m.control->SensitivityControl(7.5f);
    EXPECT_FLOAT_EQ(m.music->volume, 0.4f);
    EXPECT_FLOAT_EQ(Audio::listenerVolume(), 0.6f);
    EXPECT_FLOAT_EQ(LookControl::lookSpeed(), 7.5f);
    EXPECT_FLOAT_EQ(store().getFloat("CurVol"), 0.4f);
    EXPECT_FLOAT_EQ(store().getFloat("Sound"), 0.6f);
    EXPECT_FLOAT_EQ(store().getFloat("Sensitivity"), 7.5f);
}

} // namespace
} // namespace hunt::test
