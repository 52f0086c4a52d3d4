// The module player's output on Windows: the wave-out device (winmm) plays what
// the shared player (shared/xmp_player.cpp, libxmp) renders.
//
// Four buffers circulate between the mixer thread and the device. The device is
// opened with CALLBACK_EVENT: it signals `wakeUp` whenever it hands a buffer back
// (WHDR_DONE), and the mixer thread, at THREAD_PRIORITY_TIME_CRITICAL, refills
// every returned buffer and writes it again. The thread touches only the song it
// was started for, the buffers and `stopRequested`; the main thread changes
// those only while no mixer thread runs (stopMixer joins it first), so no lock
// is needed. With no wave-out device (waveOutOpen fails, e.g. with
// MMSYSERR_BADDEVICEID) modOpenOutput returns false and nothing ever plays.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "shared/audio_output.h"
#include "shared/xmp_song.h"

namespace {

constexpr int kBufferCount = 4;
constexpr DWORD kBufferFrames = 2048;  // 46 ms at 44100 Hz; four of them queued
constexpr DWORD kBytesPerFrame = 4;    // 16-bit stereo

struct Output {
    HWAVEOUT device = nullptr;
    HANDLE wakeUp = nullptr;  // auto-reset; signalled by the device (CALLBACK_EVENT)
};

struct Mixer {
    HANDLE thread = nullptr;
    ModSong* song = nullptr;  // the song the thread mixes, or none
    std::atomic<bool> stopRequested{false};
    std::vector<char> samples;  // kBufferCount buffers of kBufferFrames frames
    WAVEHDR headers[kBufferCount];
    int prepared = 0;  // headers[0..prepared) are prepared for the device
};

Output output;
Mixer mixer;

// Renders the next block of the song into `header` and queues it. At the song's
// end (which never comes with loop 0) or on an error the block is silence.
void fillAndWrite(WAVEHDR* header) {
    modplayer::renderXmpSong(mixer.song, header->lpData, static_cast<int>(header->dwBufferLength));
    waveOutWrite(output.device, header, sizeof *header);
}

DWORD WINAPI mixerThread(LPVOID) {
    for (WAVEHDR& header : mixer.headers) fillAndWrite(&header);
    while (!mixer.stopRequested.load(std::memory_order_acquire)) {
        WaitForSingleObject(output.wakeUp, INFINITE);
        for (WAVEHDR& header : mixer.headers) {
            if (mixer.stopRequested.load(std::memory_order_acquire)) break;
            if (header.dwFlags & WHDR_DONE) fillAndWrite(&header);
        }
    }
    return 0;
}

void releaseBuffers() {
    for (int i = 0; i < mixer.prepared; ++i) {
        waveOutUnprepareHeader(output.device, &mixer.headers[i], sizeof mixer.headers[i]);
    }
    mixer.prepared = 0;
    std::vector<char>().swap(mixer.samples);
}

// Ends the mixing of whatever plays: on return the mixer thread has left, the
// device holds no buffer and the buffers are released.
void stopMixer() {
    if (mixer.thread) {
        mixer.stopRequested.store(true, std::memory_order_release);
        SetEvent(output.wakeUp);
        WaitForSingleObject(mixer.thread, INFINITE);
        CloseHandle(mixer.thread);
        mixer.thread = nullptr;
    }
    // Returns every queued buffer (WHDR_DONE) before they are unprepared.
    if (output.device) waveOutReset(output.device);
    releaseBuffers();
    mixer.song = nullptr;
}

// Prepares the buffers and starts the thread for `song`, whose player has started;
// false, with nothing prepared, when either fails.
bool startMixer(ModSong* song) {
    const DWORD bufferBytes = kBufferFrames * kBytesPerFrame;
    mixer.samples.assign(static_cast<size_t>(bufferBytes) * kBufferCount, 0);
    for (int i = 0; i < kBufferCount; ++i) {
        WAVEHDR& header = mixer.headers[i];
        std::memset(&header, 0, sizeof header);
        header.lpData = mixer.samples.data() + static_cast<size_t>(i) * bufferBytes;
        header.dwBufferLength = bufferBytes;
        if (waveOutPrepareHeader(output.device, &header, sizeof header) != MMSYSERR_NOERROR) {
            releaseBuffers();
            return false;
        }
        mixer.prepared = i + 1;
    }
    mixer.song = song;
    mixer.stopRequested.store(false, std::memory_order_release);
    mixer.thread = CreateThread(nullptr, 0, mixerThread, nullptr, CREATE_SUSPENDED, nullptr);
    if (!mixer.thread) {
        releaseBuffers();
        mixer.song = nullptr;
        return false;
    }
    SetThreadPriority(mixer.thread, THREAD_PRIORITY_TIME_CRITICAL);
    ResumeThread(mixer.thread);
    return true;
}

}  // namespace

namespace audioOutput {

bool open(int rate) {
    output.wakeUp = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!output.wakeUp) return false;
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(kBytesPerFrame);
    format.nAvgBytesPerSec = format.nSamplesPerSec * kBytesPerFrame;
    if (waveOutOpen(&output.device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(output.wakeUp), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        output.device = nullptr;
        CloseHandle(output.wakeUp);
        output.wakeUp = nullptr;
        return false;
    }
    return true;
}

void close() {
    waveOutClose(output.device);
    output.device = nullptr;
    CloseHandle(output.wakeUp);
    output.wakeUp = nullptr;
}

bool startMixing(ModSong* song) { return startMixer(song); }

void stopMixing() { stopMixer(); }

}  // namespace audioOutput
