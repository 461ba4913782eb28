/*
 * Turns three flags into the clip on one audio source; whoever changes a flag must then call
 * AnimalSounds, since nothing here watches them.
 */
#include "animals/audio_manager.h"

#include "animals/platform_parts.h"

namespace hunt {

void AudioManager::onStart() {
    Attack = false;
    Run = false;
    Walk = false;
    // Starts with whatever clip the source already carries, as no flag has chosen one yet.
    if (AudioSource* a = Audio.get()) a->play();
}

void AudioManager::AnimalSounds() {
    AudioSource* a = Audio.get();
    if (!a) return;
    // With Attack and Run both set the attack clip wins; with no flag set the source keeps its
    // previous clip.
    if (Attack)
        a->clip = AttackSound;
    else if (Run)
        a->clip = RunSound;
    else if (Walk)
        a->clip = WalkSound;
}

void registerAudioManager() {
    reflectComponent<AudioManager>("AudioManager")
        .field("Attack", &AudioManager::Attack)
        .field("Run", &AudioManager::Run)
        .field("Walk", &AudioManager::Walk)
        .field("Audio", &AudioManager::Audio)
        .field("WalkSound", &AudioManager::WalkSound)
        .field("RunSound", &AudioManager::RunSound)
        .field("AttackSound", &AudioManager::AttackSound)
        .op("AnimalSounds", &AudioManager::AnimalSounds);
}

} // namespace hunt
