// The Linux module player: libxmp renders the song, SDL 2 audio plays it.
//
// SDL's audio thread is the mixer thread (SDL runs a playback thread at its
// time-critical priority). It calls audioCallback, which reads only `playing`
// and the song it names. The main thread changes `playing` only while the
// device is locked, so after SDL_LockAudioDevice returns the callback has left
// and the next call sees the new value. This file initialises and quits only
// SDL's audio subsystem; the window's video subsystem is independent of it.
#include <SDL.h>
#include <xmp.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "modplayer.h"
#include "shared/song_file.h"

struct ModSong {
    xmp_context context = nullptr;
    bool started = false;  // xmp_start_player ran and xmp_end_player has not yet
    ModSong* next = nullptr;  // the list of loaded songs
};

namespace {

SDL_AudioDeviceID device = 0;
int outputRate = 0;
std::atomic<ModSong*> playing{nullptr};
// Every loaded song until modFreeSong: a song lives as long as the process.
ModSong* loadedSongs = nullptr;

constexpr Uint16 kBufferFrames = 1024;  // 23 ms at 44100 Hz

void SDLCALL audioCallback(void*, Uint8* stream, int length) {
    ModSong* song = playing.load(std::memory_order_acquire);
    // loop 0: play forever, continuing at the restart position after the last order.
    if (!song || xmp_play_buffer(song->context, stream, length, 0) != 0) {
        std::memset(stream, 0, static_cast<size_t>(length));
    }
}

// Ends the mixing of whatever plays; on return the callback has left and will not
// touch that song again.
void haltPlaying() {
    if (!device) {
        playing.store(nullptr, std::memory_order_release);
        return;
    }
    SDL_PauseAudioDevice(device, 1);
    SDL_LockAudioDevice(device);
    playing.store(nullptr, std::memory_order_release);
    SDL_UnlockAudioDevice(device);
}

void endPlayer(ModSong* song) {
    if (song && song->started) {
        xmp_end_player(song->context);
        song->started = false;
    }
}

// ALSA reports every step of a failed open on standard error (eight lines when
// there is no sound card), and SDL tries it as one of its drivers. The intro
// says in one line of its own that it runs silently, so ALSA's own reports are
// turned off: SDL loads the same libasound.so.2, whose handler is process-wide.
// The library stays loaded, or the handler would be forgotten.
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(ignoreAlsaError);
}

void sayNoAudio() {
    std::fprintf(stderr, "intro: no audio device (%s); the music stays silent\n", SDL_GetError());
    std::fflush(stderr);
}

}  // namespace

bool modSetFileCallbacks(ModOpenCallback open, ModCloseCallback close, ModReadCallback read,
                         ModSeekCallback seek, ModTellCallback tell) {
    return modplayer::storeFileCallbacks(open, close, read, seek, tell);
}

bool modOpenOutput(int rate, int) {
    modCloseOutput();
    if (!modplayer::haveFileCallbacks() || rate <= 0) return false;
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sayNoAudio();
        return false;
    }

    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = audioCallback;
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts if the hardware differs, so the callback
    // always fills 16-bit stereo at `rate`.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        sayNoAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    outputRate = rate;
    return true;
}

ModSong* modLoadSong(const char* name, ModSampleHook) {
    std::vector<uint8_t> bytes;
    if (!modplayer::readSongFile(name, &bytes)) return nullptr;

    ModSong* song = new (std::nothrow) ModSong;
    if (!song) return nullptr;
    song->context = xmp_create_context();
    if (!song->context || xmp_load_module_from_memory(song->context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
        if (song->context) xmp_free_context(song->context);
        delete song;
        return nullptr;
    }
    modplayer::keepLoaded(&loadedSongs, song);
    return song;
}

bool modStartSong(ModSong* song) {
    if (!song) return false;
    ModSong* previous = playing.load(std::memory_order_acquire);
    haltPlaying();
    endPlayer(previous);
    endPlayer(song);
    if (!device) return false;
    // Starting the player rewinds to the first order with the initial speed and tempo.
    if (xmp_start_player(song->context, outputRate, 0) != 0) return false;
    song->started = true;
    SDL_LockAudioDevice(device);
    playing.store(song, std::memory_order_release);
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool modStopSong(ModSong* song) {
    if (!song) return false;
    if (playing.load(std::memory_order_acquire) == song) {
        haltPlaying();
        endPlayer(song);
    }
    return true;
}

void modCloseOutput() {
    ModSong* song = playing.load(std::memory_order_acquire);
    haltPlaying();
    endPlayer(song);
    if (device) {
        SDL_CloseAudioDevice(device);  // joins the audio thread
        device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    outputRate = 0;
}

void modFreeSong(ModSong* song) {
    if (!song) return;
    modStopSong(song);
    modplayer::forgetLoaded(&loadedSongs, song);
    xmp_release_module(song->context);
    xmp_free_context(song->context);
    delete song;
}
