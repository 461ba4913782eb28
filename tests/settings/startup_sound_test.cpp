// The start-up screen is not silent: its sting starts with the screen, at the music volume the
// player chose, before the menu (and with it the settings component) has been loaded.
#include "core/keys.h"
#include "platform/audio/audio.h"
#include "settings_fixture.h"

namespace hunt::test {
using namespace ::platform;
namespace {

class StartupSoundTest : public SettingsWorld {
protected:
    // The game's start-up scene over the save file; the gain of its sting after a frame (0
    // when none sounds).
    // The sting's gain after the first frame of a world whose listener volume is `listener`.
    float stingAfterAFrame(float listener) {
        WorldConfig config;
        config.sceneDir = HUNT_SOURCE_DIR "/scenes";
        world = std::make_unique<World>(config);
        std::string error;
        auto opened = Store::open(path, &error);
        EXPECT_NE(opened, nullptr) << error;
        world->addService(std::make_unique<StoreService>(std::move(opened)));
        world->setSceneList({"Startup", "Menu"});
        Audio::of(*world).setListenerVolume(listener);
        EXPECT_TRUE(world->loadSceneNow("Startup", &error)) << error;
        world->step(1.f / 60);
        float gain = 0;
        for (const MixVoice& v : Audio::of(*world).voices(*world))
            if (v.sound && v.sound->name == "sounds/StartupSting") gain = v.gainLeft;
        return gain;
    }
};

TEST_F(StartupSoundTest, TheStingPlaysAtTheStoredMusicVolume) {
    struct Case {
        float stored; // CurVol; negative: none stored (a fresh install)
        float listener;
        float heard;
    };
    const Case cases[] = {
        {-1, 1, keys::kCurVolDefault},
        {0.3f, 1, 0.3f},
        {0.3f, 0.1f, 0.3f}, // the music keeps its own level, as the menu's does
        {0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored >= 0) {
            start();
            store().setFloat(keys::CurVol, c.stored);
            store().flush();
        }
        EXPECT_NEAR(stingAfterAFrame(c.listener), c.heard, 1e-5f);
        world.reset();
        std::filesystem::remove(path);
    }
    auto sting = Assets<SoundClip>::find("sounds/StartupSting");
    ASSERT_NE(sting, nullptr);
    EXPECT_GT(sting->length(), 2.f);
    EXPECT_LT(sting->length(), 6.f) << "over before the screen moves on";
}

} // namespace
} // namespace hunt::test
