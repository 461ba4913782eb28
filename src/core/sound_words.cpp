#include "core/sound_words.h"

#include "platform/audio/sound_clip.h"

namespace hunt::sound_words {
using namespace ::platform;

void install() {
    // The creatures: the big beasts growl, the tyrant roars, the rest call.
    addSoundWords(SoundFamily::Roar, {"rex", "tiranosaurus", "dino"});
    addSoundWords(SoundFamily::Growl, {"bear", "boar"});
    addSoundWords(SoundFamily::Voice,
                  {"zebra", "stag", "deer", "cow", "triceratops", "velociraptor", "raptor",
                   "apatosaurus", "crow", "bird", "animal", "horse"});
    // The weapons.
    addSoundWords(SoundFamily::Shot, {"rifle", "pistol", "sniper", "ak47", "m4", "mp5", "m1911"});
    addSoundWords(SoundFamily::Arrow, {"bow"});
    // The hunt scenes: the jungle is leaves and birds, the desert open and windy.
    addSoundWords(SoundFamily::Ambience, {"jungle"});
    addSoundWords(SoundFamily::OpenAmbience, {"desert"});
}

} // namespace hunt::sound_words
