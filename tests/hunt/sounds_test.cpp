// What the panels play: the background sound, the button click and the level-end sounds, the
// latter only once per hunt.
#include <algorithm>

#include "hunt_fixture.h"

namespace hunt::test {
namespace {

class SoundsTest : public HuntTest {
protected:
    HuntScene scene() {
        Audio::of(*world);
        HuntScene s = build();
        auto clip = [](const char* name) {
            AssetRef<SoundClip> r;
            EXPECT_EQ(FieldCodec<AssetRef<SoundClip>>::set(r, Value(name)), "") << name;
            return r;
        };
        s.gm->ButtonPress = clip("sounds/ButtonPress");
        s.gm->LevelCompleteSound = clip("sounds/LevelComplete");
        s.gm->GameOverSound = clip("sounds/GameOver");
        s.audio->clip = clip("sounds/JungleMusic");
        s.audio->loop = true;
        s.audio->play(); // as playing on awake would, had the clip been there from the start
        return s;
    }
    // Sounding voices: clip name and left gain.
    std::vector<std::pair<std::string, float>> heard() {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& v : Audio::of(*world).voices(*world))
            out.emplace_back(v.sound->name, v.gainLeft);
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool has(const std::vector<std::pair<std::string, float>>& voices,
                    const std::string& name, float gain = -1) {
        for (const auto& [n, g] : voices)
            if (n == name && (gain < 0 || std::abs(g - gain) < 1e-4f)) return true;
        return false;
    }
};

TEST_F(SoundsTest, PauseStopsTheBackgroundAndClicks) {
    Audio::of(*world).setListenerVolume(1);
    HuntScene s = scene();
    frames(1);
    ASSERT_TRUE(s.audio->isPlaying());
    runFor(1.f);
    s.gm->GamePanelSelect("PausePanel");
    auto v = heard();
    EXPECT_FALSE(has(v, "sounds/JungleMusic"));
    EXPECT_TRUE(has(v, "sounds/ButtonPress", 1.f));
    s.gm->Resume();
    v = heard();
    // The music starts over and the resume's own click is not cut.
    EXPECT_TRUE(has(v, "sounds/JungleMusic"));
    EXPECT_LT(s.audio->time(), 0.05f);
    EXPECT_EQ(std::count_if(v.begin(), v.end(),
                            [](const auto& p) { return p.first == "sounds/ButtonPress"; }),
              2);
}

TEST_F(SoundsTest, LevelEndSoundPlaysOncePerHunt) {
    Audio::of(*world).setListenerVolume(1);
    HuntScene s = scene();
    frames(1);
    s.gm->GamePanelSelect("GameOverPanel");
    auto v = heard();
    EXPECT_TRUE(has(v, "sounds/GameOver", 0.7f));
    // Time running out again, then the complete routines: no second level-end sound.
    runFor(4.f);
    s.gm->GamePanelSelect("GameOverPanel");
    s.gm->GamePanelSelect("CompletePanel");
    v = heard();
    EXPECT_FALSE(has(v, "sounds/GameOver"));
    EXPECT_FALSE(has(v, "sounds/LevelComplete"));
}

TEST_F(SoundsTest, LeavingTheHuntStopsTheBackgroundAndClicks) {
    Audio::of(*world).setListenerVolume(1);
    HuntScene s = scene();
    frames(1);
    s.gm->GamePanelSelect("CompletePanel");
    EXPECT_TRUE(has(heard(), "sounds/LevelComplete", 0.7f));
    s.gm->Restart();
    auto v = heard();
    EXPECT_FALSE(has(v, "sounds/JungleMusic"));
    EXPECT_TRUE(has(v, "sounds/ButtonPress", 1.f));
    EXPECT_FALSE(has(v, "sounds/LevelComplete")) << "the loading panel stops every sound first";
}

} // namespace
} // namespace hunt::test
