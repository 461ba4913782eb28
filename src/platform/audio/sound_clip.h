#pragma once
// Sound clips: mono PCM made from the clip's name. Scene data names a clip by text
// ("sounds/Shot", "sounds/ZebraDeath"); the words in its last part pick a family of sound
// (shot, growl, roar, click, music, step, death, ...) and the whole name varies it a little, so
// two names of one family do not sound the same. A name of no family is no sound clip.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets.h"

namespace platform {

class SoundClip {
public:
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples; // mono, -1..1
    bool seamless = false;      // made to loop without a click (music, steps, ambience)

    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0; }
    // The sound `seconds` into the clip, between samples by straight lines; 0 outside it.
    float sampleAt(double seconds) const;
};

template <> struct AssetKind<SoundClip> { static constexpr const char* name = "sound clip"; };

enum class SoundFamily {
    None,
    Shot,
    Arrow,
    Reload,
    Click,
    Slide,
    Growl,
    Roar,
    Voice,
    Attack,
    Death,
    Step,
    Run,
    Breath,
    Hit,
    Music,
    Ambience,
    Win,
    Lose
};

// The family of a clip name: the first family (in a fixed order, most specific first) with a
// word contained in the name's last part, any letter case.
SoundFamily soundFamily(std::string_view name);
// Raise by one whenever what synthesizeSound makes changes by a single sample: sounds kept in
// the disk cache from another version are then made afresh.
constexpr int kSoundSynthVersion = 1;

// The clip for a name, synthesised; null when the name is of no family.
std::shared_ptr<const SoundClip> synthesizeSound(const std::string& name);
// The clip for a name as the game gets it: made once per process (a second asker, on any
// thread, waits for the first one's), read from the disk cache when the cache holds it, else
// synthesised and written there. The same samples as synthesizeSound either way.
std::shared_ptr<const SoundClip> obtainSound(const std::string& name);
// Makes named sound clips come into being the first time a name is looked up.
void installSoundMaker();
// Makes these clips on a worker thread, one after another, so that a scene load later finds
// them made (a load that asks for one still being made waits for it instead of making it too).
// Returns at once; the worker stops between two clips when the process exits.
void prefetchSounds(std::vector<std::string> names);
// Every text in the scene files of `sceneDir` (and its templates/) naming a sound clip, that is
// starting with "sounds/", each once.
std::vector<std::string> soundNamesInScenes(const std::string& sceneDir);

} // namespace platform
