#include <gtest/gtest.h>

#include <string>

#include "core/sound_words.h"
#include "platform/audio/sound_clip.h"

using namespace platform;

TEST(SoundWords, EveryClipTheScenesNameSoundsLikeWhatItNames) {
    hunt::sound_words::install();
    const std::vector<std::string> names = soundNamesInScenes(SCENE_DIR);
    ASSERT_GT(names.size(), 20u);
    for (const std::string& n : names)
        EXPECT_NE(soundFamily(n), SoundFamily::None) << n << " would be silent";

    // The game's names, and where they stand against the engine's generic words: a beast's
    // name ahead of "Idle", "Run" or a place's "Ambience"; the action ahead of a creature's call.
    const std::pair<const char*, SoundFamily> cases[] = {
        {"sounds/AK47Shot", SoundFamily::Shot},
        {"sounds/AK47", SoundFamily::Shot},
        {"sounds/M1911", SoundFamily::Shot},
        {"sounds/BowRelease", SoundFamily::Arrow},
        {"sounds/BearIdle", SoundFamily::Growl},
        {"sounds/BoarRun", SoundFamily::Growl},
        {"sounds/TiranosaurusRun", SoundFamily::Roar},
        {"sounds/TRex", SoundFamily::Roar},
        {"sounds/StagRun", SoundFamily::Run},
        {"sounds/Zebra", SoundFamily::Voice},
        {"sounds/CrowCall", SoundFamily::Voice},
        {"sounds/ZebraDeath", SoundFamily::Death},
        {"sounds/JungleAmbience", SoundFamily::Ambience},
        {"sounds/Jungle", SoundFamily::Ambience},
        {"sounds/DesertAmbience", SoundFamily::OpenAmbience},
        {"sounds/DesertMusic", SoundFamily::Music},
    };
    for (const auto& [name, family] : cases) EXPECT_EQ(soundFamily(name), family) << name;
}
