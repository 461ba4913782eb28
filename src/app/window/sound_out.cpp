#include "app/window/sound_out.h"

#include <SDL.h>
#include <dlfcn.h>

#include <iostream>

#include "platform/audio/audio.h"

namespace hunt::window {
using namespace ::platform;

struct SoundOut::Device {
    SDL_AudioDeviceID id = 0;
    AudioMixer* mixer = nullptr;
    static void pull(void* self, Uint8* stream, int bytes) {
        auto* d = static_cast<Device*>(self);
        // A stereo frame is two floats, 8 bytes: a request of 8192 bytes pulls 1024 frames.
        d->mixer->pull(reinterpret_cast<float*>(stream), bytes / int(sizeof(float) * 2));
    }
};

namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib prints a page of configuration errors of its own to stderr when the machine has no
// sound card; SDL's one line below says the same. SDL loads alsa-lib itself, at run time, so
// the game does too, only to turn that printing off (and keeps it loaded for SDL's use).
void quietAlsa() {
#ifdef __EMSCRIPTEN__
    (void)&ignoreAlsaError; // a browser has no alsa-lib, and its page loads no libraries
#else
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
#endif
}

} // namespace

SoundOut::SoundOut(World& world) {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "hunt: no sound (" << SDL_GetError() << ")\n";
        return;
    }
    auto d = std::make_unique<Device>();
    d->mixer = &Audio::of(world).mixer();
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Device::pull;
    want.userdata = d.get();
    d->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->id == 0) {
        std::cerr << "hunt: no sound device (" << SDL_GetError() << ")\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    d->mixer->setOutputRate(have.freq);
    SDL_PauseAudioDevice(d->id, 0);
    device_ = std::move(d);
}

SoundOut::~SoundOut() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_->id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOut::playing() const {
    return device_ != nullptr;
}

} // namespace hunt::window
