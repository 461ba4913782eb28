#pragma once
// Sound clips: mono PCM made from the clip's name. Scene data names a clip by text
// ("sounds/Shot", "sounds/BeastDeath"); the words in its last part pick a family of sound
// (shot, growl, roar, click, music, step, death, ...) and the whole name varies it a little, so
// two names of one family do not sound the same. A name of no family is no sound clip.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/assets.h"

namespace platform {

// One layer of an endless clip: time is cut into slots, and each slot draws afresh whether a
// piece sounds in it, which one, how late into the slot it starts and how loud. Pieces may be
// longer than a slot (a phrase's tail rings on under the next one).
struct SoundLayer {
    struct Piece {
        uint64_t begin = 0, end = 0; // the clip's samples [begin, end)
    };
    double slot = 1;           // seconds from one slot's start to the next
    std::vector<Piece> pieces; // never the same piece in two slots running (with two or more)
    float chance = 1;          // that a slot has a piece
    double delayMax = 0;       // a piece starts up to this many seconds into its slot...
    double delayStep = 0;      // ...on a grid of this many seconds (0: anywhere)
    float gainMin = 1, gainMax = 1;
};

class SoundClip {
public:
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples; // mono, -1..1
    bool seamless = false;      // made to loop without a click (music, steps, ambience)
    // Every sample is a whole number of 1/32767 steps, so the disk cache keeps it in two bytes
    // (the endless clips, whose minute of pieces would otherwise be the bulk of the cache).
    bool pcm16 = false;
    // An endless clip: what sounds is the layers' pieces (cut from `samples`) as each voice's
    // seed draws them, so it never comes round to its start; looped, it plays on for ever.
    std::vector<SoundLayer> layers;

    bool endless() const { return !layers.empty(); }
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0; }
    // The samples `seconds` in, between samples by straight lines; 0 outside them. An endless
    // clip sounds through an EndlessReader instead.
    float sampleAt(double seconds) const;
};

// An endless clip as one voice hears it. The draws of a slot depend only on the seed, the layer
// and the slot (and on the slot before, so that a piece does not follow itself): the same seed
// plays the same at any time. Reading forward is cheap; the draws are kept while they can
// still sound.
class EndlessReader {
public:
    EndlessReader(std::shared_ptr<const SoundClip> clip, uint64_t seed);
    float at(double seconds);
    // The piece drawn for a slot of a layer, -1 when it has none.
    int pieceAt(size_t layer, int64_t slot);
    const SoundClip& clip() const { return *clip_; }

private:
    struct Draw {
        int piece = -1;
        double start = 0; // seconds after the slot's start
        float gain = 0;
    };
    struct Drawn {
        int64_t first = 0;       // slot of draws.front()
        std::vector<Draw> draws; // consecutive slots
        int reach = 1;           // slots back a piece can still sound from
    };
    const Draw& draw(size_t layer, int64_t slot);
    Draw drawFresh(size_t layer, int64_t slot, int previous) const;

    std::shared_ptr<const SoundClip> clip_;
    uint64_t seed_;
    std::vector<Drawn> drawn_;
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
    Ambience,     // a place's bed of noise with calls and insects
    OpenAmbience, // an open, windy place's: a low wind, few calls
    Win,
    Lose,
    Sting, // the start-up screen's
    Chime, // a kill that counts
    Buzz   // a kill that costs
};

// The family of a clip name: the first family (in a fixed order, most specific first) with a
// word contained in the name's last part, any letter case.
SoundFamily soundFamily(std::string_view name);
// Adds words to a family's list: the game's names of its own things (its creatures, weapons,
// places), so that "sounds/<Name>Run" or "sounds/<Place>Ambience" find their family. Add them
// before the first sound is made: a clip already made keeps the family it was made with.
void addSoundWords(SoundFamily family, std::initializer_list<std::string_view> words);
// Raise by one whenever what synthesizeSound makes changes by a single sample: sounds kept in
// the disk cache from another version are then made afresh.
constexpr int kSoundSynthVersion = 4;

// What synthesizeSound makes for a name, without making it: its rate, and its number of samples
// where the name fixes it (0 for the endless clips, whose pieces are drawn). Rate 0: no sound.
struct SoundShape {
    int sampleRate = 0;
    size_t samples = 0;
};
SoundShape soundShape(const std::string& name);

// The clip for a name, synthesised; null when the name is of no family.
std::shared_ptr<const SoundClip> synthesizeSound(const std::string& name);
// The clip for a name as the game gets it: made once per process (a second asker, on any
// thread, waits for the first one's), read from the disk cache when the cache holds it, else
// synthesised and written there. The same samples as synthesizeSound either way.
std::shared_ptr<const SoundClip> obtainSound(const std::string& name);
// The disk cache's key for a named sound ("sounds" kind), and the payload it keeps for a clip
// (for tests that damage or forge one).
std::string soundEntryKey(const std::string& name);
std::vector<unsigned char> soundEntryBytes(const SoundClip& clip);
// The clip such a payload holds for a name, after every check the cache makes (the name's own
// samples, its rate and length, finite samples within full scale); null and why not otherwise.
std::shared_ptr<const SoundClip>
soundFromEntry(const std::string& name, const std::vector<unsigned char>& bytes, std::string* why);
// Makes named sound clips come into being the first time a name is looked up.
void installSoundMaker();
// Makes these clips on a worker thread of its own, one after another, so that a scene load later
// finds them made (a load that asks for one still being made waits for it instead of making it
// too). The worker runs at the lowest priority, so it takes only what the frames and the
// navigation bake leave over. Destroying the prefetch stops the worker between two clips and
// waits for it, which is at most the one clip being made (milliseconds).
class SoundPrefetch {
public:
    explicit SoundPrefetch(std::vector<std::string> names);
    ~SoundPrefetch();
    SoundPrefetch(const SoundPrefetch&) = delete;
    SoundPrefetch& operator=(const SoundPrefetch&) = delete;

private:
    void work(std::vector<std::string> names);

    std::mutex mutex_; // held while a made sound goes into the asset table
    bool stop_ = false;
    std::thread worker_;
};

// Every text in the scene files of `sceneDir` (and its templates/) naming a sound clip, that is
// starting with "sounds/", each once: the music and ambience first, then the rest, each part
// in name order.
std::vector<std::string> soundNamesInScenes(const std::string& sceneDir);

} // namespace platform
